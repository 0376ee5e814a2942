// The power notifier: a worker thread that waits for power transitions and
// posts ZVPowerMessage (wParam 1 on, 0 off) to the main window while the main
// window is in the foreground. It runs only while the program is active.
#pragma once

#include <cstdint>

#include "compat/win32_types.h"

constexpr UINT ZVPowerMessage = 0x8001;

struct ZVPowerNotifier {
  HANDLE queue = nullptr;
  HANDLE stopEvent = nullptr;
  HANDLE thread = nullptr;
};

ZVPowerNotifier& ZVGetPowerNotifier();
// Starts the worker when on and none runs; stops and joins it when off and
// one runs; otherwise nothing. Always 0.
int32_t ZVPowerNotifierEnable(ZVPowerNotifier* notifier, int on);
void ZVPowerNotifierStart();
void ZVPowerNotifierStop();
