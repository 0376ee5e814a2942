// The message queue: retrieval order, timer coalescing, posting to destroyed
// windows, TranslateMessage, and the input script's grammar.
#include "compat/message_queue.h"

#include <gtest/gtest.h>

#include <vector>

#include "compat/input_script.h"
#include "compat/tick_clock.h"
#include "compat/window.h"

namespace {

// Shared by the tests, so each one that reads it clears it first.
std::vector<UINT> g_seen;

// Records messages sent straight to the window. Queued ones do not arrive here, because the tests
// take them with next() and do not dispatch them.
LRESULT recordProc(HWND, UINT message, WPARAM, LPARAM) {
  g_seen.push_back(message);
  return 0;
}

// The class is registered on the first call only; later windows reuse it. The caller destroys the
// window.
HWND makeWindow() {
  static bool registered = false;
  if (!registered) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = recordProc;
    wc.lpszClassName = u"QueueTest";
    RegisterClassW(&wc);
    registered = true;
  }
  return CreateWindowExW(0, u"QueueTest", u"q", 0, 0, 0, 64, 64, nullptr, nullptr, nullptr,
                         nullptr);
}

// Removes one message and returns it undispatched. With only a timer pending on the virtual clock,
// the call moves the time on to when that timer is due.
MSG next() {
  MSG m{};
  GetMessageW(&m, nullptr, 0, 0);
  return m;
}

TEST(MessageQueue, PostedBeforePaintBeforeTimer) {
  compat::setVirtualClock(true, 5000);
  HWND w = makeWindow();
  ASSERT_NE(w, nullptr);
  // Timer, paint and post are set up in the reverse of the expected order, so the result shows
  // priority by kind and not by arrival.
  SetTimer(w, 1, 10, nullptr);
  InvalidateRect(w, nullptr, FALSE);
  PostMessageW(w, WM_APP + 1, 0, 0);
  ShowWindow(w, SW_SHOW);  // visible: a paint becomes due
  g_seen.clear();
  EXPECT_EQ(next().message, WM_APP + 1);
  EXPECT_EQ(next().message, WM_PAINT);
  // Painting validates the window.
  PAINTSTRUCT ps;
  // Without this the window stays invalid, and another WM_PAINT would come ahead of the timer.
  BeginPaint(w, &ps);
  EndPaint(w, &ps);
  const DWORD before = GetTickCount();
  EXPECT_EQ(next().message, WM_TIMER);
  EXPECT_EQ(next().message, WM_TIMER);
  // On the virtual clock each timer message is 10 ms.
  EXPECT_EQ(GetTickCount() - before, 20u);
  DestroyWindow(w);
}

TEST(MessageQueue, TimerMessagesCoalesce) {
  compat::setVirtualClock(true, 5000);
  HWND w = makeWindow();
  SetTimer(w, 7, 10, nullptr);
  // 1000 ms at a period of 10 would be 100 messages, but at most one is ever pending. The posted
  // message still goes first.
  compat::advanceVirtualClock(1000);  // a hundred periods pass unseen
  PostMessageW(w, WM_APP, 0, 0);
  EXPECT_EQ(next().message, WM_APP);
  EXPECT_EQ(next().message, WM_TIMER);  // once, now
  const DWORD at = GetTickCount();
  EXPECT_EQ(next().message, WM_TIMER);
  EXPECT_EQ(GetTickCount() - at, 10u);  // the next one a period later
  EXPECT_TRUE(KillTimer(w, 7));
  EXPECT_FALSE(KillTimer(w, 7));
  DestroyWindow(w);
}

