// The application shell and window procedure: pacing, pen mapping, the order
// in which messages reach the application, activation and power, the start
// levels and a whole scripted run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <fstream>
#include <vector>

#include "compat/file_system.h"
#include "compat/message_queue.h"
#include "compat/registry.h"
#include "compat/tick_clock.h"
#include "compat/window.h"
#include "platform/ctl_state.h"
#include "platform/zv_app_bridge.h"
#include "platform/zv_pending_services.h"
#include "platform/zv_power_notifier.h"
#include "platform/zv_screen.h"
#include "platform/zv_shell.h"
#include "platform/zv_system.h"
#include "platform/zv_text_input.h"
#include "platform/zv_window_proc.h"
#include "tests/platform/shell_test_app.h"

using shelltest::count;
using shelltest::trace;

namespace {

std::string writeScript(const std::string& text) {
  const std::string path = std::string(QM_TEST_SCRATCH) + "/script-" + std::to_string(getpid());
  std::ofstream(path) << text;
  return path;
}

int runWithScript(const std::string& script) {
  shelltest::isolateRuntimeFolder();
  compat::setVirtualClock(true, 100000);
  setenv("QUILLMOTH_SCRIPT", writeScript(script).c_str(), 1);
  compat::restartMessageLoop();
  return ZVWinMain(nullptr, SW_SHOW);
}

TEST(FramePacing, DueTable) {
  struct Case {
    uint32_t now, last;
    int16_t period;
    bool due;
  };
  const Case cases[] = {
      {1001, 1000, 5, false}, {1004, 1000, 5, false}, {1005, 1000, 5, true},
      {1100, 1000, 5, true},  {1005, 1000, 0, false}, {5000, 1000, -3, false},
      // The tick count wraps: 2 ticks after the wrap is 6 ticks after the last frame.
      {2, 0xFFFFFFFC, 5, true}, {0, 0xFFFFFFFC, 5, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZVFrameDue(c.now, c.last, c.period), c.due)
        << c.now << " " << c.last << " " << c.period;
  }
}

TEST(PenMapping, ScaledAndUnscaled) {
  struct Case {
    uint16_t wx;
    int16_t displayX;
    uint32_t scale;
    bool scaled;
    int16_t x;
  };
  const Case cases[] = {
      {20, -20, 1715, true, 0},
      {219, -20, 1715, true, 237},
      {10, -20, 1715, true, -11},  // on the border: truncation toward zero
      {0, -1, 2048, false, -1},
      {100, 0, 2048, false, 100},
      {40000, 0, 2048, false, static_cast<int16_t>(40000)},
  };
  for (const Case& c : cases) {
    int16_t x = 0, y = 0;
    ZVMapPenPoint(c.wx, 7, c.displayX, 0, c.scale, c.scaled, &x, &y);
    EXPECT_EQ(x, c.x) << c.wx;
  }
}

class WindowProcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    trace().clear();
    shelltest::systemEventAnswer = 2;
    shelltest::isolateRuntimeFolder();
    compat::setVirtualClock(true, 100000);
    AppConfigure(&g_ctlConfig);
    ZVResetPowerState();
    std::u16string_view name = u"ShellTestClass";
    std::copy(name.begin(), name.end(), g_ctlState.className);
    WNDCLASSW wc{};
    wc.lpfnWndProc = WndProc;
    wc.lpszClassName = g_ctlState.className;
    RegisterClassW(&wc);
    hwnd_ = CreateWindowExW(0, g_ctlState.className, u"ShellTest", 0, 0, 0, 240, 320, nullptr,
                            nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd_, nullptr);
    ASSERT_EQ(g_ctlState.mainWindow, hwnd_);
    ASSERT_EQ(AppStart(), 0);
    trace().clear();
  }
  void TearDown() override {
    AppStop();
    DestroyWindow(hwnd_);
    g_ctlState.mainWindow = nullptr;
  }
  LRESULT send(UINT message, WPARAM w = 0, LPARAM l = 0) { return WndProc(hwnd_, message, w, l); }

  HWND hwnd_ = nullptr;
};

TEST_F(WindowProcTest, MessageOrderRules) {
  // Escape never reaches the application: it closes the program.
  // The close it sends is an ordinary WM_CLOSE with its own after-event step.
  const uint32_t start = ZVAfterEventSteps();
  send(WM_KEYDOWN, VK_ESCAPE);
  EXPECT_EQ(count("key 27"), 0);
  EXPECT_EQ(count("close"), 1);
  EXPECT_EQ(g_ctlState.quit, 1);
  EXPECT_EQ(ZVAfterEventSteps(), start + 1);
  g_ctlState.quit = 0;
  const uint32_t before = ZVAfterEventSteps();

  // Other keys are offered to the application; key messages are not in the
  // platform's table, so they end in the default procedure.
  send(WM_KEYDOWN, 'A');
  EXPECT_EQ(count("key 65"), 1);
  EXPECT_EQ(ZVAfterEventSteps(), before);
  // A handled message gets the after-event step.
  send(WM_CHAR, 'a');
  EXPECT_EQ(ZVAfterEventSteps(), before + 1);

  // A consumed message gets no platform handling and no after-event step.
  shelltest::systemEventAnswer = 1;
  send(WM_CLOSE);
  EXPECT_EQ(g_ctlState.quit, 0);
  EXPECT_EQ(ZVAfterEventSteps(), before + 1);
  shelltest::systemEventAnswer = 2;

  // A message outside the table goes to the default procedure, no after-event step.
  send(0x0400);
  EXPECT_EQ(ZVAfterEventSteps(), before + 1);

  // WM_CLOSE sets the quit flag only.
  send(WM_CLOSE);
  EXPECT_EQ(g_ctlState.quit, 1);
  EXPECT_EQ(ZVAfterEventSteps(), before + 2);
  g_ctlState.quit = 0;
}

