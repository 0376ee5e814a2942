#include "compat/video/sdl_video.h"

#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace compat::sdl {

struct VideoWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureWidth = 0;
  int textureHeight = 0;
};

namespace {

std::atomic<bool> gDisplayLost{false};
void (*gDisplayLostHandler)() = nullptr;

// Xlib's own handlers end the process with exit() when the connection breaks
// (the server went away, or the window's client was killed from outside) or
// on a protocol error: the static destructors would then run under threads
// that still use what they destroy. These handlers take the program down
// through its own shutdown instead, with no further drawing, and end it
// without running static destructors.
[[noreturn]] void endForLostDisplay(const char* why) {
  if (!gDisplayLost.exchange(true)) {
    std::fprintf(stderr, "quillmoth: %s; shutting down\n", why);
    if (gDisplayLostHandler) gDisplayLostHandler();
  }
  std::fflush(nullptr);
  ::_exit(1);
}

int onIoError(void*) { endForLostDisplay("the display connection was lost"); }

struct XErrorEventFields {  // the start of Xlib's XErrorEvent
  int type;
  void* display;
  unsigned long resourceid;
  unsigned long serial;
  unsigned char error_code;
};

int onProtocolError(void*, void* event) {
  const auto* e = static_cast<const XErrorEventFields*>(event);
  // BadWindow (3) and BadDrawable (9): the window was destroyed from outside.
  if (e && (e->error_code == 3 || e->error_code == 9)) endForLostDisplay("the window was destroyed");
  std::fprintf(stderr, "quillmoth: X error %d ignored\n", e ? e->error_code : -1);
  return 0;
}

// SDL loads Xlib itself; the handlers go into that same library.
void installX11Handlers() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return;
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!xlib) return;
  using IoHandler = int (*)(void*);
  using ErrorHandler = int (*)(void*, void*);
  auto setIo = reinterpret_cast<IoHandler (*)(IoHandler)>(dlsym(xlib, "XSetIOErrorHandler"));
  auto setError = reinterpret_cast<ErrorHandler (*)(ErrorHandler)>(dlsym(xlib, "XSetErrorHandler"));
  if (setIo) setIo(onIoError);
  if (setError) setError(onProtocolError);
}

}  // namespace

void setDisplayLostHandler(void (*handler)()) { gDisplayLostHandler = handler; }

bool displayLost() { return gDisplayLost.load(); }

bool initVideo() {
  static int state = 0;  // 0 not tried, 1 up, -1 failed
  if (state == 0) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {
      state = 1;
      installX11Handlers();
    } else {
      std::fprintf(stderr, "quillmoth: cannot start the video system: %s\n", SDL_GetError());
      state = -1;
    }
  }
  return state == 1;
}

bool isHeadless() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return !driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0;
}

VideoWindow* createVideoWindow(const std::string& title, int width, int height) {
  auto* w = new VideoWindow;
  w->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               width, height, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!w->window) {
    std::fprintf(stderr, "quillmoth: cannot create the window: %s\n", SDL_GetError());
    delete w;
    return nullptr;
  }
  // Typed text arrives as SDL text events (WM_CHAR).
  SDL_StartTextInput();
  // Presentation never waits for the display's refresh.
  w->renderer = SDL_CreateRenderer(w->window, -1, 0);
  if (!w->renderer) w->renderer = SDL_CreateRenderer(w->window, -1, SDL_RENDERER_SOFTWARE);
  return w;
}

void destroyVideoWindow(VideoWindow* w) {
  if (!w) return;
  // Without a display only the memory goes.
  if (displayLost()) {
    delete w;
    return;
  }
  if (w->texture) SDL_DestroyTexture(w->texture);
  if (w->renderer) SDL_DestroyRenderer(w->renderer);
  if (w->window) SDL_DestroyWindow(w->window);
  delete w;
}

void raiseVideoWindow(VideoWindow* w) {
  if (w && w->window && !displayLost()) SDL_RaiseWindow(w->window);
}

void showVideoWindow(VideoWindow* w, bool show) {
  if (!w || !w->window || displayLost()) return;
  if (show) {
    SDL_ShowWindow(w->window);
  } else {
    SDL_HideWindow(w->window);
  }
}

uint32_t videoWindowId(VideoWindow* w) {
  return (w && w->window) ? SDL_GetWindowID(w->window) : 0;
}

SDL_Window* sdlWindowOf(VideoWindow* w) { return w ? w->window : nullptr; }

void presentVideoWindow(VideoWindow* w, const uint16_t* pixels, int width, int height,
                        const RECT* rects, int count) {
  if (!w || !w->renderer || displayLost()) return;
  if (!w->texture || w->textureWidth != width || w->textureHeight != height) {
    if (w->texture) SDL_DestroyTexture(w->texture);
    w->texture = SDL_CreateTexture(w->renderer, SDL_PIXELFORMAT_RGB565,
                                   SDL_TEXTUREACCESS_STREAMING, width, height);
    w->textureWidth = width;
    w->textureHeight = height;
    if (!w->texture) return;
    // A new texture starts undefined: upload the whole image once.
    SDL_UpdateTexture(w->texture, nullptr, pixels, width * 2);
  } else {
    for (int i = 0; i < count; ++i) {
      const SDL_Rect r{rects[i].left, rects[i].top, rects[i].right - rects[i].left,
                       rects[i].bottom - rects[i].top};
      SDL_UpdateTexture(w->texture, &r, pixels + static_cast<size_t>(r.y) * width + r.x,
                        width * 2);
    }
  }
  SDL_RenderCopy(w->renderer, w->texture, nullptr, nullptr);
  SDL_RenderPresent(w->renderer);
}

}  // namespace compat::sdl
