/*
 * Draws planes scaled or rotated by walking the destination pixels and computing which source
 * pixel falls on each, so enlarged images have no holes. The rotating entry points end in
 * drawRotated; scaling without rotation has its own simpler loop. Both take their target from
 * drawTarget and their limits from drawBounds. ZVCreateGlowPlane stands apart: it counts opaque
 * source pixels in nested windows and turns the counts into a new masked plane, without touching
 * the draw plane.
 */
#include "platform/zv_plane_transform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/zv_blend.h"
#include "platform/zv_graphics.h"
#include "platform/zv_plane.h"

namespace {

// The cosine is stored negated, and ZVAngleCosine turns the sign back.
struct AngleEntry {
  int16_t sine;
  int16_t negCosine;
  int16_t slope;
};

std::array<AngleEntry, 256> makeAngles() {
  std::array<AngleEntry, 256> table{};
  const double kTurn = 2.0 * 3.14159265358979323846;
  for (int i = 0; i < 256; ++i) {
    const int s = static_cast<int>(std::trunc(256.0 * std::sin(kTurn * i / 256.0)));
    const int c = -static_cast<int>(std::trunc(256.0 * std::cos(kTurn * i / 256.0)));
    // The test avoids dividing by zero at quarter turns, where the cosine truncates to 0. At step
    // 32 the values are s = 181 and c = -181, so the slope is -32.
    const int slope = c == 0 ? 0 : (32 * s) / c;
    table[i] = AngleEntry{static_cast<int16_t>(s), static_cast<int16_t>(c),
                          static_cast<int16_t>(slope)};
  }
  return table;
}

const std::array<AngleEntry, 256> kAngles = makeAngles();

// The area of the draw plane a transformed draw may write: the plane, cut by
// the sprite clip rectangle when clipping is on.
struct Bounds {
  int left, top, right, bottom;
};

// A clip rectangle that misses the plane gives right <= left or bottom <= top; the draw loops then
// simply do not run.
Bounds drawBounds(const ZVPlane* dest) {
  Bounds b{0, 0, dest->width, dest->height};
  ZVRect clip;
  if (ZVGetSpriteClip(&clip)) {
    b.left = std::max(b.left, static_cast<int>(clip.x));
    b.top = std::max(b.top, static_cast<int>(clip.y));
    b.right = std::min(b.right, clip.x + clip.width);
    b.bottom = std::min(b.bottom, clip.y + clip.height);
  }
  return b;
}

ZVPlane* drawTarget() {
  ZVPlane* plane = ZVGetDrawPlane();
  return plane && plane->active && plane->imageBits ? plane : nullptr;
}

// Rotation (and scale, as the inverse in 1/8192) of a plane about (x, y).
int drawRotated(const ZVPlane* plane, ZVPlane* dest, int x, int y, int sine, int cosine,
                int alpha, uint16_t flags, int64_t inverseScale) {
  const int w = plane->width, h = plane->height;
  const int64_t hw = w / 2, hh = h / 2;
  // Half the width of the rotated plane's bounding box. Sine and cosine are in 1/256, dividing by
  // the inverse applies the scale, and the 2 makes up for truncation. A 20 x 10 plane at step 32,
  // unscaled, gives (10 * 181 + 5 * 181) / 256 + 2 = 12.
  const int64_t ex = ((std::llabs(hw * cosine) + std::llabs(hh * sine)) << 13) / inverseScale / 256 + 2;
  const int64_t ey = ((std::llabs(hw * sine) + std::llabs(hh * cosine)) << 13) / inverseScale / 256 + 2;
  const Bounds b = drawBounds(dest);
  const int left = static_cast<int>(std::max<int64_t>(x - ex, b.left));
  const int right = static_cast<int>(std::min<int64_t>(x + ex + 1, b.right));
  const int top = static_cast<int>(std::max<int64_t>(y - ey, b.top));
  const int bottom = static_cast<int>(std::min<int64_t>(y + ey + 1, b.bottom));
  const bool useMask = plane->maskBits && !(flags & kPlaneIgnoreMask);
  for (int Y = top; Y < bottom; ++Y) {
    uint16_t* row = dest->imageBits + static_cast<size_t>(Y) * dest->stride;
    const int64_t dy = Y - y;
    for (int X = left; X < right; ++X) {
      const int64_t dx = X - x;
      // Source position in 1/256 pixel, found by rotating the offset from the centre backwards. At
      // step 64 (sine 256, cosine 0) the pixel just below the centre reads one column to the right
      // of the source centre, so the image turns clockwise on screen.
      const int64_t u = ((dx * cosine + dy * sine) * inverseScale >> 13) + hw * 256;
      const int64_t v = ((dy * cosine - dx * sine) * inverseScale >> 13) + hh * 256;
      // Negative positions must be dropped here, as the checks after the shift test only the upper
      // edges.
      if (u < 0 || v < 0) continue;
      const int64_t su = u >> 8, sv = v >> 8;
      if (su >= w || sv >= h) continue;
      const size_t at = static_cast<size_t>(sv) * plane->stride + static_cast<size_t>(su);
      if (useMask && plane->maskBits[at] == 0xFFFF) continue;
      row[X] = zv::combinePixel(row[X], plane->imageBits[at], alpha, flags);
    }
  }
  return 0;
}

// The inverse scale for full size: one source pixel per destination pixel, in 1/8192.
constexpr int64_t kUnitInverse = 1 << 13;

}  // namespace

