#include "platform/zv_screen.h"

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif
#include <vector>

#include "compat/gdi.h"
#include "compat/gdi_window.h"
#include "platform/zv_graphics.h"
#include "platform/zv_palette.h"

namespace {

ZVScreenState gScreen;
int32_t gOwnLandscapePreference = 0;
int32_t* gLandscapePreference = &gOwnLandscapePreference;

// The usable band: a logical screen whose scale to the display lies inside
// it both ways is shown unscaled (cropped or bordered by up to about 0.4 %).
constexpr uint32_t kBandLow = 2040;
constexpr uint32_t kBandHigh = 2457;

int16_t i16(long v) { return static_cast<int16_t>(v); }

// The window's client size is the screen this platform sees; without a
// window the last display size stands.
void screenSize(int* width, int* height) {
  if (!compat::windowImageSize(ZVGetGraphicsConfig().window, width, height)) {
    *width = gScreen.display.width;
    *height = gScreen.display.height;
  }
}

// The input panel's information: on a desktop there is no input panel and
// the visible desktop is the whole client area, ending where the (hidden)
// panel would begin.
bool inputPanelInfo(int screenHeight, int* visibleTop, int* visibleBottom, int* panelTop) {
  *visibleTop = 0;
  *visibleBottom = screenHeight;
  *panelTop = screenHeight;
  return true;
}

// The device context presentation draws through, and its release.
HDC presentationDC() {
  HDC paint = ZVGetPaintDC();
  return paint ? paint : GetDC(ZVGetGraphicsConfig().window);
}
void releasePresentationDC(HDC dc) {
  if (dc && dc != ZVGetPaintDC()) ReleaseDC(ZVGetGraphicsConfig().window, dc);
}

// Makes (or keeps, when the size is unchanged) the scaled-present plane.
bool makeScaledPlane(int width, int height) {
  ZVPlane& p = gScreen.scaledPlane;
  const int stride = (width + 3) & ~3;
  if (p.active && p.width == stride && p.height == height) return true;
  return ZVCreatePlane(&p, stride, height, false) == 0;
}

long ceilDiv(long a, long b) { return a >= 0 ? (a + b - 1) / b : a / b; }

}  // namespace

const ZVScreenState& ZVGetScreenState() { return gScreen; }

ZVDisplayLayout ZVGetDisplayLayout() {
  const ZVRect& d = gScreen.display;
  return ZVDisplayLayout{d.x, d.y, d.width, d.height, gScreen.scale, gScreen.scaled};
}

void ZVResetScreen() {
  ZVDeleteScreenPlane();
  ZVDeleteScaledPlane();
  gScreen = ZVScreenState{};
}

int ZVGetScreenWidth() { return gScreen.logical.width; }
int ZVGetScreenHeight() { return gScreen.logical.height; }
int ZVGetDisplayWidth() { return gScreen.display.width; }
int ZVGetDisplayHeight() { return gScreen.display.height; }

int ZVInitScreen(int depth, int width, int height) {
  gScreen.borderColour = ZVPaletteColour(ZVGetGraphicsConfig().borderColour);
  if (depth != 16) return -17;
  gScreen.logical = ZVRect{0, 0, i16(width), i16(height)};
  ZVComputeScreenLayout(false);
  return 0;
}

