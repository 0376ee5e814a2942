/*
 * Draws into 16-bit pixel memory on behalf of device contexts, and creates and destroys those
 * contexts and the bitmaps, pens and brushes they use. A drawing call has gdiSurface check the
 * context and turn it into a pixel pointer and size, from either the selected bitmap or the
 * window's image, then clips to that surface and writes. Changes made through a window context are
 * reported by touched, which ignores memory contexts. Contexts hold plain pointers to objects they
 * do not own, so the set behind contexts() serves both to check handles and to let DeleteObject
 * find the contexts that use an object.
 */
#include "compat/gdi.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_set>

#include "compat/gdi_font.h"
#include "compat/gdi_objects.h"
#include "compat/gdi_window.h"

namespace {

// The biggest bitmap made: far beyond any screen, small enough that width x
// height x 2 never overflows and a hostile size cannot ask for gigabytes.
constexpr int kMaxBitmapSide = 16384;
// The side limit alone would still allow 16384 x 16384, about 268 million pixels. This one stops
// at 33,554,432 pixels, or 64 MiB at two bytes each, which 16384 x 2048 just reaches.
constexpr long long kMaxBitmapPixels = 32LL * 1024 * 1024;

// Stock objects are static and flagged as such, so DeleteObject leaves them alone and gObjectCount
// does not include them. The last field marks a pen or brush that draws nothing, whatever its
// colour.
CompatGdiObject gWhiteBrush{CompatGdiObject::Kind::Brush, true, nullptr, 0, 0, RGB(255, 255, 255), false};
CompatGdiObject gBlackBrush{CompatGdiObject::Kind::Brush, true, nullptr, 0, 0, RGB(0, 0, 0), false};
CompatGdiObject gNullBrush{CompatGdiObject::Kind::Brush, true, nullptr, 0, 0, 0, true};
CompatGdiObject gBlackPen{CompatGdiObject::Kind::Pen, true, nullptr, 0, 0, RGB(0, 0, 0), false};
CompatGdiObject gWhitePen{CompatGdiObject::Kind::Pen, true, nullptr, 0, 0, RGB(255, 255, 255), false};
CompatGdiObject gNullPen{CompatGdiObject::Kind::Pen, true, nullptr, 0, 0, 0, true};

// The registry of live contexts. Being a local static, it is built on first use and does not
// depend on the order in which globals are initialised.
std::unordered_set<CompatDeviceContext*>& contexts() {
  static std::unordered_set<CompatDeviceContext*> all;
  return all;
}
int gObjectCount = 0;

// Pen and brush are set before the context is registered, which is why Rectangle and Polyline can
// read them without a null test. A null window is what marks a memory context.
CompatDeviceContext* newContext(HWND window) {
  auto* dc = new (std::nothrow) CompatDeviceContext;
  if (!dc) return nullptr;
  dc->window = window;
  dc->pen = &gBlackPen;
  dc->brush = &gWhiteBrush;
  dc->font = compat::stockFont();
  contexts().insert(dc);
  return dc;
}

// Looks the pointer up without reading through it, so this test has to come before any access to a
// member of dc.
bool validContext(HDC dc) { return dc && contexts().count(dc) != 0; }

}  // namespace

bool compat::gdiValidContext(HDC dc) { return validContext(dc); }
void compat::gdiCountObject(int change) { gObjectCount += change; }

namespace {

CompatGdiObject* makeBitmap(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide ||
      static_cast<long long>(width) * height > kMaxBitmapPixels) {
    return nullptr;
  }
  auto* bitmap = new (std::nothrow) CompatGdiObject;
  if (!bitmap) return nullptr;
  // The trailing parentheses zero the pixels. Width is widened before multiplying so that the
  // product is formed in size_t.
  bitmap->pixels = new (std::nothrow) uint16_t[static_cast<size_t>(width) * height]();
  if (!bitmap->pixels) {
    delete bitmap;
    return nullptr;
  }
  bitmap->kind = CompatGdiObject::Kind::Bitmap;
  bitmap->width = width;
  bitmap->height = height;
  // Counted only once both allocations have succeeded, so a failed creation leaves the count
  // unchanged.
  ++gObjectCount;
  return bitmap;
}

// The caller must already have validated dc. The rectangle may reach outside the window's image,
// since FillRect and Rectangle pass theirs unclipped.
void touched(HDC dc, int x, int y, int width, int height) {
  if (dc->window && width > 0 && height > 0) {
    compat::gdiWindowTouched(dc->window, RECT{x, y, x + width, y + height});
  }
}

