// Windows: classes, creation, the window procedure, focus and foreground,
// painting, and the client-area image that presentation reads.
//
// A window is backed by one SDL window. Handles of destroyed windows stay
// valid as stale handles: calls on them fail harmlessly.
#pragma once

#include <cstdint>

#include "compat/window_messages.h"
#include "compat/window_surface.h"

ATOM RegisterClassW(const WNDCLASSW* wc);
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     void* param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int show);
BOOL UpdateWindow(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsWindowEnabled(HWND hwnd);
LONG GetWindowExStyle(HWND hwnd);

// A direct, re-entrant call of the window procedure.
LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Safe from any thread (the power notifier asks from its own).
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetDesktopWindow();
HWND SetFocus(HWND hwnd);
HWND GetFocus();

using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
BOOL EnumWindows(WNDENUMPROC callback, LPARAM param);
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);
DWORD GetCurrentThreadId();

BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
int GetSystemMetrics(int index);

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);

struct SDL_Window;

namespace compat {

// A copy of what was last presented (for screenshots): RGB565, stride = width.
const uint16_t* presentedPixels(HWND hwnd, int* width, int* height);

// Saves what was last presented as a BMP file; false on failure.
bool saveScreenshot(HWND hwnd, const char* path);

// The SDL window of a window, or null.
::SDL_Window* sdlWindowOf(HWND hwnd);

// The one main window's handle for the queue's own use (the first created
// window), or null.
HWND mainWindow();

// When the display connection breaks (the display server went away, or the
// window was destroyed from outside), handler runs once on the thread that
// noticed it, with the display gone: it shuts the program down without
// drawing (settings and saves written, threads stopped), and the process
// then ends with status 1 without running static destructors.
void setDisplayLostHandler(void (*handler)());

// Called by the queue when the backend reports these changes.
void windowResized(HWND hwnd, int width, int height);
void windowActivated(HWND hwnd, bool active);
bool windowNeedsPaint(HWND* hwnd);

}  // namespace compat