int16_t ZVAngleSine(int angle) { return kAngles[angle & 255].sine; }
int16_t ZVAngleCosine(int angle) { return static_cast<int16_t>(-kAngles[angle & 255].negCosine); }
int16_t ZVAngleSlope(int angle) { return kAngles[angle & 255].slope; }

int ZVDrawPlaneScaled(uint16_t id, int x, int y, uint32_t scale) {
  const ZVPlane* plane = ZVGetPlane(id);
  ZVPlane* dest = drawTarget();
  if (!plane || !dest) return -3;
  // Returns before the divisions by scale in the loops.
  if (scale == 0) return 0;
  const int64_t dw = static_cast<int64_t>(plane->width) * scale / 2048;
  const int64_t dh = static_cast<int64_t>(plane->height) * scale / 2048;
  const bool useMask = plane->maskBits && !(id & kPlaneWithoutMask);
  const Bounds b = drawBounds(dest);
  const int64_t x0 = x - dw / 2, y0 = y - dh / 2;
  const int left = static_cast<int>(std::max<int64_t>(x0, b.left));
  const int right = static_cast<int>(std::min<int64_t>(x0 + dw, b.right));
  const int top = static_cast<int>(std::max<int64_t>(y0, b.top));
  const int bottom = static_cast<int>(std::min<int64_t>(y0 + dh, b.bottom));
  for (int Y = top; Y < bottom; ++Y) {
    // The offset is widened to 64 bits so the division stays signed; a plain int would be
    // converted to unsigned next to the uint32_t scale. With height 10 and scale 4096, rows y - 10
    // to y + 9 read source rows 0 to 9.
    const int64_t sv = plane->height / 2 + (static_cast<int64_t>(Y - y) * 2048) / scale;
    if (sv < 0 || sv >= plane->height) continue;
    uint16_t* row = dest->imageBits + static_cast<size_t>(Y) * dest->stride;
    for (int X = left; X < right; ++X) {
      const int64_t su = plane->width / 2 + (static_cast<int64_t>(X - x) * 2048) / scale;
      if (su < 0 || su >= plane->width) continue;
      const size_t at = static_cast<size_t>(sv) * plane->stride + static_cast<size_t>(su);
      if (useMask && plane->maskBits[at] == 0xFFFF) continue;
      row[X] = plane->imageBits[at];
    }
  }
  return 0;
}

