#include "compat/message_queue.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <mutex>
#include <vector>

#include "compat/debug_output.h"
#include "compat/file_system.h"
#include "compat/gdi.h"
#include "compat/input_script.h"
#include "compat/key_state.h"
#include "compat/kernel_objects.h"
#include "compat/single_instance.h"
#include "compat/tick_clock.h"
#include "compat/video/sdl_events.h"
#include "compat/video/sdl_video.h"
#include "compat/window.h"

namespace compat {
namespace {

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT interval;
  DWORD lastFired;
  TIMERPROC proc;
};

// Compat's own message for a screenshot step of the script, queued so that it
// runs after everything queued before it.
constexpr UINT kShotMessage = 0x7FF0;

struct Queue {
  std::mutex lock;
  std::deque<MSG> posted;
  bool quit = false;
  int quitCode = 0;
  std::vector<Timer> timers;
  std::vector<ScriptEvent> script;
  std::vector<std::string> shotPaths;
  size_t nextScript = 0;
  bool scriptLoaded = false;
  bool started = false;
  DWORD startMs = 0;
  int raiseRequests = 0;
};

Queue& queue() {
  static Queue q;
  return q;
}

void pushLocked(Queue& q, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Pen motions are merged: a newer move replaces a move still waiting.
  if (message == WM_MOUSEMOVE && !q.posted.empty() && q.posted.back().message == WM_MOUSEMOVE &&
      q.posted.back().hwnd == hwnd) {
    q.posted.back().wParam = wParam;
    q.posted.back().lParam = lParam;
    return;
  }
  q.posted.push_back(MSG{hwnd, message, wParam, lParam, GetTickCount(), POINT{0, 0}});
}

void post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& q = queue();
  std::lock_guard<std::mutex> guard(q.lock);
  pushLocked(q, hwnd, message, wParam, lParam);
}

void deliverScriptEvent(const ScriptEvent& e) {
  HWND main = mainWindow();
  if (!main) return;
  const LPARAM at = MAKELPARAM(static_cast<WORD>(e.x), static_cast<WORD>(e.y));
  switch (e.kind) {
    case ScriptEvent::Kind::PenDown:
      post(main, WM_LBUTTONDOWN, MK_LBUTTON, at);
      break;
    case ScriptEvent::Kind::PenMove:
      post(main, WM_MOUSEMOVE, MK_LBUTTON, at);
      break;
    case ScriptEvent::Kind::PenUp:
      post(main, WM_LBUTTONUP, 0, at);
      break;
    case ScriptEvent::Kind::Key:
      compat::noteKeyMessage(WM_KEYDOWN, static_cast<WPARAM>(e.x));
      post(main, WM_KEYDOWN, static_cast<WPARAM>(e.x), 1);
      compat::noteKeyMessage(WM_KEYUP, static_cast<WPARAM>(e.x));
      post(main, WM_KEYUP, static_cast<WPARAM>(e.x), static_cast<LPARAM>(0xC0000001u));
      break;
    case ScriptEvent::Kind::Char:
      for (char16_t c : e.text) post(main, WM_CHAR, c, 1);
      break;
    case ScriptEvent::Kind::Activate:
      windowActivated(main, e.x != 0);
      break;
    case ScriptEvent::Kind::Power:
      broadcastPowerChange(e.x != 0);
      break;
    case ScriptEvent::Kind::Close:
      post(main, WM_CLOSE, 0, 0);
      break;
    case ScriptEvent::Kind::Shot: {
      auto& q = queue();
      std::lock_guard<std::mutex> guard(q.lock);
      q.shotPaths.push_back(e.path);
      pushLocked(q, main, kShotMessage, q.shotPaths.size() - 1, 0);
      break;
    }
  }
}

void runScript() {
  auto& q = queue();
  while (q.nextScript < q.script.size() && q.script[q.nextScript].tick <= loopTicks()) {
    deliverScriptEvent(q.script[q.nextScript++]);
  }
}

