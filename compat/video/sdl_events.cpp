#include "compat/video/sdl_events.h"

#include <SDL.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>

#include "compat/input_method.h"
#include "compat/video/sdl_video.h"
#include "compat/wide_text.h"
#include "compat/window.h"

namespace compat::sdl {
namespace {

Uint32 wakeEventType() {
  static Uint32 type = SDL_RegisterEvents(1);
  return type;
}

HWND windowOf(Uint32 windowId) {
  // One main window: every event of any SDL window goes to it.
  (void)windowId;
  return mainWindow();
}

LPARAM pointOf(int x, int y) {
  return MAKELPARAM(static_cast<WORD>(x < 0 ? 0 : x), static_cast<WORD>(y < 0 ? 0 : y));
}

WPARAM buttonsOf(Uint32 state) {
  WPARAM w = 0;
  if (state & SDL_BUTTON_LMASK) w |= MK_LBUTTON;
  if (state & SDL_BUTTON_RMASK) w |= MK_RBUTTON;
  return w;
}

void translate(const SDL_Event& e, MessageSink sink) {
  switch (e.type) {
    case SDL_QUIT:
      if (HWND main = mainWindow()) sink(main, WM_CLOSE, 0, 0);
      break;
    case SDL_WINDOWEVENT: {
      HWND hwnd = windowOf(e.window.windowID);
      if (!hwnd) break;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          windowActivated(hwnd, true);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          windowActivated(hwnd, false);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          windowResized(hwnd, e.window.data1, e.window.data2);
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          InvalidateRect(hwnd, nullptr, FALSE);
          break;
        case SDL_WINDOWEVENT_CLOSE:
          sink(hwnd, WM_CLOSE, 0, 0);
          break;
        default:
          break;
      }
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      HWND hwnd = windowOf(e.button.windowID);
      if (!hwnd || e.button.which == SDL_TOUCH_MOUSEID) break;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      const WPARAM buttons = buttonsOf(SDL_GetMouseState(nullptr, nullptr));
      if (e.button.button == SDL_BUTTON_LEFT) {
        sink(hwnd, down ? WM_LBUTTONDOWN : WM_LBUTTONUP, buttons, pointOf(e.button.x, e.button.y));
      } else if (e.button.button == SDL_BUTTON_RIGHT) {
        sink(hwnd, down ? WM_RBUTTONDOWN : WM_RBUTTONUP, buttons, pointOf(e.button.x, e.button.y));
      }
      break;
    }
    case SDL_MOUSEMOTION: {
      HWND hwnd = windowOf(e.motion.windowID);
      if (hwnd && e.motion.which != SDL_TOUCH_MOUSEID) {
        sink(hwnd, WM_MOUSEMOVE, buttonsOf(e.motion.state), pointOf(e.motion.x, e.motion.y));
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      HWND hwnd = windowOf(e.key.windowID);
      const UINT vk = virtualKeyFromSdl(e.key.keysym.sym);
      if (!hwnd || !vk) break;
      const bool down = e.type == SDL_KEYDOWN;
      DWORD flags = 1 | (static_cast<DWORD>(e.key.keysym.scancode & 0xFF) << 16);
      if (!down) flags |= 0xC0000000u;
      else if (e.key.repeat) flags |= 0x40000000u;
      sink(hwnd, down ? WM_KEYDOWN : WM_KEYUP, vk, static_cast<LPARAM>(flags));
      break;
    }
    case SDL_TEXTEDITING: {
      HWND hwnd = windowOf(e.edit.windowID);
      if (!hwnd) break;
      const UINT message = setCompositionText(utf8ToWide(e.edit.text));
      if (message == WM_IME_COMPOSITION) sink(hwnd, message, 0, GCS_COMPSTR);
      if (message == WM_IME_ENDCOMPOSITION) sink(hwnd, message, 0, 0);
      break;
    }
    case SDL_TEXTINPUT: {
      HWND hwnd = windowOf(e.text.windowID);
      if (!hwnd) break;
      for (char16_t c : utf8ToWide(e.text.text)) sink(hwnd, WM_CHAR, c, 1);
      break;
    }
    default:
      break;
  }
}

}  // namespace

void pumpEvents(MessageSink sink) {
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) translate(e, sink);
}

