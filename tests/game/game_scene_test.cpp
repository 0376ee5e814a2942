// Draws the letter tiles of every kind and state, the mascot, the marquee,
// the battery and the clock with the built content of a screen mode, through
// the objects' own drawing, and compares the picture with its reference
// under tests/game/reference.
//
// After a reviewed change of the art or the drawing, write new references
// with
//   QM_UPDATE_REFERENCES=1 ctest --test-dir build/test -R GameScene
// and look at every changed picture before committing it. Each run leaves
// its pictures in the test scratch folder (scene-MODE.png).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/app_moth.h"
#include "game/app_object_battery.h"
#include "game/app_object_clock.h"
#include "game/app_sprite_host.h"
#include "game/app_tile.h"
#include "platform/zv_blob.h"
#include "platform/zv_blob_set.h"
#include "platform/zv_graphics.h"
#include "platform/zv_graphics_pipe.h"
#include "platform/zv_plane.h"
#include "platform/zv_resource.h"
#include "platform/zv_resource_manager.h"
#include "tests/platform/built_content_fixture.h"
#include "widgets/zvf_gadget_marquee.h"

namespace {

using qmtest::blobHeight;
using qmtest::blobWidth;
using qmtest::textWidth;

struct Mode {
  uint16_t code;
  int width, height;
  int scale;  // design units to pixels, x 1 or x 2
};
const Mode kModes[] = {{67, 240, 240, 1}, {74, 480, 640, 2}};

int alpha256(int alpha) { return alpha >= 255 ? 256 : alpha; }

void drawText(ZVGraphicsPipe& pipe, uint16_t font, const char16_t* text, int x, int y, int alpha) {
  qmtest::drawText(pipe, font, text, x, y, alpha256(alpha));
}

// The objects draw straight into the pipe; everything is dirty.
class PipeHost : public CAppSpriteHost {
 public:
  explicit PipeHost(ZVGraphicsPipe* pipe) : m_pipe(pipe) {}
  std::map<int, int16_t> layouts;
  int32_t frameTicks() override { return 1; }
  int16_t layout(int index) override { return layouts.count(index) ? layouts[index] : 0; }
  void resetIdleFrames() override {}
  int blobWidth(uint16_t id) override { return qmtest::blobWidth(id); }
  int blobHeight(uint16_t id) override { return qmtest::blobHeight(id); }
  void invalidate(int, int, int, int) override {}
  bool isDirty(int, int, int, int) override { return true; }
  void drawBlob(uint16_t id, int x, int y, uint16_t flags, int alpha) override {
    m_pipe->drawBlob(id, x, y, flags, alpha256(alpha));
  }
  void fillRect(int x, int y, int w, int h, uint16_t flags, int alpha, uint16_t colour) override {
    m_pipe->fillRectangle(colour, x, y, w, h, flags, alpha256(alpha));
  }
  void drawFrame(int x, int y, int w, int h, int t, int alpha, uint16_t colour) override {
    fillRect(x, y, w, t, 0, alpha, colour);
    fillRect(x, y + h - t, w, t, 0, alpha, colour);
    fillRect(x, y + t, t, h - 2 * t, 0, alpha, colour);
    fillRect(x + w - t, y + t, t, h - 2 * t, 0, alpha, colour);
  }
  void pushClip(int x, int y, int w, int h) override {
    m_pipe->flush();
    ZVClipBlobsToRectangle(x, y, w, h);
  }
  void popClip() override {
    m_pipe->flush();
    ZVClipBlobsToPlane();
  }
  int textWidth(const char16_t* text, uint16_t font, int) override { return qmtest::textWidth(font, text); }
  int fontHeight(uint16_t font) override { return qmtest::blobHeight(font); }
  void drawText(const char16_t* text, int x, int y, int width, int align, uint16_t font, int alpha) override {
    const int w = qmtest::textWidth(font, text);
    ::drawText(*m_pipe, font, text, align == 1 ? x + (width - w) / 2 : x, y, alpha);
  }
  void playSample(uint16_t, uint16_t) override {}
  uint32_t random(uint32_t) override { return 0; }
  int batteryPercent() override { return 60; }
  void currentTime(char16_t* buffer, int size) override {
    const std::u16string t = u"10:42 pm";
    const int n = std::min<int>(size - 1, static_cast<int>(t.size()));
    t.copy(buffer, static_cast<size_t>(n));
    buffer[n] = 0;
  }

 private:
  ZVGraphicsPipe* m_pipe;
};

// The marquee with the same text drawing.
class SceneMarquee : public CZVFGadgetMarquee {
 public:
  SceneMarquee(ZVGraphicsPipe* pipe, int firstLine, int secondLine)
      : m_pipe(pipe), m_first(firstLine), m_second(secondLine) {}

