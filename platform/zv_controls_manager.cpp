/*
 * Supplies the shared start, stop and action-bit steps that a concrete manager builds on.
 */
#include "platform/zv_controls_manager.h"

int32_t ZVControlsManager::init(const CTLStartupConfig* config, ZVDefaultControlsFn defaults) {
  m_pConfig = config;
  m_pDefaults = defaults;
  selectProfile();
  return 0;
}

int32_t ZVControlsManager::stop() {
  releaseAllKeys();
  save();
  return 0;
}

int32_t ZVControlsManager::setDefaults() { return m_pDefaults ? m_pDefaults(this) : 0; }

void ZVControlsManager::setActionBits(uint32_t bits) {
  // Saved first, so comparing both values shows which actions changed.
  m_previousActionBits = m_actionBits;
  m_actionBits = bits;
}