ZVRect ZVComputeScreenLayout(bool keep) {
  ZVScreenState& s = gScreen;
  if (keep && s.layoutComputed) return s.logical;

  int barHeight = s.fullScreen ? 0 : 26;
  int menuBarHeight = barHeight;
  int screenWidth = 0, screenHeight = 0;
  screenSize(&screenWidth, &screenHeight);
  if (screenHeight > 320 && !s.fullScreen) barHeight = menuBarHeight = 52;

  s.display.x = 0;
  s.display.y = 0;
  const int sideTop = screenHeight <= s.display.height ? barHeight : 0;

  int usableHeight = screenHeight;
  if (!s.fullScreen) {
    int visibleTop = 0, visibleBottom = 0, panelTop = 0;
    if (inputPanelInfo(screenHeight, &visibleTop, &visibleBottom, &panelTop)) {
      usableHeight = visibleBottom - visibleTop - (visibleBottom == panelTop ? 0 : menuBarHeight);
    } else {
      usableHeight = screenHeight - 2 * barHeight;
    }
  }

  for (ZVRect& b : s.borders) b = ZVRect{};
  s.display.width = i16(screenWidth);
  s.display.height = i16(usableHeight);
  if (s.logical.width == 0 || s.logical.height == 0) {
    s.logical = ZVRect{0, 0, s.display.width, s.display.height};
  }

  s.present = s.logical;
  s.scaled = 0;
  s.scale = kScaleUnit;
  const int lw = s.logical.width, lh = s.logical.height;
  if (lw > 0 && lh > 0 && (lw != s.display.width || lh != s.display.height)) {
    const uint32_t sx = static_cast<uint32_t>(std::max(0, static_cast<int>(s.display.width))) * kScaleUnit / lw;
    const uint32_t sy = static_cast<uint32_t>(std::max(0, static_cast<int>(s.display.height))) * kScaleUnit / lh;
    if (sx < kBandLow || sx > kBandHigh || sy < kBandLow || sy > kBandHigh) {
      const uint32_t scale = std::min(sx, sy);
      const int pw = static_cast<int>(static_cast<long>(lw) * scale / kScaleUnit);
      const int ph = static_cast<int>(static_cast<long>(lh) * scale / kScaleUnit);
      if (pw > 0 && ph > 0 && makeScaledPlane(pw, ph)) {
        s.scaled = 1;
        s.scale = scale;
        s.present = ZVRect{0, 0, i16(pw), i16(ph)};
      } else {
        ZVDeleteScaledPlane();
      }
    }
  }
  if (!s.scaled) ZVDeleteScaledPlane();

  const ZVRect& r = s.present;
  if (r.width < s.display.width) {
    s.display.x = i16((r.width - s.display.width) / 2);
    const int m = -s.display.x;
    s.borders[kBorderLeft] = ZVRect{0, i16(sideTop), i16(m + 1), i16(s.display.height + 1)};
    s.borders[kBorderRight] =
        ZVRect{i16(m + r.width - 1), i16(sideTop), i16(m + 2), i16(s.display.height + 1)};
  }
  if (r.height < s.display.height) {
    s.display.y = i16((r.height - s.display.height) / 2);
    const int n = -s.display.y;
    s.borders[kBorderTop] = ZVRect{0, 0, s.display.width, i16(n + 2)};
    s.borders[kBorderBottom] = ZVRect{0, i16(n + r.height), s.display.width, i16(n + 2)};
  }
  s.layoutComputed = 1;
  return s.logical;
}

int ZVCreateScreenPlane(int width, int height) {
  ZVDeleteScreenPlane();
  if (ZVCreatePlane(&gScreen.backBuffer, width, height, false) < 0) return -2;
  gScreen.direct16 = gScreen.backBuffer.imageBits ? 1 : 0;
  ZVDrawToScreen();
  return 0;
}

void ZVDeleteScreenPlane() {
  ZVFreePlane(&gScreen.backBuffer);
  gScreen.direct16 = 0;
}

void ZVDeleteScaledPlane() { ZVFreePlane(&gScreen.scaledPlane); }

ZVPlane* ZVGetScreenPlane() { return &gScreen.backBuffer; }

