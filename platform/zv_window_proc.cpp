/*
 * Turns window messages into application callbacks and platform state changes. WndProc deals with
 * the closing keys, offers the message to AppOnSystemEvent, and then lets the table in handle act;
 * rows that end early, and messages left to the default procedure, miss the audio update and the
 * after-event hook. Activation and power changes meet in ZVActivate, while paint and settings
 * changes meet in ZVRefreshScreen. The main window recorded in g_ctlState at creation decides
 * which windows activation and painting apply to.
 */
#include "platform/zv_window_proc.h"

#include <cstdio>
#include <ctime>
#include <string_view>
#include <utility>

#include "compat/debug_output.h"
#include "compat/message_queue.h"
#include "compat/window.h"
#include "platform/ctl_state.h"
#include "platform/zv_app_bridge.h"
#include "platform/zv_pending_services.h"
#include "platform/zv_power_notifier.h"
#include "platform/zv_screen.h"
#include "platform/zv_shell.h"
#include "platform/zv_text_input.h"

namespace {

constexpr WPARAM kRotationResetNotice = 0x3002;
constexpr WPARAM kInputPanelChanged = 224;

// Starts as powered, so a power-on notice without an earlier power-off does nothing.
uint32_t g_powered = 1;
uint32_t g_afterEventSteps = 0;

// The high byte of the device type is the family and the low byte is compared separately: 0x405
// gives family 4 and low byte 5, so both this test and the next one hold.
bool isSmartPhone() { return (ZVGetDeviceType() >> 8) == 4; }
bool isSmartPhone5() { return isSmartPhone() && (ZVGetDeviceType() & 0xFF) >= 5; }

unsigned long asNumber(const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); }

// Passes a mouse position on as a pen event. The phases used here are 1 for left button down, 0
// for left button up, 2 for a move with the left button held and 16 for a move with only the right
// one held. The layout is read afresh for each event, so a changed layout applies at once.
void penEvent(int32_t phase, LPARAM lParam) {
  const ZVDisplayLayout d = ZVGetDisplayLayout();
  int16_t x = 0, y = 0;
  ZVMapPenPoint(LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam)),
                d.x, d.y, d.scale, d.scaled != 0, &x, &y);
  AppOnPen(phase, x, y, 0);
}

// Enumeration callback: param points to the wanted thread and a slot for the window. FALSE stops
// the enumeration at the first visible, enabled window of that thread that may be activated.
BOOL findThreadWindowProc(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<std::pair<DWORD, HWND>*>(param);
  if (GetWindowThreadProcessId(hwnd, nullptr) == search->first && IsWindowVisible(hwnd) &&
      IsWindowEnabled(hwnd) && !(GetWindowExStyle(hwnd) & WS_EX_NOACTIVATE)) {
    search->second = hwnd;
    return FALSE;
  }
  return TRUE;
}

