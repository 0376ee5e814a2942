#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app_letter_generator.h"
#include "tests/game/game_form_double.h"

namespace {

using gametest::Board;

// Drags over the tiles in order and lifts the pen on the last.
void drag(Board& b, const std::vector<int>& tiles) {
  b.pen(kZVFPenDown, tiles.front());
  for (size_t i = 1; i < tiles.size(); ++i) b.pen(kZVFPenMove, tiles[i]);
  b.pen(kZVFPenUp, tiles.back());
}

int soundCount(const Board& b, int id) {
  int n = 0;
  for (auto [s, p] : b.host.sounds) n += s == id;
  return n;
}

// C, A, T at level 5 (V = 4 + 1 + 2 = 7, so level + V = 12) with A or all
// three of a kind; each multiplier worked out by hand from what each tile
// adds: plain 1, tier 1 3, tier 2 5, tier 3 8, tier 4 11, fire 1, and a word
// of fire tiles alone n - 1 more.
TEST(GameWords, ScoreOfCatAtLevelFiveByTileKind) {
  struct Case {
    const char* name;
    uint32_t kindOfA;
    bool allThree;
    int multiplier;
  } cases[] = {
      {"plain", CAppTile::kPlain, false, 3},   {"tier 1", CAppTile::kBonus1, false, 5},
      {"tier 2", CAppTile::kBonus2, false, 7}, {"tier 3", CAppTile::kBonus3, false, 10},
      {"tier 4", CAppTile::kBonus4, false, 13}, {"one fire", CAppTile::kFire, false, 3},
      {"all fire", CAppTile::kFire, true, 5},  {"all tier 4", CAppTile::kBonus4, true, 33},
  };
  for (const Case& c : cases) {
    Board b(u"CAT");
    b.form.setLevel(5);
    if (c.allThree) {
      for (int i : {0, 1, 2}) b.form.tile(i)->setKind(c.kindOfA);
    } else {
      b.form.tile(1)->setKind(c.kindOfA);
    }
    b.pen(kZVFPenDown, 0);
    b.pen(kZVFPenMove, 1);
    b.pen(kZVFPenMove, 2);
    EXPECT_EQ(b.form.scoreWord(), c.multiplier * 12 * 10) << c.name;
  }
  // Kind counts in the order fire, tier 1, tier 2, tier 3, tier 4.
  Board b(u"CAT");
  b.form.tile(0)->setKind(CAppTile::kFire);
  b.form.tile(1)->setKind(CAppTile::kBonus3);
  b.form.tile(2)->setKind(CAppTile::kBonus4);
  drag(b, {0, 1});
  b.pen(kZVFPenDown, 2);
  b.form.scoreWord();
  EXPECT_EQ(std::vector<int>(b.form.wordKindCounts(), b.form.wordKindCounts() + 5), (std::vector<int>{1, 0, 0, 1, 1}));
}

TEST(GameWords, ScoreWrapsAtSixteenBits) {
  // Twelve tier-4 Z tiles at level 5: M = 12 + 2 * 5 * 12 = 132, V = 120;
  // 132 * 125 * 10 = 165000, less 131072.
  Board b(std::u16string(15, u'Z'));
  b.form.setLevel(5);
  for (int i = 0; i < 15; ++i) b.form.tile(i)->setKind(CAppTile::kBonus4);
  b.pen(kZVFPenDown, 0);
  for (int i : {1, 2, 3, 4, 5, 6, 14, 13, 12, 11, 10}) b.pen(kZVFPenMove, i);
  ASSERT_EQ(b.form.selectionCount(), 12u);
  EXPECT_EQ(b.form.scoreWord(), 165000 - 131072);
}

TEST(GameWords, ShortWordsAreRefusedWithoutALookupAndQiIsLookedUp) {
  Board b(u"ATQI");
  b.form.realSubmit = true;
  drag(b, {0, 1});
  EXPECT_EQ(b.form.lookups, 0);
  EXPECT_EQ(b.form.selectionCount(), 2u);
  EXPECT_EQ(soundCount(b, CAppGameForm::kSoundRefused), 0);  // not asked for by a tap
  b.form.words = {u"QUI"};
  b.form.clearSelection();
  drag(b, {2, 3});
  EXPECT_EQ(b.form.lookups, 1);
  EXPECT_EQ(b.form.wordLength(), 3);
  EXPECT_EQ(b.form.score(), 10u * 2 * (1 + 8 + 1));  // two plain tiles: Q 8, I 1, level 1
}

TEST(GameWords, AnAcceptedWordScoresLeavesAndRefills) {
  Board b(u"CATS");
  b.form.realSubmit = true;
  b.form.words = {u"CAT"};
  b.host.randoms = {7, 7, 7};
  const CAppTile* s = b.form.tile(3);
  drag(b, {0, 1, 2});
  EXPECT_EQ(b.form.score(), 240u);  // (1 + 7) * 3 * 10 at level 1
  EXPECT_EQ(b.form.selectionCount(), 0u);
  EXPECT_EQ(b.form.leavingCount(), 3u);
  EXPECT_EQ(b.form.tile(0), s);  // S fell three rows
  EXPECT_TRUE(s->isFalling());
  int onBoard = 0;
  for (int i = 0; i < CAppGameForm::kTileCount; ++i) onBoard += b.form.tile(i) != nullptr;
  EXPECT_EQ(onBoard, 52);
  EXPECT_TRUE(b.form.tile(6)->isFalling());
  EXPECT_TRUE(b.form.boardChanged());
  EXPECT_TRUE(b.form.specialDue());
  EXPECT_EQ(b.form.fireCounter(), 52 - 5 - 10);  // a plain three-letter word: 15 lower
  EXPECT_EQ(soundCount(b, CAppGameForm::kSoundWord), 1);
  EXPECT_EQ(std::u16string(b.form.levelBestWord()), u"CAT");
  EXPECT_EQ(b.form.levelBestScore(), 240);
  EXPECT_EQ(b.form.levelLongLength(), 3);
  // Tones: 20 ticks after the word, then one every 10.
  std::vector<int> tones;
  for (int frame = 0; frame < 10; ++frame) {
    const size_t before = b.host.sounds.size();
    b.form.advanceTones(5);
    if (b.host.sounds.size() > before) tones.push_back(frame);
  }
  EXPECT_EQ(tones, (std::vector<int>{3, 5, 7}));
  EXPECT_EQ(b.host.sounds.back(), (std::pair<int, int>{4012, 64}));
}

TEST(GameWords, AFireTileInAThreeLetterWordLeavesTheCounterTenLower) {
  Board b(u"CAT");
  b.form.realSubmit = true;
  b.form.words = {u"CAT"};
  b.form.tile(2)->setKind(CAppTile::kFire);
  drag(b, {0, 1, 2});
  EXPECT_EQ(b.form.fireCounter(), 52 - 10);
  EXPECT_EQ(soundCount(b, CAppGameForm::kSoundWordWithFire), 1);
}

TEST(GameWords, TheFireCounterStopsAtItsTop) {
  // Each eight-letter word adds 48 and takes 10: 52, 90, then at the top.
  Board b;
  b.form.realSubmit = true;
  b.form.anyWord = true;
  for (int round = 0; round < 5; ++round) drag(b, {0, 1, 2, 3, 4, 5, 6, 14});
  EXPECT_EQ(b.form.fireCounter(), 127 - 10);
}

TEST(GameWords, BonusRewardsAndAFoundBonusWord) {
  const uint32_t want[] = {1000, 1000, 2000, 4000, 6000, 10000, 15000, 20000, 25000, 30000, 40000, 50000, 50000, 50000};
  for (uint32_t n = 0; n < 14; ++n) EXPECT_EQ(CAppGameForm::bonusReward(n), want[n]) << n;

  Board b(u"CAT");
  b.form.realSubmit = true;
  b.form.words = {u"CAT"};
  b.form.bonusDraws = {u"CAT", u"CAT", u"DOG"};
  b.form.chooseBonusWord();
  EXPECT_EQ(std::u16string(b.form.bonusWord()), u"CAT");
  EXPECT_EQ(b.form.bonusWordsChosen(), 1);
  drag(b, {0, 1, 2});
  EXPECT_EQ(b.form.score(), 240u + 1000u);
  EXPECT_EQ(std::u16string(b.form.bonusWord()), u"DOG");  // CAT is recent: drawn again
  EXPECT_EQ(b.form.fireCounter(), 52 + 30 - 5 - 10);
  EXPECT_EQ(soundCount(b, CAppGameForm::kSoundBonusWord), 1);
}

TEST(GameWords, ABonusWordWithItsWordScoreWrapsAtSixteenBits) {
  // Five tier-4 Z tiles at level 5: M = 5 + 50 = 55, V = 50; 55 * 55 * 10 =
  // 30250; with the eleventh reward 80250, less 65536.
  Board b(u"ZZZZZ");
  b.form.realSubmit = true;
  b.form.words = {u"ZZZZZ"};
  b.form.bonusDraws = {u"ZZZZZ"};
  b.form.setLevel(5);
  b.form.setBonusWordsChosen(10);
  b.form.chooseBonusWord();
  for (int i = 0; i < 5; ++i) b.form.tile(i)->setKind(CAppTile::kBonus4);
  b.form.setScore(CAppGameForm::levelStart(5));
  drag(b, {0, 1, 2, 3, 4});
  EXPECT_EQ(b.form.score(), CAppGameForm::levelStart(5) + 80250u - 65536u);
}

TEST(GameWords, BonusChoiceAvoidsRecentWordsAndAlwaysEnds) {
  Board b;
  b.form.bonusDraws = {u"AAA", u"BBB", u"CCC", u"DDD", u"EEE", u"AAA", u"FFF"};
  for (int i = 0; i < 6; ++i) b.form.chooseBonusWord();
  EXPECT_EQ(std::u16string(b.form.bonusWord()), u"FFF");  // the second AAA was passed over
  EXPECT_EQ(std::u16string(b.form.recentBonusWord(0)), u"FFF");
  EXPECT_EQ(b.form.recentBonusNext(), 1);
  EXPECT_EQ(b.form.hint(5), 1);
  // Only recent words: the draws end and the last one stands.
  b.form.bonusDraws.assign(100, u"EEE");
  b.form.bonusNext = 0;
  b.form.chooseBonusWord();
  EXPECT_EQ(b.form.bonusNext, CAppGameForm::kBonusTries);
  EXPECT_EQ(std::u16string(b.form.bonusWord()), u"EEE");
  // No word at all: the current one stays and the count does not move.
  const uint16_t chosen = b.form.bonusWordsChosen();
  b.form.bonusDraws.clear();
  b.form.bonusNext = 0;
  b.form.chooseBonusWord();
  EXPECT_EQ(std::u16string(b.form.bonusWord()), u"EEE");
  EXPECT_EQ(b.form.bonusWordsChosen(), chosen);
  // A Q without a U cannot be formed from the tiles.
  b.form.bonusDraws = {u"QAT", u"QUA"};
  b.form.bonusNext = 0;
  b.form.chooseBonusWord();
  EXPECT_EQ(std::u16string(b.form.bonusWord()), u"QUA");
}

TEST(GameWords, LevelStartsProgressAndTheLevelTarget) {
  EXPECT_EQ(CAppGameForm::levelStart(1), 0u);
  EXPECT_EQ(CAppGameForm::levelStart(2), 3000u);
  EXPECT_EQ(CAppGameForm::levelStart(44), 4300000u);
  EXPECT_EQ(CAppGameForm::levelStart(45), 4800000u);
  EXPECT_EQ(CAppGameForm::levelStart(46), 5350000u);
  EXPECT_EQ(CAppGameForm::levelStart(65535), 0xFFFFFFFFu);
  Board b;
  b.form.addScore(2999);
  EXPECT_EQ(b.form.progress(), 99);
  b.form.addScore(1);
  EXPECT_EQ(b.form.progress(), 100);
  EXPECT_EQ(b.form.nextLevelScore(), 7000u);
  b.form.bonusDraws = {u"SUN"};
  b.form.nextLevel();
  EXPECT_EQ(b.form.level(), 2);
  EXPECT_EQ(b.form.progress(), 0);
  EXPECT_EQ(std::u16string(b.form.bonusWord()), u"SUN");  // the first bonus word comes after level 1
  b.form.setLevel(45);
  b.form.setScore(5000000);
  b.form.updateProgress();
  EXPECT_EQ(b.form.progress(), 36);
  b.form.setLevel(65000);  // far past any score: no wrap
  b.form.updateProgress();
  EXPECT_EQ(b.form.progress(), 0);
}

TEST(GameWords, RefillClosesGapsDrawsBonusRollsInOrderAndClearsAFallingSelection) {
  Board b;
  b.pen(kZVFPenDown, 5);
  ASSERT_EQ(b.form.selectionCount(), 1u);
  const CAppTile* moved = b.form.tile(3);
  b.form.dropTile(2);
  b.form.dropTile(10);
  b.host.randoms = {7, 40, 20};
  b.form.refillBoard(false);
  EXPECT_EQ(b.form.selectionCount(), 0u);  // tile 5 fell while selected
  EXPECT_EQ(b.form.tile(2), moved);
  int x = 0, y = 0;
  b.form.restPosition(2, &x, &y);
  EXPECT_EQ(moved->targetY(), y);
  EXPECT_EQ(b.form.tile(6)->kind(), CAppTile::kPlain);    // roll 7
  EXPECT_EQ(b.form.tile(14)->kind(), CAppTile::kBonus1);  // roll 40, a multiple of 20
  EXPECT_EQ(b.host.randoms.size(), 1u);                   // no roll after the bonus tile
  EXPECT_EQ(soundCount(b, CAppGameForm::kSoundBonusTile), 1);
  EXPECT_EQ(b.form.hint(2), 1);
  b.form.setFireCounter(9);  // the counter roll lights the first new tile
  b.form.dropTile(0);
  b.form.refillBoard(true);
  EXPECT_EQ(b.form.tile(6)->kind(), CAppTile::kFire);
  EXPECT_EQ(b.host.randoms.size(), 1u);  // a bonus tile given: no roll drawn
}

}  // namespace
