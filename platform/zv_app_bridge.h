// The entry points through which the platform layer reaches the application.
// The framework implements them by forwarding to its one application object;
// the game supplies AppConfigureGame and AppCreateApplication.
#pragma once

#include <cstdint>

#include "compat/win32_types.h"

struct CTLStartupConfig;
class CZVFApplication;

// A window message as the window procedure received it. wParam and lParam
// are pointer-sized, as they can carry addresses.
struct ZVSystemEvent {
  HWND hwnd;
  uint32_t message;
  WPARAM wParam;
  LPARAM lParam;
};

int32_t AppConfigure(CTLStartupConfig* config);
int32_t AppStart();
int32_t AppStop();
int32_t AppStep();
int32_t AppOnSystemEvent(const ZVSystemEvent* event);
int32_t AppAfterSystemEvent(const ZVSystemEvent* event);
int32_t AppOnPen(int32_t phase, int16_t x, int16_t y, uint32_t flags);
int32_t AppOnChar(uint16_t character);
int32_t AppOnCommand(uint16_t command);
int32_t AppOnActivate(int32_t active);
int32_t AppOnError(int32_t status);
int32_t AppOnFirstRun();
int32_t AppOnRedraw();
int32_t AppRequestRestart();

// The game's hooks.
int32_t AppConfigureGame(CTLStartupConfig* config);
CZVFApplication* AppCreateApplication();