bool takePosted(MSG* msg) {
  auto& q = queue();
  std::lock_guard<std::mutex> guard(q.lock);
  if (!q.posted.empty()) {
    *msg = q.posted.front();
    q.posted.pop_front();
    return true;
  }
  if (q.quit) {
    *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, GetTickCount(), {0, 0}};
    return true;
  }
  return false;
}

// The timer that is due now, or the time until the next one (ms).
bool takeDueTimer(MSG* msg, DWORD* waitMs) {
  auto& q = queue();
  std::lock_guard<std::mutex> guard(q.lock);
  const DWORD now = GetTickCount();
  DWORD soonest = 0xFFFFFFFF;
  // A destroyed window's timers die with it.
  q.timers.erase(std::remove_if(q.timers.begin(), q.timers.end(),
                                [](const Timer& t) { return !IsWindow(t.hwnd); }),
                 q.timers.end());
  for (auto& t : q.timers) {
    const DWORD elapsed = now - t.lastFired;  // unsigned: wrap-safe
    if (elapsed >= t.interval) {
      t.lastFired = now;
      *msg = MSG{t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), now, {0, 0}};
      return true;
    }
    soonest = std::min<DWORD>(soonest, t.interval - elapsed);
  }
  // The next script event is due at its tick.
  if (q.started && q.nextScript < q.script.size()) {
    const DWORD due = q.startMs + static_cast<DWORD>(q.script[q.nextScript].tick) * 10;
    const DWORD until = static_cast<int32_t>(due - now) > 0 ? due - now : 0;  // wrap-safe
    soonest = std::min<DWORD>(soonest, std::max<DWORD>(until, 1));
  }
  *waitMs = soonest;
  return false;
}

void pumpBackend() {
  sdl::pumpEvents([](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    compat::noteKeyMessage(message, wParam);
    post(hwnd, message, wParam, lParam);
  });
  // A second instance's request arrives on a thread of its own, which wakes
  // the wait; here it is only taken.
  if (pollRaiseRequest()) {
    ++queue().raiseRequests;
    OutputDebugStringW(u"compat: a second instance asked this one to come to the front\r\n");
    SetForegroundWindow(mainWindow());
  }
}

}  // namespace

int raiseRequestsReceived() { return queue().raiseRequests; }

void restartMessageLoop() {
  auto& q = queue();
  std::lock_guard<std::mutex> guard(q.lock);
  q.posted.clear();
  q.quit = false;
  q.timers.clear();
  q.script.clear();
  q.shotPaths.clear();
  q.nextScript = 0;
  q.scriptLoaded = false;
  q.started = false;
}

DWORD loopTicks() {
  auto& q = queue();
  return q.started ? (GetTickCount() - q.startMs) / 10 : 0;
}

void loadInputScriptFromEnvironment() {
  auto& q = queue();
  if (q.scriptLoaded) return;
  q.scriptLoaded = true;
  const char* path = std::getenv("QUILLMOTH_SCRIPT");
  if (!path || !*path) return;
  std::vector<uint8_t> bytes;
  if (readWholeFile(path, &bytes) != 0) {
    std::fprintf(stderr, "quillmoth: QUILLMOTH_SCRIPT %s: cannot read the file\n", path);
    std::exit(2);
  }
  std::string error;
  if (!parseInputScript(std::string(bytes.begin(), bytes.end()), &q.script, &error)) {
    std::fprintf(stderr, "quillmoth: QUILLMOTH_SCRIPT %s: %s\n", path, error.c_str());
    std::exit(2);
  }
}

}  // namespace compat

using compat::queue;

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow(hwnd)) return FALSE;
  compat::post(hwnd, message, wParam, lParam);
  compat::sdl::wakeEventWait();
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  auto& q = queue();
  std::lock_guard<std::mutex> guard(q.lock);
  q.quit = true;
  q.quitCode = exitCode;
}

