// The message queue of the program's one UI thread, and window timers.
//
// Order of retrieval, as on Windows: posted and input messages first, then
// WM_PAINT for an invalid window, then WM_TIMER (at most one pending per timer:
// a timer that came due several times while the queue was busy fires once).
#pragma once

#include "compat/window_messages.h"

// Safe from any thread; returns FALSE (and drops the message) for a window
// that does not exist or was destroyed.
BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Waits for the next message; returns 0 for WM_QUIT, else nonzero.
BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
// Makes WM_CHAR follow WM_KEYDOWN for Backspace, Tab, Enter and Escape; typed
// text arrives as WM_CHAR from the input events themselves.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
void PostQuitMessage(int exitCode);

using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

namespace compat {

// The number of requests from a second instance to come to the front that
// this process has received (see FindWindowW).
int raiseRequestsReceived();

// Reads QUILLMOTH_SCRIPT now (the first GetMessageW does it otherwise). A
// malformed script stops the program with an error naming the line.
void loadInputScriptFromEnvironment();

// Starts the message loop afresh: the script is read again at the next
// GetMessageW and ticks count from then (tests that run several loops).
void restartMessageLoop();

// Ticks (10 ms) since the message loop started.
DWORD loopTicks();

}  // namespace compat