// The angle parameter is unnamed because the rotation comes entirely from the sine and cosine
// passed in.
int ZVDrawPlaneRotated(const ZVPlane* plane, int x, int y, int, int sine, int cosine, int alpha,
                       uint16_t flags) {
  ZVPlane* dest = drawTarget();
  if (!plane || !plane->active || !plane->imageBits || !dest) return -3;
  if (alpha <= 0) return 0;
  return drawRotated(plane, dest, x, y, sine, cosine, alpha, flags, kUnitInverse);
}

int ZVDrawPlaneRotatedById(uint16_t id, int x, int y, int angle, int alpha, bool additive) {
  // Out-of-range angles draw nothing, although the table lookups themselves would wrap them.
  if (angle < 0 || angle > 255) return 0;
  const ZVPlane* plane = ZVGetPlane(id);
  if (!plane) return -3;
  // The id's 0x4000 bit cannot be passed straight on, because in the draw flags that bit concerns
  // the blend; it is translated to 0x8000.
  const uint16_t flags = static_cast<uint16_t>(((id & kPlaneWithoutMask) ? kPlaneIgnoreMask : 0) |
                                               (additive ? zv::kAdditive : 0));
  return ZVDrawPlaneRotated(plane, x, y, angle, ZVAngleSine(angle), ZVAngleCosine(angle), alpha,
                            flags);
}

int ZVDrawPlaneRotatedScaled(uint16_t id, int x, int y, int angle, uint32_t scale) {
  ZVPlane* dest = drawTarget();
  if (!dest) return -1;
  const ZVPlane* plane = ZVGetPlane(id);
  if (!plane) return -3;
  if (scale == 0 || angle < 0 || angle > 255) return 0;
  // Scale 4096 (double size) gives 16777216 / 4096 = 4096, half a source pixel per destination
  // pixel.
  const int64_t inverse = (static_cast<int64_t>(2048) << 13) / scale;
  // Scales above 16777216 round the inverse to 0, which drawRotated would divide by.
  if (inverse == 0) return 0;
  const uint16_t flags = (id & kPlaneWithoutMask) ? kPlaneIgnoreMask : 0;
  return drawRotated(plane, dest, x, y, ZVAngleSine(angle), ZVAngleCosine(angle), zv::kOpaque,
                     flags, inverse);
}

int ZVDrawPlanesRotated(int count, const ZVRotatedPlane* list) {
  if (!drawTarget()) return -1;
  if (!list) return 0;
  for (int i = 0; i < count; ++i) {
    // The result is ignored, so an entry whose id names no plane is skipped and the rest are still
    // drawn. Later entries paint over earlier ones.
    ZVDrawPlaneRotatedById(list[i].id, list[i].x, list[i].y, list[i].angle, zv::kOpaque, false);
  }
  return 0;
}