namespace {

// The source column of every destination column for one layout (scale,
// source width, destination width), worked out once: (X x 2048) / scale, or
// -1 past the source.
//
// For the processor's 64-byte permutes, the map also comes as blocks of 32
// destination columns: each block's first source column, the offsets of
// its 32 columns from there, and how many source pixels from there the
// block reads (-1 where a block's columns spread over more than 64, or
// none lies inside the source).
struct ColumnMap {
  uint32_t scale = 0;
  int sourceWidth = -1;
  int destWidth = -1;
  std::vector<int32_t> column;
  std::vector<int32_t> blockBase;
  std::vector<int32_t> blockReach;
  std::vector<uint16_t> blockOffset;  // 32 a block
};

constexpr int kBlockColumns = 32;

void mapBlocks(ColumnMap& map) {
  const int blocks = (std::max(map.destWidth, 0) + kBlockColumns - 1) / kBlockColumns;
  map.blockBase.assign(static_cast<size_t>(blocks), -1);
  map.blockReach.assign(static_cast<size_t>(blocks), -1);
  map.blockOffset.assign(static_cast<size_t>(blocks) * kBlockColumns, 0);
  for (int b = 0; b < blocks; ++b) {
    const int first = b * kBlockColumns;
    const int32_t base = map.column[static_cast<size_t>(first)];
    if (base < 0) continue;
    int32_t reach = 0;
    for (int i = 0; i < kBlockColumns && first + i < map.destWidth; ++i) {
      const int32_t c = map.column[static_cast<size_t>(first + i)];
      if (c < 0) break;
      reach = c - base + 1;
      map.blockOffset[static_cast<size_t>(first + i)] = static_cast<uint16_t>(std::min(c - base, 63));
    }
    if (reach > 2 * kBlockColumns) continue;
    map.blockBase[static_cast<size_t>(b)] = base;
    map.blockReach[static_cast<size_t>(b)] = reach;
  }
}

const ColumnMap& columnMap(uint32_t scale, int sourceWidth, int destWidth) {
  static ColumnMap map;
  if (map.scale != scale || map.sourceWidth != sourceWidth || map.destWidth != destWidth) {
    map.scale = scale;
    map.sourceWidth = sourceWidth;
    map.destWidth = destWidth;
    map.column.assign(static_cast<size_t>(std::max(destWidth, 0)), -1);
    for (int X = 0; X < destWidth; ++X) {
      const long sx = static_cast<long>(X) * kScaleUnit / scale;
      if (sx >= sourceWidth) break;
      map.column[static_cast<size_t>(X)] = static_cast<int32_t>(sx);
    }
    mapBlocks(map);
  }
  return map;
}

// Doubles each source pixel of [first, first + count) into d; a loop the
// compiler vectorises.
void doublePixels(const uint16_t* __restrict s, uint16_t* __restrict d, int count) {
  for (int i = 0; i < count; ++i) {
    d[2 * i] = s[i];
    d[2 * i + 1] = s[i];
  }
}

// Picks each destination column's source pixel through the column map.
void mapPixels(const uint16_t* __restrict s, const int32_t* __restrict column, uint16_t* __restrict d, int first,
               int last) {
  int X = first;
  if ((X & 1) && X < last) {
    d[X] = s[column[X]];
    ++X;
  }
  // Two pixels a store.
#pragma GCC unroll 4
  for (; X + 1 < last; X += 2) {
    const uint32_t pair = static_cast<uint32_t>(s[column[X]]) | static_cast<uint32_t>(s[column[X + 1]]) << 16;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(d + X, &pair, 4);
    } else {
      d[X] = s[column[X]];
      d[X + 1] = s[column[X + 1]];
    }
  }
  if (X < last) d[X] = s[column[X]];
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QM_SCREEN_WIDE_MAP 1
// mapPixels a block of 32 columns at a time, each block one permute of the
// (up to) 64 source pixels it reads. Loads and stores are masked to the
// pixels the block reads and the columns [first, last) it writes, so
// nothing outside the source row or the rectangle is touched.
[[gnu::target("avx512f,avx512bw")]] void mapPixelsWide(const uint16_t* s, const ColumnMap& map, uint16_t* d,
                                                       int first, int last) {
  // Local copies: the stores below could otherwise be taken to change the map.
  const int32_t* const bases = map.blockBase.data();
  const int32_t* const reaches = map.blockReach.data();
  const uint16_t* const blockOffsets = map.blockOffset.data();
  const int32_t* const column = map.column.data();
  for (int b = first / kBlockColumns; b * kBlockColumns < last; ++b) {
    const int start = b * kBlockColumns;
    const int lo = std::max(first, start), hi = std::min(last, start + kBlockColumns);
    const int32_t base = bases[b];
    if (base < 0) {
      mapPixels(s, column, d, lo, hi);
      continue;
    }
    const int reach = reaches[b];
    const __mmask32 lowReads = reach >= 32 ? ~__mmask32{0} : (__mmask32{1} << reach) - 1;
    const __mmask32 highReads = reach <= 32 ? 0 : reach >= 64 ? ~__mmask32{0} : (__mmask32{1} << (reach - 32)) - 1;
    const __m512i low = _mm512_maskz_loadu_epi16(lowReads, s + base);
    const __m512i high = _mm512_maskz_loadu_epi16(highReads, s + base + 32);
    const __m512i offsets = _mm512_loadu_si512(blockOffsets + start);
    const __m512i picked = _mm512_permutex2var_epi16(low, offsets, high);
    const uint64_t span = ((uint64_t{1} << (hi - lo)) - 1) << (lo - start);
    _mm512_mask_storeu_epi16(d + start, static_cast<__mmask32>(span), picked);
  }
}
// Asked once, at start; the processor's features are read first, since
// this may run before the runtime's own constructors.
const bool gWideMap = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
}();
#endif

}  // namespace

