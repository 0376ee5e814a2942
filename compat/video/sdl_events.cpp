#include "compat/video/sdl_events.h"

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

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
// (the dummy driver, headless): SDL would poll every millisecond there.
struct OwnWait {
  std::mutex lock;
  std::condition_variable woken;
  bool pending = false;
};

OwnWait& ownWait() {
  static OwnWait w;
  return w;
}

bool driverWaitsForEvents() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0 &&
         std::strcmp(driver, "evdev") != 0;
}

void waitOwn(unsigned timeoutMs) {
  OwnWait& w = ownWait();
  std::unique_lock<std::mutex> guard(w.lock);
  w.woken.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&w] { return w.pending; });
  w.pending = false;
}

}  // namespace

void waitEvents(unsigned timeoutMs) {
  if (!SDL_WasInit(SDL_INIT_EVENTS)) {
    waitOwn(timeoutMs);
    return;
  }
  if (!driverWaitsForEvents()) {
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
  if (SDL_WaitEventTimeout(nullptr, static_cast<int>(timeoutMs))) {
    SDL_FlushEvent(wakeEventType());
  }
}

void wakeEventWait() {
  {
    OwnWait& w = ownWait();
    std::lock_guard<std::mutex> guard(w.lock);
    w.pending = true;
  }
  ownWait().woken.notify_one();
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