// The Start key (91) closes the program as a key; a typed "[" is the
// character 91 and goes to the application. Escape closes either way.
TEST_F(WindowProcTest, StartKeyOnlyAsAKey) {
  struct Case {
    UINT message;
    WPARAM wParam;
    bool closes;
  };
  const Case cases[] = {
      {WM_CHAR, '[', false},
      {WM_KEYDOWN, 219, false},  // the "[" key itself
      {WM_KEYDOWN, VK_LWIN, true},
      {WM_KEYUP, VK_LWIN, true},
      {WM_CHAR, VK_ESCAPE, true},
      {WM_KEYUP, VK_ESCAPE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.message) + " " + std::to_string(c.wParam));
    trace().clear();
    g_ctlState.quit = 0;
    send(c.message, c.wParam);
    EXPECT_EQ(g_ctlState.quit, c.closes ? 1 : 0);
    EXPECT_EQ(count("close"), c.closes ? 1 : 0);
    const std::string seen = (c.message == WM_CHAR ? "char " : "key ") + std::to_string(c.wParam);
    EXPECT_EQ(count(seen), c.closes ? 0 : 1);
  }
  g_ctlState.quit = 0;
}

// Creating the window remembers the orientation to restore.
TEST_F(WindowProcTest, CreationRemembersTheOrientation) {
  EXPECT_EQ(ZVRestoreDisplayOrientation(), 0);
}

// A frame every period, also across the millisecond clock's wrap (where
// milliseconds / 10 would jump back and make every tick a frame).
TEST_F(WindowProcTest, TimerTickRunsAFrameEveryPeriodAcrossTheClocksWrap) {
  compat::setVirtualClock(true, 0xFFFFFFFFu - 95);
  ZVGetUPrefs().timerTimeout = 3;
  g_ctlState.lastFrameTick = ZVGetTicks();
  std::vector<int> frameAt;
  for (int i = 1; i <= 30; ++i) {
    compat::advanceVirtualClock(10);
    const int before = count("frame");
    EXPECT_EQ(ZVTimerTick(), 0);
    if (count("frame") > before) frameAt.push_back(i);
  }
  EXPECT_EQ(frameAt, (std::vector<int>{3, 6, 9, 12, 15, 18, 21, 24, 27, 30}));
  // Without a period no frame runs.
  ZVGetUPrefs().timerTimeout = 0;
  compat::advanceVirtualClock(100);
  const int before = count("frame");
  ZVTimerTick();
  EXPECT_EQ(count("frame"), before);
}

// While the screen is suspended (a menu is open) the frame timer runs no
// frame; the next paint lifts the suspension.
TEST_F(WindowProcTest, ASuspendedScreenRunsNoFrames) {
  ZVGetUPrefs().timerTimeout = 1;
  g_ctlState.lastFrameTick = ZVGetTicks();
  send(WM_INITMENUPOPUP);
  EXPECT_TRUE(ZVIsScreenSuspended());
  compat::advanceVirtualClock(50);
  send(WM_TIMER, 1);
  EXPECT_EQ(count("frame"), 0);
  send(WM_PAINT);
  EXPECT_FALSE(ZVIsScreenSuspended());
  send(WM_TIMER, 1);
  EXPECT_EQ(count("frame"), 1);
}

TEST_F(WindowProcTest, PenPhases) {
  send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
  send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(11, 21));
  send(WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(12, 22));
  send(WM_MOUSEMOVE, 0, MAKELPARAM(13, 23));  // no button: no pen event
  send(WM_LBUTTONUP, 0, MAKELPARAM(14, 24));
  const std::vector<std::string> pens(trace().begin(), trace().end());
  EXPECT_EQ(pens, (std::vector<std::string>{"pen 1 10 20", "pen 2 11 21", "pen 16 12 22",
                                            "pen 0 14 24"}));
}

TEST_F(WindowProcTest, ActivationAndPower) {
  send(WM_ACTIVATE, WA_INACTIVE);
  send(WM_ACTIVATE, WA_ACTIVE);
  EXPECT_EQ(trace(), (std::vector<std::string>{"activate 0", "activate 1"}));
  trace().clear();

  send(ZVPowerMessage, 0);
  EXPECT_FALSE(ZVIsPowered());
  send(ZVPowerMessage, 1);
  EXPECT_TRUE(ZVIsPowered());
  send(ZVPowerMessage, 1);  // a second power-on without a power-off does nothing
  send(ZVPowerMessage, 7);  // neither on nor off
  EXPECT_EQ(trace(), (std::vector<std::string>{"activate 0", "activate 1"}));
}

