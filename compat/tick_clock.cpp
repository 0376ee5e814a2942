/*
 * Serves GetTickCount and Sleep from one shared state, which follows either the steady clock or a
 * counter moved by hand. The state is built on first use, and that moment reads the environment
 * and becomes the real clock's zero point. On the virtual clock, Sleep moves the very counter that
 * GetTickCount returns, so a loop that sleeps until a deadline still ends.
 */
#include "compat/tick_clock.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace compat {
namespace {

struct ClockState {
  std::atomic<bool> isVirtual{false};
  std::atomic<DWORD> virtualMs{0};
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

  ClockState() {
    const char* mode = std::getenv("QUILLMOTH_CLOCK");
    if (mode && std::strcmp(mode, "virtual") == 0) {
      isVirtual = true;
      virtualMs = 100000;
    }
  }
};

ClockState& state() {
  static ClockState s;
  return s;
}

}  // namespace

bool clockIsVirtual() { return state().isVirtual; }

void setVirtualClock(bool on, DWORD startMs) {
  state().isVirtual = on;
  state().virtualMs = startMs;
}

void advanceVirtualClock(DWORD ms) {
  // The unsigned sum wraps as the real clock does: 0xFFFFFFFF plus 2 gives 1.
  if (state().isVirtual) state().virtualMs.fetch_add(ms);
}

}  // namespace compat

DWORD GetTickCount() {
  auto& s = compat::state();
  if (s.isVirtual) return s.virtualMs;
  const auto elapsed = std::chrono::steady_clock::now() - s.start;
  // Truncation to 32 bits is the wrap every caller must expect.
  return static_cast<DWORD>(
      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void Sleep(DWORD ms) {
  if (compat::clockIsVirtual()) {
    compat::advanceVirtualClock(ms);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