namespace {

// Waits of our own, for a video driver that cannot wait for events itself
// (the dummy driver, headless): SDL would poll every millisecond there. The
// wait sleeps on an eventfd that a wake-up writes to; so do SIGINT and
// SIGTERM, whose SDL handlers only leave a quit for the next pump, so that a
// wait with no time limit still ends when the program is asked to stop.
struct OwnWait {
  int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
};

OwnWait& ownWait() {
  static OwnWait w;
  return w;
}

void wakeOwn() {
  const uint64_t one = 1;
  // Fails only when the counter is full, and then a wait ends anyway.
  if (::write(ownWait().fd, &one, sizeof one) != sizeof one) return;
}

struct sigaction gQuitPrevious[2];

void onQuitSignal(int signal) {
  const int saved = errno;
  const struct sigaction& previous = gQuitPrevious[signal == SIGINT ? 0 : 1];
  if (previous.sa_flags & SA_SIGINFO) {
    // Not SDL's kind of handler; such a one takes no part here.
  } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    previous.sa_handler(signal);
  }
  wakeOwn();
  errno = saved;
}

// SDL's quit handlers, once they are in place, also wake our wait. A signal
// left at its default ends the process by itself and is left alone.
void chainQuitSignals() {
  static bool chained = false;
  if (chained) return;
  chained = true;
  const int signals[2] = {SIGINT, SIGTERM};
  for (int i = 0; i < 2; ++i) {
    struct sigaction current {};
    if (::sigaction(signals[i], nullptr, &current) != 0) continue;
    if ((current.sa_flags & SA_SIGINFO) || current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN) {
      continue;
    }
    gQuitPrevious[i] = current;
    struct sigaction ours = current;
    ours.sa_handler = onQuitSignal;
    ::sigaction(signals[i], &ours, nullptr);
  }
}

bool driverWaitsForEvents() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0 &&
         std::strcmp(driver, "evdev") != 0;
}

void waitOwn(unsigned timeoutMs) {
  OwnWait& w = ownWait();
  if (w.fd < 0) {
    // No eventfd: the wait is a plain sleep, never longer than a frame.
    ::usleep(std::min(timeoutMs, 10u) * 1000);
    return;
  }
  pollfd p{w.fd, POLLIN, 0};
  const int timeout = timeoutMs == kWaitForever ? -1 : static_cast<int>(std::min(timeoutMs, 0x7FFFFFFFu));
  // An interrupted wait returns: the caller looks at everything again.
  if (::poll(&p, 1, timeout) > 0) {
    uint64_t count = 0;
    if (::read(w.fd, &count, sizeof count) != sizeof count) return;
  }
}

}  // namespace

void waitEvents(unsigned timeoutMs) {
  if (!SDL_WasInit(SDL_INIT_EVENTS)) {
    waitOwn(timeoutMs);
    return;
  }
  if (!driverWaitsForEvents()) {
    chainQuitSignals();
    // Whatever SDL has queued is taken at once; else only a wake-up (a
    // message posted from another thread) or the timeout ends the wait.
    SDL_PumpEvents();
    if (SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
      SDL_FlushEvent(wakeEventType());
      return;
    }
    waitOwn(timeoutMs);
    SDL_FlushEvent(wakeEventType());
    return;
  }
  // Peek only: the event stays queued for the next pump, in order.
  const int timeout = timeoutMs == kWaitForever ? -1 : static_cast<int>(std::min(timeoutMs, 0x7FFFFFFFu));
  if (SDL_WaitEventTimeout(nullptr, timeout)) {
    SDL_FlushEvent(wakeEventType());
  }
}

void wakeEventWait() {
  wakeOwn();
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
  SDL_Event e{};
  e.type = wakeEventType();
  SDL_PushEvent(&e);
}

UINT virtualKeyFromSdl(int key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<UINT>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<UINT>('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + static_cast<UINT>(key - SDLK_F1);
  switch (key) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_VOLUMEUP: return VK_VOLUME_UP;
    case SDLK_VOLUMEDOWN: return VK_VOLUME_DOWN;
    // The Super keys are never VK_LWIN: the game treats that key as "close".
    default: return 0;
  }
}

}  // namespace compat::sdl
