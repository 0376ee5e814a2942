// The widgets' art (blob set 19, blobs 700-749): every mode's database holds
// the whole set with parts that meet, and a gallery of every widget in every
// state at modes 67 and 74 is compared with its reference picture under
// tests/tools/reference (widgets-MODE.png).
//
// After a reviewed change of the art, write new references with
//   QM_UPDATE_REFERENCES=1 ctest --test-dir build/test -R WidgetArt
// and look at every changed picture before committing it. Each run also
// leaves its pictures in the test scratch folder (widgets-MODE.png).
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

class WidgetArtTest : public ::testing::TestWithParam<Mode> {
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
    ASSERT_EQ(ZVLoadBlobSet(19, 0, false), 0) << "blob set 19";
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

using WidgetArtEveryMode = WidgetArtTest;

// Every id is there, and the parts a widget draws side by side share its
// height (a seam or a step would show at once).
TEST_P(WidgetArtEveryMode, HoldsEveryPartAndThePartsMeet) {
  for (uint16_t id = 700; id <= 749; ++id) {
    EXPECT_GT(bw(id), 0) << "blob " << id;
    EXPECT_GT(bh(id), 0) << "blob " << id;
  }
  const struct {
    uint16_t first, last;
  } rows[] = {{700, 711}, {724, 732}, {739, 744}, {712, 723}, {736, 738}, {746, 749}};
  for (const auto& row : rows) {
    for (uint16_t id = row.first; id <= row.last; ++id) EXPECT_EQ(bh(id), bh(row.first)) << "blob " << id;
  }
  // The strip slides inside its frame; the thumb stands over its track.
  EXPECT_GT(bw(720), bw(721));
  EXPECT_EQ(bw(733), bw(734));
  EXPECT_GT(bh(735), bh(733));
  EXPECT_LT(bh(745), bh(739));  // the caret fits inside the field
}

INSTANTIATE_TEST_SUITE_P(Modes, WidgetArtEveryMode, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<Mode>& info) { return "Mode" + std::to_string(info.param.code); });

// A bar of three images: left, the middle repeated, right; answers its width.
int drawBar(ZVGraphicsPipe& pipe, uint16_t left, int middles, int x, int y) {
  pipe.drawBlob(left, x, y, 0, 256);
  int px = x + bw(left);
  for (int i = 0; i < middles; ++i, px += bw(static_cast<uint16_t>(left + 1))) {
    pipe.drawBlob(static_cast<uint16_t>(left + 1), px, y, 0, 256);
  }
  pipe.drawBlob(static_cast<uint16_t>(left + 2), px, y, 0, 256);
  return px + bw(static_cast<uint16_t>(left + 2)) - x;
}
void drawCentredIn(ZVGraphicsPipe& pipe, std::u16string_view text, int x, int y, int w, int h) {
  drawText(pipe, text, x + (w - textWidth(text)) / 2, y + (h - bh(kFont)) / 2);
}

using WidgetGalleryTest = WidgetArtTest;