 protected:
  int32_t frameTicks() override { return 1; }
  int measureText(const char16_t* text, uint16_t font) override { return qmtest::textWidth(font, text); }
  int fontHeight(uint16_t font) override { return qmtest::blobHeight(font); }
  int layoutValue(int index) override {
    return index == kLayoutFirstLineY ? m_first : index == kLayoutSecondLineY ? m_second : 0;
  }
  void drawLine(const char16_t* text, int x, int y, int width, int align, uint16_t font, int alpha) override {
    const int w = qmtest::textWidth(font, text);
    ::drawText(*m_pipe, font, text, align == 1 ? x + (width - w) / 2 : x, y, alpha);
  }
  void beginClip(const ZVFRect& r) override {
    m_pipe->flush();
    ZVClipBlobsToRectangle(r.x, r.y, r.width, r.height);
  }
  void endClip() override {
    m_pipe->flush();
    ZVClipBlobsToPlane();
  }
  void keepDrawing() override {}

 private:
  ZVGraphicsPipe* m_pipe;
  int m_first, m_second;
};

using GameSceneTest = qmtest::BuiltContentTest<Mode>;

TEST_P(GameSceneTest, MatchesItsReferencePicture) {
  const Mode mode = GetParam();
  ASSERT_TRUE(content_.hasMode(mode.code));
  ASSERT_EQ(ZVGetResourceManager()->setModeAndLanguage(mode.code, 1033), 0);
  ASSERT_EQ(ZVLoadPlane(2000), 0);
  for (uint16_t set : {0, 18, 1, 3, 7, 8, 9}) ASSERT_EQ(ZVLoadBlobSet(set, 0, false), 0) << "blob set " << set;
  ASSERT_EQ(ZVCreatePlane(&target_, mode.width, mode.height, false), 0);
  ASSERT_EQ(ZVDrawToPlane(&target_), 0);
  ZVGraphicsPipe pipe(16384);
  const int W = mode.width, H = mode.height, u = mode.scale;
  pipe.drawPlane(uint16_t{2000}, 0, 0, 0, 0, W, H, 0);

  PipeHost host(&pipe);
  const int side = blobWidth(CAppTile::kImageTile);
  ASSERT_GT(side, 0);
  const int gap = u * 4;
  host.layouts[CAppTile::kLayoutQOverlap] = static_cast<int16_t>(2 * u);
  host.layouts[CAppTile::kLayoutLetterY] = static_cast<int16_t>((side - blobHeight(77)) / 2);

  // Three rows of four: the kinds, then the states.
  struct Shown {
    uint32_t kind;
    char16_t letter;
    int setup;  // 0 rest, 1 marked, 2 selected with a marker and the cursor, 3 flying, 4 changing, 5 fire frame 3
  };
  const Shown shown[] = {
      {CAppTile::kPlain, u'A', 0},  {CAppTile::kBonus1, u'E', 0}, {CAppTile::kBonus2, u'Q', 0},
      {CAppTile::kBonus3, u'S', 0}, {CAppTile::kBonus4, u'Z', 0}, {CAppTile::kFire, u'R', 0},
      {CAppTile::kFire, u'K', 5},   {CAppTile::kBurnt, u'T', 0},  {CAppTile::kPlain, u'M', 1},
      {CAppTile::kPlain, u'O', 2},  {CAppTile::kBonus1, u'W', 3}, {CAppTile::kPlain, u'H', 4},
  };
  const int gridW = 4 * side + 3 * gap;
  const int left = (W - gridW) / 2;
  const int top = 12 * u;
  std::vector<std::unique_ptr<CAppTile>> tiles;
  for (int i = 0; i < 12; ++i) {
    auto t = std::make_unique<CAppTile>();
    t->setHost(&host);
    ASSERT_EQ(t->init(shown[i].kind, left + (i % 4) * (side + gap), top + (i / 4) * (side + gap), 0, 1,
                      shown[i].letter, false), 0);
    t->settle();
    switch (shown[i].setup) {
      case 1: t->mark(); break;
      case 2:
        t->setSelected(true);
        t->showMarker(1);
        t->setCursor(true);
        break;
      case 3:
        host.layouts[CAppTile::kLayoutMothX] = static_cast<int16_t>(t->x() + 40);
        host.layouts[CAppTile::kLayoutMothY] = static_cast<int16_t>(t->y());
        t->flyAway();
        break;
      case 4:
        t->changeLetter(u'H', 0);
        for (int f = 0; f < 16; ++f) t->update();  // into the middle of the turn
        break;
      case 5:
        for (int f = 0; f < 27; ++f) t->update();  // the third flame frame
        break;
      default: break;
    }
    tiles.push_back(std::move(t));
  }
  for (auto& t : tiles) t->draw(200);
  for (auto& t : tiles) t->drawMarker();

  // The game screen's own pieces: the level gauge of level 3 filled to 60 %
  // at the left, the burn bar under the board, and the flourishes around a
  // bonus word.
  const int gaugeH = blobHeight(505 + 3);
  pipe.flush();
  ZVClipBlobsToRectangle(4 * u, top, blobWidth(505 + 3), gaugeH);
  pipe.drawBlob(uint16_t{505 + 3}, 4 * u, top + gaugeH * 40 / 100, 0, 256);
  pipe.flush();
  ZVClipBlobsToPlane();
  const int burnY = top + 3 * (side + gap) + 2 * u;
  const int piece = blobWidth(606);
  for (int k = 0; k < 4; ++k) pipe.drawBlob(static_cast<uint16_t>(606 + k), (W - 4 * piece) / 2 + k * piece, burnY, 0, 256);
  const std::u16string bonus = u"MOTH";
  const int bonusY = burnY + blobHeight(606) + 10 * u;
  const int bonusW = textWidth(154, bonus.c_str());
  drawText(pipe, 154, bonus.c_str(), (W - bonusW) / 2, bonusY, 255);
  pipe.drawBlob(uint16_t{603}, (W - blobWidth(603)) / 2, bonusY - blobHeight(603), 0, 256);
  pipe.drawBlob(uint16_t{604}, (W - bonusW) / 2 - blobWidth(604) - 2 * u, bonusY, 0, 256);
  pipe.drawBlob(uint16_t{605}, (W + bonusW) / 2 + 2 * u, bonusY, 0, 256);

  // The mascot at home, bottom left, above the marquee; then a worried one.
  const int marqueeH = blobHeight(154) * 2 + 2 * u;
  const int mothW = blobWidth(CAppMoth::kImageBody), mothH = blobHeight(CAppMoth::kImageBody);
  host.layouts[63] = static_cast<int16_t>(4 * u);
  host.layouts[62] = static_cast<int16_t>(H - marqueeH - mothH - 4 * u);
  CAppMoth moth;
  moth.setHost(&host);
  ASSERT_EQ(moth.init(-mothW), 0);
  moth.jumpHome();
  moth.draw();
  host.layouts[63] = static_cast<int16_t>(4 * u + mothW + 4 * u);
  CAppMoth worried;
  worried.setHost(&host);
  ASSERT_EQ(worried.init(0), 0);
  worried.jumpHome();
  worried.worry();
  worried.draw();
  host.layouts[63] = static_cast<int16_t>(4 * u + 2 * (mothW + 4 * u));
  CAppMoth happy;
  happy.setHost(&host);
  ASSERT_EQ(happy.init(0), 0);
  happy.jumpHome();
  happy.playRow(21);  // a tier-3 tile given: the proud face first
  happy.draw();

  // The battery and the clock in the top corners.
  CAppObjectBattery battery;
  battery.setHost(&host);
  battery.place(2 * u, 2 * u);
  battery.draw();
  CAppObjectClock clock;
  clock.setHost(&host);
  clock.place(W - blobWidth(CAppObjectClock::kImageBackground) - 2 * u, 2 * u);
  clock.draw();
  pipe.flush();

  // The marquee along the bottom: a word and its score on two lines.
  SceneMarquee marquee(&pipe, 0, blobHeight(154) + u);
  marquee.setSize(static_cast<int16_t>(W - 8 * u), static_cast<int16_t>(marqueeH));
  marquee.addCommand(ZVFMarqueeCommand::kSetFont, 154);
  auto text = std::make_unique<char16_t[]>(32);
  const std::u16string word = u"QUILLMOTH:240 pts";
  std::copy(word.begin(), word.end(), text.get());
  text[word.size()] = 0;
  marquee.addTextCommand(std::move(text));
  marquee.addCommand(ZVFMarqueeCommand::kFade, 0, 255);
  marquee.update();
  marquee.draw(ZVFRect{static_cast<int16_t>(4 * u), static_cast<int16_t>(H - marqueeH - 2 * u),
                       static_cast<int16_t>(W - 8 * u), static_cast<int16_t>(marqueeH)},
               255);
  pipe.flush();

  const qmtools::RgbPicture picture = qmtools::pictureFromRgb565(target_.imageBits, W, H, target_.stride);
  const std::string name = "scene-" + std::to_string(mode.code) + ".png";
  qmtest::expectMatchesReference(picture, name, "tests/game/reference/" + name,
                                 "the scene of mode " + std::to_string(mode.code));
}

// The level banner's text: the level number goes in for "#a", and a ":"
// would split it into the marquee's two lines.
TEST_P(GameSceneTest, LevelStringHasItsTokenAndNoColon) {
  ASSERT_EQ(ZVGetResourceManager()->setModeAndLanguage(GetParam().code, 1033), 0);
  std::unique_ptr<ZVResource> level = ZVGetResourceManager()->findString(2251);
  ASSERT_NE(level, nullptr);
  const std::u16string text = level->getText();
  EXPECT_NE(text.find(u"#a"), std::u16string::npos) << "string 2251";
  EXPECT_EQ(text.find(u':'), std::u16string::npos) << "string 2251";
}

INSTANTIATE_TEST_SUITE_P(TwoModes, GameSceneTest, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<Mode>& info) { return "Mode" + std::to_string(info.param.code); });

}  // namespace
