// The graphics device interface the program uses, over RGB565 pixel buffers.
//
// Bitmaps are 16-bit RGB565, top-down, with a row stride equal to the width,
// zero-filled when made; the display always reports 16 bits per pixel. A
// memory device context draws into the bitmap selected into it; a window's
// device context (GetDC) draws into the window's client-area image and
// remembers what it touched, and GdiFlush presents all of that at once
// (compat/gdi_window.h). Only the calls, raster operations and pen styles
// the program needs exist. Main thread only.
#pragma once

#include <cstdint>

#include "compat/win32_types.h"

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // negative: top-down rows (the only kind made here)
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};

// The header followed by the three colour masks of BI_BITFIELDS (red, green,
// blue), as a 16-bit DIB section is described.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  DWORD bmiColors[3];
};

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  void* bmBits;
};

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_BITFIELDS = 3;
constexpr UINT DIB_RGB_COLORS = 0;

constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;

constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;

constexpr int NULL_BRUSH = 5;
constexpr int NULL_PEN = 8;

inline constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
         (static_cast<COLORREF>(b) << 16);
}
inline constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
inline constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
inline constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

// Device contexts.
HDC CreateCompatibleDC(HDC reference);
BOOL DeleteDC(HDC dc);
// A device context on the window's client area; null when the window has no image.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
int GetDeviceCaps(HDC dc, int index);

// Bitmaps. CreateDIBSection accepts 16-bit top-down bitmaps with the RGB565
// masks (or BI_RGB, taken as RGB565); any other format gives null.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
int GetObjectW(HGDIOBJ object, int size, void* out);

// Objects. Deleting a bitmap, pen or brush that is still selected into a
// device context first takes it out of that context, so no context ever
// points at a deleted object.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetStockObject(int which);
HPEN CreatePen(int style, int width, COLORREF colour);
HBRUSH CreateSolidBrush(COLORREF colour);

// Drawing; every call clips to the target's pixels.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// Fills [left, right) x [top, bottom) with the brush and outlines it with the pen.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
// Draws one-pixel segments between the points; the last point is not drawn.
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);

// Presents everything drawn into window device contexts since the last flush,
// once per window (compat/gdi_window.h).
BOOL GdiFlush();

namespace compat {

// The RGB565 pixels a device context draws into (stride in pixels).
struct GdiSurface {
  uint16_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
};

// Fills *out with the pixels the context draws into; false when it draws
// into nothing (a memory context without a bitmap, a window without image).
bool gdiSurface(HDC dc, GdiSurface* out);

// Tells the window machinery that [rect] of a window context's pixels
// changed (drawing done outside these calls, e.g. text).
void gdiTouched(HDC dc, const RECT& rect);

// The colour of a pen, brush or COLORREF as RGB565.
inline uint16_t colourToRgb565(COLORREF c) {
  return static_cast<uint16_t>(((GetRValue(c) & 0xF8) << 8) | ((GetGValue(c) & 0xFC) << 3) |
                               (GetBValue(c) >> 3));
}
COLORREF penColour(HDC dc);
COLORREF brushColour(HDC dc);

// Number of GDI objects and device contexts alive (leak checks in tests).
int gdiObjectCount();
int gdiContextCount();

}  // namespace compat