void ZVScaleBlit(const uint16_t* source, int sourceWidth, int sourceHeight, uint16_t* dest,
                 int destStride, int destRows, uint32_t scale, const ZVRect& rect) {
  if (!source || !dest || scale == 0) return;
  const int x0 = std::max(0, static_cast<int>(rect.x));
  const int y0 = std::max(0, static_cast<int>(rect.y));
  const int y1 = std::min(rect.y + rect.height, destRows);
  const ColumnMap& map = columnMap(scale, sourceWidth, destStride);
  // Columns past the source end the row.
  int x1 = std::min(rect.x + rect.width, destStride);
  while (x1 > x0 && map.column[static_cast<size_t>(x1 - 1)] < 0) --x1;
  if (x1 <= x0) return;
  const int32_t* column = map.column.data();
  const bool twice = scale == 2 * kScaleUnit;
  long previousRow = -1;
  for (int Y = y0; Y < y1; ++Y) {
    const long sy = static_cast<long>(Y) * kScaleUnit / scale;
    if (sy >= sourceHeight) continue;
    const uint16_t* s = source + sy * sourceWidth;
    uint16_t* d = dest + static_cast<long>(Y) * destStride;
    // Scaled up, neighbouring rows often sample the same source row: the
    // row scaled once is copied.
    if (sy == previousRow) {
      std::memcpy(d + x0, d - destStride + x0, static_cast<size_t>(x1 - x0) * 2);
      continue;
    }
    previousRow = sy;
    int X = x0;
    if (twice) {
      // Twice the size: whole pairs from an even column on.
      if (X & 1) {
        d[X] = s[column[X]];
        ++X;
      }
      const int pairs = (x1 - X) / 2;
      doublePixels(s + X / 2, d + X, pairs);
      X += 2 * pairs;
    }
#ifdef QM_SCREEN_WIDE_MAP
    if (gWideMap) {
      mapPixelsWide(s, map, d, X, x1);
      continue;
    }
#endif
    mapPixels(s, column, d, X, x1);
  }
}

int ZVUpdateScreen(const ZVRect* rect) {
  ZVScreenState& s = gScreen;
  HDC dc = presentationDC();
  if (!dc) return 0;
  ZVDrawToScreen();
  HDC back = ZVGetGraphicsDC(ZVGraphicsDC::Drawing);
  if (!s.backBuffer.active || !back) {
    releasePresentationDC(dc);
    return 0;
  }
  const int lw = s.logical.width, lh = s.logical.height;
  if (!s.scaled) {
    if (rect) {
      BitBlt(dc, rect->x - s.display.x, rect->y - s.display.y, rect->width, rect->height, back,
             rect->x, rect->y, SRCCOPY);
    } else {
      BitBlt(dc, -s.display.x, -s.display.y, lw, lh, back, 0, 0, SRCCOPY);
    }
    releasePresentationDC(dc);
    return 0;
  }

  // The window pixels whose source column lies in [x0, x1): the X with
  // x0 <= (X x 2048) / scale < x1, that is ceil(x0 x scale / 2048) up to
  // ceil(x1 x scale / 2048), cut to the present rectangle; rows likewise.
  ZVRect area = s.present;
  if (rect) {
    const long x0 = std::max<long>(rect->x, 0), x1 = std::min<long>(rect->x + rect->width, lw);
    const long y0 = std::max<long>(rect->y, 0), y1 = std::min<long>(rect->y + rect->height, lh);
    const long ax0 = std::max<long>(ceilDiv(x0 * s.scale, kScaleUnit), s.present.x);
    const long ax1 = std::min<long>(ceilDiv(x1 * s.scale, kScaleUnit), s.present.x + s.present.width);
    const long ay0 = std::max<long>(ceilDiv(y0 * s.scale, kScaleUnit), s.present.y);
    const long ay1 = std::min<long>(ceilDiv(y1 * s.scale, kScaleUnit), s.present.y + s.present.height);
    if (x1 <= x0 || y1 <= y0 || ax1 <= ax0 || ay1 <= ay0) {
      releasePresentationDC(dc);
      return 0;
    }
    area = ZVRect{i16(ax0), i16(ay0), i16(ax1 - ax0), i16(ay1 - ay0)};
  }
  ZVPlane& scaledPlane = s.scaledPlane;
  HDC scaledDC = ZVGetGraphicsDC(ZVGraphicsDC::Scaled);
  // The back buffer may be smaller than the logical screen: only its own
  // rows and columns are read (the pixels beyond it stay as they were).
  ZVScaleBlit(s.backBuffer.imageBits, s.backBuffer.stride, std::min<int>(lh, s.backBuffer.height),
              scaledPlane.imageBits, scaledPlane.stride, scaledPlane.height, s.scale, area);
  SelectObject(scaledDC, scaledPlane.image);
  BitBlt(dc, area.x - s.display.x, area.y - s.display.y, area.width, area.height, scaledDC, area.x,
         area.y, SRCCOPY);
  releasePresentationDC(dc);
  return 0;
}

