// Planes and the graphics core: blend arithmetic, palette, plane ids, clipped
// copies, fills, gradients, lines and pixels.
#include <gtest/gtest.h>

#include <random>

#include "platform/zv_blend.h"
#include "platform/zv_draw.h"
#include "platform/zv_palette.h"
#include "graphics_fixture.h"

namespace {

using qmtest::GraphicsTest;

// Per-channel reference of the blend rules, written without the spread word.
uint16_t referenceCombine(uint16_t d, uint16_t s, int alpha, bool additive) {
  if (alpha == 0) return d;
  if (!additive && alpha >= 256) return s;
  uint16_t out = 0;
  for (auto [shift, max] : {std::pair{11, 31}, {5, 63}, {0, 31}}) {
    const int dc = (d >> shift) & max, sc = (s >> shift) & max;
    int v = 0;
    if (additive) {
      v = std::min(dc + ((sc * (alpha >> 4)) >> 4), max);
    } else {
      v = dc + (((sc - dc) * (alpha >> 3)) >> 5);
    }
    out = static_cast<uint16_t>(out | (v << shift));
  }
  return out;
}

struct BlendCase {
  uint16_t d, s;
  int alpha;
  uint16_t flags;
  uint16_t expected;
};

TEST(Blend, Table) {
  const BlendCase cases[] = {
      {0x1234, 0xFFFF, 0, 0, 0x1234},           // alpha 0 writes nothing
      {0x1234, 0xF00F, 256, 0, 0xF00F},         // opaque copies
      {0x0000, 0xFFFF, 128, 0, 0x7BEF},         // half way up
      {0xFFFF, 0x0000, 128, 0, 0x7BEF},         // half way down (borrows stay in their channel)
      {0x0000, 0xFFFF, 255, 0, 0xF7BE},         // 255 >> 3 = 31 of 32
      {0x0000, 0xFFFF, 7, 0, 0x0000},           // below 8 is a = 0
      {0xFFFF, 0xFFFF, 256, 0x4000, 0xFFFF},    // additive white stays white
      {0x0010, 0x001F, 256, 0x4000, 0x001F},    // blue saturates
      {0x8000, 0x8000, 256, 0x4000, 0xF800},    // red saturates
      {0x0200, 0x0200, 256, 0x4000, 0x0400},    // green adds
      {0x0000, 0xFFFF, 128, 0x4000, 0x7BEF},    // additive by k = 8 of 16
      {0x1234, 0xFFFF, 0, 0x4000, 0x1234},      // additive alpha 0 writes nothing
  };
  for (const BlendCase& c : cases) {
    EXPECT_EQ(zv::combinePixel(c.d, c.s, c.alpha, c.flags), c.expected)
        << std::hex << c.d << " " << c.s << " " << std::dec << c.alpha << " " << c.flags;
    EXPECT_EQ(c.expected, referenceCombine(c.d, c.s, c.alpha, c.flags != 0));
  }
}

TEST(Blend, SpreadWordEqualsPerChannelArithmetic) {
  std::mt19937 random(7);
  for (int i = 0; i < 50000; ++i) {
    const uint16_t d = static_cast<uint16_t>(random()), s = static_cast<uint16_t>(random());
    const int alpha = static_cast<int>(random() % 257);
    const bool additive = random() & 1;
    ASSERT_EQ(zv::combinePixel(d, s, alpha, additive ? 0x4000 : 0),
              referenceCombine(d, s, alpha, additive));
  }
}

TEST(Palette, LayoutAndClosestColour) {
  const ZVPaletteEntry* p = ZVGetSystemPalette();
  auto is = [](const ZVPaletteEntry& e, int r, int g, int b) {
    return e.red == r && e.green == g && e.blue == b;
  };
  EXPECT_TRUE(is(p[0], 255, 255, 255));
  EXPECT_TRUE(is(p[1], 255, 204, 255));  // green runs fastest
  EXPECT_TRUE(is(p[6], 255, 255, 204));  // then blue within the half
  EXPECT_TRUE(is(p[18], 204, 255, 255));  // then red
  EXPECT_TRUE(is(p[108], 255, 255, 102));  // the second half: blue 102, 51, 0
  EXPECT_TRUE(is(p[214], 0, 51, 0));      // the cube without its black
  EXPECT_TRUE(is(p[215], 0x11, 0x11, 0x11));
  EXPECT_TRUE(is(p[224], 0xEE, 0xEE, 0xEE));
  EXPECT_TRUE(is(p[225], 192, 192, 192));
  EXPECT_TRUE(is(p[229], 0, 128, 128));
  EXPECT_TRUE(is(p[230], 0, 0, 1));
  EXPECT_TRUE(is(p[254], 0, 0, 1));
  EXPECT_TRUE(is(p[255], 0, 0, 0));

  EXPECT_EQ(ZVRGBToPaletteIndex(0, 0, 0), 255);
  EXPECT_EQ(ZVRGBToPaletteIndex(255, 255, 255), 0);
  EXPECT_EQ(ZVRGBToPaletteIndex(1, 1, 1), 230);
  EXPECT_EQ(ZVRGBToPaletteIndex(0x10, 0x12, 0x11), 215);
  EXPECT_EQ(ZVPaletteRgb565(0), 0xFFFF);
  EXPECT_EQ(ZVPaletteColour(225), 0x00C0C0C0u);
}

TEST_F(GraphicsTest, PlaneIdsNameTableIndices) {
  struct {
    uint16_t id;
    int index;
  } cases[] = {{7, 7}, {2007, 7}, {0x4007, 7}, {0x4000 + 2007, 7}, {2000, 0},
               {9, 9}, {2009, 9}, {10, -1}, {2010, -1}, {1999, -1}};
  for (auto c : cases) EXPECT_EQ(ZVPlaneIndex(c.id), c.index) << c.id;
  EXPECT_EQ(ZVGetPlane(7), nullptr);  // inactive
  EXPECT_NE(ZVGetPlane(7, true), nullptr);
  EXPECT_EQ(ZVGetPlane(2010, true), nullptr);
  EXPECT_EQ(ZVLoadPlane(2010), -3);
  EXPECT_EQ(ZVLoadPlane(3), -5);  // no kPLN 3 in the content
  EXPECT_EQ(ZVDrawPlane(3), -3);
  EXPECT_EQ(ZVDrawToPlane(uint16_t{3}), -3);
}

TEST_F(GraphicsTest, CreateAndDeletePlanesLeakNothing) {
  const int before = compat::gdiObjectCount();
  ZVPlane* p = ZVGetPlane(4, true);
  ASSERT_EQ(ZVCreatePlane(p, 12, 5, true), 0);
  EXPECT_EQ(p->stride, 12);
  EXPECT_EQ(compat::gdiObjectCount(), before + 2);
  BITMAP mask{};
  ASSERT_TRUE(GetObjectW(p->mask, sizeof mask, &mask));
  EXPECT_EQ(mask.bmHeight, 6);  // one row taller
  EXPECT_EQ(ZVDrawToPlane(uint16_t{2004}), 0);
  EXPECT_EQ(ZVDeletePlane(0x4004), 0);
  EXPECT_EQ(ZVGetDrawPlane(), nullptr);  // a freed plane is no longer drawn into
  EXPECT_EQ(compat::gdiObjectCount(), before);
  EXPECT_EQ(ZVCreatePlane(p, 0, 5, false), -1);
  EXPECT_EQ(ZVCreatePlane(p, 40000, 5, false), -1);
}

struct ClipCase {
  int sx, sy, dx, dy, w, h;
  int result;
  int esx, esy, edx, edy, ew, eh;
};

TEST_F(GraphicsTest, ClipCopyTable) {
  ZVPlane source, dest;
  ASSERT_EQ(ZVCreatePlane(&source, 20, 10, false), 0);
  ASSERT_EQ(ZVCreatePlane(&dest, 30, 16, false), 0);
  const ClipCase cases[] = {
      {0, 0, 2, 3, 10, 5, 2, 0, 0, 2, 3, 10, 5},       // inside already
      {0, 0, -5, 0, 10, 5, 1, 5, 0, 0, 0, 5, 5},       // starts left of the destination
      {0, 0, 0, -2, 10, 5, 1, 0, 2, 0, 0, 10, 3},      // above it
      {0, 0, 25, 0, 10, 5, 1, 0, 0, 25, 0, 5, 5},      // past its right edge
      {0, 0, 31, 0, 10, 5, 0, 0, 0, 31, 0, 10, 5},     // entirely right: nothing
      {0, 0, -11, 0, 10, 5, 0, 0, 0, -11, 0, 10, 5},   // entirely left
      {-3, 0, 0, 0, 10, 5, 1, 0, 0, 3, 0, 7, 5},       // source starts left of the source
      {15, 6, 0, 0, 10, 10, 1, 15, 6, 0, 0, 5, 4},     // source cut on both far edges
      {20, 0, 0, 0, 5, 5, 0, 20, 0, 0, 0, 5, 5},       // source x at its width
      {0, 0, -10, 0, 10, 5, 0, 10, 0, 0, 0, 0, 5},     // clipped to width 0: nothing
      {0, 0, 0, 12, 10, 5, 1, 0, 0, 0, 12, 10, 4},     // past the destination's bottom
      {0, 0, 3, 15, 10, 5, 1, 0, 0, 3, 15, 10, 1},     // only its last row left
      {0, 0, 0, 16, 10, 5, 0, 0, 0, 0, 16, 10, 5},     // starts below it: nothing
  };
  for (const ClipCase& c : cases) {
    int sx = c.sx, sy = c.sy, dx = c.dx, dy = c.dy, w = c.w, h = c.h;
    const int result = ZVClipCopy(&source, &dest, sx, sy, dx, dy, w, h);
    EXPECT_EQ(result, c.result) << c.sx << "," << c.dx << "," << c.w;
    if (result) {
      EXPECT_EQ((std::vector<int>{sx, sy, dx, dy, w, h}),
                (std::vector<int>{c.esx, c.esy, c.edx, c.edy, c.ew, c.eh}));
    }
  }
  ZVFreePlane(&source);
  ZVFreePlane(&dest);
}

TEST_F(GraphicsTest, SpriteDrawCopiesMaskedAndClipped) {
  ZVPlane source;
  ASSERT_EQ(ZVCreatePlane(&source, 4, 2, true), 0);
  for (int i = 0; i < 8; ++i) source.imageBits[i] = static_cast<uint16_t>(0x100 + i);
  source.maskBits[1] = 0xFFFF;  // (1, 0) transparent
  drawInto(8, 4, 0x0001);

  EXPECT_EQ(ZVSpriteDraw(&source, 0, 0, -1, 1, 4, 2), 0);
  // Source column 0 is cut; (1, 0) keeps the destination.
  EXPECT_EQ(px(0, 1), 0x0001);
  EXPECT_EQ(px(1, 1), 0x0102);
  EXPECT_EQ(px(2, 1), 0x0103);
  EXPECT_EQ(px(0, 2), 0x0105);
  EXPECT_EQ(px(3, 1), 0x0001);
  EXPECT_EQ(ZVSpriteDraw(nullptr, 0, 0, 0, 0, 4, 2), -3);

  // Sprite clipping: a copy half left of the clip rectangle draws only the
  // part inside, with the source pixels that belong there.
  drawInto(8, 4, 0x0001);
  ZVClipSpritesToRectangle(2, 0, 4, 4);
  EXPECT_EQ(ZVSpriteDraw(&source, 0, 0, 0, 0, 4, 2), 0);
  EXPECT_EQ(px(0, 0), 0x0001);
  EXPECT_EQ(px(1, 0), 0x0001);
  EXPECT_EQ(px(2, 0), 0x0102);
  EXPECT_EQ(px(3, 0), 0x0103);
  EXPECT_EQ(px(2, 1), 0x0106);
  // Entirely outside the clip rectangle: nothing, and a null plane there is 0.
  EXPECT_EQ(ZVSpriteDraw(nullptr, 0, 0, 7, 0, 4, 2), 0);
  ZVClearSpriteClipping();
  ZVFreePlane(&source);
}

TEST_F(GraphicsTest, FillsClipToThePlaneAndBlend) {
  drawInto(6, 3, 0x0010);
  ZVFillRect16(-2, 1, 3, 9, 0x001F, 0x4000, 256);
  EXPECT_EQ(px(0, 1), 0x001F);
  EXPECT_EQ(px(2, 2), 0x001F);
  EXPECT_EQ(px(3, 1), 0x0010);
  EXPECT_EQ(px(0, 0), 0x0010);
  ZVFillRect16(0, 0, 6, 3, 0xF800, 0, 0);  // alpha 0 changes nothing
  EXPECT_EQ(px(5, 0), 0x0010);
  ZVFillRect16(0, 0, 6, 3, 0xF800, 0, 256);
  EXPECT_EQ(px(5, 2), 0xF800);
  ZVFillRect16(0, 0, 1, 1, 0x0000, 0, 128);
  EXPECT_EQ(px(0, 0), 0x7800);
}

TEST_F(GraphicsTest, GradientRows) {
  drawInto(2, 6, 0xFFFF);
  ZVFillGradient(0, 0, 2, 4, 0x0000, 0xF800, 0, 256);
  const int reds[4] = {0, 62, 124, 186};
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(px(0, y), static_cast<uint16_t>((reds[y] & 0xF8) << 8)) << y;
    EXPECT_EQ(px(1, y), px(0, y));
  }
  EXPECT_EQ(px(0, 4), 0xFFFF);
  // A gradient from above the plane keeps its rows where they lie.
  drawInto(1, 4, 0);
  ZVFillGradient(0, -2, 1, 2, 0x0000, 0x001F, 0, 256);
  EXPECT_EQ(px(0, 0), ((0x1F * 8 * 2 / 4) & 0xF8) >> 3);
}

