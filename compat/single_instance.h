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
// True once for each raise request that arrived since the last call.
bool pollRaiseRequest();
// Gives up the lock (tests).
void releaseInstanceLock();

}  // namespace compat
