/*
 * Writes 16-bit pixels straight into the bitmap of the current draw plane, except for lines, which
 * go through GDI on the drawing context. Each drawer asks drawTarget for the plane anew and does
 * nothing when there is none. A plane copy is cut first by the sprite clip and then by ZVClipCopy,
 * which trims source and destination together, before its rows are moved with or without a mask.
 * Fills and gradients trim themselves to the plane and hand one row at a time to fillRow, which
 * picks the blend. Strides count pixels, not bytes.
 */
#include "platform/zv_draw.h"

#include <algorithm>
#include <cstring>

#include "compat/gdi.h"
#include "platform/zv_blend.h"
#include "platform/zv_graphics.h"
#include "platform/zv_plane.h"

namespace {

// The draw plane's pixels, or null when there is nothing to draw into.
ZVPlane* drawTarget() {
  ZVPlane* plane = ZVGetDrawPlane();
  return plane && plane->active && plane->imageBits ? plane : nullptr;
}

// The caller has already clipped the row; a count of zero or less arrives when the rectangle lies
// wholly beside the plane. Each blend takes alpha in its own coarser steps: 128 becomes 8 for the
// additive form and 16 for the mix. The additive test comes first, so a full alpha with that flag
// still adds instead of overwriting.
void fillRow(uint16_t* row, int count, uint16_t colour, uint16_t flags, int alpha) {
  if (alpha <= 0 || count <= 0) return;
  if (flags & zv::kAdditive) {
    const uint32_t k = static_cast<uint32_t>(std::min(alpha, zv::kOpaque)) >> 4;
    for (int i = 0; i < count; ++i) row[i] = zv::addPixel(row[i], colour, k);
  } else if (alpha >= zv::kOpaque) {
    std::fill_n(row, count, colour);
  } else {
    const uint32_t a = static_cast<uint32_t>(alpha) >> 3;
    for (int i = 0; i < count; ++i) row[i] = zv::blendPixel(row[i], colour, a);
  }
}

}  // namespace

// Cutting one rectangle moves the other by the same amount, so that pixels stay paired: dx = -3,
// sx = 5, width = 10 becomes dx = 0, sx = 8, width = 7. The arguments may already be changed when
// the result is 0.
int ZVClipCopy(const ZVPlane* source, const ZVPlane* dest, int& sx, int& sy, int& dx, int& dy,
               int& width, int& height) {
  if (!source || !dest) return 0;
  const int sw = source->width, sh = source->height, dw = dest->width, dh = dest->height;
  // These tests let a rectangle through that only touches the left or top edge: dx = -10 with
  // width 10 passes, is cut to width 0 below and ends at the final size test.
  if (dx + width < 0 || dy + height < 0 || dx >= dw || dy >= dh || sx + width < 0 ||
      sy + height < 0 || sx >= sw || sy >= sh) {
    return 0;
  }
  const int before[6] = {sx, sy, dx, dy, width, height};
  if (dx < 0) {
    width += dx;
    sx -= dx;
    dx = 0;
  }
  if (dx + width >= dw) width = dw - dx;
  if (dy < 0) {
    height += dy;
    sy -= dy;
    dy = 0;
  }
  if (dy + height >= dh) height = dh - dy;
  // Cutting the source last cannot push the copy out of the destination again, because dx grows by
  // exactly what width loses and the right edge stays where it was.
  if (sx < 0) {
    dx -= sx;
    width += sx;
    sx = 0;
  }
  if (sx + width >= sw) width = sw - sx;
  if (sy < 0) {
    dy -= sy;
    height += sy;
    sy = 0;
  }
  if (sy + height >= sh) height = sh - sy;
  if (width < 1 || height < 1) return 0;
  const int after[6] = {sx, sy, dx, dy, width, height};
  return std::memcmp(before, after, sizeof before) != 0 ? 1 : 2;
}

int ZVSpriteDraw(const ZVPlane* plane, int sx, int sy, int dx, int dy, int width, int height) {
  ZVRect c;
  // The sprite clip is in draw-plane coordinates, so the source corner follows each cut at the
  // left or top: clip x 20, dx = 12, sx = 0, width = 30 gives dx = 20, sx = 8, width = 22.
  if (ZVGetSpriteClip(&c)) {
    if (dx > c.x + c.width || dy > c.y + c.height || dx + width < c.x || dy + height < c.y) {
      return 0;
    }
    if (dx < c.x) {
      sx += c.x - dx;
      width -= c.x - dx;
      dx = c.x;
    }
    if (dy < c.y) {
      sy += c.y - dy;
      height -= c.y - dy;
      dy = c.y;
    }
    if (dx + width > c.x + c.width) width = c.x + c.width - dx;
    if (dy + height > c.y + c.height) height = c.y + c.height - dy;
  }
  if (!plane) return -3;
  ZVPlane* dest = drawTarget();
  if (!dest || !plane->active || !plane->imageBits || width < 1 || height < 1) return 0;
  if (ZVClipCopy(plane, dest, sx, sy, dx, dy, width, height) == 0) return 0;

  // A plane copied onto itself may overlap, so pixels must be read before they are overwritten.
  // Moving rows 0-9 down to 2-11 therefore starts with row 9. Within a row memmove copes with
  // overlap by itself, but the masked loop needs the column order chosen here.
  const bool samePlane = plane == dest;
  const bool upward = samePlane && dy > sy;
  const bool leftward = samePlane && dx > sx;
  for (int i = 0; i < height; ++i) {
    const int row = upward ? height - 1 - i : i;
    const uint16_t* s = plane->imageBits + static_cast<size_t>(sy + row) * plane->stride + sx;
    uint16_t* d = dest->imageBits + static_cast<size_t>(dy + row) * dest->stride + dx;
    if (!plane->maskBits) {
      std::memmove(d, s, static_cast<size_t>(width) * 2);
      continue;
    }
    // The mask has the same stride and layout as the image, so the same offset finds the matching
    // pixel.
    const uint16_t* m = plane->maskBits + static_cast<size_t>(sy + row) * plane->stride + sx;
    for (int j = 0; j < width; ++j) {
      const int col = leftward ? width - 1 - j : j;
      // The mask works bit by bit: 0xFFFF keeps the destination pixel, 0 takes the source pixel.
      d[col] = static_cast<uint16_t>((s[col] & ~m[col]) | (d[col] & m[col]));
    }
  }
  return 0;
}