// Descending gradients step each channel down, the division truncating
// toward zero (row 2 of green 252 -> 0 over 5 rows is 152, not 151).
TEST_F(GraphicsTest, DescendingGradients) {
  auto pack = [](int r, int g, int b) {
    return static_cast<uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | ((b & 0xF8) >> 3));
  };
  drawInto(1, 6, 0xFFFF);
  ZVFillGradient(0, 0, 1, 4, 0xF800, 0x0000, 0, 256);
  const int reds[4] = {248, 186, 124, 62};
  for (int y = 0; y < 4; ++y) EXPECT_EQ(px(0, y), pack(reds[y], 0, 0)) << y;
  drawInto(1, 6, 0xFFFF);
  ZVFillGradient(0, 0, 1, 5, 0x07E0, 0x0000, 0, 256);
  for (int y = 0; y < 5; ++y) {
    const int g = 252 + (0 - 252) * y / 5;
    EXPECT_EQ(px(0, y), pack(0, g, 0)) << y;
  }
  EXPECT_EQ(px(0, 2), pack(0, 152, 0));
  // Blue 248 down to 8 over 3 rows: 248, 168, 88.
  drawInto(1, 3, 0);
  ZVFillGradient(0, 0, 1, 3, 0x001F, 0x0001, 0, 256);
  EXPECT_EQ(px(0, 1), pack(0, 0, 168));
  EXPECT_EQ(px(0, 2), pack(0, 0, 88));
}

