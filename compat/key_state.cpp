/*
 * Keeps two bits for each of 256 key codes, one for down and one for pressed. noteKeyMessage
 * updates them, and GetAsyncKeyState turns them into its result, clearing the pressed bit as it
 * reads.
 */
#include "compat/key_state.h"

#include <array>
#include <cstdint>

#include "compat/window_messages.h"

namespace {

constexpr uint8_t kDown = 1;
constexpr uint8_t kPressed = 2;

std::array<uint8_t, 256>& keys() {
  static std::array<uint8_t, 256> k{};
  return k;
}

}  // namespace

SHORT GetAsyncKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return 0;
  uint8_t& k = keys()[static_cast<size_t>(virtualKey)];
  const SHORT state = static_cast<SHORT>(((k & kDown) ? 0x8000 : 0) | ((k & kPressed) ? 1 : 0));
  k = static_cast<uint8_t>(k & ~kPressed);
  return state;
}

BOOL AllKeys(BOOL) { return TRUE; }

namespace compat {

void noteKeyMessage(UINT message, WPARAM virtualKey) {
  if (virtualKey > 255) return;
  uint8_t& k = keys()[static_cast<size_t>(virtualKey)];
  if (message == WM_KEYDOWN) k = kDown | kPressed;
  // The pressed bit survives the release, so a tap between two queries is still reported, as 1.
  if (message == WM_KEYUP) k = static_cast<uint8_t>(k & ~kDown);
}

void resetKeyState() { keys().fill(0); }

}  // namespace compat
