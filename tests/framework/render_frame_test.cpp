// One rendering of the application: two stacked test forms (a full-screen
// opaque one under a partly covering dialog) draw only what changed, only the
// frame's rectangles reach the window, and the back buffer matches a picture
// of the same scene computed here pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "compat/gdi.h"
#include "tests/framework/drawing_fixture.h"

namespace {

using namespace drawtest;

constexpr uint16_t kBackgroundPlane = 1;
constexpr uint16_t kSprite = 100;  // 4 x 4, red
constexpr uint16_t kRed = 0xF800;
constexpr uint16_t kDialogColour = 0x39E7;
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kSentinel = 0xABCD;
constexpr ZVFRect kDialog{96, 192, 240, 192};

uint32_t checksum(const uint16_t* pixels, size_t count) {
  uint32_t h = 2166136261u;  // FNV-1a over the pixel bytes, low byte first
  for (size_t i = 0; i < count; ++i) {
    h = (h ^ (pixels[i] & 0xFF)) * 16777619u;
    h = (h ^ (pixels[i] >> 8)) * 16777619u;
  }
  return h;
}

// The scene as it must look: the background, the sprite, then the dialog
// with its two-pixel white frame.
std::vector<uint16_t> expectedScene(int spriteX, int spriteY) {
  std::vector<uint16_t> img = planePixels(kWidth, kHeight);
  for (int y = spriteY; y < spriteY + 4; ++y) {
    for (int x = spriteX; x < spriteX + 4; ++x) img[y * kWidth + x] = kRed;
  }
  const ZVFRect d = kDialog;
  for (int y = d.y; y < d.y + d.height; ++y) {
    for (int x = d.x; x < d.x + d.width; ++x) {
      const bool ring = x < d.x + 2 || x >= d.x + d.width - 2 || y < d.y + 2 || y >= d.y + d.height - 2;
      img[y * kWidth + x] = ring ? kWhite : kDialogColour;
    }
  }
  return img;
}

bool inside(const std::vector<ZVFRect>& rects, int x, int y) {
  return std::any_of(rects.begin(), rects.end(), [&](const ZVFRect& r) {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
  });
}

class RenderFrameTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    content.add(kPln, kBackgroundPlane, qmtools::writePlnRaw(kWidth, kHeight, planePixels(kWidth, kHeight)))
        .add(kBst, 40, qmtools::writeBst({solidBlob(kSprite, 4, 4, kRed)}, {}));
    start();
    ASSERT_EQ(graphics().loadPlane(kBackgroundPlane, 0), 0);
    ASSERT_EQ(graphics().loadBlobSet(40), 0);

    // The full-screen form redraws its background under the form list and
    // the sprite when its cells are dirty.
    screen.area = ZVFRect{0, 0, kWidth, kHeight};
    screen.opaque = true;
    screen.draw = [this](CZVFGraphics& g) {
      g.drawBackgroundPlane(kBackgroundPlane);
      if (g.isRectDirty(spriteX, spriteY, 4, 4)) g.drawBlob(kSprite, spriteX, spriteY, 0, 255);
    };
    // The dialog redraws itself whole when anything near it is dirty.
    dialog.area = kDialog;
    dialog.opaque = true;
    dialog.draw = [this](CZVFGraphics& g) {
      if (!g.isRectDirty(kDialog)) return;
      ++dialogPainted;
      g.fillRect(kDialog, 0, 255, kDialogColour);
      g.drawFrame(kDialog, 2, 255, kWhite);
    };
    app->forms = {&screen, &dialog};
  }

  // One frame as the platform runs it, then the window's pixels arrive.
  void frame() {
    std::fill(qmtest::TestWindow::pixels().begin(), qmtest::TestWindow::pixels().end(), kSentinel);
    app->renderFrame();
    GdiFlush();
  }

  void moveSprite(int x, int y) {
    graphics().invalidateRect(spriteX, spriteY, 4, 4);
    spriteX = x;
    spriteY = y;
    graphics().invalidateRect(spriteX, spriteY, 4, 4);
  }

  // The back buffer equals the scene; the window shows it exactly inside the
  // presented rectangles and nothing elsewhere (or everywhere: whole).
  void expectScene(const std::vector<ZVFRect>& presented, bool whole) {
    const ZVPlane* buffer = ZVGetScreenPlane();
    ASSERT_EQ(buffer->stride, kWidth);
    const std::vector<uint16_t> scene = expectedScene(spriteX, spriteY);
    EXPECT_EQ(checksum(buffer->imageBits, scene.size()), checksum(scene.data(), scene.size()));
    int wrongBack = 0, wrongWindow = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (back(x, y) != scene[y * kWidth + x]) ++wrongBack;
        const uint16_t shown = qmtest::TestWindow::at(x, y);
        const bool presented_ = whole || inside(presented, x, y);
        if (shown != (presented_ ? scene[y * kWidth + x] : kSentinel)) ++wrongWindow;
      }
    }
    EXPECT_EQ(wrongBack, 0);
    EXPECT_EQ(wrongWindow, 0);
  }

  TestForm screen, dialog;
  int spriteX = 20, spriteY = 20;
  int dialogPainted = 0;  // renderings in which the dialog found itself dirty
};