TEST_F(WindowProcTest, ActivationWithoutFramePeriodKeepsTimerOff) {
  // The frame timer is window timer 1; KillTimer tells whether it ran.
  ZVGetUPrefs().timerTimeout = 0;
  KillTimer(hwnd_, 1);
  send(WM_ACTIVATE, WA_ACTIVE);
  EXPECT_EQ(count("activate 1"), 1);
  EXPECT_FALSE(KillTimer(hwnd_, 1));
  send(WM_ENABLE, 1);
  EXPECT_FALSE(KillTimer(hwnd_, 1));
  // With a frame period the same messages start it.
  ZVGetUPrefs().timerTimeout = 3;
  send(WM_ACTIVATE, WA_ACTIVE);
  EXPECT_TRUE(KillTimer(hwnd_, 1));
  send(WM_ENABLE, 1);
  EXPECT_TRUE(KillTimer(hwnd_, 1));
}

TEST(TextInputMode, SavedAndRestoredAroundFocus) {
  const std::string config = std::string(QM_TEST_SCRATCH) + "/tim-" + std::to_string(getpid());
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  compat::registryReload();
  ZVResetTextInputState();
  // Without the input method's key nothing is written.
  EXPECT_EQ(ZVStartTextInput(), 2);
  EXPECT_EQ(ZVStopTextInput(), 2);

  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Tegic\\eT9\\IME", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  auto set = [&](DWORD v) {
    RegSetValueExW(key, u"TextInputMode", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4);
  };
  auto get = [&] {
    DWORD v = 99, size = 4;
    RegQueryValueExW(key, u"TextInputMode", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size);
    return v;
  };
  set(3);
  ZVStartTextInput();
  EXPECT_EQ(get(), 0u);
  EXPECT_EQ(ZVStopTextInput(), 1);
  EXPECT_EQ(get(), 3u);
  set(0);
  ZVStartTextInput();  // already 0: nothing changes, 3 stays remembered
  EXPECT_EQ(get(), 0u);
  ZVStopTextInput();
  EXPECT_EQ(get(), 3u);
  RegCloseKey(key);
}

TEST(ShellRun, ScriptedCloseRunsFramesAndStopsOnce) {
  trace().clear();
  EXPECT_EQ(runWithScript("# close after a second\n100 close\n150 close\n"), 0);
  const auto& t = trace();
  ASSERT_GE(t.size(), 6u);
  EXPECT_EQ(t[0], "configure");
  EXPECT_EQ(t[1], "construct");
  EXPECT_EQ(t[2], "initialise");
  // 100 ticks at a 5-tick period: about 20 frames.
  EXPECT_GE(count("frame"), 15);
  EXPECT_LE(count("frame"), 21);
  EXPECT_EQ(count("close"), 1);
  EXPECT_EQ(count("terminate"), 1);
  EXPECT_EQ(count("destruct"), 1);
  // The application is gone before the window: WM_DESTROY finds none.
  EXPECT_EQ(count("destroy"), 0);
  const auto close = std::find(t.begin(), t.end(), "close");
  const auto terminate = std::find(t.begin(), t.end(), "terminate");
  EXPECT_LT(close, terminate);
  EXPECT_EQ(t.back(), "destruct");
  EXPECT_FALSE(IsWindow(g_ctlState.mainWindow));
}

TEST(ShellRun, ApplicationQuittingFromItsStepClosesSynchronously) {
  trace().clear();
  shelltest::quitAfterFrames = 3;
  EXPECT_EQ(runWithScript("10000 close\n"), 0);
  shelltest::quitAfterFrames = 0;
  // The close is sent from inside the fourth step; the loop then stops once.
  EXPECT_EQ(count("frame"), 3);
  EXPECT_EQ(count("close"), 1);
  EXPECT_EQ(count("terminate"), 1);
}

TEST(ShellRun, FailingStartLevelShowsItsMessageAndStopsCleanly) {
  trace().clear();
  ZVTestFailStartLevel(3, -7);
  testing::internal::CaptureStderr();
  EXPECT_EQ(runWithScript("100 close\n"), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Graphics database failed"), std::string::npos) << err;
  // Level 5 never ran: no application was made.
  EXPECT_EQ(count("construct"), 0);
  EXPECT_TRUE(ZVIsApplicationStopping());
  EXPECT_FALSE(IsWindow(g_ctlState.mainWindow));
}

TEST(ShellRun, UnknownFailureShowsTheDefaultMessage) {
  trace().clear();
  ZVTestFailStartLevel(4, -3);
  testing::internal::CaptureStderr();
  EXPECT_EQ(runWithScript("100 close\n"), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Application Error"), std::string::npos);
}

}  // namespace
