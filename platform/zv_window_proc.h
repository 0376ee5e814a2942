// The main window's procedure: every message is offered to the application
// first, then handled by the table of the platform, then the audio device
// and the application's after-event hook get their turn.
#pragma once

#include <cstdint>

#include "compat/win32_types.h"

LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

int32_t ZVCreateMainMenuBar(HWND hwnd, int16_t menuBarId);
int32_t ZVOnPaint(HWND hwnd);
int32_t ZVRefreshScreen();
int16_t ZVActivate(int active);
HWND ZVFindThreadWindow(HWND hwnd);
void ZVOnPowerOff();
void ZVOnPowerOn();
bool ZVIsOEMName(const char16_t* name, bool show);
int32_t ZVGetScreenRotation();

// Maps a pen position in window pixels to logical screen coordinates with
// the given display layout (scale in 1/2048 units).
void ZVMapPenPoint(uint16_t wx, uint16_t wy, int16_t displayX, int16_t displayY, uint32_t scale,
                   bool scaled, int16_t* x, int16_t* y);

// How many after-event steps ran (tests).
uint32_t ZVAfterEventSteps();

// Powered state (tests).
bool ZVIsPowered();
void ZVResetPowerState();