// Right and bottom are exclusive. A rectangle wholly to one side can end up with right below left
// after clipping, for example 50 to 40 on a surface 40 wide, and then each row fills zero pixels.
void fillSurface(const compat::GdiSurface& s, int left, int top, int right, int bottom,
                 uint16_t colour) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, s.width);
  bottom = std::min(bottom, s.height);
  for (int y = top; y < bottom; ++y) {
    std::fill_n(s.pixels + static_cast<size_t>(y) * s.stride + left, std::max(right - left, 0),
                colour);
  }
}

// The bounds test is made per pixel, so drawSegment may walk outside the surface and still draw
// the part that is inside.
void plot(const compat::GdiSurface& s, int x, int y, uint16_t colour) {
  if (x >= 0 && y >= 0 && x < s.width && y < s.height) {
    s.pixels[static_cast<size_t>(y) * s.stride + x] = colour;
  }
}

// One segment from (x0, y0) towards (x1, y1), the end point left out, as GDI
// draws polylines.
void drawSegment(const compat::GdiSurface& s, int x0, int y0, int x1, int y1, uint16_t colour) {
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int stepX = x0 < x1 ? 1 : -1;
  const int stepY = y0 < y1 ? 1 : -1;
  // Bresenham's method for all directions, with dx kept positive and dy negative. From (0, 0) to
  // (3, 1) the error starts at 3 - 1 = 2 and the pixels drawn are (0, 0), (1, 0) and (2, 1).
  int error = dx + dy;
  while (x0 != x1 || y0 != y1) {
    plot(s, x0, y0, colour);
    // Taken once per step, because both tests below must see the error as it was before either of
    // them changes it.
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x0 += stepX;
    }
    if (twice <= dx) {
      error += dx;
      y0 += stepY;
    }
  }
}

}  // namespace

HDC CreateCompatibleDC(HDC) { return newContext(nullptr); }

BOOL DeleteDC(HDC dc) {
  // Window contexts are refused here and end through ReleaseDC instead. Objects still selected are
  // not deleted with the context.
  if (!validContext(dc) || dc->window) return FALSE;
  contexts().erase(dc);
  delete dc;
  return TRUE;
}

HDC GetDC(HWND window) {
  int width = 0;
  int height = 0;
  if (!window || !compat::windowImageSize(window, &width, &height)) return nullptr;
  return newContext(window);
}

int ReleaseDC(HWND window, HDC dc) {
  if (!validContext(dc) || !dc->window || dc->window != window) return 0;
  contexts().erase(dc);
  delete dc;
  return 1;
}

// Colour depth and planes are answered without looking at dc, so even a null context gets them.
// The resolution is the size of the surface dc draws into, and 0 if it has none.
int GetDeviceCaps(HDC dc, int index) {
  switch (index) {
    case BITSPIXEL:
      return 16;
    case PLANES:
      return 1;
    case HORZRES:
    case VERTRES: {
      compat::GdiSurface s;
      if (!compat::gdiSurface(dc, &s)) return 0;
      return index == HORZRES ? s.width : s.height;
    }
    default:
      return 0;
  }
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD) {
  // Cleared first so that each failure below leaves the caller with a null pointer.
  if (bits) *bits = nullptr;
  if (!info || usage != DIB_RGB_COLORS || section) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biBitCount != 16 || h.biHeight >= 0 || h.biPlanes != 1) return nullptr;
  if (h.biCompression == BI_BITFIELDS) {
    if (info->bmiColors[0] != 0xF800 || info->bmiColors[1] != 0x07E0 ||
        info->bmiColors[2] != 0x001F) {
      return nullptr;
    }
  } else if (h.biCompression != BI_RGB) {
    return nullptr;
  }
  // The negation on the next line would overflow for this one value.
  if (h.biHeight == INT32_MIN) return nullptr;
  CompatGdiObject* bitmap = makeBitmap(h.biWidth, -h.biHeight);
  // The caller gets the bitmap's own memory, which stays valid until DeleteObject frees it.
  if (bitmap && bits) *bits = bitmap->pixels;
  return bitmap;
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) { return makeBitmap(width, height); }

