// The art of the menu bar, the pop-up and the button bar (blob set 21, blobs
// 800-825): every mode's database holds the whole set with parts that meet,
// and a gallery of a bar with a pop-up open and of a button bar at modes 67
// and 74 is compared with its reference picture under tests/tools/reference
// (menus-bars-MODE.png).
//
// After a reviewed change of the art, write new references with
//   QM_UPDATE_REFERENCES=1 ctest --test-dir build/test -R MenuBarArt
// and look at every changed picture before committing it. Each run also
// leaves its pictures in the test scratch folder (menus-bars-MODE.png).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/zv_blob.h"
#include "platform/zv_blob_set.h"
#include "platform/zv_graphics.h"
#include "platform/zv_graphics_pipe.h"
#include "platform/zv_plane.h"
#include "platform/zv_resource_graphics_content.h"
#include "platform/zv_resource_manager.h"
#include "platform/zv_resource_set.h"
#include "tests/platform/graphics_fixture.h"
#include "tools/lib/byte_writer.h"
#include "tools/lib/png_picture.h"

namespace {

const std::u16string kGlyphs = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!'\".,?:;-()&+/%abcdefghijklmnopqrstuvwxyz";
constexpr uint16_t kFont = 154;

struct Mode {
  uint16_t code;
  int width, height;
};
const Mode kModes[] = {{67, 240, 240}, {68, 240, 320}, {69, 320, 240}, {70, 320, 320}, {74, 480, 640},
                       {75, 640, 480}, {90, 480, 800}, {91, 800, 480}, {92, 240, 400}, {93, 400, 240}};
void PrintTo(const Mode& m, std::ostream* os) { *os << "mode " << m.code; }

int bw(uint16_t id) {
  const ZVBlob* b = ZVGetBlob(id);
  return b ? b->width : 0;
}
int bh(uint16_t id) {
  const ZVBlob* b = ZVGetBlob(id);
  return b ? b->height : 0;
}
uint16_t rgb565(int r, int g, int b) { return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)); }

int textWidth(std::u16string_view text) {
  int w = 0;
  for (char16_t c : text) {
    const size_t i = kGlyphs.find(c);
    w += i == std::u16string::npos ? bw(kFont + 51 + 13) / 2 : bw(static_cast<uint16_t>(kFont + i));
  }
  return w;
}
void drawText(ZVGraphicsPipe& pipe, std::u16string_view text, int x, int y) {
  for (char16_t c : text) {
    const size_t i = kGlyphs.find(c);
    if (i == std::u16string::npos) {
      x += bw(kFont + 51 + 13) / 2;
      continue;
    }
    pipe.drawBlob(static_cast<uint16_t>(kFont + i), x, y, 0, 256);
    x += bw(static_cast<uint16_t>(kFont + i));
  }
}

class MenuBarArtTest : public ::testing::TestWithParam<Mode> {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(previous_, sizeof previous_), nullptr);
    ASSERT_EQ(chdir(QM_BINARY_DIR), 0);
    ASSERT_EQ(ZVCreateResourceSet(), 0);
    ZVGetResourceManager()->addSourceDatabases(fourCharCode("ZvQm"), fourCharCode("KRES"));
    qmtest::TestWindow::install(GetParam().width, GetParam().height);
    ZVSetGraphicsContent(&content_);
    ZVGraphicsConfig config;
    config.window = qmtest::TestWindow::handle();
    config.planeTableSize = 10;
    config.blobTableSize = 1000;
    config.blobSetTableSize = 20;
    ASSERT_EQ(ZVStartGraphics(config), 0);
    ASSERT_EQ(ZVGetResourceManager()->setModeAndLanguage(GetParam().code, 1033), 0);
    ASSERT_EQ(ZVLoadBlobSet(21, 0, false), 0) << "blob set 21";
  }
  void TearDown() override {
    ZVFreePlane(&target_);
    ZVStopGraphics();
    ZVSetGraphicsContent(nullptr);
    qmtest::TestWindow::uninstall();
    ZVDestroyResourceSet();
    ASSERT_EQ(chdir(previous_), 0);
  }

  ZVResourceGraphicsContent content_;
  ZVPlane target_;
  char previous_[4096] = {};
};

using MenuBarArtEveryMode = MenuBarArtTest;

// Every id is there, and the parts drawn side by side share their height or
// width (a seam or a step would show at once).
TEST_P(MenuBarArtEveryMode, HoldsEveryPartAndThePartsMeet) {
  for (uint16_t id = 800; id <= 825; ++id) {
    EXPECT_GT(bw(id), 0) << "blob " << id;
    EXPECT_GT(bh(id), 0) << "blob " << id;
  }
  // The frame's rows and columns.
  for (uint16_t id : {801, 802}) EXPECT_EQ(bh(id), bh(800)) << "blob " << id;
  for (uint16_t id : {805, 806}) EXPECT_EQ(bh(id), bh(804)) << "blob " << id;
  for (uint16_t id : {806, 807}) EXPECT_EQ(bw(id), bw(800)) << "blob " << id;
  for (uint16_t id : {802, 803}) EXPECT_EQ(bw(id), bw(804)) << "blob " << id;
  for (uint16_t id = 815; id <= 820; ++id) EXPECT_EQ(bh(id), bh(815)) << "blob " << id;
  EXPECT_EQ(bw(808), bw(809));
  EXPECT_EQ(bw(810), bw(811));
  // A button and an icon with a caption fit in the bar.
  EXPECT_LE(bh(815), bh(813));
  EXPECT_LE(bh(821), bh(813));
}

