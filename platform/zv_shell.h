// The application shell: entry, the single-instance test, start levels 0-9,
// the message loop, frame pacing, start-up error messages and shutdown.
#pragma once

#include <cstdint>

#include "compat/win32_types.h"

// The program's entry: fills the configuration through the game's hook,
// starts, runs the message loop and shuts down. Returns the exit code.
int ZVWinMain(HINSTANCE instance, int show);

int32_t ZVInitInstance(HINSTANCE instance, int show);
int32_t ZVStartApplication(int level);
// One timer message: runs a frame when the frame period has passed.
int32_t ZVTimerTick();
// 1 when the code was handled (a box was shown, or none is wanted), 2 when
// the default message was shown.
int32_t ZVOnError(int32_t status);
// The orderly shutdown; runs once, safe after a failure at any level.
int32_t ZVStopApplication();
void ZVSetNextState(int32_t state);
// Sends WM_CLOSE to the main window and returns once it was handled.
void ZVCloseMainWindow();
void ZVStartFrameTimer(int16_t period);
// Window timer 1 of the main window, every 10 ms, that drives the frames.
void ZVStartWindowTimer();
void ZVStopWindowTimer();
void ZVSetEventTimeout(int16_t value);
bool ZVIsApplicationStopping();
void ZVSuspendScreen(bool suspended);
bool ZVIsScreenSuspended();
HWND ZVGetMainWindow();
HINSTANCE ZVGetInstance();
HWND ZVGetMenuBar();
int32_t ZVDebugLog(int level, const char* format, ...);
int32_t ZVFindPreviousInstance(const char16_t* className, const char16_t* title);

// Frame pacing decision: true when a frame is due at now (10 ms ticks) with
// the last frame at last and the given period. Wrap-safe.
bool ZVFrameDue(uint32_t now, uint32_t last, int16_t period);

// Test hook: makes start level `level` fail with `status` (level -1: none).
void ZVTestFailStartLevel(int level, int32_t status);