// A copy inside one plane whose source and destination overlap reads every
// source pixel before it is overwritten, in every direction.
TEST_F(GraphicsTest, OverlappingCopiesWithinOnePlane) {
  const struct {
    int sx, sy, dx, dy;
  } moves[] = {{0, 0, 1, 1}, {1, 1, 0, 0}, {0, 0, 2, 0}, {2, 0, 0, 0}, {0, 0, 0, 1}, {0, 1, 0, 0}};
  for (const auto& m : moves) {
    SCOPED_TRACE(testing::Message() << m.sx << "," << m.sy << " -> " << m.dx << "," << m.dy);
    drawInto(8, 5, 0);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 8; ++x) target.imageBits[y * target.stride + x] = static_cast<uint16_t>(y * 8 + x + 1);
    }
    std::vector<uint16_t> before(target.imageBits, target.imageBits + 8 * 5);
    ASSERT_EQ(ZVSpriteDraw(&target, m.sx, m.sy, m.dx, m.dy, 6, 4), 0);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool inside = x >= m.dx && x < m.dx + 6 && y >= m.dy && y < m.dy + 4;
        const uint16_t want = inside ? before[(y - m.dy + m.sy) * 8 + (x - m.dx + m.sx)] : before[y * 8 + x];
        ASSERT_EQ(px(x, y), want) << x << "," << y;
      }
    }
  }
}

TEST_F(GraphicsTest, LinesAndPlots) {
  drawInto(5, 5, 0);
  ZVDrawLine(0, 0, 4, 4, 0xFFFF);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(px(i, i), 0xFFFF);
  EXPECT_EQ(px(4, 4), 0);  // the end point is not drawn
  ZVDrawLine(-3, 2, 9, 2, 0x07E0);
  for (int x = 0; x < 5; ++x) EXPECT_EQ(px(x, 2), 0x07E0);
  const ZVPlotPoint points[] = {{1, 0, 0x1111}, {-1, 0, 0x2222}, {4, 0, 0x3333}, {5, 0, 0x4444}};
  ZVPlotList(4, points);
  EXPECT_EQ(px(1, 0), 0x1111);
  EXPECT_EQ(px(4, 0), 0x3333);
}

}  // namespace
