#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "framework/zvf_menu_handler.h"
#include "tests/game/game_form_double.h"

namespace {

using gametest::Board;

// A board whose random values are all 7: no bonus tile in a refill (7 is
// not a multiple of 20), column picks 0, tile picks 7.
struct TurnBoard : Board {
  explicit TurnBoard(std::u16string letters = u"") : Board(std::move(letters)) {
    host.dt = 20;
    host.randoms.assign(100000, 7);
    form.realSubmit = true;
    form.anyWord = true;
  }
  // Frames until the board is still and nothing is left to settle.
  void settle() {
    for (int f = 0; f < 3000 && (form.boardChanged() || form.isBoardBusy() || form.leavingCount() > 0); ++f)
      form.stepGame(20);
  }
  // A three-letter word from the bottom of the last column, the fire
  // counter kept high so that no counter fire comes with the refills.
  void word(const std::vector<int>& tiles = {45, 46, 47}) {
    form.setFireCounter(100);
    pen(kZVFPenDown, tiles[0]);
    for (size_t i = 1; i < tiles.size(); ++i) pen(kZVFPenMove, tiles[i]);
    pen(kZVFPenUp, tiles.back());
    settle();
  }
};

TEST(GameFire, AFireTileBurnsAPlainTileAfterOneWordAndThenShakesAndEndsTheGame) {
  TurnBoard b;
  b.form.tile(1)->makeFire();
  b.word();  // its sink step marks the tile below the fire
  EXPECT_TRUE(b.form.tile(0)->isMarked());
  const CAppTile* fire = b.form.tile(1);
  b.word();  // the burn step takes the plain tile; the fire falls to the bottom and shakes
  EXPECT_EQ(b.form.tile(0), fire);
  EXPECT_EQ(fire->state(), CAppTile::kShaking);
  EXPECT_FALSE(b.form.gameOver());
  b.word();  // still shaking at the next sink: game over
  EXPECT_TRUE(b.form.gameOver());
  EXPECT_EQ(b.pen(kZVFPenDown, 20), kZVFNotHandled);
  // The burn-down runs and every tile ends burnt.
  for (int f = 0; f < 20; ++f) b.form.stepGame(20);
  EXPECT_TRUE(b.form.burnFinished());
  for (int i = 0; i < CAppGameForm::kTileCount; ++i) EXPECT_EQ(b.form.tile(i)->kind(), CAppTile::kBurnt) << i;
}

TEST(GameFire, UsingTheShakingTileInAWordSavesTheGame) {
  TurnBoard b;
  b.form.tile(1)->makeFire();
  b.word();
  b.word();
  ASSERT_EQ(b.form.tile(0)->state(), CAppTile::kShaking);
  b.word({0, 1, 2});
  EXPECT_FALSE(b.form.gameOver());
  b.word();
  EXPECT_FALSE(b.form.gameOver());
}

TEST(GameFire, ATierFourTileUnderFireBurnsAfterFiveWords) {
  TurnBoard b;
  b.form.tile(0)->setKind(CAppTile::kBonus4);
  b.form.tile(1)->makeFire();
  b.word();  // marks it
  const CAppTile* tier4 = b.form.tile(0);
  ASSERT_TRUE(tier4->isMarked());
  for (int w = 1; w <= 4; ++w) {
    b.word();
    EXPECT_EQ(b.form.tile(0), tier4) << "word " << w;
  }
  b.word();
  EXPECT_NE(b.form.tile(0), tier4);
  EXPECT_EQ(b.form.tile(0)->kind(), CAppTile::kFire);
}

TEST(GameFire, FireRollsInARefill) {
  TurnBoard b;
  // Level 13: chance 30, and the counter gains nothing.
  b.form.setLevel(13);
  b.form.setFireCounter(9);
  bool allowed = true;
  EXPECT_TRUE(b.form.rollFireByCounter(&allowed));
  EXPECT_FALSE(allowed);
  EXPECT_EQ(b.form.fireCounter(), 9);
  EXPECT_FALSE(b.form.rollFireByCounter(&allowed));  // one per refill
  // The first successful level roll of a game brings no fire.
  b.host.randoms = {29, 29, 30};
  allowed = true;
  EXPECT_FALSE(b.form.rollFireByLevel(&allowed));
  EXPECT_FALSE(allowed);
  allowed = true;
  EXPECT_TRUE(b.form.rollFireByLevel(&allowed));
  allowed = true;
  EXPECT_FALSE(b.form.rollFireByLevel(&allowed));  // 30 is not below 30
  EXPECT_TRUE(allowed);
  // Neither roll in the timed mode.
  b.form.setMode(1);
  allowed = true;
  EXPECT_FALSE(b.form.rollFireByCounter(&allowed));
  EXPECT_FALSE(b.form.rollFireByLevel(&allowed));
  EXPECT_EQ(CAppGameForm::levelFireRefill(1), 52u);
  EXPECT_EQ(CAppGameForm::levelFireChance(12), 32u);
  EXPECT_EQ(CAppGameForm::levelFireChance(400), 30u);
}

TEST(GameFire, ScrambleLightsMoreFireEachTimeAndIsRefusedAtTenWhenShakingOverOrAtALevelsEnd) {
  TurnBoard b;
  auto fires = [&] {
    int n = 0;
    for (int i = 0; i < CAppGameForm::kTileCount; ++i) n += b.form.tile(i)->kind() == CAppTile::kFire;
    return n;
  };
  b.host.randoms = {0};
  EXPECT_TRUE(b.form.scramble());
  EXPECT_EQ(fires(), 1);
  EXPECT_EQ(b.form.tile(6)->kind(), CAppTile::kFire);
  b.settle();
  b.host.randoms = {0, 1, 2};  // a fire top is passed over
  EXPECT_TRUE(b.form.scramble());
  EXPECT_EQ(fires(), 3);
  b.settle();
  b.host.randoms = {3, 4, 5};
  EXPECT_TRUE(b.form.scramble());
  EXPECT_EQ(fires(), 6);
  EXPECT_EQ(b.form.scrambles(), 3);
  for (int i : {10, 11, 12, 13}) b.form.tile(i)->makeFire();
  ASSERT_EQ(fires(), 10);
  b.host.randoms.assign(100, 6);
  EXPECT_FALSE(b.form.scramble());
  EXPECT_EQ(b.form.alerts, (std::vector<uint16_t>{2345}));
  EXPECT_EQ(b.host.sounds.back().first, CAppGameForm::kSoundRefused);
  EXPECT_EQ(fires(), 10);

  TurnBoard s;
  s.form.tile(0)->makeFire();
  s.form.tile(0)->startShake();
  EXPECT_FALSE(s.form.scramble());
  EXPECT_EQ(s.form.alerts, (std::vector<uint16_t>{2346}));

  // During the burn-down the burnt tiles keep their letters.
  TurnBoard o(u"ABCDEFG");
  o.form.startGameOver();
  EXPECT_FALSE(o.form.scramble());
  EXPECT_EQ(o.form.tile(3)->letter(), u'D');
  EXPECT_EQ(o.form.scrambles(), 0);

  // Nor while a finished level waits for its screen, by the moth or the menu.
  TurnBoard l(u"ABCDEFG");
  l.form.setLevelComplete();
  EXPECT_FALSE(l.form.scramble());
  ZVFMenuEvent command;
  command.kind = 1;
  command.command = CAppGameForm::kCommandScramble;
  l.form.onMenu(&command);
  EXPECT_EQ(l.form.tile(3)->letter(), u'D');
  EXPECT_EQ(l.form.scrambles(), 0);
}

TEST(GameFire, TimedModeFireAtItsTickAndTheCountdownEndsTheGame) {
  TurnBoard b;
  b.form.setMode(1);
  b.rebuild();
  auto countingDown = [&] {
    int n = 0;
    for (int i = 0; i < CAppGameForm::kTileCount; ++i) n += b.form.tile(i)->state() == CAppTile::kCountdown;
    return n;
  };
  for (int f = 0; f < 30; ++f) b.form.stepGame(20);  // 600 ticks: not yet below 0
  EXPECT_EQ(countingDown(), 0);
  b.form.stepGame(20);
  EXPECT_EQ(countingDown(), 1);
  EXPECT_EQ(b.form.fireTimer(), CAppGameForm::kFireTicks);

  TurnBoard t;
  t.form.setMode(1);
  t.rebuild();  // timed tiles: a shaking one never burns by itself
  t.form.tile(0)->makeFire();
  t.form.sinkFireTiles();
  ASSERT_TRUE(t.form.countdownOn());
  EXPECT_EQ(t.form.countdownNumber(), 10);
  for (int f = 0; f < 55; ++f) t.form.stepGame(20);  // 1100 ticks: at 0, not below
  EXPECT_FALSE(t.form.gameOver());
  EXPECT_EQ(t.form.countdownNumber(), 0);
  t.form.stepGame(20);
  EXPECT_TRUE(t.form.gameOver());
}

TEST(GameFire, SpecialTileByWordLengthAndStreak) {
  // A seven-letter word: tier 3 unless the draw is a multiple of 4.
  TurnBoard b;
  b.host.randoms = {1, 9};  // the draw, then the tile pick
  b.form.submittedLength(7, 3);
  b.form.giveSpecialTile();
  EXPECT_EQ(b.form.tile(9)->kind(), CAppTile::kBonus3);
  b.host.randoms = {4, 10, 50};
  b.form.submittedLength(7, 7);
  b.form.giveSpecialTile();
  EXPECT_EQ(b.form.tile(10)->kind(), CAppTile::kBonus2);
  // The third in a row is at least tier 3, the fifth tier 4.
  b.host.randoms = {0, 11};
  b.form.submittedLength(5, 7);
  b.form.giveSpecialTile();
  EXPECT_EQ(b.form.tile(11)->kind(), CAppTile::kBonus3);
  b.host.randoms = {0, 12};
  b.form.submittedLength(5, 5);
  b.form.giveSpecialTile();
  b.host.randoms = {0, 13};
  b.form.submittedLength(5, 5);
  b.form.giveSpecialTile();
  EXPECT_EQ(b.form.tile(13)->kind(), CAppTile::kBonus4);
  EXPECT_EQ(b.form.specialStreak(), 5);
  // A three-letter word breaks the streak.
  b.form.submittedLength(3, 5);
  b.form.giveSpecialTile();
  EXPECT_EQ(b.form.specialStreak(), 0);
  // A board without a plain tile takes none, and the pick ends.
  for (int i = 0; i < CAppGameForm::kTileCount; ++i) b.form.tile(i)->setKind(CAppTile::kBonus1);
  b.host.randoms.clear();
  b.form.submittedLength(11, 3);
  b.form.giveSpecialTile();
  EXPECT_FALSE(b.form.specialDue());
}

}  // namespace

namespace {

TEST(GameFire, MenuCommandsSubmitAndScramble) {
  gametest::Board b(u"CAT");
  b.form.realSubmit = true;
  b.form.words = {u"CAT"};
  b.pen(kZVFPenDown, 0);
  b.pen(kZVFPenMove, 1);
  b.pen(kZVFPenMove, 2);
  ZVFMenuEvent submit;
  submit.kind = 1;
  submit.command = CAppGameForm::kCommandSubmit;
  EXPECT_EQ(b.form.onMenu(&submit), kZVFHandled);
  EXPECT_EQ(b.form.score(), 240u);
  EXPECT_EQ(b.form.selectionCount(), 0u);
  b.form.setPaused(true);
  ZVFMenuEvent scramble = submit;
  scramble.command = CAppGameForm::kCommandScramble;
  EXPECT_EQ(b.form.onMenu(&scramble), kZVFHandled);
  EXPECT_FALSE(b.form.paused());
  EXPECT_EQ(b.form.scrambles(), 1);
  ZVFMenuEvent other = submit;
  other.command = 1013;
  EXPECT_EQ(b.form.onMenu(&other), kZVFNotHandled);
}

}  // namespace
