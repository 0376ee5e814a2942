#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/zv_system.h"
#include "tests/game/game_form_double.h"

namespace {

// A host whose random numbers come from a seeded generator.
class SeededHost : public gametest::HostDouble {
 public:
  explicit SeededHost(uint32_t seed) : m_rng(seed) {}
  uint32_t random(uint32_t n) override { return n ? static_cast<uint32_t>(m_rng() % n) : 0; }

 private:
  std::mt19937 m_rng;
};

struct GameResult {
  uint32_t score;
  int words;
  bool over;
  uint16_t level;
};

// Plays one game with a bot that drags over three touching tiles at random
// (every such word counts as a word here) until the game ends, checking on
// the way that a still board holds 52 tiles and that the score never falls.
GameResult playGame(uint32_t seed, uint8_t mode) {
  ZVSeedRandom(seed);  // the letter generator
  SeededHost host(seed);
  host.dt = 20;
  host.layouts[CAppGameForm::kLayoutTileGap] = gametest::kGap;
  host.layouts[CAppGameForm::kLayoutBoardX] = gametest::kBoardX;
  host.layouts[CAppGameForm::kLayoutBoardY] = gametest::kBoardY;
  gametest::TestGameForm form(&host);
  form.realLetters = true;
  form.realSubmit = true;
  form.anyWord = true;
  form.setMode(mode);
  EXPECT_EQ(form.createBoard(), 0);
  std::mt19937 bot(seed * 7 + 1);
  uint32_t lastScore = 0;
  int words = 0;
  auto tap = [&](uint32_t phase, int i) {
    const CAppTile* t = form.tile(i);
    ZVFPenEvent e;
    e.phase = phase;
    e.x = static_cast<int16_t>(t->x() + t->width() / 2);
    e.y = static_cast<int16_t>(t->y() + t->height() / 2);
    form.onPenInForm(&e);
  };
  for (int frame = 0; frame < 40000 && !form.burnFinished(); ++frame) {
    form.stepGame(20);
    EXPECT_GE(form.score(), lastScore);
    lastScore = form.score();
    if (form.gameOver() || form.isBoardBusy() || form.boardChanged() || frame % 5) continue;
    int onBoard = 0;
    for (int i = 0; i < CAppGameForm::kTileCount; ++i) onBoard += form.tile(i) != nullptr;
    EXPECT_EQ(onBoard, CAppGameForm::kTileCount);
    if (onBoard != CAppGameForm::kTileCount) break;
    // Three touching tiles from a random one; in the turn mode from the
    // lowest fire tile, which the bot takes away first (in the timed mode
    // the clock's fire then never wins).
    int start = static_cast<int>(bot() % CAppGameForm::kTileCount);
    int lowest = 99;
    for (int i = 0; i < CAppGameForm::kTileCount; ++i) {
      const int row = i - CAppGameForm::columnBottom(CAppGameForm::columnOf(i));
      if (mode == 0 && form.tile(i)->kind() == CAppTile::kFire && row < lowest) {
        lowest = row;
        start = i;
      }
    }
    std::vector<int> path = {start};
    while (path.size() < 3) {
      std::vector<int> next;
      for (int j = 0; j < CAppGameForm::kTileCount; ++j) {
        if (CAppGameForm::neighbourDirection(path.back(), j) != CAppGameForm::kNotAdjacent &&
            std::find(path.begin(), path.end(), j) == path.end())
          next.push_back(j);
      }
      path.push_back(next[bot() % next.size()]);
    }
    tap(kZVFPenDown, path[0]);
    tap(kZVFPenMove, path[1]);
    tap(kZVFPenMove, path[2]);
    tap(kZVFPenUp, path[2]);
    ++words;
  }
  return {form.score(), words, form.burnFinished(), form.level()};
}

TEST(GameBot, WholeGamesOfBothModesEndAndRepeatWithTheirSeed) {
  uint16_t highest = 0;
  for (uint8_t mode : {0, 1}) {
    for (uint32_t seed : {3u, 11u}) {
      const GameResult a = playGame(seed, mode);
      EXPECT_TRUE(a.over) << "mode " << int(mode) << " seed " << seed << " after " << a.words << " words";
      EXPECT_GT(a.words, 0);
      const GameResult b = playGame(seed, mode);
      EXPECT_EQ(a.score, b.score) << "mode " << int(mode) << " seed " << seed;
      EXPECT_EQ(a.words, b.words);
      highest = std::max(highest, a.level);
    }
  }
  EXPECT_GT(highest, 1);  // levels end and the game goes on
}

}  // namespace