// The table of the platform's own handling. Returns false for a message that
// is not in the table (it goes to the default procedure); *result is then
// the default procedure's answer. *skipAfter is set for rows that return
// without the after-event step.
bool handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
            bool* skipAfter) {
  switch (message) {
    case WM_CREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // Only a window of the registered class becomes the main window; another class using this
      // procedure leaves the record alone.
      if (cs && cs->lpszClass &&
          std::u16string_view(cs->lpszClass) == std::u16string_view(g_ctlState.className)) {
        g_ctlState.mainWindow = hwnd;
      }
      if (g_ctlConfig.menuBarId > 0 &&
          ZVCreateMainMenuBar(hwnd, g_ctlConfig.menuBarId) == 0 && g_ctlConfig.onMenuBarCreated) {
        g_ctlConfig.onMenuBarCreated(g_ctlState.menuBar);
      }
      ZVPowerNotifierStart();
      ZVSetTextInputMode(0);
      ZVRememberLandscapeOrientation();
      return true;
    }
    case WM_DESTROY:
      ZVPowerNotifierStop();
      if (g_ctlState.menuBar) {
        DestroyWindow(g_ctlState.menuBar);
        // Cleared so that no later code uses the handle of a destroyed window.
        g_ctlState.menuBar = nullptr;
      }
      PostQuitMessage(0);
      return true;
    case WM_SIZE:
      // Size changes are ignored while another window is in the foreground; activation and focus
      // compute the layout again anyway.
      if (GetForegroundWindow() == g_ctlState.mainWindow) {
        const ZVDisplayLayout d = ZVGetDisplayLayout();
        const int w = LOWORD(static_cast<uintptr_t>(lParam));
        const int h = HIWORD(static_cast<uintptr_t>(lParam));
        if (w != d.width || h != d.height) {
          ZVComputeScreenLayout(0);
          ZVDrawScreenBorders();
        }
        const int32_t orientation = ZVGetDisplayOrientation();
        // Orientations other than 2 and 4 leave the remembered landscape orientation as it was.
        if (orientation == 2 || orientation == 4) {
          ZVGetSPrefs().defaultLandscapeOrientation = orientation;
        }
      }
      return true;
    case WM_ACTIVATE:
      {
        char line[160];
        std::snprintf(line, sizeof(line),
                      "WndProc: WM_ACTIVATE: active=%d, hwnd=%lx, previous=%lx [zvwin=%lx]\r\n",
                      static_cast<int>(wParam), asNumber(hwnd), static_cast<unsigned long>(lParam),
                      asNumber(g_ctlState.mainWindow));
        OutputDebugStringA(line);
      }
      if (hwnd == g_ctlState.mainWindow) {
        // The high word of wParam carries the minimized state, so only the low word is compared.
        if (LOWORD(wParam) == WA_ACTIVE || LOWORD(wParam) == WA_CLICKACTIVE) {
          ZVActivate(1);
          if (HWND focus = ZVFindThreadWindow(g_ctlState.mainWindow)) SetFocus(focus);
          ZVComputeScreenLayout(0);
          ZVPowerNotifierEnable(&ZVGetPowerNotifier(), 1);
        } else {
          ZVActivate(0);
          ZVPowerNotifierEnable(&ZVGetPowerNotifier(), 0);
        }
      }
      return true;
    case WM_SETFOCUS:
      ZVComputeScreenLayout(0);
      ZVStartTextInput();
      return true;
    case WM_KILLFOCUS:
      ZVStopTextInput();
      return true;
    case WM_ENABLE:
      {
        char line[160];
        std::snprintf(line, sizeof(line), "WndProc: WM_ENABLE: enable=%d, hwnd=%p [zvwin=%p]\r\n",
                      static_cast<int>(wParam), static_cast<void*>(hwnd),
                      static_cast<void*>(g_ctlState.mainWindow));
        OutputDebugStringA(line);
      }
      // Disabling the window does nothing here; only enabling restarts the timer and the sound. A
      // timeout of 0 means that no timer is started.
      if (wParam != 0) {
        if (ZVGetUPrefs().timerTimeout > 0) ZVStartWindowTimer();
        ZVEnableSound(1);
      }
      return true;
    case WM_PAINT:
      // Lifts the suspension that opening a menu set. It has to come before ZVOnPaint, because
      // ZVRefreshScreen draws nothing while the screen is suspended.
      ZVSuspendScreen(false);
      ZVOnPaint(hwnd);
      return true;
    case WM_CLOSE: {
      // For exit measurements: the wall clock of the close request.
      timespec t{};
      clock_gettime(CLOCK_REALTIME, &t);
      char line[64];
      std::snprintf(line, sizeof line, "close requested at %lld ms\r\n",
                    static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000);
      OutputDebugStringA(line);
      // The default procedure would destroy the window on WM_CLOSE. Here the message counts as
      // handled and only state 256 is requested, so the window still exists when this returns.
      ZVSetNextState(256);
      return true;
    }
    case WM_SETTINGCHANGE:
      // No display rotation and no input panel on a desktop: the reset notice
      // finds the display as requested, and the input panel's information
      // cannot be read, so only the refresh remains.
      if (wParam == kInputPanelChanged) ZVRefreshScreen();
      (void)kRotationResetNotice;
      return true;
    case WM_CANCELMODE:
      AppOnActivate(1);
      ZVTimerTick();
      ZVRefreshScreen();
      return true;
    case WM_CHAR:
    case WM_HOTKEY:
      AppOnChar(LOWORD(wParam));
      return true;
    case WM_COMMAND:
      // An answer of 0 means the application did not take the command, and the default procedure's
      // result is returned instead.
      if (AppOnCommand(LOWORD(wParam)) == 0) {
        *result = DefWindowProcW(hwnd, message, wParam, lParam);
        *skipAfter = true;
      }
      return true;
    case WM_TIMER:
      // Ticks that arrive while the screen is suspended or the application is stopping are
      // dropped, not saved up. The after-event step still runs for them.
      if (!ZVIsScreenSuspended() && !ZVIsApplicationStopping()) {
        const int32_t r = ZVTimerTick();
        // A negative tick result becomes the answer to the message and skips the after-event step.
        if (r < 0) {
          *result = r;
          *skipAfter = true;
        }
      }
      return true;
    case WM_INITMENUPOPUP:
      ZVSuspendScreen(true);
      return true;
    case WM_MOUSEMOVE:
      // Moves without a button are ignored. With both buttons held the left one wins, giving phase
      // 2.
      if (wParam & (MK_LBUTTON | MK_RBUTTON)) penEvent((wParam & MK_LBUTTON) ? 2 : 16, lParam);
      return true;
    case WM_LBUTTONDOWN:
      penEvent(1, lParam);
      return true;
    case WM_LBUTTONUP:
      penEvent(0, lParam);
      return true;
    case WM_IME_REQUEST:
      if (isSmartPhone5() && wParam == 0x1000) {
        *result = 1;
        *skipAfter = true;
      }
      return true;
    case ZVPowerMessage:
      // Values of wParam other than 0 and 1 change nothing.
      if (wParam == 0) {
        ZVOnPowerOff();
      } else if (wParam == 1) {
        ZVOnPowerOn();
      }
      return true;
    default:
      *result = DefWindowProcW(hwnd, message, wParam, lParam);
      // Tells WndProc to return the default answer at once, without the after-event step.
      return false;
  }
}

}  // namespace

LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Escape and the Start key close the program before anything else sees them.
  // The Start key is a key, never a character: a typed "[" is also 91.
  const bool keyMessage = message == WM_KEYDOWN || message == WM_KEYUP;
  // On family 4 devices these keys are not taken here and go on to the application like any other
  // message.
  if (!isSmartPhone() && (((keyMessage || message == WM_CHAR) && wParam == VK_ESCAPE) ||
                          (keyMessage && wParam == VK_LWIN))) {
    if (wParam == VK_LWIN) SetForegroundWindow(GetDesktopWindow());
    ZVCloseMainWindow();
    return 0;
  }

  const ZVSystemEvent event{hwnd, message, wParam, lParam};
  // Only the answer 1 consumes the message; any other value lets the table run.
  if (AppOnSystemEvent(&event) == 1) return 0;

  LRESULT result = 0;
  bool skipAfter = false;
  if (!handle(hwnd, message, wParam, lParam, &result, &skipAfter)) return result;
  if (skipAfter) return result;
  ++g_afterEventSteps;
  ZVUpdateAudioDevice();
  AppAfterSystemEvent(&event);
  // Rows that reach the after-event step always answer 0; a different answer needs skipAfter.
  return 0;
}

void ZVMapPenPoint(uint16_t wx, uint16_t wy, int16_t displayX, int16_t displayY, uint32_t scale,
                   bool scaled, int16_t* x, int16_t* y) {
  // The offset may be negative, so the sum is kept signed and wider than 16 bits. For example, wx
  // 7 and displayX -10 give -3, and at scale 4096 the result is -6144 / 4096 = -1. Dividing by the
  // unsigned scale without the casts would turn the negative value into a huge positive one.
  const int32_t px = static_cast<int32_t>(wx) + displayX;
  const int32_t py = static_cast<int32_t>(wy) + displayY;
  if (!scaled || scale == 0) {
    *x = static_cast<int16_t>(px);
    *y = static_cast<int16_t>(py);
    return;
  }
  // Signed division truncating toward zero, as the layout's inverse.
  *x = static_cast<int16_t>((static_cast<int64_t>(px) * 2048) / static_cast<int64_t>(scale));
  *y = static_cast<int16_t>((static_cast<int64_t>(py) * 2048) / static_cast<int64_t>(scale));
}

int32_t ZVCreateMainMenuBar(HWND, int16_t) {
  // A desktop window has no shell menu bar: the window goes on without one.
  return -1;
}

int32_t ZVOnPaint(HWND hwnd) {
  if (hwnd != g_ctlState.mainWindow) return 0;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  // The drawing below uses this device context, which is valid only until EndPaint; it is
  // therefore taken back before that call.
  ZVSetPaintDC(dc);
  ZVRefreshScreen();
  ZVSetPaintDC(nullptr);
  EndPaint(hwnd, &ps);
  return 1;
}

// The layout comes first because the borders and the application's drawing depend on it. Returns
// the application's answer, or 0 when the screen is suspended.
int32_t ZVRefreshScreen() {
  if (ZVIsScreenSuspended()) return 0;
  ZVComputeScreenLayout(0);
  ZVDrawScreenBorders();
  return AppOnRedraw();
}

// The two directions mirror each other. Going active, the application is told first and then sound
// and timer start; going inactive, timer and sound stop before it is told. The application's
// answer is cut to 16 bits.
int16_t ZVActivate(int active) {
  if (active) {
    const int32_t answer = AppOnActivate(1);
    ZVEnableSound(1);
    if (ZVGetUPrefs().timerTimeout > 0) ZVStartWindowTimer();
    return static_cast<int16_t>(answer);
  }
  if (ZVGetUPrefs().timerTimeout > 0) ZVStopWindowTimer();
  ZVEnableSound(0);
  return static_cast<int16_t>(AppOnActivate(0));
}

HWND ZVFindThreadWindow(HWND hwnd) {
  std::pair<DWORD, HWND> search{GetWindowThreadProcessId(hwnd, nullptr), nullptr};
  // The window counts only when the enumeration reports success. An
  // enumeration that the callback stopped reports failure here, so the main
  // window simply keeps the focus it has.
  if (EnumWindows(findThreadWindowProc, reinterpret_cast<LPARAM>(&search))) return search.second;
  return nullptr;
}

void ZVOnPowerOff() {
  g_powered = 0;
  ZVActivate(0);
}

void ZVOnPowerOn() {
  // Repeated power-on notices end here, so the application is activated once for each time the
  // power went off.
  if (g_powered != 0) return;
  g_powered = 1;
  ZVActivate(1);
  ZVComputeScreenLayout(0);
}

bool ZVIsOEMName(const char16_t*, bool) {
  // A desktop has no OEM name to match.
  return false;
}

int32_t ZVGetScreenRotation() { return 0; }

uint32_t ZVAfterEventSteps() { return g_afterEventSteps; }

bool ZVIsPowered() { return g_powered != 0; }
void ZVResetPowerState() { g_powered = 1; }
