// The game screen's own frame and drawing over the test host: the level
// gauge, the score on display, the glow, the bonus box's wobble, the
// mascot's reactions, the floating texts, the pause panel's events, the
// scramble by pen and its letter changes, and the drawing order.
#include <gtest/gtest.h>

#include <vector>

#include "framework/zvf_gadget_host.h"
#include "game/app_floating_score.h"
#include "game/app_moth.h"
#include "tests/game/game_form_double.h"

namespace {

using gametest::Board;

constexpr int kGaugeLength = 140;
constexpr int kGaugeThickness = 12;

// A board on a portrait or landscape screen with the gauge images' sizes.
struct ScreenBoard : Board {
  explicit ScreenBoard(bool wide = false) {
    host.layouts[136] = wide ? 240 : 320;  // screen height
    host.layouts[137] = wide ? 320 : 240;  // screen width
    host.layouts[67] = 20;                 // gauge y
    host.layouts[68] = 4;                  // gauge x
    for (int i = 0; i < 12; ++i) {
      host.sizes[505 + i] = {kGaugeThickness, kGaugeLength};
      host.sizes[517 + i] = {kGaugeLength, kGaugeThickness};
    }
    host.randoms.assign(100000, 7);
  }
};

TEST(GameScreen, TheGaugeMovesAtItsSpeedTowardsTheProgressAndArrives) {
  // Logical units are pixels x 128 on the test host.
  struct Case {
    const char* name;
    bool wide;
    uint32_t score;  // level 1: 3000 points complete it
    int32_t dt;
    int32_t step;   // logical units a frame
    int32_t target;
  } cases[] = {
      {"upright, half", false, 1500, 2, 24, (kGaugeLength - 70 + 20) * 128},
      {"upright, past the end", false, 3300, 2, 48, 20 * 128},
      {"lying, half", true, 1500, 3, 36, (70 - kGaugeLength + 4) * 128},
      {"lying, past the end", true, 3300, 3, 108, 4 * 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenBoard b(c.wide);
    b.form.setGaugePos(b.form.emptyGaugePosition());
    const int32_t empty = c.wide ? (4 - kGaugeLength) * 128 : (kGaugeLength + 20) * 128;
    EXPECT_EQ(b.form.emptyGaugePosition(), empty);
    b.form.setProgressForScore(c.score);
    EXPECT_EQ(b.form.gaugeTarget(), c.target);
    b.form.animateGauge(c.dt);
    EXPECT_EQ(b.form.gaugePos() - empty, c.wide ? c.step : -c.step);
    EXPECT_FALSE(b.form.gaugeArrived());
    int frames = 1;
    while (!b.form.gaugeArrived() && frames < 10000) {
      b.form.animateGauge(c.dt);
      ++frames;
    }
    EXPECT_EQ(b.form.gaugePos(), c.target);
    EXPECT_EQ(frames, (std::abs(c.target - empty) + c.step - 1) / c.step);
  }
}

TEST(GameScreen, TheGaugeIsDrawnAgainOnlyWhenWhatItShowsChanges) {
  for (bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "lying" : "upright");
    ScreenBoard b(wide);
    b.form.setGaugePos(b.form.emptyGaugePosition());
    b.form.setProgressForScore(1500);
    const auto gaugeMarks = [&b] {
      int n = 0;
      for (const auto& d : b.host.invalidated) n += d.x == 4 && d.y == 20;
      return n;
    };
    int expected = 0;
    int32_t shown = INT32_MIN;
    for (int frame = 0; frame < 400; ++frame) {
      b.form.animateGauge(2);
      // Logical units are pixels x 128 on the test host.
      const int32_t at = b.form.gaugePos() / 128;
      if (at != shown) ++expected;
      shown = at;
      ASSERT_EQ(gaugeMarks(), expected) << "frame " << frame;
    }
    EXPECT_TRUE(b.form.gaugeArrived());
    // Moving a pixel takes several frames; standing still takes none.
    EXPECT_GT(expected, 1);
    EXPECT_LT(expected, 100);
    // The next level's image is drawn at once.
    b.form.setLevel(2);
    b.form.animateGauge(2);
    EXPECT_EQ(gaugeMarks(), expected + 1);
  }
}

TEST(GameScreen, ALevelEndsOnlyOnceTheGaugeHasArrivedAndTheScoreShowsWhole) {
  ScreenBoard b;
  b.form.setGaugePos(b.form.emptyGaugePosition());
  b.form.setProgressForScore(3000);
  // 140 pixels of gauge at 12 x 20 logical units a frame: 75 frames.
  int frames = 0;
  while (b.form.level() == 1 && frames < 1000) {
    b.form.stepGame(20);
    ++frames;
    if (b.form.level() == 1) {
      EXPECT_LE(b.form.shownScore(), b.form.score());
      EXPECT_EQ(b.form.shownScore() % 10, 0u);
    }
  }
  EXPECT_EQ(frames, 75);
  EXPECT_EQ(b.form.level(), 2);
  EXPECT_EQ(b.form.shownScore(), 3000u);
}

TEST(GameScreen, TheShownScoreCountsUpByTenAFrameAndStopsAtTheScore) {
  Board b;
  b.form.setScore(25);
  std::vector<uint32_t> shown;
  for (int i = 0; i < 4; ++i) {
    b.form.updateScoreDisplay();
    shown.push_back(b.form.shownScore());
  }
  EXPECT_EQ(shown, (std::vector<uint32_t>{10, 20, 25, 25}));
}

TEST(GameScreen, TheGlowPulsesBetweenTenAndTwoHundredAndTen) {
  Board b;
  struct Step {
    int32_t dt;
    int16_t glow;
  } steps[] = {{20, 60}, {20, 120}, {20, 180}, {20, 210}, {20, 150}, {20, 90}, {20, 30}, {20, 10}, {1, 13}};
  for (const Step& s : steps) {
    b.form.advanceGlow(s.dt);
    EXPECT_EQ(b.form.glow(), s.glow);
  }
}

TEST(GameScreen, ANewBonusWordWobblesItsBoxForTwoSecondsAndInvalidatesTheDecorations) {
  Board b;
  b.host.layouts[49] = 50;  // bonus box x
  b.host.layouts[48] = 40;  // y
  b.host.layouts[47] = 100;
  b.host.layouts[135] = 16;
  b.host.sizes[603] = {16, 16};
  b.host.sizes[604] = {16, 16};
  b.host.sizes[605] = {16, 16};
  b.form.bonusDraws = {u"OWL"};
  b.form.chooseBonusWord();
  ASSERT_TRUE(b.form.bonusWobbling());
  std::vector<int> offsets;
  for (int i = 0; i < 14; ++i) {
    b.form.advanceWobble(1);
    offsets.push_back(b.form.bonusWobbleOffset());
  }
  EXPECT_EQ(offsets, (std::vector<int>{-1, -2, -3, -4, -5, -5, -4, -3, -2, -1, 0, 1, 2, 3}));
  b.host.invalidated.clear();
  b.form.advanceWobble(1);
  ASSERT_FALSE(b.host.invalidated.empty());
  const gametest::Draw& area = b.host.invalidated.back();
  EXPECT_EQ(area.x, 50 - 16 - 5);
  EXPECT_EQ(area.y, 40 - 16 - 5);
  EXPECT_EQ(area.w, 100 + 2 * (16 + 5));
  EXPECT_EQ(area.h, 16 + 16 + 2 * 5);
  b.form.advanceWobble(200);
  EXPECT_FALSE(b.form.bonusWobbling());
  EXPECT_EQ(b.form.bonusWobbleOffset(), 0);
}

TEST(GameScreen, TheMascotReactsToWordsFireSpecialTilesAndTheScramble) {
  Board b(u"CATDOGEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE");
  b.host.randoms.assign(100000, 7);
  b.form.realSubmit = true;
  b.form.anyWord = true;
  b.form.makeMoth();
  CAppMoth* moth = b.form.moth();
  // Fire at the bottom of column 0: the sink worries it.
  b.form.tile(0)->makeFire();
  b.form.sinkFireTiles();
  EXPECT_TRUE(moth->isWorried());
  EXPECT_EQ(moth->animation().row(), static_cast<uint32_t>(CAppMoth::kRowWorried));
  // A word that uses the fire tile: it receives the word and calms down.
  b.pen(kZVFPenDown, 0);
  b.pen(kZVFPenMove, 1);
  b.pen(kZVFPenMove, 2);
  b.pen(kZVFPenUp, 2);
  EXPECT_EQ(moth->animation().row(), static_cast<uint32_t>(CAppMoth::kRowReceive));
  EXPECT_FALSE(moth->isWorried());
  // A special tile of tier 3 after a nine-letter word.
  b.rebuild();
  b.form.submittedLength(9, 3);
  b.form.giveSpecialTile();
  EXPECT_EQ(moth->animation().row(), 21u);
  b.form.scramble();
  EXPECT_EQ(moth->animation().row(), 18u);
}

TEST(GameScreen, TheCountdownShowsItsNumbersAsFloatingTexts) {
  Board b;
  b.host.layouts[65] = 10;
  b.host.layouts[136] = 320;
  b.host.layouts[137] = 240;
  b.form.setMode(1);
  b.rebuild();
  b.form.tile(0)->makeFire();
  b.form.sinkFireTiles();
  ASSERT_TRUE(b.form.countdownOn());
  ASSERT_NE(b.form.floatingScore(), nullptr);
  EXPECT_EQ(std::u16string(b.form.floatingScore()->text()), u"10");
  EXPECT_EQ(b.form.floatingScore()->x(), 10);
  EXPECT_EQ(b.form.floatingScore()->y(), 160);
  // Just under 100 ticks later the nine.
  for (int i = 0; i < 6; ++i) b.form.stepGame(20);
  ASSERT_NE(b.form.floatingScore(), nullptr);
  EXPECT_EQ(std::u16string(b.form.floatingScore()->text()), u"9");
}

TEST(GameScreen, AFoundBonusWordShowsItsRewardBetweenItsTiles) {
  Board b(u"OWLEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE");
  b.host.layouts[137] = 1000;
  b.host.randoms.assign(100000, 7);
  b.form.realSubmit = true;
  b.form.anyWord = true;
  b.form.bonusDraws = {u"OWL", u"CAT"};
  b.form.chooseBonusWord();
  // O, W, L stand at 0, 1, 2 up column 0; 2 is the most recent.
  const int y = b.form.tile(2)->y();
  b.pen(kZVFPenDown, 0);
  b.pen(kZVFPenMove, 1);
  b.pen(kZVFPenMove, 2);
  b.pen(kZVFPenUp, 2);
  ASSERT_NE(b.form.floatingScore(), nullptr);
  EXPECT_EQ(std::u16string(b.form.floatingScore()->text()), u"Bonus +1000");
  EXPECT_EQ(b.form.floatingScore()->x(), gametest::kBoardX);
  EXPECT_EQ(b.form.floatingScore()->y(), y);
}

TEST(GameScreen, ThePausePanelComesWithALostFocusAndARestoreAndGoesWithResume) {
  Board b;
  ZVFFormEvent paused;
  paused.kind = kZVFFormPaused;
  // A form opened on top pauses this one first: no panel.
  EXPECT_EQ(b.form.onFormEvent(&paused), kZVFHandled);
  EXPECT_FALSE(b.form.paused());
  // Active, the program loses the focus: the panel.
  b.form.resume();
  EXPECT_EQ(b.form.onFormEvent(&paused), kZVFHandled);
  EXPECT_TRUE(b.form.paused());
  ZVFControlEvent resume;
  resume.gadgetId = CAppGameForm::kGadgetResume;
  resume.kind = kZVFControlButton;
  EXPECT_EQ(b.form.onControl(&resume), kZVFHandled);
  EXPECT_FALSE(b.form.paused());
  resume.gadgetId = 7;
  EXPECT_EQ(b.form.onControl(&resume), kZVFNotHandled);
  ZVFFormEvent restored;
  restored.kind = kZVFFormAfterRestore;
  b.form.onFormEvent(&restored);
  EXPECT_TRUE(b.form.paused());
}

TEST(GameScreen, APenReleaseOnTheMascotScramblesAStillBoard) {
  Board b;
  b.host.randoms.assign(100000, 7);
  b.form.makeMoth();
  ZVFPenEvent e;
  e.x = 5;
  e.y = 5;
  for (uint32_t phase : {kZVFPenDown, kZVFPenUp}) {
    e.phase = phase;
    b.form.onPenInForm(&e);
  }
  EXPECT_EQ(b.form.scrambles(), 1);
  // The letters now change: a second tap while they do is no scramble.
  ASSERT_TRUE(b.form.isBoardBusy());
  for (uint32_t phase : {kZVFPenDown, kZVFPenUp}) {
    e.phase = phase;
    b.form.onPenInForm(&e);
  }
  EXPECT_EQ(b.form.scrambles(), 1);
}

TEST(GameScreen, AScrambleDrawsNewLettersAndABurnMarkLosesAStep) {
  // The scramble deals A B C ... column by column, bottom to top.
  Board b(std::u16string(52, u'E') + u"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ");
  b.host.randoms.assign(100000, 7);
  for (int i = 0; i < 52; ++i) ASSERT_EQ(b.form.tile(i)->letter(), u'E');
  CAppTile* marked = b.form.tile(3);
  marked->setKind(CAppTile::kBonus2);
  marked->settle();
  marked->mark();
  ASSERT_EQ(marked->counter(), 2);
  b.form.tile(10)->makeFire();
  ASSERT_TRUE(b.form.scramble());
  EXPECT_EQ(marked->counter(), 1);
  EXPECT_EQ(marked->state(), static_cast<uint32_t>(CAppTile::kChangeScheduled));
  for (int f = 0; f < 500 && b.form.isBoardBusy(); ++f) b.form.stepGame(20);
  ASSERT_FALSE(b.form.isBoardBusy());
  // Column picks of 7 % 7 = 0 light the top of column 0 (index 6).
  EXPECT_EQ(b.form.tile(6)->kind(), static_cast<uint32_t>(CAppTile::kFire));
  EXPECT_EQ(b.form.tile(0)->letter(), u'A');
  EXPECT_EQ(b.form.tile(5)->letter(), u'F');
  EXPECT_EQ(b.form.tile(7)->letter(), u'H');
  EXPECT_EQ(b.form.tile(10)->letter(), u'E');  // the fire tile keeps its letter
  EXPECT_EQ(b.form.tile(11)->letter(), u'L');
  EXPECT_EQ(marked->kind(), static_cast<uint32_t>(CAppTile::kPlain));
  // Still marked after its change; the scramble's turn took one more step.
  EXPECT_EQ(marked->state(), static_cast<uint32_t>(CAppTile::kMarked));
  EXPECT_EQ(marked->counter(), 0);
}

TEST(GameScreen, TheOverlayDrawsTheBoardClippedFirstAndTheBurnBarCentred) {
  ScreenBoard b;
  b.host.layouts[53] = 8;    // board clip x
  b.host.layouts[52] = 100;  // y
  b.host.layouts[51] = 200;  // width
  b.host.layouts[50] = 210;  // height
  b.host.layouts[78] = 100;  // score box x
  b.host.layouts[76] = 120;  // width
  b.host.layouts[23] = 60;   // burn piece width
  b.host.layouts[24] = 150;  // burn bar y
  b.host.layouts[22] = 8;
  b.form.setScore(40);
  b.form.updateScoreDisplay();
  b.form.drawOverlay();
  const std::vector<gametest::Draw>& d = b.host.draws;
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].what, "clip");
  EXPECT_EQ(d[0].x, 8);
  EXPECT_EQ(d[0].y, 100);
  EXPECT_EQ(d[0].w, 200);
  EXPECT_EQ(d[0].h, 210);
  size_t unclip = 0;
  while (unclip < d.size() && d[unclip].what != "unclip") ++unclip;
  ASSERT_LT(unclip, d.size());
  int tiles = 0;
  for (size_t i = 1; i < unclip; ++i) tiles += d[i].what == "blob" && d[i].id == CAppTile::kImageTile;
  EXPECT_EQ(tiles, CAppGameForm::kTileCount);
  bool score = false;
  for (const gametest::Draw& x : d) {
    if (x.what == "text" && x.text == u"10") {
      score = true;
      EXPECT_EQ(x.x, 100);
      EXPECT_EQ(x.w, 120);
      EXPECT_EQ(x.flags, 2);  // right-aligned
    }
  }
  EXPECT_TRUE(score);

  // The burn bar: 4 pieces of 60, a strip of progress x 240 / 100 centred on
  // the 240-pixel screen; bright pieces while progress % 20 > 10.
  struct Case {
    uint8_t progress;
    int width;
    int firstImage;
  } cases[] = {{10, 24, 610}, {15, 36, 606}, {50, 120, 610}, {100, 240, 610}};
  for (const Case& c : cases) {
    b.form.setBurnProgress(c.progress);
    b.host.draws.clear();
    b.form.drawOverlay();
    bool found = false;
    for (size_t i = 0; i + 1 < b.host.draws.size(); ++i) {
      const gametest::Draw& clip = b.host.draws[i];
      if (clip.what != "clip" || clip.y != 150) continue;
      found = true;
      EXPECT_EQ(clip.x, (240 - c.width) / 2) << int(c.progress);
      EXPECT_EQ(clip.w, c.width);
      EXPECT_EQ(b.host.draws[i + 1].id, c.firstImage);
      EXPECT_EQ(b.host.draws[i + 4].id, c.firstImage + 3);
      EXPECT_EQ(b.host.draws[i + 4].x, 180);
    }
    EXPECT_TRUE(found) << int(c.progress);
  }
}

}  // namespace