int ZVDrawScreenBorders() {
  ZVScreenState& s = gScreen;
  HDC dc = presentationDC();
  if (!dc) return 0;
  bool any = false;
  for (const ZVRect& b : s.borders) any = any || b.width > 0;
  if (any) {
    HPEN pen = CreatePen(PS_SOLID, 1, s.borderColour);
    HBRUSH brush = CreateSolidBrush(s.borderColour);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Rectangle(dc, s.display.x, s.display.y, s.display.width, s.display.height);
    if (oldPen) SelectObject(dc, oldPen);
    if (oldBrush) SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
  }
  for (const ZVRect& b : s.borders) {
    if (b.width <= 0 || b.height <= 0) continue;
    const ZVPlane* first = s.borderPlanes[0] != 0xFFFF ? ZVGetPlane(s.borderPlanes[0]) : nullptr;
    const ZVPlane* second = s.borderPlanes[1] != 0xFFFF ? ZVGetPlane(s.borderPlanes[1]) : nullptr;
    const ZVPlane* picture = nullptr;
    HDC pictureDC = nullptr;
    if (first && b.x == 0 && b.y == 0) {
      picture = first;
      pictureDC = ZVGetGraphicsDC(ZVGraphicsDC::BorderFirst);
    } else if (second && b.y == 0 && b.x != 0) {
      picture = second;
      pictureDC = ZVGetGraphicsDC(ZVGraphicsDC::BorderSecond);
    }
    if (!picture || !pictureDC) continue;
    HGDIOBJ previous = SelectObject(pictureDC, picture->image);
    BitBlt(dc, b.x, b.y, picture->width, picture->height, pictureDC, 0, 0, SRCCOPY);
    if (previous) SelectObject(pictureDC, previous);
  }
  releasePresentationDC(dc);
  return 0;
}

int ZVSetScreenBorderPlanes(uint16_t first, uint16_t second) {
  gScreen.borderPlanes[0] = first;
  gScreen.borderPlanes[1] = second;
  return ZVDrawScreenBorders();
}

bool ZVSetFullScreen(bool on) {
  const bool previous = gScreen.fullScreen != 0;
  if (on) gScreen.fullScreenAllowed = 1;
  if (!gScreen.fullScreenAllowed) return previous;
  // The taskbar, input-panel button and menu bar of a handheld have no
  // counterpart in a desktop window; the mode only changes the layout.
  gScreen.fullScreen = on ? 1 : 0;
  gScreen.fullScreenAllowed = on ? 1 : 0;
  ZVComputeScreenLayout(false);
  return previous;
}

bool ZVIsFullScreen() { return gScreen.fullScreen != 0; }

int ZVGetDisplayOrientation() { return 1; }

bool ZVCanRotateDisplay() { return false; }

int ZVSetDisplayOrientation(int orientation, bool forced) {
  if (orientation == ZVGetDisplayOrientation()) return 0;
  if (orientation < 1 || orientation > 4) return 2;
  // This display cannot turn: the system refuses every change.
  (void)forced;
  return -1;
}

int ZVRotateDisplayForMode(int width, int height) {
  int kind = width == height ? 5 : height > width ? 1 : *gLandscapePreference;
  if (kind == 0) return 2;  // no landscape orientation remembered yet
  const int o = ZVGetDisplayOrientation();
  const bool portrait = o == 1 || o == 3;
  if ((kind == 1 && portrait) || (kind == 2 && !portrait) || kind == 5) return 2;
  int target = 1;
  if (portrait) {
    gScreen.requestedOrientation = 4;
    target = *gLandscapePreference;
  } else {
    gScreen.requestedOrientation = 1;
  }
  gScreen.restoreOrientation = static_cast<uint8_t>(o);
  if (ZVSetDisplayOrientation(target, false) == -1) {
    gScreen.requestedOrientation = static_cast<uint8_t>(target);
  }
  return 1;
}

bool ZVIsRequestedOrientation() {
  const int o = ZVGetDisplayOrientation();
  const int k = gScreen.requestedOrientation;
  if (o == 1 || o == 3) return k == 1 || k == 3 || k == 5;
  if (o == 2 || o == 4) return k == 2 || k == 4 || k == 5;
  return false;
}

int ZVRestoreDisplayOrientation() {
  if (gScreen.restoreOrientation == 0) return 2;
  ZVSetDisplayOrientation(gScreen.restoreOrientation, true);
  return 0;
}

void ZVRememberLandscapeOrientation() {
  const int o = ZVGetDisplayOrientation();
  gScreen.restoreOrientation = static_cast<uint8_t>(o);
  if (o == 2 || o == 4) *gLandscapePreference = o;
}

void ZVSetLandscapePreference(int32_t* preference) {
  gLandscapePreference = preference ? preference : &gOwnLandscapePreference;
}
