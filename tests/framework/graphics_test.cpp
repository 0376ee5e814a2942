// The graphics wrapper: screen set-up and its failures, alpha 255 queued as
// the platform's 256, the clip stack mirrored in the platform's clip
// rectangles, frames, blob and plane queries, the drawing order of drawPlane,
// images that are missing or empty, and shutdown.
#include <gtest/gtest.h>

#include <string>

#include "framework/zvf_graphics.h"
#include "platform/zv_blob.h"
#include "platform/zv_blob_set.h"
#include "platform/zv_graphics.h"
#include "platform/zv_graphics_pipe.h"
#include "platform/zv_plane.h"
#include "platform/zv_screen.h"
#include "tests/framework/drawing_fixture.h"

namespace {

using namespace drawtest;

constexpr uint32_t kFillRecord = 24;  // bytes of one filled-rectangle record
constexpr uint32_t kBlobRecord = 20;

// The platform's blend of s over d at platform alpha p (below 256), written
// out from its rules: 5-bit weight, the three channels spread in one word.
uint16_t blend(uint16_t d, uint16_t s, int p) {
  const uint32_t a = static_cast<uint32_t>(p) >> 3;
  auto spread = [](uint16_t c) { return (c * 0x10001u) & 0x07E0F81Fu; };
  const uint32_t r = (spread(d) + (((spread(s) - spread(d)) * a) >> 5)) & 0x07E0F81Fu;
  return static_cast<uint16_t>(r | (r >> 16));
}

class GraphicsWrapperTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    content.add(kPln, 2, qmtools::writePlnRaw(8, 4, planePixels(8, 4)))
        .add(kBst, 40, qmtools::writeBst({solidBlob(100, 4, 4, 0xF800), solidBlob(101, 6, 2, 0x07E0)}, {}));
  }
  // The back buffer cleared to one colour, drawn at once.
  void clearBack(uint16_t colour) {
    graphics().fillRect(0, 0, kWidth, kHeight, 0, 255, colour);
    graphics().flush();
  }
  uint32_t queued() const { return CZVFGraphics::kPipeCapacity - app->graphics()->pipe()->freeBytes(); }
};

TEST(GraphicsWrapper, BeforeSetUp) {
  CZVFGraphics g(nullptr);
  EXPECT_EQ(g.getLayoutCode(), 0xFFFF);
  EXPECT_EQ(g.pipe(), nullptr);
  EXPECT_EQ(g.loadPlane(2, 0), 0);  // no resource manager: nothing loaded
  EXPECT_EQ(g.loadBlobSet(40), -50);
  // Drawing without a pipe queues nothing and does not fail.
  g.fillRect(0, 0, 10, 10, 0, 255, 0xFFFF);
  g.drawBlob(100, 0, 0, 0, 255);
  g.drawBackgroundPlane(2);
  g.flush();
}

TEST_F(GraphicsWrapperTest, SetUpChoosesTheModeAndLayout) {
  start();
  EXPECT_EQ(graphics().getLayoutCode(), kMode);
  EXPECT_EQ(ZVGetGraphicsMode(), kMode);
  EXPECT_EQ(graphics().getScreenWidth(), kWidth);
  EXPECT_EQ(graphics().getScreenHeight(), kHeight);
  ASSERT_NE(graphics().pipe(), nullptr);
  EXPECT_EQ(graphics().pipe()->capacity(), 8192u);
  EXPECT_TRUE(graphics().isWholeScreenDirty());  // the first frame draws everything
  EXPECT_EQ(graphics().resourceManager(), app->resources());
  EXPECT_TRUE(graphics().clipStack().empty());
}

TEST_F(GraphicsWrapperTest, SetUpFailures) {
  startPlatform();
  // A mode the content does not offer: nothing fits, quit.
  {
    struct OtherMode : DrawingApp {
      int32_t getScreenModes(const void** table) override {
        static const ScreenModeInfo rows[] = {{71, 16, kWidth, kHeight, 0, {}}};
        *table = rows;
        return 1;
      }
    } other;
    EXPECT_EQ(other.initialise(), kZVQuit);
    ASSERT_NE(other.graphics(), nullptr);
    EXPECT_EQ(other.graphics()->getLayoutCode(), 0xFFFF);
  }
  // Without the application's resource manager: -50, reported.
  {
    DrawingApp bare;  // not initialised: it holds no services
    CZVFGraphics g(&bare);
    const ScreenModeInfo row{static_cast<int16_t>(kMode), 16, kWidth, kHeight, 0, {}};
    EXPECT_EQ(g.setupScreen(1, &row), -50);
    ASSERT_FALSE(bare.errors.empty());
    EXPECT_EQ(bare.errors.back(), "zvf_graphics -50");
    EXPECT_EQ(g.loadBlobSet(40), -50);
    g.shutdown();
  }
  // No rows at all.
  {
    DrawingApp bare;
    CZVFGraphics g(&bare);
    const ScreenModeInfo row{static_cast<int16_t>(kMode), 16, kWidth, kHeight, 0, {}};
    EXPECT_EQ(g.setupScreen(0, &row), kZVQuit);
    EXPECT_EQ(g.setupScreen(1, nullptr), kZVQuit);
  }
}

