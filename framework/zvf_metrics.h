// CZVFMetrics: the time between frames (type id 3), updated once per step;
// animations read it through getFrameTime with their own bounds.
#pragma once

#include <cstdint>

#include "framework/zvf_object.h"

class CZVFMetrics : public CZVFObject {
 public:
  explicit CZVFMetrics(CZVFObject* owner);

  // Once per step: the ticks since the last update and the whole seconds
  // passed.
  void update();
  // The frame time held to [minimum, maximum], in 10 ms ticks.
  uint32_t getFrameTime(uint32_t minimum, uint32_t maximum) const;
  uint32_t frameTime() const { return m_frameTime; }
  uint32_t secondsPassed() const { return m_secondsPassed; }

 private:
  uint32_t m_lastTick = 0;
  uint32_t m_frameTime = 0;
  uint32_t m_lastSecond = 0;
  uint32_t m_secondsPassed = 0;
};

// The frame-timing update of a step.
void UpdateFrameTiming(CZVFMetrics* metrics);
