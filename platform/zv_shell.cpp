#include "platform/zv_shell.h"
#include "platform/zv_system.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "compat/message_queue.h"
#include "compat/single_instance.h"
#include "compat/string_table.h"
#include "compat/tick_clock.h"
#include "compat/wave_out.h"
#include "compat/window.h"
#include "platform/ctl_state.h"
#include "platform/zv_app_bridge.h"
#include "platform/zv_pending_services.h"
#include "platform/zv_power_notifier.h"
#include "platform/zv_resource_manager.h"
#include "platform/zv_settings.h"
#include "platform/zv_window_proc.h"

namespace {

constexpr UINT_PTR kFrameTimerId = 1;
constexpr UINT kFrameTimerMs = 10;
constexpr int32_t kQuitState = 256;

// The highest start level begun: the shutdown stops only what was started.
int g_highestLevelBegun = -1;
// The settings backup was written after the first frame of this run.
bool g_backupRefreshed = false;
int g_failLevel = -1;
int32_t g_failStatus = 0;

// The program's 10 ms ticks: they wrap at 2^32 ticks, as the frame pacing
// assumes, where GetTickCount() / 10 would wrap at 2^32 / 10.
uint32_t ticksNow() { return ZVGetTicks(); }

// The display went away under the running program: the usual shutdown
// (the application, sound, graphics and the settings file), then the power
// notifier and the instance lock; the window system ends the process.
void shutDownWithoutDisplay() {
  ZVStopApplication();
  ZVPowerNotifierStop();
  compat::releaseInstanceLock();
}

// exit() from a library must find no thread of ours still running.
void stopThreadsAtExit() { ZVPowerNotifierStop(); }

void loadString(uint16_t id, char16_t* buffer, int capacity) {
  LoadStringW(g_ctlState.instance, id, buffer, capacity);
}

}  // namespace

bool ZVFrameDue(uint32_t now, uint32_t last, int16_t period) {
  if (period <= 0) return false;
  // The unsigned difference stays right when the tick count wraps.
  return now - last >= static_cast<uint32_t>(period);
}

void ZVTestFailStartLevel(int level, int32_t status) {
  g_failLevel = level;
  g_failStatus = status;
}

int ZVWinMain(HINSTANCE instance, int show) {
  std::memset(&g_ctlState, 0, sizeof(g_ctlState));
  std::memset(&g_ctlConfig, 0, sizeof(g_ctlConfig));
  g_highestLevelBegun = -1;
  g_backupRefreshed = false;
  g_ctlState.instance = instance;
  std::memcpy(g_ctlConfig.creatorCode, "Qlmt", 4);
  g_ctlConfig.disableInputMethod = 0;
  g_ctlConfig.compressSettingsFile = 1;

  AppConfigure(&g_ctlConfig);
  compat::setDisplayLostHandler(shutDownWithoutDisplay);
  static bool atExitRegistered = false;
  if (!atExitRegistered) atExitRegistered = std::atexit(stopThreadsAtExit) == 0;
  // The script is read before anything starts, so that a malformed one stops
  // the program at once.
  compat::loadInputScriptFromEnvironment();
  const int32_t status = ZVInitInstance(instance, show);
  // Common controls and accelerator tables have no counterpart on a desktop.
  if (status < 0) {
    ZVOnError(status);
    ZVStopApplication();
    if (g_ctlState.mainWindow) DestroyWindow(g_ctlState.mainWindow);
    return 0;
  }

  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    if ((ZVGetUPrefs().nextState == kQuitState || g_ctlState.quit) && !g_ctlState.stopping) {
      ZVStopApplication();
      DestroyWindow(g_ctlState.mainWindow);
    }
  }
  return static_cast<int>(msg.wParam);
}