TEST_F(GraphicsWrapperTest, AlphaOf255IsOpaque) {
  start();
  CZVFGraphics& g = graphics();
  clearBack(0x0000);
  const struct {
    int alpha;
    uint16_t expected;
    uint32_t bytes;
  } cases[] = {
      {255, 0xFFFF, kFillRecord},                 // queued as 256: the colour itself
      {300, 0xFFFF, kFillRecord},                 // above 255 is opaque too
      {254, blend(0, 0xFFFF, 254), kFillRecord},  // blends
      {128, blend(0, 0xFFFF, 128), kFillRecord},
      {0, 0x0000, 0},                             // queues nothing
      {-4, 0x0000, 0},
  };
  int x = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE("alpha " + std::to_string(c.alpha));
    g.fillRect(x, 0, 4, 4, 0, c.alpha, 0xFFFF);
    EXPECT_EQ(queued(), c.bytes);
    g.flush();
    EXPECT_EQ(back(x + 1, 1), c.expected);
    x += 4;
  }
  EXPECT_NE(blend(0, 0xFFFF, 254), 0xFFFF);
}

TEST_F(GraphicsWrapperTest, ClipStackMirrorsThePlatform) {
  start();
  CZVFGraphics& g = graphics();
  auto platform = [](ZVFRect* blob, ZVFRect* sprite, bool* spriteOn) {
    ZVRect b, s;
    const int mode = ZVGetBlobClip(&b);
    *spriteOn = ZVGetSpriteClip(&s);
    *blob = ZVFRect{b.x, b.y, b.width, b.height};
    *sprite = ZVFRect{s.x, s.y, s.width, s.height};
    return mode;
  };
  enum Op { kPush, kPop, kSet, kReset };
  const struct {
    Op op;
    ZVFRect rect;
    size_t depth;
    int blobMode;
    ZVFRect top;  // when depth > 0
  } steps[] = {
      {kPush, {0, 0, 100, 100}, 1, 2, {0, 0, 100, 100}},
      {kPush, {50, 50, 100, 100}, 2, 2, {50, 50, 50, 50}},
      {kPush, {200, 0, 10, 10}, 3, 2, {200, 50, -100, -40}},  // disjoint: clips everything out
      {kPop, {}, 2, 2, {50, 50, 50, 50}},
      {kPop, {}, 1, 2, {0, 0, 100, 100}},
      {kPop, {}, 0, 1, {}},  // no clipping, blob clip mode 1
      {kPop, {}, 0, 1, {}},  // popping an empty stack is harmless
      {kPush, {10, 10, 30, 30}, 1, 2, {10, 10, 30, 30}},
      {kSet, {5, 5, 5, 5}, 1, 2, {5, 5, 5, 5}},  // replaces, does not intersect
      {kReset, {}, 0, 1, {}},
  };
  int n = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE("step " + std::to_string(n++));
    if (s.op == kPush) g.pushClipRect(s.rect.x, s.rect.y, s.rect.width, s.rect.height);
    if (s.op == kPop) g.popClipRect();
    if (s.op == kSet) g.setClipRect(s.rect);
    if (s.op == kReset) g.resetClip();
    ZVFRect blob, sprite;
    bool spriteOn = false;
    EXPECT_EQ(platform(&blob, &sprite, &spriteOn), s.blobMode);
    ASSERT_EQ(g.clipStack().size(), s.depth);
    EXPECT_EQ(spriteOn, s.depth > 0);
    if (s.depth > 0) {
      EXPECT_EQ(g.clipStack().back(), s.top);
      EXPECT_EQ(blob, s.top);
      EXPECT_EQ(sprite, s.top);
    }
  }
}