INSTANTIATE_TEST_SUITE_P(Modes, MenuBarArtEveryMode, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<Mode>& info) { return "Mode" + std::to_string(info.param.code); });

// The eight frame images around a rectangle, edges repeated between the corners.
void drawFrame(ZVGraphicsPipe& pipe, int x, int y, int w, int h) {
  const int l = bw(800), t = bh(800), r = bw(804), b = bh(804);
  for (int px = x + l; px + bw(801) <= x + w - r; px += bw(801)) {
    pipe.drawBlob(uint16_t{801}, px, y, 0, 256);
    pipe.drawBlob(uint16_t{805}, px, y + h - b, 0, 256);
  }
  for (int py = y + t; py + bh(807) <= y + h - b; py += bh(807)) {
    pipe.drawBlob(uint16_t{807}, x, py, 0, 256);
    pipe.drawBlob(uint16_t{803}, x + w - r, py, 0, 256);
  }
  pipe.drawBlob(uint16_t{800}, x, y, 0, 256);
  pipe.drawBlob(uint16_t{802}, x + w - r, y, 0, 256);
  pipe.drawBlob(uint16_t{804}, x + w - r, y + h - b, 0, 256);
  pipe.drawBlob(uint16_t{806}, x, y + h - b, 0, 256);
}

using MenuBarGalleryTest = MenuBarArtTest;

