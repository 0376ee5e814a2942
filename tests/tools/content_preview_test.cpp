// Draws the built content of each screen mode as the game will show it (the
// background, the title, the mascot, the progress bar, the corner images, a
// panel with text in fonts 0 and 154 and tile letters, the close button)
// and compares the picture with its reference under tests/tools/reference.
//
// After a reviewed change of the art, write new references with
//   QM_UPDATE_REFERENCES=1 ctest --test-dir build/test -R ContentPreview
// (the tests then skip, saying which file they wrote) and look at every
// changed picture before committing it. Each run also
// leaves its pictures in the test scratch folder (preview-MODE.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/zv_blob_set.h"
#include "platform/zv_graphics.h"
#include "platform/zv_graphics_pipe.h"
#include "platform/zv_plane.h"
#include "platform/zv_resource_manager.h"
#include "tests/platform/built_content_fixture.h"

namespace {

using qmtest::blobHeight;
using qmtest::blobWidth;
using qmtest::drawText;
using qmtest::textWidth;

struct Mode {
  uint16_t code;
  int width, height;
  int closeMargin;  // layout index 126
};
const Mode kModes[] = {{67, 240, 240, 1}, {68, 240, 320, 1}, {69, 320, 240, 1}, {70, 320, 320, 2},
                       {74, 480, 640, 3}, {75, 640, 480, 3}, {90, 480, 800, 3}, {91, 800, 480, 3},
                       {92, 240, 400, 1}, {93, 400, 240, 1}};

void PrintTo(const Mode& m, std::ostream* os) { *os << "mode " << m.code; }

void drawCentred(ZVGraphicsPipe& pipe, uint16_t font, std::u16string_view text, int centreX, int y) {
  drawText(pipe, font, text, centreX - textWidth(font, text) / 2, y);
}

// The game's nine-slice panel: corners, repeated edges and the walnut fill.
void drawPanel(ZVGraphicsPipe& pipe, int x, int y, int width, int height) {
  const int w = blobWidth(405), h = blobHeight(405);
  for (int px = x + w; px < x + width - w; px += w) {
    pipe.drawBlob(uint16_t{401}, px, y, 0, 256);
    pipe.drawBlob(uint16_t{405}, px, y + height - h, 0, 256);
  }
  for (int py = y + h; py < y + height - h; py += h) {
    pipe.drawBlob(uint16_t{406}, x, py, 0, 256);
    pipe.drawBlob(uint16_t{407}, x + width - w, py, 0, 256);
  }
  pipe.drawBlob(uint16_t{400}, x, y, 0, 256);
  pipe.drawBlob(uint16_t{404}, x + width - w, y, 0, 256);
  pipe.drawBlob(uint16_t{402}, x, y + height - h, 0, 256);
  pipe.drawBlob(uint16_t{403}, x + width - w, y + height - h, 0, 256);
  const uint16_t walnut = (66 >> 3) << 11 | (32 >> 2) << 5 | (16 >> 3);
  pipe.fillRectangle(walnut, x + w, y + h, width - 2 * w, height - 2 * h, 0, 256);
}

using ContentPreviewTest = qmtest::BuiltContentTest<Mode>;

TEST_P(ContentPreviewTest, MatchesItsReferencePicture) {
  const Mode mode = GetParam();
  ASSERT_TRUE(content_.hasMode(mode.code)) << "no art database offers mode " << mode.code;
  ASSERT_EQ(ZVGetResourceManager()->setModeAndLanguage(mode.code, 1033), 0);
  ASSERT_EQ(ZVLoadPlane(2000), 0);
  for (uint16_t set : {0, 18, 1, 2, 3, 4, 5}) ASSERT_EQ(ZVLoadBlobSet(set, 0, false), 0) << "blob set " << set;
  const ZVPlane* background = ZVGetPlane(2000);
  ASSERT_NE(background, nullptr);
  ASSERT_EQ(background->width, mode.width);
  ASSERT_EQ(background->height, mode.height);

  ASSERT_EQ(ZVCreatePlane(&target_, mode.width, mode.height, false), 0);
  ASSERT_EQ(ZVDrawToPlane(&target_), 0);
  ZVGraphicsPipe pipe(16384);
  const int W = mode.width, H = mode.height;
  const bool wide = W > H;
  pipe.drawPlane(uint16_t{2000}, 0, 0, 0, 0, W, H, 0);

  // The title's two halves side by side, centred together.
  const int titleW = blobWidth(470) + blobWidth(471);
  const int titleY = H / 40 + mode.closeMargin;
  pipe.drawBlob(uint16_t{470}, (W - titleW) / 2, titleY, 0, 256);
  pipe.drawBlob(uint16_t{471}, (W - titleW) / 2 + blobWidth(470), titleY, 0, 256);
  int y = titleY + blobHeight(470);

  // The mascot, then the panel (beside each other on a wide screen).
  const int lineA = blobHeight(0), lineB = blobHeight(154), tile = blobHeight(77) + 4;
  const int panelH = blobHeight(405) * 2 + lineA + lineB + tile + 8;
  const std::u16string letters = u"QUILMTH";
  const int side = tile, gap = side / 8;
  const int tilesW = static_cast<int>(letters.size()) * (side + gap) - gap;
  // Wide enough for the row of tiles inside its edges.
  const int panelW = std::max(wide ? W / 2 - W / 16 : W - W / 8, tilesW + 2 * blobWidth(405) + 2 * gap);
  int panelX, panelY;
  if (wide) {
    pipe.drawBlob(uint16_t{472}, W / 4 - blobWidth(472) / 2 + W / 32, y + 2, 0, 256);
    panelX = std::min(W / 2, W - panelW - W / 24);
    panelY = y + 2;
  } else {
    pipe.drawBlob(uint16_t{472}, (W - blobWidth(472)) / 2, y, 0, 256);
    panelX = (W - panelW) / 2;
    panelY = y + blobHeight(472) + H / 60;
  }
  drawPanel(pipe, panelX, panelY, panelW, panelH);
  int ty = panelY + blobHeight(405);
  drawCentred(pipe, 0, u"Level 3", panelX + panelW / 2, ty);
  ty += lineA;
  const std::u16string score = u"MOTHS: 42 pts";
  const int scoreX = panelX + panelW / 2 - (textWidth(154, score) + blobWidth(667) + 3) / 2;
  drawText(pipe, 154, score, scoreX, ty);
  pipe.drawBlob(uint16_t{667}, scoreX + textWidth(154, score) + 3, ty + (lineB - blobHeight(667)) / 2, 0, 256);
  ty += lineB + 4;
  // Tile letters on parchment squares, Q with its small u.
  int tx = panelX + panelW / 2 - tilesW / 2;
  const uint16_t parchment = (243 >> 3) << 11 | (227 >> 2) << 5 | (192 >> 3);
  for (char16_t c : letters) {
    pipe.fillRectangle(parchment, tx, ty, side, side, 0, 256);
    const uint16_t glyph = static_cast<uint16_t>(77 + (c - u'A'));
    if (c == u'Q') {
      const int both = blobWidth(glyph) + blobWidth(148) - 1;
      pipe.drawBlob(glyph, tx + (side - both) / 2, ty + 2, 0, 256);
      pipe.drawBlob(uint16_t{148}, tx + (side - both) / 2 + blobWidth(glyph) - 1, ty + 2, 0, 256);
    } else {
      pipe.drawBlob(glyph, tx + (side - blobWidth(glyph)) / 2, ty + 2, 0, 256);
    }
    tx += side + gap;
  }

  // The progress bar at 60 %, the corner images, the close button.
  const int barX = (W - blobWidth(482)) / 2;
  const int barY = H - blobHeight(480) / 2 - blobHeight(482);
  pipe.drawBlob(uint16_t{482}, barX, barY, 0, 256);
  pipe.flush();
  ZVClipBlobsToRectangle(barX, barY, blobWidth(482) * 60 / 100, blobHeight(482));
  pipe.drawBlob(uint16_t{483}, barX, barY, 0, 256);
  pipe.flush();
  ZVClipBlobsToPlane();
  const int margin = W / 60;
  pipe.drawBlob(uint16_t{480}, margin, H - margin - blobHeight(480), 0, 256);
  pipe.drawBlob(uint16_t{481}, W - blobWidth(481) - margin, H - margin - blobHeight(481), 0, 256);
  pipe.drawBlob(uint16_t{372}, W - mode.closeMargin - blobWidth(372), mode.closeMargin, 0, 256);
  pipe.flush();

  const qmtools::RgbPicture picture = qmtools::pictureFromRgb565(target_.imageBits, W, H, target_.stride);
  qmtest::expectMatchesReference(picture, "preview-" + std::to_string(mode.code) + ".png",
                                 "tests/tools/reference/content-" + std::to_string(mode.code) + ".png",
                                 "the preview of mode " + std::to_string(mode.code));
}

INSTANTIATE_TEST_SUITE_P(EveryMode, ContentPreviewTest, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<Mode>& info) { return "Mode" + std::to_string(info.param.code); });

}  // namespace