TEST_F(GraphicsWrapperTest, FillsAreCutToTheClipRectangle) {
  start();
  CZVFGraphics& g = graphics();
  clearBack(0x0000);
  g.pushClipRect(10, 10, 20, 20);
  g.fillRect(0, 0, 100, 100, 0, 255, 0x1234);
  EXPECT_EQ(queued(), kFillRecord);
  g.pushClipRect(300, 300, 5, 5);  // disjoint: nothing is queued at all
  g.fillRect(0, 0, 100, 100, 0, 255, 0x4321);
  EXPECT_EQ(queued(), kFillRecord);
  g.resetClip();
  g.flush();
  EXPECT_EQ(back(9, 10), 0x0000);
  EXPECT_EQ(back(10, 10), 0x1234);
  EXPECT_EQ(back(29, 29), 0x1234);
  EXPECT_EQ(back(30, 29), 0x0000);
  EXPECT_EQ(back(29, 30), 0x0000);
}

TEST_F(GraphicsWrapperTest, FrameIsFourStrips) {
  start();
  CZVFGraphics& g = graphics();
  clearBack(0x0000);
  g.drawFrame(20, 30, 10, 10, 2, 255, 0xFFFF);
  EXPECT_EQ(queued(), 4 * kFillRecord);
  g.flush();
  for (int y = 28; y < 42; ++y) {
    for (int x = 18; x < 32; ++x) {
      const bool inside = x >= 20 && x < 30 && y >= 30 && y < 40;
      const bool ring = inside && (x < 22 || x >= 28 || y < 32 || y >= 38);
      EXPECT_EQ(back(x, y), ring ? 0xFFFF : 0x0000) << x << "," << y;
    }
  }
  // Below 255 the corners, covered twice, blend twice.
  clearBack(0x0000);
  g.drawFrame(ZVFRect{20, 30, 10, 10}, 2, 128, 0xFFFF);
  g.flush();
  const uint16_t once = blend(0, 0xFFFF, 128);
  EXPECT_EQ(back(25, 30), once);                         // top edge
  EXPECT_EQ(back(20, 35), once);                         // left edge
  EXPECT_EQ(back(21, 31), blend(once, 0xFFFF, 128));     // top-left corner
  EXPECT_EQ(back(29, 39), blend(once, 0xFFFF, 128));     // bottom-right corner
  EXPECT_EQ(back(25, 35), 0x0000);
}

TEST_F(GraphicsWrapperTest, BlobAndPlaneQueries) {
  start();
  CZVFGraphics& g = graphics();
  EXPECT_EQ(g.getBlobWidth(100), 0);  // its set is not loaded
  EXPECT_EQ(g.getBlob(100), nullptr);
  ASSERT_EQ(g.loadBlobSet(40), 0);
  EXPECT_EQ(g.getBlobWidth(100), 4);
  EXPECT_EQ(g.getBlobHeight(101), 2);
  EXPECT_NE(g.getBlob(101), nullptr);
  // The platform masks ids to 11 bits; the wrapper does not let 2048 + 100
  // name blob 100.
  EXPECT_EQ(g.getBlob(2048 + 100), nullptr);
  EXPECT_EQ(g.getBlobWidth(2048 + 100), 0);
  EXPECT_EQ(g.getBlob(999), nullptr);
  EXPECT_EQ(g.getPlaneWidth(2), 0);
  ASSERT_EQ(g.loadPlane(2, 0), 0);
  EXPECT_EQ(g.getPlaneWidth(2), 8);
  EXPECT_EQ(g.getPlaneHeight(2002), 4);
  EXPECT_EQ(g.getPlaneWidth(30), 0);  // outside the table
  EXPECT_EQ(g.unloadPlane(2), 0);
  EXPECT_EQ(g.getPlaneWidth(2), 0);
}

TEST_F(GraphicsWrapperTest, DrawPlaneKeepsTheDrawingOrder) {
  start();
  CZVFGraphics& g = graphics();
  ASSERT_EQ(g.loadPlane(2, 0), 0);
  clearBack(0x0000);
  // Queued first, so it lies under the plane that is drawn at once.
  g.fillRect(0, 0, 16, 16, 0, 255, 0xF800);
  g.drawPlane(2);
  EXPECT_EQ(queued(), 0u);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) EXPECT_EQ(back(x, y), planePixel(x, y)) << x << "," << y;
  }
  EXPECT_EQ(back(8, 0), 0xF800);
  EXPECT_EQ(back(0, 4), 0xF800);
}