int GetObjectW(HGDIOBJ object, int size, void* out) {
  if (!object || object->kind != CompatGdiObject::Kind::Bitmap) return 0;
  // A null buffer asks for the size needed; a buffer smaller than that gets 0 and is not written.
  if (!out) return static_cast<int>(sizeof(BITMAP));
  if (size < static_cast<int>(sizeof(BITMAP))) return 0;
  BITMAP bm{};
  bm.bmWidth = object->width;
  bm.bmHeight = object->height;
  // Rows have no padding: a bitmap 5 pixels wide reports 10 bytes per row.
  bm.bmWidthBytes = object->width * 2;
  bm.bmPlanes = 1;
  bm.bmBitsPixel = 16;
  bm.bmBits = object->pixels;
  std::memcpy(out, &bm, sizeof bm);
  return static_cast<int>(sizeof bm);
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  if (!validContext(dc) || !object) return nullptr;
  CompatGdiObject* previous = nullptr;
  switch (object->kind) {
    case CompatGdiObject::Kind::Bitmap:
      // A window context draws into the window. Unlike Windows, a bitmap may
      // sit in two memory contexts at once: both only address its pixels.
      if (dc->window) return nullptr;
      previous = dc->bitmap;
      dc->bitmap = object;
      // Selecting the first bitmap gives back the context's own 1 x 1 default
      // in Windows; here there is none, and the caller gets null back.
      return previous;
    case CompatGdiObject::Kind::Pen:
      previous = dc->pen;
      dc->pen = object;
      return previous;
    case CompatGdiObject::Kind::Brush:
      previous = dc->brush;
      dc->brush = object;
      return previous;
    case CompatGdiObject::Kind::Font:
      previous = dc->font;
      dc->font = object;
      return previous;
  }
  return nullptr;
}

BOOL DeleteObject(HGDIOBJ object) {
  if (!object) return FALSE;
  if (object->stock) return TRUE;
  // Runs before anything is freed, so no context keeps a dangling pointer. Pens, brushes and fonts
  // fall back to the same defaults newContext gives, while a context that loses its bitmap has no
  // surface until another is selected.
  for (CompatDeviceContext* dc : contexts()) {
    if (dc->bitmap == object) dc->bitmap = nullptr;
    if (dc->pen == object) dc->pen = &gBlackPen;
    if (dc->brush == object) dc->brush = &gWhiteBrush;
    if (dc->font == object) dc->font = compat::stockFont();
  }
  // Has to precede deleting the object, which holds the pointer to the face. It does nothing for
  // other kinds.
  compat::freeFontFace(object);
  delete[] object->pixels;
  delete object;
  --gObjectCount;
  return TRUE;
}

HGDIOBJ GetStockObject(int which) {
  switch (which) {
    case 0:
      return &gWhiteBrush;
    case 4:
      return &gBlackBrush;
    case NULL_BRUSH:
      return &gNullBrush;
    case 6:
      return &gWhitePen;
    case 7:
      return &gBlackPen;
    case NULL_PEN:
      return &gNullPen;
    case SYSTEM_FONT:
      return compat::stockFont();
    default:
      return nullptr;
  }
}

// The width is ignored, as lines are one pixel thick, and any style but PS_NULL draws solid.
HPEN CreatePen(int style, int, COLORREF colour) {
  auto* pen = new (std::nothrow) CompatGdiObject;
  if (!pen) return nullptr;
  pen->kind = CompatGdiObject::Kind::Pen;
  pen->colour = colour;
  pen->none = style == PS_NULL;
  ++gObjectCount;
  return pen;
}

