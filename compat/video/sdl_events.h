// Turns SDL's events into window messages.
#pragma once

#include "compat/window_messages.h"

namespace compat::sdl {

using MessageSink = void (*)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Drains SDL's event queue. Window changes (focus, size, exposure) are applied
// to the windows at once, which send their own messages; input becomes
// messages handed to the sink in order.
void pumpEvents(MessageSink sink);
// Waits up to timeoutMs for an SDL event (or a wake-up); kWaitForever waits
// with no time limit.
constexpr unsigned kWaitForever = 0xFFFFFFFFu;
void waitEvents(unsigned timeoutMs);
// Wakes a waitEvents call from any thread.
void wakeEventWait();

// The virtual-key code of an SDL key, or 0 for keys the program never sees
// (the Super keys among them).
UINT virtualKeyFromSdl(int sdlKeycode);

}  // namespace compat::sdl
