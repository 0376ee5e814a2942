// The power notifier posts ZVPowerMessage to the main window while it is in
// the foreground, and stops cleanly.
#include "platform/zv_power_notifier.h"

#include <gtest/gtest.h>

#include "compat/kernel_objects.h"
#include "compat/message_queue.h"
#include "compat/tick_clock.h"
#include "compat/window.h"
#include "platform/ctl_state.h"

namespace {

LRESULT quietProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return message == WM_PAINT ? DefWindowProcW(hwnd, message, wParam, lParam) : 0;
}

TEST(PowerNotifier, PostsOnlyWhileInFrontAndStops) {
  compat::restartMessageLoop();
  WNDCLASSW wc{};
  wc.lpfnWndProc = quietProc;
  wc.lpszClassName = u"PowerTest";
  RegisterClassW(&wc);
  HWND hwnd = CreateWindowExW(0, u"PowerTest", u"p", 0, 0, 0, 32, 32, nullptr, nullptr, nullptr,
                              nullptr);
  ASSERT_NE(hwnd, nullptr);
  g_ctlState.mainWindow = hwnd;
  ShowWindow(hwnd, SW_SHOW);  // comes to the front
  ASSERT_EQ(GetForegroundWindow(), hwnd);

  ZVPowerNotifier& notifier = ZVGetPowerNotifier();
  ZVPowerNotifierEnable(&notifier, 1);
  ASSERT_NE(notifier.thread, nullptr);
  // The worker starts listening at its own pace: a change before that
  // reaches nobody, so changes are sent until one comes back as a message.
  compat::setVirtualClock(false);
  SetTimer(hwnd, 9, 5, nullptr);
  bool arrived = false;
  for (int i = 0; i < 1000 && !arrived; ++i) {
    compat::broadcastPowerChange(false);
    MSG m{};
    GetMessageW(&m, nullptr, 0, 0);
    DispatchMessageW(&m);
    if (m.message == ZVPowerMessage) {
      EXPECT_EQ(m.wParam, 0u);
      arrived = true;
    }
  }
  KillTimer(hwnd, 9);
  EXPECT_TRUE(arrived) << "no power message arrived";
  ZVPowerNotifierEnable(&notifier, 0);
  EXPECT_EQ(notifier.thread, nullptr);
  EXPECT_EQ(notifier.queue, nullptr);
  EXPECT_EQ(notifier.stopEvent, nullptr);
  DestroyWindow(hwnd);
  g_ctlState.mainWindow = nullptr;
}

// The worker asks for the foreground window while the main thread changes it:
// under ThreadSanitizer this shows a race on the window system's state.
TEST(PowerNotifier, ForegroundChangesWhileTheWorkerAsks) {
  compat::restartMessageLoop();
  WNDCLASSW wc{};
  wc.lpfnWndProc = quietProc;
  wc.lpszClassName = u"PowerRace";
  RegisterClassW(&wc);
  HWND hwnd = CreateWindowExW(0, u"PowerRace", u"p", 0, 0, 0, 32, 32, nullptr, nullptr, nullptr,
                              nullptr);
  ASSERT_NE(hwnd, nullptr);
  g_ctlState.mainWindow = hwnd;
  ShowWindow(hwnd, SW_SHOW);
  ZVPowerNotifier& notifier = ZVGetPowerNotifier();
  ZVPowerNotifierEnable(&notifier, 1);
  for (int i = 0; i < 2000; ++i) {
    if (i % 2) {
      SetForegroundWindow(GetDesktopWindow());
    } else {
      SetForegroundWindow(hwnd);
    }
    compat::broadcastPowerChange(true);
  }
  ZVPowerNotifierEnable(&notifier, 0);
  EXPECT_EQ(notifier.thread, nullptr);
  DestroyWindow(hwnd);
  g_ctlState.mainWindow = nullptr;
}

}  // namespace
