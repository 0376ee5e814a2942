// FindWindowW for the single-instance test.
//
// The running instance holds an flock on a lock file in the runtime folder
// (the kernel releases it when the process dies, however it dies) and listens
// on a datagram socket beside it. A second process that finds the lock taken
// gets a stand-in handle for the other instance's window; SetForegroundWindow
// on that handle asks the other instance to come to the front.
#pragma once

#include "compat/win32_types.h"

// Returns the other instance's window (a stand-in handle) when another
// process with this class and title runs; otherwise takes the lock for this
// process and returns null.
HWND FindWindowW(LPCWSTR className, LPCWSTR title);

namespace compat {

// True when the handle stands for another process's window.
bool isRemoteWindow(HWND hwnd);
// Sends the other instance the request to come to the front.
bool sendRaiseRequest();
// True when raise requests arrived since the last call. Requests are taken
// from the socket by a thread of their own as they arrive; only when that
// thread could not be started does this call read the socket itself.
bool pollRaiseRequest();
// The function that the listening thread calls when a request arrives, so
// that a message loop asleep in its wait wakes up (null: none). Any thread.
void setRaiseRequestWake(void (*wake)());
// Gives up the lock and ends the listening thread (tests, and a lost display).
void releaseInstanceLock();

}  // namespace compat
