// The client-area image of a window, which drawing to the window's device
// context writes and presentation shows.
#pragma once

#include <cstdint>

#include "compat/win32_types.h"

namespace compat {

// The window's client-area image: RGB565, stride = width, resized with the
// window. Drawing to the window's device context writes here; presentWindow
// shows it.
uint16_t* windowPixels(HWND hwnd, int* width, int* height);

// Uploads the given rectangles of the client-area image and presents the
// window once. Rectangles are clipped to the image.
void presentWindow(HWND hwnd, const RECT* rects, int count);

}  // namespace compat