TEST_F(GraphicsWrapperTest, QueuedCopiesAndGradients) {
  start();
  CZVFGraphics& g = graphics();
  ASSERT_EQ(g.loadPlane(2, 0), 0);
  clearBack(0x0000);
  g.drawPlaneRect(2, ZVFRect{2, 1, 3, 2}, 100, 200);
  g.drawPlaneRegion(2, 4, 0, 4, 4, 300, 300);
  g.fillGradient(ZVFRect{0, 400, 4, 4}, 0, 255, 0x0000, 0xF800);
  g.flush();
  EXPECT_EQ(back(100, 200), planePixel(2, 1));
  EXPECT_EQ(back(102, 201), planePixel(4, 2));
  EXPECT_EQ(back(103, 200), 0x0000);
  EXPECT_EQ(back(303, 303), planePixel(7, 3));
  // Red levels 0, 62, 124, 186 over four rows.
  EXPECT_EQ(back(1, 400), 0x0000);
  EXPECT_EQ(back(1, 403), static_cast<uint16_t>((186 >> 3) << 11));
}

TEST_F(GraphicsWrapperTest, MissingOrEmptyImagesDrawNothing) {
  start();
  CZVFGraphics& g = graphics();
  ASSERT_EQ(g.loadBlobSet(40), 0);
  // A missing blob would never advance a tiling loop: nothing is drawn.
  g.drawBlobRow(999, 0, 0, kWidth, 0, 255);
  g.drawBlobColumn(999, 0, 0, kHeight, 0, 255);
  g.drawBlob(999, 0, 0, 0, 255);
  g.drawPlane(7);
  g.drawPlaneRect(7, ZVFRect{0, 0, 4, 4}, 0, 0);
  g.drawBackgroundPlane(7);
  EXPECT_EQ(queued(), 0u);
  EXPECT_EQ(g.getPlaneWidth(7), 0);
  // A real blob tiles in steps of its size: x = 0, 4, 8 below 10.
  g.drawBlobRow(100, 0, 0, 10, 0, 255);
  EXPECT_EQ(queued(), 3 * kBlobRecord);
  g.drawBlobColumn(101, 0, 0, 5, 0, 255);  // y = 0, 2, 4
  EXPECT_EQ(queued(), 6 * kBlobRecord);
  g.flush();
}

TEST_F(GraphicsWrapperTest, UnloadingFlushesWhatStillPointsIntoTheImage) {
  start();
  CZVFGraphics& g = graphics();
  ASSERT_EQ(g.loadBlobSet(40), 0);
  ASSERT_EQ(g.loadPlane(2, 0), 0);
  clearBack(0x0000);
  g.drawBlob(100, 50, 60, 0, 255);
  g.drawPlaneRegion(2, 0, 0, 8, 4, 200, 200);
  EXPECT_EQ(g.unloadBlobSet(40), 0);
  EXPECT_EQ(g.unloadPlane(2), 0);
  EXPECT_EQ(ZVFindBlobSet(40), nullptr);
  EXPECT_EQ(ZVGetPlane(2), nullptr);
  EXPECT_EQ(queued(), 0u);
  EXPECT_EQ(back(51, 61), 0xF800);
  EXPECT_EQ(back(201, 201), planePixel(1, 1));
}

TEST_F(GraphicsWrapperTest, PackColour) {
  const struct {
    int r, g, b;
    uint16_t expected;
  } cases[] = {
      {255, 255, 255, 0xFFFF}, {255, 0, 0, 0xF800}, {0, 255, 0, 0x07E0},
      {0, 0, 255, 0x001F},     {8, 4, 8, 0x0821},   {7, 3, 7, 0x0000},
  };
  for (const auto& c : cases) EXPECT_EQ(CZVFGraphics::packColour(c.r, c.g, c.b), c.expected);
}

TEST_F(GraphicsWrapperTest, ShutdownFreesPlanesAndDropsOneReferencePerSet) {
  start();
  CZVFGraphics& g = graphics();
  ASSERT_EQ(g.loadPlane(2, 0), 0);
  ASSERT_EQ(g.loadBlobSet(40), 0);
  ASSERT_EQ(g.loadBlobSet(40), 0);
  g.fillRect(0, 0, 4, 4, 0, 255, 0xFFFF);  // dropped, not drawn
  g.shutdown();
  EXPECT_EQ(g.pipe(), nullptr);
  EXPECT_EQ(ZVGetPlane(2), nullptr);
  EXPECT_FALSE(ZVGetScreenPlane()->active);
  ASSERT_NE(resources().findEntry(kBst, 40), nullptr);
  EXPECT_EQ(resources().findEntry(kBst, 40)->references, 1);
  EXPECT_NE(ZVFindBlobSet(40), nullptr);
}

}  // namespace
