// The asynchronous key state of the hardware keys, as GetAsyncKeyState
// answers it: the keys the desktop (or the input script) pressed and
// released, noted as their key messages enter the message queue.
//
// Main thread only: the messages come from the main thread's event pump.
#pragma once

#include "compat/win32_types.h"

// Bit 15 set while the key is down; bit 0 set when it was pressed since the
// last query of that key (the query clears it). 0 for a key outside 0-255.
SHORT GetAsyncKeyState(int virtualKey);
// Grabs (TRUE) or releases (FALSE) every hardware key for the program. A
// desktop window already receives every key while it has the focus, so there
// is nothing to grab: TRUE.
BOOL AllKeys(BOOL all);

namespace compat {
// Notes a key message of the keyboard or the input script: WM_KEYDOWN marks
// the key down and pressed, WM_KEYUP up; other messages change nothing.
void noteKeyMessage(UINT message, WPARAM virtualKey);
// Every key up and not pressed (tests, and a window that lost the focus).
void resetKeyState();
}  // namespace compat