TEST_P(WidgetGalleryTest, MatchesItsReferencePicture) {
  const Mode mode = GetParam();
  for (uint16_t set : {0, 18, 1, 2}) ASSERT_EQ(ZVLoadBlobSet(set, 0, false), 0) << "blob set " << set;
  ASSERT_EQ(ZVLoadPlane(2000), 0);
  ASSERT_EQ(ZVCreatePlane(&target_, mode.width, mode.height, false), 0);
  ASSERT_EQ(ZVDrawToPlane(&target_), 0);
  ZVGraphicsPipe pipe(16384);
  const int W = mode.width;
  const int u = W / 240;  // pixels per design unit at these two modes
  pipe.drawPlane(uint16_t{2000}, 0, 0, 0, 0, W, mode.height, 0);
  const int left = 6 * u, gap = 4 * u;
  int y = 6 * u;

  // Buttons: normal, pressed, focused, dimmed.
  int x = left;
  const char16_t* words[] = {u"Play", u"Play", u"Play", u"Play"};
  for (int s = 0; s < 4; ++s) {
    const uint16_t first = static_cast<uint16_t>(700 + 3 * s);
    const int w = drawBar(pipe, first, 3, x, y);
    drawCentredIn(pipe, words[s], x, y + (s == 1 ? u : 0), w, bh(first));
    x += w + gap;
  }
  y += bh(700) + gap;

  // Check boxes and radio buttons: off, on, focused off, focused on.
  x = left;
  for (uint16_t id = 712; id <= 719; ++id) {
    pipe.drawBlob(id, x, y, 0, 256);
    x += bw(id) + (id == 715 ? 3 * gap : gap);
  }
  y += bh(712) + gap;

  // The slide switch off and on, plain and focused.
  x = left;
  for (int focused = 0; focused < 2; ++focused) {
    const uint16_t frame = focused ? 722 : 720, strip = focused ? 723 : 721;
    for (int on = 0; on < 2; ++on) {
      pipe.drawBlob(frame, x, y, 0, 256);
      pipe.drawBlob(strip, x + (on ? bw(frame) - bw(strip) : 0), y, 0, 256);
      x += bw(frame) + gap;
    }
  }
  y += bh(720) + gap;

  // Spinners: normal, pressed (its up arrow), focused.
  x = left;
  for (int s = 0; s < 3; ++s) {
    const uint16_t first = static_cast<uint16_t>(724 + 3 * s);
    const int w = bw(first) + 2 * bw(static_cast<uint16_t>(first + 1)) + bw(static_cast<uint16_t>(first + 2));
    if (s == 1) {
      pipe.drawBlob(uint16_t{724}, x, y, 0, 256);
      pipe.drawBlob(uint16_t{725}, x + bw(724), y, 0, 256);
      pipe.drawBlob(uint16_t{725}, x + bw(724) + bw(725), y, 0, 256);
      pipe.drawBlob(uint16_t{729}, x + bw(724) + 2 * bw(725), y, 0, 256);
    } else {
      drawBar(pipe, first, 2, x, y);
    }
    drawCentredIn(pipe, s == 1 ? u"8" : u"7", x, y, w, bh(first));
    x += w + gap;
  }
  y += bh(724) + gap;

  // Sliders (thumb at 30 % and, focused, at 70 %) beside the keyboard keys.
  const int thumbOver = (bh(735) - bh(733)) / 2;
  for (int focused = 0; focused < 2; ++focused) {
    const uint16_t track = focused ? 734 : 733;
    pipe.drawBlob(track, left, y + thumbOver, 0, 256);
    const int travel = bw(track) - bw(735);
    pipe.drawBlob(uint16_t{735}, left + travel * (focused ? 70 : 30) / 100, y, 0, 256);
    if (focused == 0) {
      x = left + bw(track) + gap;
      const char16_t* keys[] = {u"Q", u"W", u"E"};
      for (int k = 0; k < 3; ++k) {
        const uint16_t id = static_cast<uint16_t>(736 + k);
        pipe.drawBlob(id, x, y, 0, 256);
        drawCentredIn(pipe, keys[k], x, y + (k == 2 ? u : 0), bw(id), bh(id));
        x += bw(id);
      }
    }
    y += std::max(bh(735), bh(736)) + gap;
  }

  // Text entries: plain with its text, focused with the caret after it.
  x = left;
  for (int focused = 0; focused < 2; ++focused) {
    const uint16_t first = focused ? 742 : 739;
    const int w = drawBar(pipe, first, 9, x, y);
    const std::u16string text = focused ? u"Quill" : u"moth";
    const int tx = x + bw(first) + u, ty = y + (bh(first) - bh(kFont)) / 2;
    drawText(pipe, text, tx, ty);
    if (focused) pipe.drawBlob(uint16_t{745}, tx + textWidth(text) + u, y + (bh(first) - bh(745)) / 2, 0, 256);
    x += w + gap;
  }
  y += bh(739) + gap;

  // A list: ink frame, walnut rows, the chosen row in brass, and its scroll
  // bar (arrows, walnut track, brass thumb), the colours the list records use.
  const int rowH = bh(kFont) + 2 * u, rows = 3;
  const int listW = 120 * u, listH = rows * rowH + 2 * u;
  pipe.fillRectangle(rgb565(0x2b, 0x16, 0x08), left, y, listW, listH, 0, 256);
  pipe.fillRectangle(rgb565(0x42, 0x20, 0x10), left + u, y + u, listW - 2 * u, listH - 2 * u, 0, 256);
  const char16_t* names[] = {u"Lamp", u"Quill", u"Inkwell"};
  const int barX = left + listW - u - bw(746);
  for (int r = 0; r < rows; ++r) {
    if (r == 1) pipe.fillRectangle(rgb565(0xe0, 0xa6, 0x40), left + u, y + u + r * rowH, barX - left - u, rowH, 0, 160);
    drawText(pipe, names[r], left + 3 * u, y + 2 * u + r * rowH);
  }
  pipe.fillRectangle(rgb565(0x5a, 0x2d, 0x14), barX, y + u, bw(746), listH - 2 * u, 0, 256);
  pipe.drawBlob(uint16_t{746}, barX, y + u, 0, 256);
  pipe.drawBlob(uint16_t{749}, barX, y + listH - u - bh(749), 0, 256);
  pipe.fillRectangle(rgb565(0xe0, 0xa6, 0x40), barX + u, y + u + bh(746) + u, bw(746) - 2 * u, 4 * u, 0, 256);
  // The pressed arrows beside the list.
  pipe.drawBlob(uint16_t{747}, left + listW + gap, y, 0, 256);
  pipe.drawBlob(uint16_t{748}, left + listW + gap + bw(747) + gap, y, 0, 256);
  pipe.flush();
  y += listH;
  EXPECT_LE(y, mode.height) << "the gallery runs off the screen";

  const qmtools::RgbPicture picture = qmtools::pictureFromRgb565(target_.imageBits, W, mode.height, target_.stride);
  const std::string name = "widgets-" + std::to_string(mode.code) + ".png";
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
INSTANTIATE_TEST_SUITE_P(Gallery, WidgetGalleryTest, ::testing::ValuesIn(kGalleryModes),
                         [](const ::testing::TestParamInfo<Mode>& info) { return "Mode" + std::to_string(info.param.code); });

}  // namespace