int32_t ZVInitInstance(HINSTANCE instance, int show) {
  g_ctlState.instance = instance;
  loadString(g_ctlConfig.classNameStringId, g_ctlState.className, 128);
  loadString(g_ctlConfig.titleStringId, g_ctlState.title, 128);
  loadString(g_ctlConfig.appKeyStringId, g_ctlState.appKeyPath, 512);

  if (ZVFindPreviousInstance(g_ctlState.className, g_ctlState.title)) return -16;

  WNDCLASSW wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = WndProc;
  wc.hInstance = instance;
  wc.lpszClassName = g_ctlState.className;
  RegisterClassW(&wc);

  const bool smartPhone = (ZVGetDeviceType() >> 8) == 4;
  const int width = smartPhone ? GetSystemMetrics(SM_CXSCREEN) : CW_USEDEFAULT;
  const int height = smartPhone ? GetSystemMetrics(SM_CYSCREEN) : CW_USEDEFAULT;
  HWND hwnd = CreateWindowExW(0, g_ctlState.className, g_ctlState.title, WS_VISIBLE,
                              CW_USEDEFAULT, CW_USEDEFAULT, width, height, nullptr, nullptr,
                              instance, nullptr);
  if (!hwnd) return -1;
  g_ctlState.mainWindow = hwnd;

  for (int level = 0; level <= 9; ++level) {
    const int32_t status = ZVStartApplication(level);
    if (status < 0) return status;
  }

  ShowWindow(hwnd, show);
  UpdateWindow(hwnd);
  return 0;
}

int32_t ZVStartApplication(int level) {
  if (level > g_highestLevelBegun) g_highestLevelBegun = level;
  if (level == g_failLevel) return g_failStatus;
  int32_t status = 0;
  switch (level) {
    case 0:
      return ZVCreateResourceSet();
    case 1:
      // A settings file that cannot even be created does not stop the start-up.
      ZVOpenSettingsFile();
      if ((status = ZVReadCTLPrefs()) < 0) return status;
      ZVSeedRandom(ZVStartSeed(ticksNow()));
      return 0;
    case 2:
      return ZVAddResourceSources();
    case 3:
      if ((status = ZVStartGraphics()) < 0) return status;
      if ((status = ZVStartSound()) < 0) return status;
      // Samples follow the resource set when its mode or language changes.
      if (CZVResourceManager* set = ZVGetResourceManager()) {
        set->setSampleReloadHooks(_FreeSampleObjects, _LoadSampleResources);
      }
      return 0;
    case 4:
      return ZVStartFont();
    case 5: {
      ZVSPrefs& prefs = ZVGetSPrefs();
      if (!prefs.previouslyRun) {
        AppOnFirstRun();
        prefs.previouslyRun = true;
        ZVSetLanguage(ZVGetDefaultLanguage());
        prefs.defaultLandscapeOrientation = 2;
      }
      g_ctlState.lastFrameTick = ticksNow();
      g_ctlState.applicationStarted = 1;
      return AppStart();
    }
    case 9:
      if (ZVGetDeviceType() == 0x403 && ZVIsFullScreen()) {
        ShowWindow(g_ctlState.mainWindow, SW_SHOWNORMAL);
      }
      return 0;
    default:
      return 0;
  }
}

namespace {

// The window timer is set to fire when the next frame is due, not on every
// tick: an idle game then sleeps between frames.
UINT msUntilNextFrame() {
  const int16_t period = ZVGetUPrefs().timerTimeout;
  if (period <= 0) return kFrameTimerMs;
  const uint32_t dueMs = (g_ctlState.lastFrameTick + static_cast<uint32_t>(period)) * 10u;
  const uint32_t untilMs = dueMs - GetTickCount();  // unsigned: wrap-safe
  // Past due (or the tick count moved on oddly): the next tick.
  if (untilMs == 0 || untilMs > static_cast<uint32_t>(period) * 10u) return 1;
  return untilMs;
}

void armFrameTimer() {
  if (g_ctlState.mainWindow) SetTimer(g_ctlState.mainWindow, kFrameTimerId, msUntilNextFrame(), nullptr);
}

}  // namespace