TEST(MessageQueue, DestroyedWindowsAreHarmless) {
  compat::setVirtualClock(true, 5000);
  HWND w = makeWindow();
  SetTimer(w, 1, 10, nullptr);
  g_seen.clear();
  DestroyWindow(w);
  // WM_DESTROY is sent directly to the window procedure, so it is recorded without passing through
  // the queue.
  EXPECT_EQ(g_seen, std::vector<UINT>{WM_DESTROY});
  EXPECT_FALSE(IsWindow(w));
  EXPECT_FALSE(PostMessageW(w, WM_APP, 0, 0));
  EXPECT_EQ(SendMessageW(w, WM_APP, 0, 0), 0);
  EXPECT_FALSE(DestroyWindow(w));
  EXPECT_EQ(SetTimer(w, 1, 10, nullptr), 0u);
  // Its timer went with it: the next timer message is a live window's.
  HWND live = makeWindow();
  SetTimer(live, 2, 30, nullptr);
  // Long enough for both the 10 ms timer of the destroyed window and the live 30 ms one. A
  // leftover timer would therefore be able to show up here.
  compat::advanceVirtualClock(100);
  const MSG m = next();
  EXPECT_EQ(m.message, WM_TIMER);
  EXPECT_EQ(m.hwnd, live);
  EXPECT_EQ(m.wParam, 2u);
  EXPECT_TRUE(KillTimer(live, 2));
  DestroyWindow(live);
}

TEST(MessageQueue, TranslateMessageMakesCharactersForControlKeys) {
  HWND w = makeWindow();
  for (UINT vk : {VK_BACK, VK_TAB, VK_RETURN, VK_ESCAPE, static_cast<UINT>('A'), VK_LEFT}) {
    MSG key{w, WM_KEYDOWN, vk, 1, 0, {0, 0}};
    PostMessageW(w, WM_APP + 2, 0, 0);  // already queued: must come after the character
    // Only the four control keys are turned into characters here; the letter and the arrow give
    // false and add nothing to the queue.
    const bool made = TranslateMessage(&key);
    const bool control = vk == VK_BACK || vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE;
    EXPECT_EQ(made, control) << vk;
    if (control) {
      const MSG c = next();
      EXPECT_EQ(c.message, WM_CHAR);
      // For these keys the character code equals the virtual key code, for example 13 for Return.
      EXPECT_EQ(c.wParam, vk);
    }
    // For the two other keys this is the first message out, which proves that no WM_CHAR was made.
    EXPECT_EQ(next().message, WM_APP + 2);
  }
  DestroyWindow(w);
}

TEST(MessageQueue, PenMovesAreMerged) {
  HWND w = makeWindow();
  // Two moves in a row collapse into one with the later position. The button release is not merged
  // and keeps its place behind them.
  PostMessageW(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(1, 1));
  PostMessageW(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2, 2));
  PostMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
  MSG m = next();
  EXPECT_EQ(m.message, WM_MOUSEMOVE);
  EXPECT_EQ(m.lParam, MAKELPARAM(2, 2));
  EXPECT_EQ(next().message, WM_LBUTTONUP);
  DestroyWindow(w);
}

TEST(InputScript, Grammar) {
  std::vector<compat::ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(compat::parseInputScript(
      "# comment\n\n20 pen down 10 20\n5 key 13\n20 char x\n30 activate 0\n"
      "31 power off\r\n40 shot out.bmp\n50 close\n",
      &events, &error))
      << error;
  // The comment and the blank line produce no events, and a line may end in a carriage return.
  // After sorting, the ticks are 5, 20, 20, 30, 31, 40, 50, which puts the shot at index 5.
  ASSERT_EQ(events.size(), 7u);
  EXPECT_EQ(events[0].kind, compat::ScriptEvent::Kind::Key);  // sorted by tick
  EXPECT_EQ(events[1].kind, compat::ScriptEvent::Kind::PenDown);
  EXPECT_EQ(events[2].text, u"x");  // same tick: file order kept
  EXPECT_EQ(events[5].path, "out.bmp");

  // One mistake per line, such as a tick that is no number, a missing or unknown argument, an
  // extra word or an unknown command.
  const char* bad[] = {"x close", "10 pen sideways 1 2", "10 pen down 1", "10 key",
                       "10 activate 2", "10 power maybe", "10 close now", "10 fly"};
  for (const char* line : bad) {
    const std::string text = std::string("1 close\n") + line + "\n";
    EXPECT_FALSE(compat::parseInputScript(text, &events, &error)) << line;
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  }
}

}  // namespace