int ZVDrawPlane(uint16_t id) {
  const ZVPlane* plane = ZVGetPlane(id);
  if (!plane) return -3;
  return ZVSpriteDraw(plane, 0, 0, 0, 0, plane->width, plane->height);
}

void ZVFillRect16(int x1, int y1, int x2, int y2, uint16_t colour, uint16_t flags, int alpha) {
  ZVPlane* dest = drawTarget();
  if (!dest || alpha <= 0) return;
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, static_cast<int>(dest->width));
  y2 = std::min(y2, static_cast<int>(dest->height));
  for (int y = y1; y < y2; ++y) {
    fillRow(dest->imageBits + static_cast<size_t>(y) * dest->stride + x1, x2 - x1, colour, flags,
            alpha);
  }
}

void ZVFillGradient(int x1, int y1, int x2, int y2, uint16_t top, uint16_t bottom, uint16_t flags,
                    int alpha) {
  ZVPlane* dest = drawTarget();
  if (!dest || alpha <= 0) return;
  // The channels are spread to a scale of 0-248 (green 0-252), so that the steps between the two
  // colours are finer than 5 or 6 bits before the result is packed again.
  const int topR = (top >> 8) & 0xF8, topG = (top & 0x07E0) >> 3, topB = (top & 0x1F) * 8;
  const int bottomR = (bottom >> 8) & 0xF8, bottomG = (bottom & 0x07E0) >> 3,
            bottomB = (bottom & 0x1F) * 8;
  const int n = y2 == y1 ? 1 : y2 - y1;
  const int left = std::max(x1, 0);
  const int right = std::min(x2, static_cast<int>(dest->width));
  const int first = std::max(y1, 0);
  const int last = std::min(y2, static_cast<int>(dest->height));
  for (int y = first; y < last; ++y) {
    // The step counts from the unclipped y1, so rows cut off at the top do not shift the ramp.
    // With y1 = 0, y2 = 4 and red going from 0 to 248, the rows get 0, 62, 124 and 186.
    const int k = y - y1;
    const int r = topR + ((bottomR - topR) * k) / n;
    const int g = topG + ((bottomG - topG) * k) / n;
    const int b = topB + ((bottomB - topB) * k) / n;
    const uint16_t colour =
        static_cast<uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | ((b & 0xF8) >> 3));
    fillRow(dest->imageBits + static_cast<size_t>(y) * dest->stride + left, right - left, colour,
            flags, alpha);
  }
}

void ZVDrawLine(int x1, int y1, int x2, int y2, uint16_t colour) {
  HDC dc = ZVGetGraphicsDC(ZVGraphicsDC::Drawing);
  if (!dc || !drawTarget()) return;
  HPEN pen = CreatePen(PS_SOLID, 1,
                       RGB(static_cast<BYTE>((colour >> 8) & 0xF8), static_cast<BYTE>((colour >> 3) & 0xFC),
                           static_cast<BYTE>((colour << 3) & 0xF8)));
  if (!pen) return;
  // GDI does not delete a pen that is still selected, so the previous one is kept and put back
  // before DeleteObject.
  HGDIOBJ previous = SelectObject(dc, pen);
  const POINT points[2] = {POINT{x1, y1}, POINT{x2, y2}};
  Polyline(dc, points, 2);
  if (previous) SelectObject(dc, previous);
  DeleteObject(pen);
}

void ZVLLPlot(int x, int y, uint16_t colour) {
  ZVPlane* dest = drawTarget();
  if (!dest || x < 0 || y < 0 || x >= dest->width || y >= dest->height) return;
  dest->imageBits[static_cast<size_t>(y) * dest->stride + x] = colour;
}

void ZVPlot(int x, int y, uint16_t colour) { ZVLLPlot(x, y, colour); }

void ZVPlotList(int count, const ZVPlotPoint* points) {
  if (!points) return;
  for (int i = 0; i < count; ++i) ZVLLPlot(points[i].x, points[i].y, points[i].colour);
}