int32_t ZVTimerTick() {
  const int16_t period = ZVGetUPrefs().timerTimeout;
  const uint32_t now = ticksNow();
  if (!ZVFrameDue(now, g_ctlState.lastFrameTick, period)) {
    armFrameTimer();
    return 0;
  }
  const int32_t result = AppStep();
  if (result < 0) return result;
  g_ctlState.lastFrameTick = now;
  armFrameTimer();
  // The first frame is up: the settings backup can take its time now.
  if (!g_backupRefreshed) {
    g_backupRefreshed = true;
    ZVRefreshSettingsBackup();
  }
  return 0;
}

int32_t ZVOnError(int32_t status) {
  ZVDebugLog(1, "ZVOnError %hd", static_cast<int16_t>(status));
  if (AppOnError(status) != 2) return 1;
  switch (status) {
    case -17:
      ZVMessageBox(4010);
      return 1;
    case -16:
    case -11:
      return 1;
    case -10:
      ZVMessageBox(4008);
      return 1;
    case -9:
      ZVMessageBox(4007);
      return 1;
    case -7:
      ZVMessageBox(4009);
      return 1;
    case -2:
      ZVMessageBox(4005);
      return 1;
    default:
      ZVDebugLog(1, "ZVOnError %hd: default handler", static_cast<int16_t>(status));
      ZVMessageBox(4006);
      return 2;
  }
}

int32_t ZVStopApplication() {
  if (g_ctlState.stopping) return 0;
  g_ctlState.stopping = 1;
  // The process ends after this: the sound stops at once, and the audio
  // system's device is left for the process's end to free rather than
  // waited for while it plays out.
  compat::setWaveOutProcessEnding(true);
  if (g_ctlState.applicationStarted) {
    AppStop();
    g_ctlState.applicationStarted = 0;
  }
  if (g_highestLevelBegun >= 4) ZVStopFont();
  if (g_highestLevelBegun >= 3) {
    _UnloadSampleResources();
    ZVStopGraphics();
  }
  if (g_highestLevelBegun >= 1) {
    ZVWriteCTLPrefs();
    ZVCloseSettingsFile();
  }
  if (g_highestLevelBegun >= 0) ZVDestroyResourceSet();
  compat::setWaveOutProcessEnding(false);
  return 0;
}

void ZVSetNextState(int32_t state) {
  if (state == kQuitState) {
    g_ctlState.quit = 1;
  } else {
    ZVGetUPrefs().nextState = state;
  }
}

void ZVCloseMainWindow() {
  if (g_ctlState.mainWindow) SendMessageW(g_ctlState.mainWindow, WM_CLOSE, 0, 0);
}

void ZVStartFrameTimer(int16_t period) {
  ZVGetUPrefs().timerTimeout = period;
  ZVStartWindowTimer();
}

void ZVStartWindowTimer() { armFrameTimer(); }

void ZVStopWindowTimer() {
  if (g_ctlState.mainWindow) KillTimer(g_ctlState.mainWindow, kFrameTimerId);
}

void ZVSetEventTimeout(int16_t value) { ZVGetUPrefs().eventTimeout = value; }

bool ZVIsApplicationStopping() { return g_ctlState.stopping != 0; }

void ZVSuspendScreen(bool suspended) {
  g_ctlState.screenSuspended = suspended ? 1 : 0;
  ZVDebugLog(1, "ZVSuspendScreen: screen now %s", suspended ? "suspended" : "not suspended");
}

bool ZVIsScreenSuspended() { return g_ctlState.screenSuspended != 0; }

HWND ZVGetMainWindow() { return g_ctlState.mainWindow; }
HINSTANCE ZVGetInstance() { return g_ctlState.instance; }
HWND ZVGetMenuBar() { return g_ctlState.menuBar; }

int32_t ZVDebugLog(int, const char*, ...) { return 0; }

int32_t ZVFindPreviousInstance(const char16_t* className, const char16_t* title) {
  HWND other = FindWindowW(className, title);
  if (!other) return 0;
  SetForegroundWindow(other);
  return 1;
}