ZVPlane* ZVCreateGlowPlane(const ZVPlane* source, int sx, int sy, int w, int h, int radius,
                           uint32_t colour, int innerPercent, int outerPercent) {
  if (!source || !source->active || !source->imageBits || w < 1 || h < 1 || radius < 0 ||
      radius > 1024) {
    return nullptr;
  }
  const int lo = innerPercent * 256 / 100;
  int hi = outerPercent * 256 / 100;
  // Keeps the ramp at least one step wide, so the division below never has a zero divisor.
  if (hi <= lo) hi = lo + 1;
  const int red = (colour >> 8) & 0xFF, green = (colour >> 16) & 0xFF, blue = (colour >> 24) & 0xFF;
  uint16_t ramp[257];
  for (int i = 0; i <= 256; ++i) {
    // Levels up to lo give no colour and levels from hi up give all of it. With 25 and 75 percent,
    // lo is 64 and hi is 192, so level 128 gives t = 128, half the colour.
    const int t = (std::clamp(i, lo, hi) - lo) * 256 / (hi - lo);
    const int r = red * t / 256, g = green * t / 256, b = blue * t / 256;
    ramp[i] = static_cast<uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
  }

  // Opaque source pixels of the rectangle, and their running sums for the
  // window counts.
  auto opaque = [&](int u, int v) {
    const int px = sx + u, py = sy + v;
    // Positions outside the rectangle or the source count as transparent, so the neighbour tests
    // below may step over the edge.
    if (u < 0 || v < 0 || u >= w || v >= h || px < 0 || py < 0 || px >= source->width ||
        py >= source->height) {
      return 0;
    }
    if (!source->maskBits) return 1;
    return source->maskBits[static_cast<size_t>(py) * source->stride + px] != 0xFFFF ? 1 : 0;
  };
  std::vector<int> sums;
  try {
    // The extra row and column stay zero, which spares the sums and count any special case at the
    // top and left edges.
    sums.assign(static_cast<size_t>(w + 1) * (h + 1), 0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  for (int v = 0; v < h; ++v) {
    for (int u = 0; u < w; ++u) {
      // Holds the number of opaque pixels in columns 0 to u and rows 0 to v: this pixel plus the
      // areas above and to the left, less their overlap, which was added twice.
      sums[static_cast<size_t>(v + 1) * (w + 1) + u + 1] =
          opaque(u, v) + sums[static_cast<size_t>(v) * (w + 1) + u + 1] +
          sums[static_cast<size_t>(v + 1) * (w + 1) + u] - sums[static_cast<size_t>(v) * (w + 1) + u];
    }
  }
  auto count = [&](int u0, int v0, int u1, int v1) {  // inclusive corners, clamped
    u0 = std::max(u0, 0);
    v0 = std::max(v0, 0);
    u1 = std::min(u1, w - 1);
    v1 = std::min(v1, h - 1);
    if (u1 < u0 || v1 < v0) return 0;
    const size_t s = static_cast<size_t>(w + 1);
    // Four lookups give the count of a window of any size, so large radii cost no more per window.
    return sums[(v1 + 1) * s + u1 + 1] - sums[v0 * s + u1 + 1] - sums[(v1 + 1) * s + u0] +
           sums[v0 * s + u0];
  };

  auto* glow = new (std::nothrow) ZVPlane;
  // The margin of one radius on each side leaves room for the halo. When creation fails,
  // ZVCreatePlane has already released its bitmaps, so deleting the record is enough.
  if (!glow || ZVCreatePlane(glow, w + 2 * radius, h + 2 * radius, true) < 0) {
    delete glow;
    return nullptr;
  }
  const int halfRadius = radius / 2;
  const long denominator =
      std::max(6L * radius * radius + 4L * halfRadius * halfRadius, 1L);
  const int smallest = std::max(radius >> 2, 1);
  for (int Y = 0; Y < glow->height; ++Y) {
    for (int X = 0; X < glow->width; ++X) {
      const int u = X - radius, v = Y - radius;
      const size_t at = static_cast<size_t>(Y) * glow->stride + X;
      // The centre is subtracted twice, so the result is 0 only when the pixel and its four direct
      // neighbours are all opaque. Such interior pixels are left out of the glow, while the
      // shape's edge pixels still receive it.
      const int counter = 6 - opaque(u, v - 1) - opaque(u, v) - opaque(u, v + 1) -
                          opaque(u - 1, v) - opaque(u, v) - opaque(u + 1, v);
      if (counter == 0) {
        glow->maskBits[at] = 0xFFFF;
        continue;
      }
      long sum = 0;
      int weight = 1;
      // The windows halve in size while their weight doubles, so nearby opaque pixels count more.
      // Radius 8 uses k = 8, 4, 2 with weights 1, 2, 4.
      for (int k = radius; k >= smallest && k > 0; k /= 2, weight *= 2) {
        sum += static_cast<long>(weight) * count(u - k, v - k, u + k, v + k);
      }
      // The cap keeps the index within the 257 ramp entries. With radius 8 and full windows the
      // sum is 289 + 2 * 81 + 4 * 25 = 551 against a denominator of 448, which would exceed 256.
      const long level = std::min(sum * 256 / denominator, 256L);
      const uint16_t c = ramp[level];
      // Colours that come out as 0 in RGB565 are made transparent, so the halo does not end in a
      // black border.
      if (c == 0) {
        glow->maskBits[at] = 0xFFFF;
      } else {
        glow->imageBits[at] = c;
      }
    }
  }
  return glow;
}