HBRUSH CreateSolidBrush(COLORREF colour) {
  auto* brush = new (std::nothrow) CompatGdiObject;
  if (!brush) return nullptr;
  brush->kind = CompatGdiObject::Kind::Brush;
  brush->colour = colour;
  ++gObjectCount;
  return brush;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop) {
  compat::GdiSurface d;
  if (!compat::gdiSurface(dest, &d)) return FALSE;
  // Fills use no source, so they are handled before the source context is checked and it may be
  // null.
  if (rop == BLACKNESS || rop == WHITENESS) {
    fillSurface(d, x, y, x + width, y + height, rop == BLACKNESS ? 0 : 0xFFFF);
    touched(dest, x, y, width, height);
    return TRUE;
  }
  compat::GdiSurface s;
  if (rop != SRCCOPY || !compat::gdiSurface(source, &s)) return FALSE;
  // Clip against the source, then the destination, moving both corners together.
  auto clipAxis = [](int& dst, int& src, int& length, int srcSize, int dstSize) {
    // Cutting the start off one side shifts the other by the same amount. With dst -3, src 0 and
    // length 10, the result is dst 0, src 3 and length 7.
    if (src < 0) {
      dst -= src;
      length += src;
      src = 0;
    }
    if (dst < 0) {
      src -= dst;
      length += dst;
      dst = 0;
    }
    length = std::min(length, srcSize - src);
    length = std::min(length, dstSize - dst);
  };
  clipAxis(x, sourceX, width, s.width, d.width);
  clipAxis(y, sourceY, height, s.height, d.height);
  // A copy clipped away entirely counts as success, and length can be negative here.
  if (width <= 0 || height <= 0) return TRUE;
  // Rows run bottom-up when the copy moves down inside one image.
  const bool upward = s.pixels == d.pixels && y > sourceY;
  for (int i = 0; i < height; ++i) {
    const int row = upward ? height - 1 - i : i;
    std::memmove(d.pixels + static_cast<size_t>(y + row) * d.stride + x,
                 s.pixels + static_cast<size_t>(sourceY + row) * s.stride + sourceX,
                 static_cast<size_t>(width) * 2);
  }
  touched(dest, x, y, width, height);
  return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  compat::GdiSurface s;
  if (!rect || !brush || brush->kind != CompatGdiObject::Kind::Brush ||
      !compat::gdiSurface(dc, &s)) {
    return 0;
  }
  if (!brush->none) {
    fillSurface(s, rect->left, rect->top, rect->right, rect->bottom,
                compat::colourToRgb565(brush->colour));
    touched(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
  }
  return 1;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  compat::GdiSurface s;
  if (!compat::gdiSurface(dc, &s)) return FALSE;
  if (right <= left || bottom <= top) return TRUE;
  if (!dc->brush->none) {
    fillSurface(s, left, top, right, bottom, compat::colourToRgb565(dc->brush->colour));
  }
  // The outline goes on after the fill so that it stays on top. It lies inside the rectangle: with
  // left 10 and right 14 the right edge is column 13.
  if (!dc->pen->none) {
    const uint16_t c = compat::colourToRgb565(dc->pen->colour);
    fillSurface(s, left, top, right, top + 1, c);
    fillSurface(s, left, bottom - 1, right, bottom, c);
    fillSurface(s, left, top, left + 1, bottom, c);
    fillSurface(s, right - 1, top, right, bottom, c);
  }
  touched(dc, left, top, right - left, bottom - top);
  return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
  compat::GdiSurface s;
  if (!points || count < 2 || !compat::gdiSurface(dc, &s)) return FALSE;
  if (dc->pen->none) return TRUE;
  const uint16_t c = compat::colourToRgb565(dc->pen->colour);
  LONG minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
  for (int i = 1; i < count; ++i) {
    drawSegment(s, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, c);
    minX = std::min(minX, points[i].x);
    maxX = std::max(maxX, points[i].x);
    minY = std::min(minY, points[i].y);
    maxY = std::max(maxY, points[i].y);
  }
  // The extremes are pixel positions, both included, so x from 2 to 5 is a width of 4.
  touched(dc, minX, minY, maxX - minX + 1, maxY - minY + 1);
  return TRUE;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
  if (!validContext(dc)) return FALSE;
  if (previous) *previous = dc->position;
  dc->position = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  if (!validContext(dc)) return FALSE;
  const POINT line[2] = {dc->position, POINT{x, y}};
  // The position moves even if nothing can be drawn. The end pixel left out of this line is the
  // first pixel of the next LineTo.
  dc->position = line[1];
  return Polyline(dc, line, 2);
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour) {
  compat::GdiSurface s;
  if (!compat::gdiSurface(dc, &s) || x < 0 || y < 0 || x >= s.width || y >= s.height) {
    return static_cast<COLORREF>(-1);
  }
  plot(s, x, y, compat::colourToRgb565(colour));
  touched(dc, x, y, 1, 1);
  // Answers the colour asked for, not the value after rounding to RGB565.
  return colour;
}

namespace compat {

bool gdiSurface(HDC dc, GdiSurface* out) {
  if (!validContext(dc) || !out) return false;
  if (dc->window) {
    int width = 0;
    int height = 0;
    // The backend is asked on each call, and nothing about the window's pixels is stored in the
    // context.
    uint16_t* pixels = gdiWindowBackend().pixels(dc->window, &width, &height);
    if (!pixels || width <= 0 || height <= 0) return false;
    *out = GdiSurface{pixels, width, height, width};
    return true;
  }
  if (!dc->bitmap) return false;
  *out = GdiSurface{dc->bitmap->pixels, dc->bitmap->width, dc->bitmap->height, dc->bitmap->width};
  return true;
}

void gdiTouched(HDC dc, const RECT& rect) {
  // Callers elsewhere may hand in any context, so it is validated here before touched reads it.
  if (validContext(dc)) touched(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

COLORREF penColour(HDC dc) { return validContext(dc) ? dc->pen->colour : 0; }
COLORREF brushColour(HDC dc) { return validContext(dc) ? dc->brush->colour : 0; }

int gdiObjectCount() { return gObjectCount; }
int gdiContextCount() { return static_cast<int>(contexts().size()); }

}  // namespace compat
