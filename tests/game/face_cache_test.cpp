// Composed pictures of stacked blobs: every case draws its layers one by one
// and then as the cache's composition over the same busy background, with
// and without a clip that cuts the picture, and the two back buffers must be
// equal in every pixel; weaker layers (glows) included. A second
// draw uses the composition made by the first. Layer lists the cache cannot
// compose are refused and queue nothing; a full cache starts again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/zvf_graphics.h"
#include "game/app_face_cache.h"
#include "platform/zv_blob.h"
#include "platform/zv_graphics.h"
#include "platform/zv_graphics_pipe.h"
#include "platform/zv_plane.h"
#include "platform/zv_screen.h"
#include "tests/framework/drawing_fixture.h"

namespace {

using namespace drawtest;

constexpr uint16_t kSet19 = 40;
constexpr uint16_t kSet17 = 41;
enum : uint16_t {
  kTile = 100,    // 24 x 24, rounded corners that fade out
  kLetter = 101,  // 10 x 14, a glyph with soft edges and holes
  kMark = 102,    // 24 x 24, a corner triangle over the tile's soft edge
  kFaint = 103,   // 12 x 12, nothing fully opaque
  kPlain = 110,   // 16 x 16 RGB565 with a ring mask
  kBare = 111,    // RGB565 without a mask
  kWide = 112,    // 200 x 8, wider than a composition may be
};

// A format-19 pixel: 4-bit red, green, blue and alpha.
uint16_t argb4(int r, int g, int b, int a) { return static_cast<uint16_t>((r << 12) | (g << 8) | (b << 4) | a); }

qmtools::BstBlob alphaBlob(uint16_t id, int w, int h, int (*alphaAt)(int, int, int, int)) {
  qmtools::BstBlob b;
  b.id = id;
  b.width = w;
  b.height = h;
  b.pixels.resize(static_cast<size_t>(w) * h);
  b.opaque.resize(b.pixels.size());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int a = alphaAt(x, y, w, h);
      const size_t i = static_cast<size_t>(y) * w + x;
      // In the mask: every pixel but those alphaAt leaves out (-1); a pixel
      // of alpha 0 inside the mask stays in it.
      b.opaque[i] = a >= 0 ? 1 : 0;
      b.pixels[i] = argb4((x * 3 + id) & 15, (y * 5 + id) & 15, (x + y + id) & 15, a < 0 ? 0 : a);
    }
  }
  return b;
}

int tileAlpha(int x, int y, int w, int h) {
  const int dx = std::min(x, w - 1 - x), dy = std::min(y, h - 1 - y);
  if (dx + dy < 2) return -1;
  if (dx + dy < 5) return (dx + dy) * 3;
  return 15;
}
int letterAlpha(int x, int y, int, int) {
  if ((x + y) % 7 == 0) return -1;
  if (x == 0 || y == 0) return 6;
  return (x * y) % 5 == 0 ? 0 : 15;
}
int markAlpha(int x, int y, int w, int) { return x + y < w / 2 ? 15 - (x + y) / 2 : -1; }
int faintAlpha(int x, int y, int, int) { return (x + y) % 14; }

class FaceCacheTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    content
        .add(kBst, kSet19,
             qmtools::writeBst({alphaBlob(kTile, 24, 24, tileAlpha), alphaBlob(kLetter, 10, 14, letterAlpha),
                                alphaBlob(kMark, 24, 24, markAlpha), alphaBlob(kFaint, 12, 12, faintAlpha)},
                               {19, 8}))
        .add(kBst, kSet17,
             qmtools::writeBst({solidBlob(kPlain, 16, 16, 0x07E0, true), solidBlob(kBare, 6, 6, 0xF81F),
                                solidBlob(kWide, 200, 8, 0x001F, true)},
                               {17, 8}));
    start();
    ASSERT_GE(graphics().loadBlobSet(kSet19), 0);
    ASSERT_GE(graphics().loadBlobSet(kSet17), 0);
    ZVDrawToScreen();
  }
  // The back buffer: a pattern of every colour channel.
  static void paintBackground() {
    ZVPlane* p = ZVGetScreenPlane();
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) p->imageBits[static_cast<size_t>(y) * p->stride + x] = planePixel(x, y);
    }
  }
  static std::vector<uint16_t> backBuffer() {
    const ZVPlane* p = ZVGetScreenPlane();
    return std::vector<uint16_t>(p->imageBits, p->imageBits + static_cast<size_t>(p->stride) * kHeight);
  }

  CAppFaceCache cache;
};

struct Case {
  const char* name;
  std::vector<AppFaceLayer> layers;
};