BOOL GetMessageW(MSG* msg, HWND, UINT, UINT) {
  auto& q = queue();
  compat::loadInputScriptFromEnvironment();
  if (!q.started) {
    q.started = true;
    q.startMs = GetTickCount();
    compat::setRaiseRequestWake(compat::sdl::wakeEventWait);
    // For start-up measurements: the wall clock of the loop's start.
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    char line[64];
    std::snprintf(line, sizeof line, "compat: message loop started at %lld ms\r\n",
                  static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000);
    OutputDebugStringA(line);
  }
  for (;;) {
    // What the last messages drew into windows is presented before the next
    // one is handled, once per window, as GDI's batch is flushed here.
    GdiFlush();
    compat::pumpBackend();
    compat::runScript();
    if (compat::takePosted(msg)) {
      if (msg->message == compat::kShotMessage) {
        const std::string path = q.shotPaths[msg->wParam];
        if (!compat::saveScreenshot(msg->hwnd, path.c_str())) {
          std::fprintf(stderr, "quillmoth: cannot write the screenshot %s\n", path.c_str());
        }
        continue;
      }
      if (msg->message == WM_QUIT) {
        q.quit = false;
        return FALSE;
      }
      return TRUE;
    }
    HWND dirty = nullptr;
    if (compat::windowNeedsPaint(&dirty)) {
      *msg = MSG{dirty, WM_PAINT, 0, 0, GetTickCount(), {0, 0}};
      return TRUE;
    }
    DWORD waitMs = 0xFFFFFFFF;
    if (compat::takeDueTimer(msg, &waitMs)) return TRUE;

    // Nothing to do until the next timer, script event or input.
    if (compat::clockIsVirtual()) {
      // Virtual time jumps straight to the next timer; with no timer it still
      // moves, so that the script goes on.
      if (waitMs == 0xFFFFFFFF) {
        compat::sdl::waitEvents(1);
        waitMs = 10;
      }
      compat::advanceVirtualClock(waitMs);
    } else {
      // Asleep until the next timer or script event, or until an event, a
      // posted message or a second instance's request wakes the wait; with
      // no timer at all, until then.
      compat::sdl::waitEvents(waitMs == 0xFFFFFFFF ? compat::sdl::kWaitForever : waitMs);
    }
  }
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || msg->message != WM_KEYDOWN) return FALSE;
  switch (msg->wParam) {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE: {
      // The character comes straight after its key, before anything queued later.
      auto& q = queue();
      std::lock_guard<std::mutex> guard(q.lock);
      q.posted.push_front(MSG{msg->hwnd, WM_CHAR, msg->wParam, msg->lParam, msg->time, msg->pt});
      return TRUE;
    }
    default:
      return FALSE;
  }
}

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    return 0;
  }
  return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  if (!IsWindow(hwnd)) return 0;
  auto& q = queue();
  std::lock_guard<std::mutex> guard(q.lock);
  const UINT interval = std::max<UINT>(elapseMs, 1);
  for (auto& t : q.timers) {
    if (t.hwnd == hwnd && t.id == id) {
      t.interval = interval;
      t.lastFired = GetTickCount();
      t.proc = proc;
      return id;
    }
  }
  q.timers.push_back(compat::Timer{hwnd, id, interval, GetTickCount(), proc});
  return id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto& q = queue();
  std::lock_guard<std::mutex> guard(q.lock);
  for (auto it = q.timers.begin(); it != q.timers.end(); ++it) {
    if (it->hwnd == hwnd && it->id == id) {
      q.timers.erase(it);
      // A timer message already queued for it is dropped as well.
      for (auto m = q.posted.begin(); m != q.posted.end();) {
        m = (m->message == WM_TIMER && m->hwnd == hwnd && m->wParam == id) ? q.posted.erase(m)
                                                                          : m + 1;
      }
      return TRUE;
    }
  }
  return FALSE;
}
