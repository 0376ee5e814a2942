/*
 * Measures the ticks and whole seconds between successive calls to update, which keeps its
 * readings as the base for the next call.
 */
#include "framework/zvf_metrics.h"

#include "platform/zv_system.h"

CZVFMetrics::CZVFMetrics(CZVFObject* owner) : CZVFObject(owner) {
  setTypeId(kZVFKindMetrics, this);
  // The first frame measures from the creation, not from tick 0.
  m_lastTick = ZVGetTicks();
  m_lastSecond = m_lastTick / 100;
}

void CZVFMetrics::update() {
  const uint32_t now = ZVGetTicks();
  m_frameTime = now - m_lastTick;
  m_lastTick = now;
  const uint32_t s = now / 100;
  // This counts second boundaries, not 100-tick spans: from tick 199 to 201 the frame time is 2
  // and this is 1.
  m_secondsPassed = s - m_lastSecond;
  if (s != m_lastSecond) m_lastSecond = s;
}

uint32_t CZVFMetrics::getFrameTime(uint32_t minimum, uint32_t maximum) const {
  if (m_frameTime < minimum) return minimum;
  if (m_frameTime > maximum) return maximum;
  return m_frameTime;
}

void UpdateFrameTiming(CZVFMetrics* metrics) {
  if (metrics) metrics->update();
}
