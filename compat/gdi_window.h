// Where window device contexts draw, and how their pixels reach the screen.
//
// A window backend only moves bytes: it hands out the window's client-area
// image (RGB565, stride = width) and uploads rectangles of it. The GDI core
// collects the rectangles that window contexts touch and hands them to the
// backend in one present per window on GdiFlush, never one per rectangle.
#pragma once

#include <cstdint>

#include "compat/win32_types.h"

namespace compat {

struct GdiWindowBackend {
  // The window's image and its size; null when the window has none.
  uint16_t* (*pixels)(HWND window, int* width, int* height);
  // Uploads these rectangles of the image and presents once.
  void (*present)(HWND window, const RECT* rects, int count);
};

// Installs a backend (tests); null restores the default, the window layer's
// images (compat/window_surface.h).
void setGdiWindowBackend(const GdiWindowBackend* backend);
const GdiWindowBackend& gdiWindowBackend();

// The client-area size the window's image has now; false without an image.
bool windowImageSize(HWND window, int* width, int* height);

// Records that [rect] of the window's image changed; clipped to the image,
// merged into the window's list for the next flush.
void gdiWindowTouched(HWND window, const RECT& rect);

}  // namespace compat
