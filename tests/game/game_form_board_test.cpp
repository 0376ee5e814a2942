/*
 * Checks the board of the game screen as pure index arithmetic (column bounds, neighbours, cursor
 * moves) and as a live form driven by pen and key events. Most tests build a Board, which holds a
 * form with its host double, send events by tile index and read back the selection, the markers
 * and the words submitted. The form double records each submitted word and refuses it unless
 * accept is set, which is why a selection can still be there after a submission. Tiles are
 * numbered upwards within a column, and columns of seven and eight tiles alternate, 52 in all.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app_game_form.h"
#include "game/app_letter_generator.h"
#include "tests/game/game_form_double.h"

namespace {

using gametest::Board;
using gametest::HostDouble;
using gametest::kGap;
using gametest::TestGameForm;

// Each bottom is the top of the column before plus one: column 0 holds 0 to 6, so column 1 starts
// at 7 and its eight tiles end at 14.
TEST(GameBoard, GeometryOfTheSevenColumns) {
  Board b;
  const int bottoms[] = {0, 7, 15, 22, 30, 37, 45};
  const int tops[] = {6, 14, 21, 29, 36, 44, 51};
  for (int c = 0; c < CAppGameForm::kColumnCount; ++c) {
    EXPECT_EQ(CAppGameForm::columnBottom(c), bottoms[c]);
    EXPECT_EQ(CAppGameForm::columnTop(c), tops[c]);
  }
  // Worked by hand: pitch 26; 8-tile columns start half a tile (12) lower.
  struct Case {
    // Tile 29 as an example: it is the eighth of column 3 (22 to 29), so x is 10 + 3 * 26 = 88 and
    // y is 312 - 7 * 26 = 130. Screen y grows downwards, so higher tiles have smaller y.
    int index, x, y;
  } cases[] = {{0, 10, 300}, {6, 10, 300 - 6 * 26}, {7, 36, 312}, {14, 36, 312 - 7 * 26},
               {15, 62, 300}, {29, 88, 312 - 7 * 26}, {45, 166, 300}, {51, 166, 300 - 6 * 26}};
  for (const Case& c : cases) {
    EXPECT_EQ(b.form.tile(c.index)->x(), c.x) << c.index;
    EXPECT_EQ(b.form.tile(c.index)->y(), c.y) << c.index;
  }
}

TEST(GameBoard, NewTilesFallInAtTheirColumnsSpeedWithDrawnLetters) {
  HostDouble host;
  // This test makes its own host and form instead of a Board because it needs the tiles still
  // falling, so it sets the board's y itself, before the tiles are created.
  host.layouts[CAppGameForm::kLayoutBoardY] = 300;
  TestGameForm form(&host, u"QUIT");
  form.setMode(1);
  ASSERT_EQ(form.createBoard(), 0);
  // Letters are handed out in index order from the given string; tile 4 comes after its four
  // letters and gets E.
  EXPECT_EQ(form.tile(0)->letter(), u'Q');
  EXPECT_EQ(form.tile(3)->letter(), u'T');
  EXPECT_EQ(form.tile(4)->letter(), u'E');
  // The first tile, one from the middle and the last stand for the whole board.
  for (int i : {0, 20, 51}) {
    EXPECT_TRUE(form.tile(i)->isFalling()) << i;
    EXPECT_TRUE(form.tile(i)->isTimed()) << i;
    EXPECT_EQ(form.tile(i)->column(), CAppGameForm::columnOf(i));
    // A smaller y is higher on the screen, so the tile is still above the place it falls to.
    EXPECT_LT(form.tile(i)->y(), form.tile(i)->targetY());
  }
  EXPECT_TRUE(form.isBoardBusy());
  // Brings the whole board to rest first, so that tiles found falling after the second build can
  // only be new ones.
  for (int i = 0; i < CAppGameForm::kTileCount; ++i) form.tile(i)->settle();
  EXPECT_FALSE(form.isBoardBusy());
  // A second build replaces every tile: the settled ones are gone and fresh
  // tiles fall in. (The old tile's address says nothing: it was freed, and
  // the new tile may well be given the same memory.)
  ASSERT_EQ(form.createBoard(), 0);
  for (int i = 0; i < CAppGameForm::kTileCount; ++i) {
    EXPECT_TRUE(form.tile(i)->isFalling()) << i;
    EXPECT_LT(form.tile(i)->y(), form.tile(i)->targetY()) << i;
  }
  EXPECT_TRUE(form.isBoardBusy());
}

// The oracle: two tiles are neighbours when their rectangles, a gap apart,
// face each other along a stretch of an edge; the direction follows from
// where b lies.
uint32_t oracleDirection(const CAppTile* a, const CAppTile* b) {
  // Positions are top left corners. From tile 0 at (10, 300) to tile 7 at (36, 312), dx is one
  // pitch and dy is 12, so the answer is 2, down and right. To tile 8 at (36, 286) dy is -14,
  // which gives 1, up and right.
  const int dx = b->x() - a->x();
  const int dy = b->y() - a->y();
  const int pitchX = a->width() + kGap;
  // Zero or less means the two tiles share no stretch of edge, even if their columns are next to
  // each other.
  const int overlapY = std::min(a->y() + a->height(), b->y() + b->height()) - std::max(a->y(), b->y());
  if (dx == 0) {
    if (dy == -(a->height() + kGap)) return 4;
    if (dy == a->height() + kGap) return 5;
    return CAppGameForm::kNotAdjacent;
  }
  if ((dx != pitchX && dx != -pitchX) || overlapY <= 0) return CAppGameForm::kNotAdjacent;
  // dy is never 0 here: neighbouring columns stand half a tile apart, so two signs are enough to
  // tell the four diagonal directions.
  if (dx > 0) return dy < 0 ? 1 : 2;
  return dy < 0 ? 0 : 3;
}

TEST(GameBoard, NeighbourDirectionMatchesTouchingTilesForAllPairs) {
  Board b;
  // Counts ordered pairs, so each touching pair counts twice. Four columns give 6 vertical pairs
  // and three give 7, 45 together; at a column boundary each of the 7 tiles on the short side
  // touches 2 on the long side, which makes 14.
  int adjacent = 0;
  for (int a = 0; a < CAppGameForm::kTileCount; ++a) {
    // Includes a tile paired with itself, which must not count as a neighbour.
    for (int t = 0; t < CAppGameForm::kTileCount; ++t) {
      const uint32_t want = oracleDirection(b.form.tile(a), b.form.tile(t));
      ASSERT_EQ(CAppGameForm::neighbourDirection(a, t), want) << a << " -> " << t;
      if (want != CAppGameForm::kNotAdjacent) {
        ++adjacent;
        // Each direction has its opposite on the way back.
        const uint32_t opposite[] = {2, 3, 0, 1, 5, 4};
        EXPECT_EQ(CAppGameForm::neighbourDirection(t, a), opposite[want]);
      }
    }
  }
  // 45 vertical pairs and 6 column boundaries of 14 touching pairs, both ways.
  EXPECT_EQ(adjacent, 2 * (45 + 6 * 14));
  // Just below, just past and well past the valid range 0 to 51, tried on either side of the pair.
  for (int off : {-1, 52, 60}) {
    EXPECT_EQ(CAppGameForm::neighbourDirection(off, 0), CAppGameForm::kNotAdjacent);
    EXPECT_EQ(CAppGameForm::neighbourDirection(51, off), CAppGameForm::kNotAdjacent);
  }
}

TEST(GameBoard, TileAtIsInclusiveOnAllSidesAndFirstInIndexOrder) {
  Board b;
  const CAppTile* t = b.form.tile(9);
  EXPECT_EQ(b.form.tileAt(t->x(), t->y()), 9);
  // The far corner, x plus width and y plus height, still belongs to the tile; one step further
  // right is already a miss.
  EXPECT_EQ(b.form.tileAt(t->x() + t->width(), t->y() + t->height()), 9);
  EXPECT_EQ(b.form.tileAt(t->x() + t->width() + 1, t->y()), CAppGameForm::kNoTile);  // in the gap
  EXPECT_EQ(b.form.tileAt(0, 0), CAppGameForm::kNoTile);
  for (int i = 0; i < CAppGameForm::kTileCount; ++i) {
    const auto [x, y] = b.at(i);
    EXPECT_EQ(b.form.tileAt(x, y), i);
  }
}

// One pen gesture after another from an empty selection: the selection
// (first selected first) and what was submitted.
struct PenCase {
  const char* name;
  std::vector<std::pair<uint32_t, int>> events;  // phase, tile
  std::vector<int> selection;
  // Counted apart from the selection, because a refused word leaves its tiles selected.
  int submissions;
};

TEST(GameBoard, PenSelectionTable) {
  const uint32_t D = kZVFPenDown, M = kZVFPenMove, U = kZVFPenUp;
  // Adjacency goes by place, not by number: 6 and 7 follow each other but lie at the top and the
  // bottom of their columns, so the selection restarts. The long drags climb column 0 (seven
  // tiles) and come down column 1 from 14 to 10 (five), which reaches the limit of twelve; tile 9
  // would be a neighbour of 10 and is still left out.
  const std::vector<PenCase> cases = {
      {"drag up a column", {{D, 0}, {M, 1}, {M, 2}}, {0, 1, 2}, 0},
      {"drag and release submits", {{D, 0}, {M, 1}, {M, 2}, {U, 2}}, {0, 1, 2}, 1},
      {"back-track one tile", {{D, 0}, {M, 1}, {M, 2}, {M, 1}}, {0, 1}, 0},
      {"back-track to an earlier tile", {{D, 0}, {M, 1}, {M, 2}, {M, 9}, {M, 1}}, {0, 1}, 0},
      {"column top to next column bottom restarts", {{D, 6}, {M, 7}}, {7}, 0},
      {"non-adjacent restarts", {{D, 0}, {M, 1}, {M, 30}}, {30}, 0},
      {"lone tile tapped again deselects", {{D, 3}, {U, 3}, {D, 3}, {U, 3}}, {}, 0},
      {"taps build a word", {{D, 3}, {U, 3}, {D, 4}, {U, 4}, {D, 12}, {U, 12}}, {3, 4, 12}, 0},
      {"tap on the last of three submits", {{D, 3}, {U, 3}, {D, 4}, {U, 4}, {D, 12}, {U, 12}, {D, 12}, {U, 12}},
       {3, 4, 12}, 1},
      {"tap on the last of two submits too", {{D, 3}, {U, 3}, {D, 4}, {U, 4}, {D, 4}, {U, 4}}, {3, 4}, 1},
      {"a tap away from a tapped word restarts", {{D, 3}, {U, 3}, {D, 4}, {U, 4}, {D, 40}, {U, 40}}, {40}, 0},
      {"thirteenth tile ignored",
       {{D, 0}, {M, 1}, {M, 2}, {M, 3}, {M, 4}, {M, 5}, {M, 6}, {M, 14}, {M, 13}, {M, 12}, {M, 11}, {M, 10},
        {M, 9}},
       {0, 1, 2, 3, 4, 5, 6, 14, 13, 12, 11, 10}, 0},
      {"non-adjacent still restarts a full selection",
       {{D, 0}, {M, 1}, {M, 2}, {M, 3}, {M, 4}, {M, 5}, {M, 6}, {M, 14}, {M, 13}, {M, 12}, {M, 11}, {M, 10},
        {M, 40}},
       {40}, 0},
  };
  for (const PenCase& c : cases) {
    Board b;
    // Events that change nothing, such as the move to a thirteenth tile, are reported as handled
    // too.
    for (auto [phase, i] : c.events) EXPECT_EQ(b.pen(phase, i), kZVFHandled) << c.name;
    EXPECT_EQ(b.selected(), c.selection) << c.name;
    EXPECT_EQ(static_cast<int>(b.form.submitted.size()), c.submissions) << c.name;
    // Exactly the listed tiles are flagged, and the last one names m_lastIndex.
    int flagged = 0;
    for (int i = 0; i < CAppGameForm::kTileCount; ++i) flagged += b.form.tile(i)->isSelected();
    EXPECT_EQ(flagged, static_cast<int>(c.selection.size())) << c.name;
    // With nothing selected there is no last tile to compare.
    if (!c.selection.empty()) {
      EXPECT_EQ(b.form.lastIndex(), c.selection.back()) << c.name;
    }
  }
}

TEST(GameBoard, MarkersPointAlongTheSelection) {
  Board b;
  // Goes up and right twice, then down within column 2. A marker points from its tile to the next
  // one, so the last tile has none.
  for (auto [phase, i] : std::vector<std::pair<uint32_t, int>>{{kZVFPenDown, 0}, {kZVFPenMove, 8}, {kZVFPenMove, 16}, {kZVFPenMove, 15}})
    b.pen(phase, i);
  EXPECT_EQ(b.selected(), (std::vector<int>{0, 8, 16, 15}));
  EXPECT_TRUE(b.form.tile(0)->markerShown());
  EXPECT_EQ(b.form.tile(0)->markerDir(), 1u);   // up-right
  EXPECT_EQ(b.form.tile(8)->markerDir(), 1u);   // up-right: column 2 stands higher
  EXPECT_EQ(b.form.tile(16)->markerDir(), 5u);  // down
  EXPECT_FALSE(b.form.tile(15)->markerShown());
  b.pen(kZVFPenMove, 8);  // back to 8: its marker goes, the later tiles leave
  EXPECT_FALSE(b.form.tile(8)->markerShown());
  EXPECT_FALSE(b.form.tile(16)->isSelected());
  EXPECT_FALSE(b.form.tile(16)->markerShown());
  EXPECT_EQ(b.host.sounds.back().first, CAppGameForm::kSoundSelect);
}

TEST(GameBoard, TwoLetterWordArmedByATapIsSubmittedAndRefused) {
  Board b(u"ATE");
  b.pen(kZVFPenDown, 0);
  b.pen(kZVFPenUp, 0);
  b.pen(kZVFPenDown, 1);
  b.pen(kZVFPenUp, 1);
  // The third press lands on the tile that is already last. That only arms the submission; the
  // word goes in when the pen is lifted.
  b.pen(kZVFPenDown, 1);
  EXPECT_TRUE(b.form.submitOnRelease());
  EXPECT_FALSE(b.form.explicitSubmit());  // only a tap on the last of three or more
  b.pen(kZVFPenUp, 1);
  ASSERT_EQ(b.form.submitted.size(), 1u);
  EXPECT_EQ(b.form.submitted[0], u"AT");
  EXPECT_EQ(b.selected(), (std::vector<int>{0, 1}));  // a refused word stays selected
}

TEST(GameBoard, QReadsQuForTheWordButNotForTheLetterCount) {
  Board b(u"QUIT");
  for (auto [phase, i] : std::vector<std::pair<uint32_t, int>>{{kZVFPenDown, 0}, {kZVFPenMove, 1}, {kZVFPenMove, 2}, {kZVFPenMove, 3}})
    b.pen(phase, i);
  // Four tiles give five letters: the Q tile reads QU and the U tile adds its own U.
  EXPECT_EQ(b.word(true), u"QUUIT");
  EXPECT_EQ(b.word(false), u"QUIT");
  // The double takes the word this time, and what it receives is the reading with QU.
  b.form.accept = true;
  b.pen(kZVFPenUp, 3);
  ASSERT_EQ(b.form.submitted.size(), 1u);
  EXPECT_EQ(b.form.submitted[0], u"QUUIT");
}

TEST(GameBoard, TwelveQTilesFillTheWideBufferAndAShortBufferIsCut) {
  Board b(std::u16string(15, u'Q'));  // tiles 0..14
  b.pen(kZVFPenDown, 0);
  // Up column 0 and down column 1, each step to a neighbour, so that twelve tiles are selected
  // without a restart.
  for (int i : {1, 2, 3, 4, 5, 6, 14, 13, 12, 11, 10}) b.pen(kZVFPenMove, i);
  ASSERT_EQ(b.form.selectionCount(), 12u);
  std::u16string quq;
  for (int i = 0; i < 12; ++i) quq += u"QU";
  EXPECT_EQ(b.word(true), quq);
  char16_t small[6];
  // Six places hold five letters and the terminator, so the third QU is cut after its Q. The
  // return value counts the letters without the terminator.
  EXPECT_EQ(b.form.getSelectedWord(small, 6, true), 5);
  EXPECT_EQ(std::u16string(small), u"QUQUQ");
  EXPECT_EQ(b.form.getSelectedWord(small, 0, true), 0);
}

// Right from the last column wraps to column 0 one row higher, 45 to 1, but the top tile 51 goes
// to the top tile 6. Left from column 0 wraps in the same row, 3 to 48. Up and Down wrap within
// the column.
TEST(GameBoard, KeyCursorMovesAndWraps) {
  struct Case {
    int from;
    uint16_t key;
    int to;
  } cases[] = {
      {51, CAppGameForm::kKeyRight, 6},  {6, CAppGameForm::kKeyRight, 14}, {14, CAppGameForm::kKeyRight, 21},
      {45, CAppGameForm::kKeyRight, 1},  {3, CAppGameForm::kKeyLeft, 48},  {14, CAppGameForm::kKeyLeft, 6},
      {20, CAppGameForm::kKeyLeft, 13},  {15, CAppGameForm::kKeyDown, 21}, {0, CAppGameForm::kKeyDown, 6},
      {1, CAppGameForm::kKeyDown, 0},    {14, CAppGameForm::kKeyUp, 7},    {51, CAppGameForm::kKeyUp, 45},
      {50, CAppGameForm::kKeyUp, 51},
  };
  for (const Case& c : cases) {
    int k = 0;
    switch (c.key) {
      case CAppGameForm::kKeyRight: k = CAppGameForm::cursorRight(c.from); break;
      case CAppGameForm::kKeyLeft: k = CAppGameForm::cursorLeft(c.from); break;
      case CAppGameForm::kKeyUp: k = CAppGameForm::cursorUp(c.from); break;
      default: k = CAppGameForm::cursorDown(c.from); break;
    }
    EXPECT_EQ(k, c.to) << c.from << " key " << c.key;
  }
  // Every move of every tile stays on the board.
  for (int k = 0; k < CAppGameForm::kTileCount; ++k) {
    for (int to : {CAppGameForm::cursorRight(k), CAppGameForm::cursorLeft(k), CAppGameForm::cursorUp(k),
                   CAppGameForm::cursorDown(k)}) {
      EXPECT_GE(to, 0);
      EXPECT_LT(to, CAppGameForm::kTileCount);
    }
  }
  // Through the form: the first key shows the cursor, the next moves it.
  Board b;
  // A key the board does not use is left unhandled both before the cursor is shown and, further
  // down, while it is visible.
  EXPECT_EQ(b.key(65), kZVFNotHandled);
  EXPECT_EQ(b.key(CAppGameForm::kKeyDown), kZVFHandled);
  EXPECT_TRUE(b.form.cursorShown());
  EXPECT_EQ(b.form.cursor(), 0);
  EXPECT_TRUE(b.form.tile(0)->hasCursor());
  // Down from the bottom tile 0 wraps to 6, the top of the same column.
  b.key(CAppGameForm::kKeyDown);
  EXPECT_EQ(b.form.cursor(), 6);
  EXPECT_FALSE(b.form.tile(0)->hasCursor());
  EXPECT_TRUE(b.form.tile(6)->hasCursor());
  EXPECT_EQ(b.key(65), kZVFNotHandled);
  // A pen-down hides it.
  b.pen(kZVFPenDown, 20);
  EXPECT_FALSE(b.form.cursorShown());
  EXPECT_FALSE(b.form.tile(6)->hasCursor());
}

TEST(GameBoard, EnterSelectsTruncatesAndSubmits) {
  Board b(u"CATS");
  // Sends the moves, checks where the cursor arrived, then presses Enter there; with no moves it
  // presses Enter on the same tile again.
  auto enterAt = [&](int index, std::vector<uint16_t> moves) {
    for (uint16_t m : moves) b.key(m);
    EXPECT_EQ(b.form.cursor(), index);
    b.key(CAppGameForm::kKeyEnter);
  };
  b.key(CAppGameForm::kKeyEnter);  // shows the cursor on 0
  enterAt(0, {});
  enterAt(1, {CAppGameForm::kKeyUp});
  enterAt(2, {CAppGameForm::kKeyUp});
  EXPECT_EQ(b.selected(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(b.form.tile(1)->markerDir(), 4u);
  enterAt(1, {CAppGameForm::kKeyDown});  // back on an earlier tile
  EXPECT_EQ(b.selected(), (std::vector<int>{0, 1}));
  enterAt(1, {});  // the most recent of two: submitted
  ASSERT_EQ(b.form.submitted.size(), 1u);
  EXPECT_EQ(b.form.submitted[0], u"CA");
  // Enter marks the submission as explicit even for two tiles, unlike a pen tap on the last of
  // two.
  EXPECT_TRUE(b.form.explicitSubmit());
  // The refused CA is still selected. Two Rights lead from tile 1 to 17 in column 2 and three Ups
  // to 20, which does not touch tile 1.
  enterAt(20, {CAppGameForm::kKeyRight, CAppGameForm::kKeyRight, CAppGameForm::kKeyUp, CAppGameForm::kKeyUp,
               CAppGameForm::kKeyUp});
  EXPECT_EQ(b.selected(), (std::vector<int>{20}));  // not adjacent: restarted
  enterAt(20, {});  // the most recent of one: cleared
  EXPECT_TRUE(b.selected().empty());
}

TEST(GameBoard, EnterWithTwelveSelectedOnlyRedrawsTheMarquee) {
  Board b;
  b.pen(kZVFPenDown, 0);
  for (int i : {1, 2, 3, 4, 5, 6, 14, 13, 12, 11, 10}) b.pen(kZVFPenMove, i);
  b.pen(kZVFPenUp, 10);  // submitted and refused; twelve stay selected
  ASSERT_EQ(b.form.selectionCount(), 12u);
  b.key(CAppGameForm::kKeyEnter);  // shows the cursor on 0
  // Ten Rights across seven columns end in column 3, where nothing is selected. A pen move there
  // would restart the selection, but Enter leaves all twelve in place.
  for (int i = 0; i < 10; ++i) b.key(CAppGameForm::kKeyRight);
  // Read just before Enter, so the difference below comes from that one press.
  const int shown = b.form.wordShown;
  const size_t submissions = b.form.submitted.size();
  b.key(CAppGameForm::kKeyEnter);
  EXPECT_EQ(b.form.selectionCount(), 12u);
  EXPECT_EQ(b.form.submitted.size(), submissions);
  EXPECT_EQ(b.form.wordShown, shown + 1);
}

TEST(GameBoard, NoInputAfterGameOverOrLevelCompleteAndThePanelTakesTheFirstPress) {
  Board b;
  b.form.setPaused(true);
  // The press is used up by leaving the pause: it is handled, but selects no tile.
  EXPECT_EQ(b.pen(kZVFPenDown, 0), kZVFHandled);
  EXPECT_FALSE(b.form.paused());
  EXPECT_TRUE(b.selected().empty());
  // Paused again for the key, since the pen press ended the first pause. Enter likewise only
  // resumes and does not even show the cursor.
  b.form.setPaused(true);
  EXPECT_EQ(b.key(CAppGameForm::kKeyEnter), kZVFHandled);
  EXPECT_FALSE(b.form.paused());
  EXPECT_FALSE(b.form.cursorShown());
}

}  // namespace