TEST_P(MenuBarGalleryTest, MatchesItsReferencePicture) {
  const Mode mode = GetParam();
  for (uint16_t set : {0, 18, 1, 2}) ASSERT_EQ(ZVLoadBlobSet(set, 0, false), 0) << "blob set " << set;
  ASSERT_EQ(ZVLoadPlane(2000), 0);
  ASSERT_EQ(ZVCreatePlane(&target_, mode.width, mode.height, false), 0);
  ASSERT_EQ(ZVDrawToPlane(&target_), 0);
  ZVGraphicsPipe pipe(16384);
  const int W = mode.width, H = mode.height;
  const int u = W / 240;
  const uint16_t walnut = rgb565(0x42, 0x20, 0x10), brass = rgb565(0xe0, 0xa6, 0x40);
  const uint16_t dimming = rgb565(0x5a, 0x2d, 0x14);
  pipe.drawPlane(uint16_t{2000}, 0, 0, 0, 0, W, H, 0);

  // A menu bar at the top: the row of text raised to whole left edges.
  const int rowH = bh(kFont) + 2 * u;
  const int l = bw(800), t = bh(800), r = bw(804), b = bh(804);
  const int barInner = (rowH + bh(807) - 1) / bh(807) * bh(807);
  const int barH = barInner + t + b;
  pipe.fillRectangle(walnut, l, t, W - l - r, barInner, 0, 256);
  const char16_t* entries[] = {u"Game", u"Options", u"Help"};
  const int margin = 2 * textWidth(u" ");
  int x = l;
  int firstWidth = 0;
  for (int i = 0; i < 3; ++i) {
    const int w = textWidth(entries[i]) + 2 * margin;
    if (i == 0) {
      pipe.fillRectangle(brass, x, t, w, barInner, 0, 150);
      firstWidth = w;
    }
    drawText(pipe, entries[i], x + margin, t + (barInner - bh(kFont)) / 2);
    if (i == 2) pipe.fillRectangle(dimming, x, t, w, barInner, 0, 140);
    x += w;
  }
  drawFrame(pipe, 0, 0, W, barH);
  (void)firstWidth;

  // Its first entry's pop-up below it: a text row, a sub-menu row with its
  // arrow, a separator, a state row on and one off, a dimmed row.
  const int popX = l, popY = barH;
  const char16_t* rows[] = {u"New game", u"Players", nullptr, u"Hints", u"Music", u"Submit"};
  const int gap = 2 * u;
  int textCol = 0;
  for (const char16_t* row : rows) {
    if (row) textCol = std::max(textCol, textWidth(row) + gap);
  }
  const int sideCol = bw(808) + gap + bw(810) + gap;
  const int rowHeight = std::max({rowH, bh(808), bh(810)});
  int popW = (textCol + sideCol + 2 + bw(801) - 1) / bw(801) * bw(801);
  int popH = (6 * rowHeight + bh(807) - 1) / bh(807) * bh(807);
  popW += l + r;
  popH += t + b;
  pipe.fillRectangle(walnut, popX + l, popY + t, popW - l - r, popH - t - b, 0, 256);
  pipe.fillRectangle(brass, popX + l, popY + t, popW - l - r, rowHeight, 0, 150);
  for (int i = 0; i < 6; ++i) {
    const int top = popY + t + i * rowHeight;
    if (!rows[i]) {
      pipe.drawBlob(uint16_t{812}, popX + l + (popW - l - r - bw(812)) / 2, top + (rowHeight - bh(812)) / 2, 0, 256);
      continue;
    }
    drawText(pipe, rows[i], popX + l + 1 + gap / 2, top + (rowHeight - bh(kFont)) / 2);
    const int sideX = popX + l + 1 + textCol;
    if (i == 1) pipe.drawBlob(uint16_t{809}, sideX + (sideCol - bw(809)) / 2, top + (rowHeight - bh(809)) / 2, 0, 256);
    if (i == 3 || i == 4) {
      const uint16_t state = i == 3 ? 810 : 811;
      pipe.drawBlob(state, sideX + (sideCol - bw(state)) / 2, top + (rowHeight - bh(state)) / 2, 0, 256);
    }
    if (i == 5) pipe.fillRectangle(dimming, popX + l, top, popW - l - r, rowHeight, 0, 140);
  }
  drawFrame(pipe, popX, popY, popW, popH);

  // A button bar at the bottom: three-part buttons at the ends, icons with
  // captions between, the middle one pressed under the highlight.
  const int bbH = bh(813);
  const int bbY = H - bbH;
  for (int px = 0; px + bw(813) <= W; px += bw(813)) pipe.drawBlob(uint16_t{813}, px, bbY, 0, 256);
  const int cell = W / 5;
  const char16_t* captions[] = {u"Menu", nullptr, nullptr, nullptr, u"Back"};
  for (int c = 0; c < 5; ++c) {
    const int cx = c * cell;
    if (captions[c]) {
      const int body = (textWidth(captions[c]) + bw(816) - 1) / bw(816) * bw(816);
      const int bwid = body + bw(815) + bw(817);
      const int bx = c == 0 ? cx + W * 125 / 10000 : cx + cell - W * 125 / 10000 - bwid;
      const int by = bbY + (bbH - bh(815)) / 2;
      pipe.drawBlob(uint16_t{815}, bx, by, 0, 256);
      for (int mx = bx + bw(815); mx < bx + bwid - bw(817); mx += bw(816)) pipe.drawBlob(uint16_t{816}, mx, by, 0, 256);
      pipe.drawBlob(uint16_t{817}, bx + bwid - bw(817), by, 0, 256);
      drawText(pipe, captions[c], bx + (bwid - textWidth(captions[c])) / 2, by + (bh(815) - bh(kFont)) / 2);
    } else {
      const uint16_t icon = static_cast<uint16_t>(821 + c);
      pipe.drawBlob(icon, cx + (cell - bw(icon)) / 2, bbY + (bbH - bh(icon)) / 2, 0, 256);
      if (c == 2) pipe.drawBlob(uint16_t{814}, cx + (cell - bw(814)) / 2, bbY + (bbH - bh(814)) / 2, 0, 256);
    }
  }
  // The remaining icons in a row above the bar, for review.
  for (int i = 0; i < 5; ++i) {
    const uint16_t icon = static_cast<uint16_t>(821 + i);
    pipe.drawBlob(icon, 6 * u + i * (bw(icon) + 4 * u), bbY - bh(icon) - 4 * u, 0, 256);
  }
  pipe.drawBlob(uint16_t{808}, 6 * u + 5 * (bw(821) + 4 * u), bbY - bh(808) - 8 * u, 0, 256);
  pipe.flush();
  EXPECT_LE(popY + popH, bbY) << "the gallery runs off the screen";

  const qmtools::RgbPicture picture = qmtools::pictureFromRgb565(target_.imageBits, W, H, target_.stride);
  const std::string name = "menus-bars-" + std::to_string(mode.code) + ".png";
  ASSERT_TRUE(qmtools::writePng(std::string(QM_TEST_SCRATCH) + "/" + name, picture));
  const std::string reference = std::string(QM_SOURCE_DIR) + "/tests/tools/reference/" + name;
  if (const char* update = std::getenv("QM_UPDATE_REFERENCES"); update && *update == '1') {
    ASSERT_TRUE(qmtools::writePng(reference, picture));
    GTEST_SKIP() << "wrote " << reference;
  }
  qmtools::RgbPicture expected;
  ASSERT_TRUE(qmtools::readPng(reference, &expected)) << "no reference picture " << reference
                                                      << " (QM_UPDATE_REFERENCES=1 writes it)";
  const qmtools::PictureDifference d = qmtools::comparePictures(picture, expected, 24);
  EXPECT_TRUE(d.sameSize);
  EXPECT_LT(d.differingShare, 0.002) << "the gallery of mode " << mode.code << " differs from " << reference
                                     << " (largest channel difference " << d.maxChannelDelta << ")";
}

const Mode kGalleryModes[] = {{67, 240, 240}, {74, 480, 640}};
INSTANTIATE_TEST_SUITE_P(Gallery, MenuBarGalleryTest, ::testing::ValuesIn(kGalleryModes),
                         [](const ::testing::TestParamInfo<Mode>& info) { return "Mode" + std::to_string(info.param.code); });

}  // namespace