TEST_F(RenderFrameTest, PresentsOnlyWhatChanged) {
  // The first frame draws and presents everything.
  frame();
  EXPECT_EQ(screen.drawn, 1);
  EXPECT_EQ(dialogPainted, 1);
  EXPECT_TRUE(graphics().frameRects().empty());
  expectScene({}, true);
  EXPECT_FALSE(graphics().isWholeScreenDirty());

  // Nothing changed: nothing is drawn or presented.
  const int presents = qmtest::TestWindow::presents();
  frame();
  EXPECT_TRUE(graphics().frameRects().empty());
  EXPECT_EQ(qmtest::TestWindow::presents(), presents);
  expectScene({}, false);

  // The sprite moves far from the dialog: its old and new cells, one
  // rectangle each; the dialog is not near them and draws nothing.
  moveSprite(30, 500);
  frame();
  const std::vector<ZVFRect> spriteRects{{0, 0, 49, 33}, {24, 480, 25, 33}};
  EXPECT_EQ(graphics().frameRects(), spriteRects);
  EXPECT_EQ(graphics().formRects(), spriteRects);  // the dialog hides none of them
  EXPECT_EQ(dialogPainted, 1);
  expectScene(spriteRects, false);

  // Marks under the dialog and across its lower-right edge: the screen form
  // redraws only the cells the dialog leaves visible, the dialog redraws.
  graphics().invalidateRect(100, 200, 50, 50);   // columns 4-6, rows 6-7: hidden
  graphics().invalidateRect(300, 350, 100, 60);  // columns 12-16, rows 10-12
  std::vector<ZVFRect> screenList;
  screen.draw = [&, previous = screen.draw](CZVFGraphics& g) {
    screenList = g.formRects();
    previous(g);
  };
  frame();
  const std::vector<ZVFRect> marked{{96, 192, 73, 65}, {288, 320, 121, 97}};
  EXPECT_EQ(graphics().frameRects(), marked);
  EXPECT_EQ(screenList, (std::vector<ZVFRect>{{336, 320, 73, 97}, {288, 384, 49, 33}}));
  EXPECT_EQ(dialogPainted, 2);
  expectScene(marked, false);
}

TEST_F(RenderFrameTest, FullScreenOpaqueFormHidesEverythingBelow) {
  frame();
  TestForm cover;
  cover.area = ZVFRect{0, 0, kWidth, kHeight};
  cover.opaque = true;
  cover.draw = [](CZVFGraphics& g) { g.fillDirty(kDialogColour); };
  app->forms.push_back(&cover);
  moveSprite(200, 200);
  frame();
  EXPECT_EQ(screen.drawn, 1);  // neither form below was visible in this frame
  EXPECT_EQ(dialog.drawn, 1);
  EXPECT_EQ(cover.drawn, 1);
  // Only the cover's colour lies under the frame's rectangles.
  for (const ZVFRect& r : graphics().frameRects()) {
    EXPECT_EQ(back(r.x, r.y), kDialogColour);
    EXPECT_EQ(qmtest::TestWindow::at(r.x + r.width - 1, r.y + r.height - 1), kDialogColour);
  }
}

TEST_F(RenderFrameTest, RedrawRepaintsAllAndMarksTheNextFrameWhole) {
  frame();
  moveSprite(40, 40);
  std::fill(qmtest::TestWindow::pixels().begin(), qmtest::TestWindow::pixels().end(), kSentinel);
  app->redraw();
  GdiFlush();
  expectScene({}, true);
  EXPECT_TRUE(graphics().isWholeScreenDirty());
  EXPECT_TRUE(graphics().isRectDirty(1000, 1000, 1, 1));  // anything counts as dirty
  frame();
  expectScene({}, true);
}

TEST_F(RenderFrameTest, NothingIsRenderedWhileQuitting) {
  frame();
  moveSprite(60, 60);
  app->requestQuit();
  frame();
  EXPECT_EQ(screen.drawn, 1);
  EXPECT_EQ(qmtest::TestWindow::at(61, 61), kSentinel);
}

}  // namespace
