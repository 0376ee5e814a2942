/*
 * Measures progress both by steps done and by ticks since construction. planSteps raises the
 * target, advance counts towards it and redraws, and getPercent reports whichever measure is
 * further behind.
 */
#include "framework/zvf_load_screen.h"

#include "framework/zvf_application.h"
#include "platform/zv_system.h"

CZVFLoadScreen::CZVFLoadScreen(CZVFApplication* owner) : CZVFObject(owner), m_pApp(owner) {
  m_finishOnSteps = owner && owner->isRestarting() ? 1 : 0;
  m_startTick = ZVGetTicks();
}

void CZVFLoadScreen::planSteps(uint16_t count) {
  // Added in 32 bits so that an overflow shows: 65530 + 10 stops at 65535 instead of wrapping to
  // 4.
  const uint32_t total = static_cast<uint32_t>(m_plannedSteps) + count;
  m_plannedSteps = static_cast<uint16_t>(total > 0xFFFF ? 0xFFFF : total);
}

int32_t CZVFLoadScreen::screenTime() const {
  return static_cast<int32_t>(m_displayTime + 2 * m_fadeTime);
}

uint32_t CZVFLoadScreen::totalTime() const {
  return m_screens * static_cast<uint32_t>(screenTime()) + (m_screens - 1) * m_gapTime;
}

void CZVFLoadScreen::advance() {
  if (m_pApp) m_pApp->setIdleFrames(0);
  if (m_stepsDone < m_plannedSteps) ++m_stepsDone;
  draw(false);
}

int32_t CZVFLoadScreen::getPercent() const {
  const int32_t steps = m_plannedSteps == 0 ? 100 : m_stepsDone * 100 / m_plannedSteps;
  int32_t time = 100;
  if (!m_finishOnSteps) {
    // The unsigned difference stays right when the tick count wraps.
    const uint64_t elapsed = ZVGetTicks() - m_startTick;
    const uint64_t percent = elapsed * 100 / totalTime();
    time = percent > 100 ? 100 : static_cast<int32_t>(percent);
  }
  // With 3 of 4 steps done and 150 of 300 ticks gone, 75 and 50 give 50.
  return steps < time ? steps : time;
}

bool CZVFLoadScreen::isDone() const {
  // Time alone ends the screen, even with steps outstanding.
  if (ZVGetTicks() - m_startTick >= totalTime()) return true;
  return m_finishOnSteps && m_stepsDone >= m_plannedSteps;
}
