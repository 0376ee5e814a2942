// A recording application and the game hooks for the shell's tests: every
// bridge call the application sees is appended to a trace.
#pragma once

#include <string>
#include <vector>

#include "framework/zvf_application.h"

namespace shelltest {

std::vector<std::string>& trace();
// Counts of trace entries equal to `entry`.
int count(const std::string& entry);
// Makes the next run use a fresh runtime folder (its own single-instance lock).
void isolateRuntimeFolder();

// What the recording application answers to a system event (1 consumes it).
extern int systemEventAnswer;
// After this many frames the application asks to quit (0: never).
extern int quitAfterFrames;

class RecordingApplication : public CZVFApplication {
 public:
  RecordingApplication();
  ~RecordingApplication() override;
  int32_t initialise() override;
  int32_t terminate() override;
  int32_t onFrame() override;
  int32_t handleSystemEvent(const ZVSystemEvent* event) override;
  int32_t handlePen(int32_t phase, int16_t x, int16_t y, uint32_t flags) override;
  int32_t activate(int32_t active) override;
};

}  // namespace shelltest
