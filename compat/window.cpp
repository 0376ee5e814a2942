/*
 * Implements Win32-style window calls on top of SDL, with the state kept in one object returned by
 * system(). CreateWindowExW finds a registered class, builds a record with its image and SDL
 * window, and sends WM_CREATE; SendMessageW then reaches the window procedure by a plain nested
 * call. Drawing goes into one RGB565 image, and presentWindow copies finished rectangles into a
 * second image and passes them to the video layer. DestroyWindow marks a record dead but leaves it
 * in the table, so an old handle can be tested without reading freed memory.
 */
#include "compat/window.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "compat/gdi.h"
#include "compat/single_instance.h"
#include "compat/video/sdl_video.h"
#include "compat/wide_text.h"

// An HWND is the address of this record. The table holds it through a unique_ptr, so the address
// stays the same when the table grows.
struct CompatWindow {
  std::u16string className;
  std::u16string title;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  bool alive = true;
  bool visible = false;
  bool enabled = true;
  // Set by showing, resizing or invalidating, and cleared in BeginPaint. A procedure that handles
  // WM_PAINT without BeginPaint stays due for painting.
  bool needsPaint = false;
  bool isDesktop = false;
  int width = 0;
  int height = 0;
  std::vector<uint16_t> pixels;
  // Same size as pixels, but changed only by presentWindow and resizing, so a screenshot shows no
  // half-drawn frame.
  std::vector<uint16_t> presented;
  // Not released by the record's destructor: DestroyWindow hands it back and sets it to null.
  compat::sdl::VideoWindow* video = nullptr;
};

namespace compat {
namespace {

constexpr int kDefaultWidth = 480;
constexpr int kDefaultHeight = 640;

// The size of a window made with CW_USEDEFAULT: QUILLMOTH_WINDOW=WIDTHxHEIGHT
// (each 16 to 4096) when it is set and well formed, else 480 x 640.
void defaultWindowSize(int* width, int* height) {
  *width = kDefaultWidth;
  *height = kDefaultHeight;
  const char* value = std::getenv("QUILLMOTH_WINDOW");
  if (!value) return;
  int w = 0, h = 0;
  char end = 0;
  // The final %c catches trailing text: "320x240" converts two values and passes, "320x240a"
  // converts three and "320" one, so both are refused.
  if (std::sscanf(value, "%dx%d%c", &w, &h, &end) != 2) return;
  if (w < 16 || h < 16 || w > 4096 || h > 4096) return;
  *width = w;
  *height = h;
}

// Entry i of classes belongs to entry i of classNames, so the two must grow together.
struct WindowSystem {
  std::recursive_mutex lock;
  std::vector<WNDCLASSW> classes;
  std::vector<std::u16string> classNames;
  std::vector<std::unique_ptr<CompatWindow>> windows;
  // It is not in windows, so isLive answers false for its handle and calls such as ShowWindow
  // refuse it.
  CompatWindow desktop;
  // Written on the UI thread, read by the power notifier's thread too.
  std::atomic<HWND> foreground{nullptr};
  HWND focus = nullptr;
  // The thread that first calls system() counts as the UI thread, because the object is built
  // during that call.
  std::thread::id uiThread = std::this_thread::get_id();

  WindowSystem() { desktop.isDesktop = true; }

  // Compares the address with the table before reading through it, so an unknown handle is never
  // dereferenced.
  bool isLive(HWND hwnd) {
    if (!hwnd) return false;
    for (auto& w : windows) {
      if (w.get() == hwnd) return w->alive;
    }
    return false;
  }

