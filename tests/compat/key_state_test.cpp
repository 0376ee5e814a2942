// The asynchronous key state: down while held, "pressed since the last
// query" once per press, as the key messages leave it.
#include "compat/key_state.h"

#include <gtest/gtest.h>

#include "compat/window_messages.h"

namespace {

TEST(KeyState, KeyMessagesSetDownAndPressedSinceTheLastQuery) {
  compat::resetKeyState();
  const struct {
    const char* what;
    UINT message;  // 0: no message before the query
    SHORT answer;
  } steps[] = {
      {"up and never pressed", 0, 0},
      {"pressed: down and pressed", WM_KEYDOWN, static_cast<SHORT>(0x8001)},
      {"held: down only", 0, static_cast<SHORT>(0x8000)},
      {"released", WM_KEYUP, 0},
      {"pressed again", WM_KEYDOWN, static_cast<SHORT>(0x8001)},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.message) compat::noteKeyMessage(s.message, 'K');
    EXPECT_EQ(GetAsyncKeyState('K'), s.answer);
  }
  compat::noteKeyMessage(WM_KEYDOWN, 'J');
  compat::noteKeyMessage(WM_KEYUP, 'J');
  EXPECT_EQ(GetAsyncKeyState('J'), 1);  // a tap shorter than the queries counts once
  EXPECT_EQ(GetAsyncKeyState('J'), 0);
  compat::noteKeyMessage(WM_CHAR, 'L');
  compat::noteKeyMessage(WM_KEYDOWN, 300);
  EXPECT_EQ(GetAsyncKeyState('L'), 0);
  EXPECT_EQ(GetAsyncKeyState(300), 0);
  EXPECT_EQ(GetAsyncKeyState(-1), 0);
  compat::resetKeyState();
  EXPECT_EQ(GetAsyncKeyState('K'), 0);
  EXPECT_EQ(AllKeys(TRUE), TRUE);
}

}  // namespace
