// The millisecond clock behind GetTickCount and Sleep.
//
// With QUILLMOTH_CLOCK=virtual the clock does not follow real time: it starts
// at a fixed value and moves only when the message loop advances it (10 ms per
// timer message), and Sleep returns at once after advancing it. Headless runs
// are then deterministic and as fast as the machine allows.
#pragma once

#include <cstdint>

#include "compat/win32_types.h"

namespace compat {

bool clockIsVirtual();
// Switches the virtual clock on or off (tests; the program reads the
// environment once at start).
void setVirtualClock(bool on, DWORD startMs = 0);
// Moves the virtual clock forward; does nothing on the real clock.
void advanceVirtualClock(DWORD ms);

}  // namespace compat

// Milliseconds since an arbitrary start; wraps after 49.7 days. Compare ticks
// only through their unsigned difference.
DWORD GetTickCount();
void Sleep(DWORD ms);