  // The match is exact, including case. The pointer holds only until the next registration, which
  // may move the vector.
  const WNDCLASSW* findClass(const std::u16string& name) {
    for (size_t i = 0; i < classNames.size(); ++i) {
      if (classNames[i] == name) return &classes[i];
    }
    return nullptr;
  }
};

WindowSystem& system() {
  static WindowSystem s;
  return s;
}

std::u16string toString(LPCWSTR text) {
  return text ? std::u16string(text, wideLength(text)) : std::u16string();
}

// Clears both images to zero and may move their memory, so pointers from windowPixels or
// presentedPixels must be fetched again afterwards. The minimum of 1 keeps the images from being
// empty.
void resizeImage(CompatWindow* w, int width, int height) {
  w->width = std::max(width, 1);
  w->height = std::max(height, 1);
  w->pixels.assign(static_cast<size_t>(w->width) * w->height, 0);
  w->presented.assign(w->pixels.size(), 0);
}

}  // namespace

uint16_t* windowPixels(HWND hwnd, int* width, int* height) {
  if (!system().isLive(hwnd)) return nullptr;
  if (width) *width = hwnd->width;
  if (height) *height = hwnd->height;
  return hwnd->pixels.data();
}

// Clips and copies each rectangle first, then makes a single call to the video layer with the
// whole list.
void presentWindow(HWND hwnd, const RECT* rects, int count) {
  if (!system().isLive(hwnd)) return;
  std::vector<RECT> clipped;
  for (int i = 0; i < count; ++i) {
    RECT r = rects[i];
    r.left = std::max<LONG>(r.left, 0);
    r.top = std::max<LONG>(r.top, 0);
    r.right = std::min<LONG>(r.right, hwnd->width);
    r.bottom = std::min<LONG>(r.bottom, hwnd->height);
    // On a 480-wide image, a rectangle from -10 to 20 becomes 0 to 20, while one from 500 to 520
    // becomes 500 to 480 and is dropped here.
    if (r.right <= r.left || r.bottom <= r.top) continue;
    clipped.push_back(r);
    for (LONG y = r.top; y < r.bottom; ++y) {
      const size_t row = static_cast<size_t>(y) * hwnd->width;
      std::copy(hwnd->pixels.begin() + row + r.left, hwnd->pixels.begin() + row + r.right,
                hwnd->presented.begin() + row + r.left);
    }
  }
  if (clipped.empty()) return;
  if (hwnd->video) {
    sdl::presentVideoWindow(hwnd->video, hwnd->pixels.data(), hwnd->width, hwnd->height,
                            clipped.data(), static_cast<int>(clipped.size()));
  }
}

const uint16_t* presentedPixels(HWND hwnd, int* width, int* height) {
  if (!system().isLive(hwnd)) return nullptr;
  if (width) *width = hwnd->width;
  if (height) *height = hwnd->height;
  return hwnd->presented.data();
}

bool saveScreenshot(HWND hwnd, const char* path) {
  int w = 0, h = 0;
  const uint16_t* pixels = presentedPixels(hwnd, &w, &h);
  if (!pixels) return false;
  // The surface borrows the image memory instead of copying it, so freeing the surface leaves the
  // pixels alone. The pitch is in bytes, two for each pixel.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint16_t*>(pixels), w, h, 16, w * 2, SDL_PIXELFORMAT_RGB565);
  if (!surface) return false;
  const bool ok = SDL_SaveBMP(surface, path) == 0;
  SDL_FreeSurface(surface);
  return ok;
}

SDL_Window* sdlWindowOf(HWND hwnd) {
  return system().isLive(hwnd) ? sdl::sdlWindowOf(hwnd->video) : nullptr;
}

// Takes the first live window in creation order; once that one is destroyed, the next live one
// takes its place.
HWND mainWindow() {
  for (auto& w : system().windows) {
    if (w->alive) return w.get();
  }
  return nullptr;
}

void windowResized(HWND hwnd, int width, int height) {
  if (!system().isLive(hwnd)) return;
  if (width == hwnd->width && height == hwnd->height) return;
  resizeImage(hwnd, width, height);
  // The image already has its new size when the procedure runs. For 480 x 640 the low word is 480
  // and the high word 640.
  SendMessageW(hwnd, WM_SIZE, 0, MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
  // Set after the message, so that painting done inside WM_SIZE cannot cancel the repaint.
  hwnd->needsPaint = true;
}

// The foreground and focus fields change before their messages go out. A procedure that calls back
// in here therefore sees the new state, and a repeated report of the same state sends nothing.
void windowActivated(HWND hwnd, bool active) {
  auto& s = system();
  if (!s.isLive(hwnd)) return;
  const bool isActive = s.foreground == hwnd;
  if (active == isActive) return;
  if (active) {
    s.foreground = hwnd;
    SendMessageW(hwnd, WM_ACTIVATE, WA_ACTIVE, 0);
    if (s.focus != hwnd) {
      s.focus = hwnd;
      SendMessageW(hwnd, WM_SETFOCUS, 0, 0);
    }
  } else {
    s.foreground = nullptr;
    SendMessageW(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
    if (s.focus == hwnd) {
      s.focus = nullptr;
      SendMessageW(hwnd, WM_KILLFOCUS, 0, 0);
    }
  }
}

// Leaves the flag set, and skips hidden windows, which keep theirs until they are shown.
bool windowNeedsPaint(HWND* hwnd) {
  for (auto& w : system().windows) {
    if (w->alive && w->visible && w->needsPaint) {
      *hwnd = w.get();
      return true;
    }
  }
  return false;
}

}  // namespace compat

using compat::system;

// Returns the class's position counted from 1, so the first class gives 1 and 0 is left for
// failure, including a name already registered.
ATOM RegisterClassW(const WNDCLASSW* wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
  auto& s = system();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  const std::u16string name = compat::toString(wc->lpszClassName);
  if (s.findClass(name)) return 0;
  s.classes.push_back(*wc);
  s.classNames.push_back(name);
  s.classes.back().lpszClassName = s.classNames.back().c_str();
  // Class names are kept by value: re-point every stored name after growth.
  for (size_t i = 0; i < s.classes.size(); ++i) s.classes[i].lpszClassName = s.classNames[i].c_str();
  return static_cast<ATOM>(s.classes.size());
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     void* param) {
  auto& s = system();
  const WNDCLASSW* wc = s.findClass(compat::toString(className));
  if (!wc) return nullptr;
  if (!compat::sdl::initVideo()) return nullptr;

  auto window = std::make_unique<CompatWindow>();
  window->className = compat::toString(className);
  window->title = compat::toString(title);
  window->proc = wc->lpfnWndProc;
  window->style = style;
  window->exStyle = exStyle;
  int defaultWidth = 0, defaultHeight = 0;
  compat::defaultWindowSize(&defaultWidth, &defaultHeight);
  // Width and height fall back separately: a width of 300 with CW_USEDEFAULT as height keeps 300
  // and takes the default height.
  const int w = (width == CW_USEDEFAULT || width <= 0) ? defaultWidth : width;
  const int h = (height == CW_USEDEFAULT || height <= 0) ? defaultHeight : height;
  compat::resizeImage(window.get(), w, h);
  window->video = compat::sdl::createVideoWindow(compat::wideToUtf8(window->title), w, h);
  if (!window->video) return nullptr;
  HWND hwnd = window.get();
  // The window must be in the table before WM_CREATE, because SendMessageW drops messages for
  // handles that isLive does not find.
  s.windows.push_back(std::move(window));

  // The structure lists height before width and y before x, hence this order. It lives on the
  // stack, so the procedure must not keep its address.
  CREATESTRUCTW cs{param, instance, menu, parent, h, w, y, x, static_cast<LONG>(style),
                   title, hwnd->className.c_str(), exStyle};
  // A result of -1 from the procedure refuses the window, which still receives WM_DESTROY on the
  // way out.
  if (SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
  return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
  auto& s = system();
  if (!s.isLive(hwnd)) return FALSE;
  if (s.foreground == hwnd) s.foreground = nullptr;
  if (s.focus == hwnd) s.focus = nullptr;
  // Sent while the window is still alive, since SendMessageW would otherwise drop it. Focus and
  // foreground were cleared silently above, so no WM_KILLFOCUS or WM_ACTIVATE comes from here.
  SendMessageW(hwnd, WM_DESTROY, 0, 0);
  hwnd->alive = false;
  compat::sdl::destroyVideoWindow(hwnd->video);
  hwnd->video = nullptr;
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return system().isLive(hwnd) ? TRUE : FALSE; }

// The result tells whether the window was visible before, not whether the call worked. Any value
// except SW_HIDE shows it.
BOOL ShowWindow(HWND hwnd, int show) {
  if (!system().isLive(hwnd)) return FALSE;
  const bool was = hwnd->visible;
  hwnd->visible = show != SW_HIDE;
  compat::sdl::showVideoWindow(hwnd->video, hwnd->visible);
  if (hwnd->visible) {
    hwnd->needsPaint = true;
    // A window shown on a desktop comes to the front and takes the focus.
    compat::windowActivated(hwnd, true);
  }
  return was ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd) {
  if (!system().isLive(hwnd)) return FALSE;
  if (hwnd->needsPaint && hwnd->visible) SendMessageW(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

// Returns whether the window was disabled before the call: enabling a disabled window twice gives
// TRUE, then FALSE, and only the first call sends WM_ENABLE.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  if (!system().isLive(hwnd)) return FALSE;
  const bool wasDisabled = !hwnd->enabled;
  if (hwnd->enabled != (enable != FALSE)) {
    hwnd->enabled = enable != FALSE;
    SendMessageW(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
  }
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) { return system().isLive(hwnd) && hwnd->visible; }
BOOL IsWindowEnabled(HWND hwnd) { return system().isLive(hwnd) && hwnd->enabled; }
LONG GetWindowExStyle(HWND hwnd) {
  return system().isLive(hwnd) ? static_cast<LONG>(hwnd->exStyle) : 0;
}

// Runs the procedure on the calling thread. A dead handle gives 0, which looks the same as a
// procedure's own 0.
LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!system().isLive(hwnd) || !hwnd->proc) return 0;
  return hwnd->proc(hwnd, message, wParam, lParam);
}

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    // The empty paint clears needsPaint; without it windowNeedsPaint would go on reporting this
    // window.
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return 0;
  }
}

namespace compat {
void setDisplayLostHandler(void (*handler)()) { sdl::setDisplayLostHandler(handler); }
}  // namespace compat

HWND GetForegroundWindow() { return system().foreground.load(); }

BOOL SetForegroundWindow(HWND hwnd) {
  auto& s = system();
  // Choosing the desktop means that the present foreground window is deactivated and none replaces
  // it.
  if (hwnd == &s.desktop) {
    if (HWND front = s.foreground.load()) compat::windowActivated(front, false);
    return TRUE;
  }
  if (compat::isRemoteWindow(hwnd)) return compat::sendRaiseRequest() ? TRUE : FALSE;
  if (!s.isLive(hwnd)) return FALSE;
  compat::sdl::raiseVideoWindow(hwnd->video);
  compat::windowActivated(hwnd, true);
  return TRUE;
}

HWND GetDesktopWindow() { return &system().desktop; }

HWND SetFocus(HWND hwnd) {
  auto& s = system();
  HWND previous = s.focus;
  if (!s.isLive(hwnd) || previous == hwnd) return previous;
  // Unlike windowActivated, the old window gets its message before the field changes, so GetFocus
  // still names it during WM_KILLFOCUS.
  if (previous) SendMessageW(previous, WM_KILLFOCUS, 0, 0);
  s.focus = hwnd;
  SendMessageW(hwnd, WM_SETFOCUS, 0, 0);
  return previous;
}

HWND GetFocus() { return system().focus; }

BOOL EnumWindows(WNDENUMPROC callback, LPARAM param) {
  if (!callback) return FALSE;
  // The callback works from a snapshot, because creating a window inside it could move the table
  // during the loop.
  std::vector<HWND> live;
  for (auto& w : system().windows) {
    if (w->alive) live.push_back(w.get());
  }
  for (HWND hwnd : live) {
    if (!callback(hwnd, param)) return FALSE;
  }
  return TRUE;
}

DWORD GetCurrentThreadId() {
  return static_cast<DWORD>(std::hash<std::thread::id>{}(std::this_thread::get_id()));
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
  if (processId) *processId = 1;
  if (!system().isLive(hwnd)) return 0;
  // Uses the same hash and 32-bit cut as GetCurrentThreadId, so the two results are equal on the
  // UI thread.
  return static_cast<DWORD>(std::hash<std::thread::id>{}(system().uiThread));
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  if (!rect || !system().isLive(hwnd)) return FALSE;
  *rect = RECT{0, 0, hwnd->width, hwnd->height};
  return TRUE;
}

// No frame or screen position is kept, so the window rectangle equals the client rectangle and
// starts at 0,0.
BOOL GetWindowRect(HWND hwnd, RECT* rect) { return GetClientRect(hwnd, rect); }

int GetSystemMetrics(int index) {
  // On a desktop the "screen" is the main window's client area.
  HWND main = compat::mainWindow();
  switch (index) {
    case SM_CXSCREEN:
      return main ? main->width : compat::kDefaultWidth;
    case SM_CYSCREEN:
      return main ? main->height : compat::kDefaultHeight;
    default:
      return 0;
  }
}

// The rectangle and erase arguments are ignored: the whole window becomes due for painting.
BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL) {
  if (!system().isLive(hwnd)) return FALSE;
  hwnd->needsPaint = true;
  return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  if (ps) *ps = PAINTSTRUCT{};
  if (!system().isLive(hwnd)) return nullptr;
  // Cleared before any drawing, so an invalidation made while painting survives and causes another
  // paint.
  hwnd->needsPaint = false;
  HDC dc = GetDC(hwnd);
  if (ps) {
    ps->hdc = dc;
    ps->fErase = FALSE;
    ps->rcPaint = RECT{0, 0, hwnd->width, hwnd->height};
  }
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (ps && ps->hdc) ReleaseDC(hwnd, ps->hdc);
  return TRUE;
}