TEST_F(FaceCacheTest, CompositionsDrawWhatTheLayersDraw) {
  const std::vector<Case> cases = {
      {"tile alone", {{kTile, 0, 0, 0}}},
      {"tile and letter", {{kTile, 0, 0, 0}, {kLetter, 7, 5, 0}}},
      {"tile, letter and mark", {{kTile, 0, 0, 0}, {kLetter, 7, 5, 0}, {kMark, 0, 0, 0}}},
      {"mirrored tile, shaken letter",
       {{kTile, 1, -1, kBlobFlipHorizontal}, {kLetter, 8, 4, 0}, {kMark, 0, 0, kBlobFlipVertical}}},
      {"letter past the tile's edge", {{kTile, 0, 0, 0}, {kLetter, 18, -6, 0}}},
      {"nothing fully opaque", {{kFaint, 0, 0, 0}, {kFaint, 3, 2, kBlobFlipHorizontal}}},
      {"RGB565 under and over format 19", {{kPlain, 0, 0, 0}, {kLetter, 2, 1, 0}, {kPlain, 6, 6, 0}}},
      {"the same image twice", {{kTile, 0, 0, 0}, {kTile, 0, 0, 0}}},
      {"a weaker glow between tile and letter",
       {{kTile, 0, 0, 0}, {kFaint, -3, -2, 0, 90}, {kLetter, 7, 5, 0}, {kMark, 0, 0, 0}}},
      {"weaker format 19 over RGB565", {{kPlain, 0, 0, 0}, {kTile, -4, -4, 0, 1}}},
      {"a layer of opacity 0 adds nothing", {{kTile, 0, 0, 0}, {kLetter, 7, 5, 0, 0}}},
  };
  struct Clip {
    bool on;
    int x, y, w, h;
  };
  const Clip clips[] = {{false, 0, 0, 0, 0}, {true, 105, 108, 14, 30}, {true, 0, 0, 480, 640}};
  for (const Case& c : cases) {
    for (const Clip& clip : clips) {
      SCOPED_TRACE(std::string(c.name) + (clip.on ? " clipped" : ""));
      const int x = 100, y = 104;
      if (clip.on) graphics().pushClipRect(clip.x, clip.y, clip.w, clip.h);
      paintBackground();
      for (const AppFaceLayer& l : c.layers) graphics().drawBlob(l.id, x + l.x, y + l.y, l.flags, l.alpha);
      graphics().flush();
      const std::vector<uint16_t> layered = backBuffer();

      paintBackground();
      ASSERT_TRUE(cache.draw(&graphics(), c.layers.data(), static_cast<int>(c.layers.size()), x, y));
      graphics().flush();
      EXPECT_TRUE(backBuffer() == layered);
      // Drawn again, elsewhere: the same composition serves.
      const size_t kept = cache.size();
      paintBackground();
      ASSERT_TRUE(cache.draw(&graphics(), c.layers.data(), static_cast<int>(c.layers.size()), x, y));
      graphics().flush();
      EXPECT_TRUE(backBuffer() == layered);
      EXPECT_EQ(cache.size(), kept);
      if (clip.on) graphics().popClipRect();
    }
  }
}

TEST_F(FaceCacheTest, RefusesWhatItCannotCompose) {
  const std::vector<Case> refused = {
      {"unmasked blob", {{kTile, 0, 0, 0}, {kBare, 2, 2, 0}}},
      {"missing blob", {{kTile, 0, 0, 0}, {999, 0, 0, 0}}},
      {"additive flag", {{kTile, 0, 0, kBlobAdditive}}},
      {"too wide", {{kWide, 0, 0, 0}}},
      {"spread too far", {{kTile, 0, 0, 0}, {kTile, 120, 0, 0}}},
      {"nothing of any opacity", {{kTile, 0, 0, 0, 0}}},
      {"too many layers",
       std::vector<AppFaceLayer>(CAppFaceCache::kMaxLayers + 1, AppFaceLayer{kTile, 0, 0, 0})},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    const uint32_t before = graphics().pipe()->freeBytes();
    EXPECT_FALSE(cache.draw(&graphics(), c.layers.data(), static_cast<int>(c.layers.size()), 10, 10));
    EXPECT_EQ(graphics().pipe()->freeBytes(), before);
  }
  EXPECT_FALSE(cache.draw(&graphics(), nullptr, 1, 0, 0));
  EXPECT_FALSE(cache.draw(nullptr, refused[0].layers.data(), 1, 0, 0));
}

TEST_F(FaceCacheTest, StartsAgainFromNothingWhenFull) {
  // Distinct letter places make distinct compositions; past the limit the
  // cache forgets them all and goes on, and every picture stays right.
  size_t most = 0;
  for (int i = 0; i < static_cast<int>(CAppFaceCache::kMaxFaces) + 40; ++i) {
    const auto dx = static_cast<int16_t>(i % 40 - 20), dy = static_cast<int16_t>(i / 40 - 13);
    const AppFaceLayer layers[] = {{kTile, 0, 0, 0}, {kLetter, dx, dy, 0}};
    ASSERT_TRUE(cache.draw(&graphics(), layers, 2, 60, 60));
    most = std::max(most, cache.size());
    EXPECT_LE(cache.bytes(), CAppFaceCache::kMaxBytes);
  }
  EXPECT_EQ(most, CAppFaceCache::kMaxFaces);
  EXPECT_LT(cache.size(), 100u);
  EXPECT_GT(cache.bytes(), 0u);
  graphics().flush();

  const AppFaceLayer layers[] = {{kTile, 0, 0, 0}, {kLetter, 7, 5, 0}};
  paintBackground();
  for (const AppFaceLayer& l : layers) graphics().drawBlob(l.id, 30 + l.x, 30 + l.y, l.flags, l.alpha);
  graphics().flush();
  const std::vector<uint16_t> layered = backBuffer();
  paintBackground();
  ASSERT_TRUE(cache.draw(&graphics(), layers, 2, 30, 30));
  graphics().flush();
  EXPECT_TRUE(backBuffer() == layered);
}

TEST_F(FaceCacheTest, ClearFlushesAndForgets) {
  const AppFaceLayer layers[] = {{kTile, 0, 0, 0}, {kLetter, 7, 5, 0}};
  paintBackground();
  ASSERT_TRUE(cache.draw(&graphics(), layers, 2, 40, 40));
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_FALSE(graphics().pipe()->empty());
  // The queued pieces are drawn before the compositions go.
  cache.clear(&graphics());
  EXPECT_TRUE(graphics().pipe()->empty());
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_EQ(cache.bytes(), 0u);
  // The composition left the draw plane and the clip as they were.
  EXPECT_EQ(ZVGetDrawPlane(), ZVGetScreenPlane());
  ZVRect clip;
  EXPECT_EQ(ZVGetBlobClip(&clip), 1);
}

}  // namespace
