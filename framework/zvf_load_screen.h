// CZVFLoadScreen: the progress screen shown while the application starts,
// restarts or shuts down (owner the application). Each service created or
// destroyed advances it one step; it stays up for a minimum time unless it
// finishes on its steps (a restart or the final stop). The drawing and the
// images are the game's (CAppLoadScreen). Main thread only.
#pragma once

#include <cstdint>

#include "framework/zvf_object.h"

class CZVFLoadScreen : public CZVFObject {
 public:
  // Takes the application's restarting flag as its finish-on-steps flag.
  explicit CZVFLoadScreen(CZVFApplication* owner);

  virtual void draw(bool force) = 0;
  virtual int32_t acquireResources() = 0;
  virtual int32_t releaseResources() = 0;

  // Adds to the planned steps (each initialise and terminate plans its own).
  void planSteps(uint16_t count);
  // One step done (never beyond the plan); resets the application's idle
  // frames and draws at once.
  void advance();
  // 0-100: the smaller of the step and time percentages.
  int32_t getPercent() const;
  bool isDone() const;

  bool finishesOnSteps() const { return m_finishOnSteps != 0; }
  // A screen that finishes on its steps closes as soon as they are done and
  // its bar follows them alone.
  void setFinishOnSteps(bool on) { m_finishOnSteps = on ? 1 : 0; }
  uint16_t plannedSteps() const { return m_plannedSteps; }
  uint16_t stepsDone() const { return m_stepsDone; }
  // Display time + 2 x fade time, in 10 ms ticks.
  int32_t screenTime() const;
  // Screens x screen time + (screens - 1) x gap time: 300 ticks.
  uint32_t totalTime() const;

 protected:
  CZVFApplication* application() const { return m_pApp; }
  CZVFGraphics* m_pGraphics = nullptr;

 private:
  CZVFApplication* m_pApp;
  uint8_t m_finishOnSteps = 0;
  uint16_t m_plannedSteps = 0;
  uint16_t m_stepsDone = 0;
  uint32_t m_startTick = 0;
  uint32_t m_displayTime = 250;
  uint32_t m_gapTime = 25;
  uint32_t m_fadeTime = 25;
  uint16_t m_screens = 1;
};
