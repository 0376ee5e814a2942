#include "game/app_tile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/zvf_stream.h"
#include "game/app_tile_set.h"
#include "tests/game/sprite_host_double.h"

namespace {

using gametest::Draw;
using gametest::HostDouble;

// A tile at rest at (100, 200) with the test host (24 x 24 tiles).
std::unique_ptr<CAppTile> restingTile(HostDouble* host, uint32_t kind, char16_t letter = u'E',
                                      bool timed = false) {
  auto t = std::make_unique<CAppTile>();
  t->setHost(host);
  EXPECT_EQ(t->init(kind, 100, 200, 3, 256, letter, timed), 0);
  t->settle();
  return t;
}

// Frames until the predicate holds (the frame that made it hold counted), or
// -1 after max frames.
int framesUntil(CAppTile* t, const std::function<bool()>& done, int max = 5000) {
  for (int f = 1; f <= max; ++f) {
    t->update();
    if (done()) return f;
  }
  return -1;
}

TEST(Tile, LetterValuesAndBurnResistance) {
  const std::u16string letters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const std::vector<int> values = {1, 4, 4, 3, 1, 5, 3, 5, 1, 8, 7, 2, 4, 2, 1, 4, 8, 2, 1, 2, 2, 5, 6, 8, 6, 10};
  for (size_t i = 0; i < letters.size(); ++i) EXPECT_EQ(CAppTile::letterValue(letters[i]), values[i]);
  EXPECT_EQ(CAppTile::letterValue(u'a'), 0);
  const int resistance[] = {0, 1, 2, 0, 4, 3, 0};
  const uint32_t rows[] = {1, 3, 4, 2, 6, 5, 7};
  const uint16_t flying[] = {542, 544, 545, 543, 542, 542, 542};
  for (uint32_t k = 0; k < CAppTile::kKindCount; ++k) {
    EXPECT_EQ(CAppTile::burnResistance(k), resistance[k]) << k;
    EXPECT_EQ(CAppTile::kindRow(k), rows[k]) << k;
    EXPECT_EQ(CAppTile::flyingImage(k), flying[k]) << k;
  }
}

// Burn steps by kind: a marked tile of each kind answers 0 to as many steps
// as it resists and 1 to the next; a timed tile that shakes never burns.
TEST(Tile, BurnStepsByKind) {
  HostDouble host;
  for (uint32_t kind = 0; kind < CAppTile::kKindCount; ++kind) {
    auto t = restingTile(&host, kind);
    t->mark();
    EXPECT_EQ(t->state(), CAppTile::kMarked);
    int survived = 0;
    while (t->isBurnt() == 0 && survived < 10) ++survived;
    EXPECT_EQ(survived, CAppTile::burnResistance(kind)) << "kind " << kind;
  }
  auto shaking = restingTile(&host, CAppTile::kFire, u'E', true);
  shaking->startShake();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(shaking->isBurnt(), 0);
  for (int i = 0; i < 1200; ++i) shaking->update();
  EXPECT_EQ(shaking->state(), CAppTile::kShaking);
  EXPECT_EQ(shaking->isBurnt(), 0);
  auto turnShake = restingTile(&host, CAppTile::kFire);
  turnShake->startShake();
  EXPECT_EQ(turnShake->isBurnt(), 1);  // the turn mode's shake holds no counter
}

TEST(Tile, MarkingAMarkedTileChangesNothing) {
  HostDouble host;
  auto t = restingTile(&host, CAppTile::kBonus4);
  t->mark();
  EXPECT_EQ(t->counter(), 4);
  t->isBurnt();
  t->mark();
  EXPECT_EQ(t->counter(), 3);
  t->clearMark();
  EXPECT_EQ(t->state(), CAppTile::kRest);
  EXPECT_FALSE(t->isMarked());
}

// (kind, event) -> the state it enters, the frames of 10 ms until it moves
// on, and the state and kind it ends in.
TEST(Tile, StateMachine) {
  struct Case {
    const char* what;
    uint32_t kind;
    std::function<void(CAppTile*)> event;
    uint32_t entered;
    int frames;  // until the state leaves `entered`; -1: never (within 5000)
    uint32_t next;
    uint32_t nextKind;
  };
  const std::vector<Case> cases = {
      {"countdown ends after 651 ticks as a fire tile", CAppTile::kPlain, [](CAppTile* t) { t->startCountdown(); },
       CAppTile::kCountdown, 651, CAppTile::kRest, CAppTile::kFire},
      {"countdown on a bonus tile", CAppTile::kBonus2, [](CAppTile* t) { t->startCountdown(); },
       CAppTile::kCountdown, 651, CAppTile::kRest, CAppTile::kFire},
      {"burning up takes 80 ticks", CAppTile::kBonus1, [](CAppTile* t) { t->burnUp(); }, CAppTile::kBurning, 80,
       CAppTile::kDone, CAppTile::kBonus1},
      {"flight of 100 pixels takes 7 frames", CAppTile::kPlain, [](CAppTile* t) { t->flyAway(); },
       CAppTile::kFlying, 7, CAppTile::kDone, CAppTile::kPlain},
      {"letter change after a delay of 10, then 6 frames of 7 ticks", CAppTile::kBonus2,
       [](CAppTile* t) { t->changeLetter(u'Z', 10); }, CAppTile::kChangeScheduled, 11, CAppTile::kChangingLetter,
       CAppTile::kPlain},
      {"kind change: 6 frames of 2 ticks", CAppTile::kPlain, [](CAppTile* t) { t->setKind(CAppTile::kBonus4); },
       CAppTile::kChangingKind, 13, CAppTile::kRest, CAppTile::kBonus4},
      {"letter change on a fire tile does nothing", CAppTile::kFire,
       [](CAppTile* t) { t->changeLetter(u'Z', 10); }, CAppTile::kRest, -1, CAppTile::kRest, CAppTile::kFire},
      {"turn-mode shake never ends", CAppTile::kFire, [](CAppTile* t) { t->startShake(); }, CAppTile::kShaking, -1,
       CAppTile::kShaking, CAppTile::kFire},
      {"a mark stays", CAppTile::kBonus3, [](CAppTile* t) { t->mark(); }, CAppTile::kMarked, -1, CAppTile::kMarked,
       CAppTile::kBonus3},
  };
  for (const Case& c : cases) {
    HostDouble host;
    host.layouts = {{CAppTile::kLayoutMothX, 200}, {CAppTile::kLayoutFlyDX, 0}, {CAppTile::kLayoutMothY, 200},
                    {CAppTile::kLayoutFlyDY, 0}};
    auto t = restingTile(&host, c.kind);
    c.event(t.get());
    EXPECT_EQ(t->state(), c.entered) << c.what;
    const uint32_t entered = c.entered;
    CAppTile* tile = t.get();
    EXPECT_EQ(framesUntil(tile, [tile, entered] { return tile->state() != entered; }), c.frames) << c.what;
    EXPECT_EQ(t->state(), c.next) << c.what;
    EXPECT_EQ(t->kind(), c.nextKind) << c.what;
  }
}

// The letter change runs through the whole table: scheduled, the new letter
// with its value and row 8, then back to the mark it had.
TEST(Tile, LetterChangeReturnsToTheMark) {
  HostDouble host;
  auto t = restingTile(&host, CAppTile::kBonus2);
  t->mark();
  EXPECT_EQ(t->counter(), 2);
  t->changeLetter(u'Z', 10);
  EXPECT_EQ(t->counter(), 1);  // a positive counter falls by one
  EXPECT_EQ(t->kind(), CAppTile::kPlain);
  EXPECT_EQ(t->letter(), u'E');
  CAppTile* tile = t.get();
  EXPECT_EQ(framesUntil(tile, [tile] { return tile->state() == CAppTile::kChangingLetter; }), 11);
  EXPECT_EQ(t->letter(), u'Z');
  EXPECT_EQ(t->letterIndex(), 25);
  EXPECT_EQ(t->value(), 10);
  EXPECT_EQ(t->animation().row(), 8u);
  // Row 8 advances from frame 11: 550 at 17 ... 554 at 45, finished at 52.
  EXPECT_EQ(framesUntil(tile, [tile] { return tile->state() != CAppTile::kChangingLetter; }), 53 - 11);
  EXPECT_EQ(t->state(), CAppTile::kMarked);
  EXPECT_EQ(t->animation().row(), 1u);
}

// 50, 25, 12, 6, 3, 1, then both halves are 0: the tile arrives and sounds.
TEST(Tile, FlightHalvesTheDistance) {
  HostDouble host;
  host.layouts = {{CAppTile::kLayoutMothX, 150}, {CAppTile::kLayoutFlyDX, 50}, {CAppTile::kLayoutMothY, 180},
                  {CAppTile::kLayoutFlyDY, 20}};
  auto t = restingTile(&host, CAppTile::kBonus1);
  t->setSelected(true);
  t->showMarker(2);
  t->flyAway();
  EXPECT_FALSE(t->isSelected());
  EXPECT_FALSE(t->markerShown());
  EXPECT_EQ(t->flyDX(), 100);
  EXPECT_EQ(t->flyDY(), 0);
  std::vector<int> xs;
  while (t->state() == CAppTile::kFlying && xs.size() < 20) {
    t->update();
    xs.push_back(t->x());
  }
  EXPECT_EQ(xs, (std::vector<int>{150, 175, 187, 193, 196, 197, 197}));
  EXPECT_EQ(t->state(), CAppTile::kDone);
  EXPECT_EQ(t->logicalX(), 197u * 128u);
  ASSERT_FALSE(host.sounds.empty());
  EXPECT_EQ(host.sounds.back(), (std::pair<int, int>{4003, 16}));
  // Flying left and up halves toward zero too.
  auto back = restingTile(&host, CAppTile::kPlain);
  host.layouts[CAppTile::kLayoutMothX] = 0;
  host.layouts[CAppTile::kLayoutFlyDX] = 95;  // dx = -5
  host.layouts[CAppTile::kLayoutMothY] = 0;
  host.layouts[CAppTile::kLayoutFlyDY] = 193;  // dy = -7
  back->flyAway();
  std::string trace;
  while (back->state() == CAppTile::kFlying) {
    back->update();
    trace += std::to_string(back->x()) + "," + std::to_string(back->y()) + " ";
  }
  EXPECT_EQ(trace, "98,197 97,196 97,196 ");
}

// A new tile starts nine tile heights up and falls in logical units until
// it lands exactly on its place, once.
TEST(Tile, FallLandsOnTheRestPlace) {
  HostDouble host;
  CAppTile t;
  t.setHost(&host);
  ASSERT_EQ(t.init(CAppTile::kPlain, 100, 200, 3, 1000, u'A', false), 0);
  EXPECT_EQ(t.y(), 200 - 9 * 24);
  EXPECT_EQ(t.logicalY(), static_cast<uint32_t>((200 - 9 * 24) * 128));
  int frames = 0;
  while (t.isFalling() && frames < 100) {
    t.update();
    ++frames;
  }
  // 216 pixels at 1000/128 pixels a frame: 28 frames.
  EXPECT_EQ(frames, 28);
  EXPECT_EQ(t.y(), 200);
  EXPECT_EQ(t.logicalY(), 200u * 128u);
  EXPECT_EQ(host.sounds, (std::vector<std::pair<int, int>>{{4021, 16}}));
  // One more row down, with the row gap.
  host.layouts[CAppTile::kLayoutRowGap] = 2;
  t.startFall(1, 500);
  EXPECT_EQ(t.targetY(), 226);
  while (t.isFalling()) t.update();
  EXPECT_EQ(t.y(), 226);
}

// Falling in from above the board (whose clip starts at clipTop, or the
// screen's top), glowing and animated, a tile marks nothing while all it
// covers lies above that top; once any of it reaches the board, every area
// it marks reaches the board too.
TEST(Tile, FallingAboveTheBoardMarksNothing) {
  struct Case {
    uint32_t kind;
    int clipTop;  // 0: the screen's top
  };
  for (const Case c : {Case{CAppTile::kPlain, 0}, Case{CAppTile::kFire, 0}, Case{CAppTile::kBonus2, 0},
                       Case{CAppTile::kPlain, 40}, Case{CAppTile::kFire, 40}}) {
    const uint32_t kind = c.kind;
    const int clipTop = c.clipTop;
    SCOPED_TRACE(testing::Message() << "kind " << kind << ", board from " << clipTop);
    HostDouble host;
    host.layouts[CAppTile::kLayoutGlowInset] = 4;
    host.layouts[CAppTile::kLayoutGlowGrow] = 8;
    host.layouts[CAppTile::kLayoutBoardClipY] = static_cast<int16_t>(clipTop);
    CAppTile t;
    t.setHost(&host);
    ASSERT_EQ(t.init(kind, 100, 60 + clipTop, 3, 600, u'A', false), 0);
    bool sawMarks = false;
    while (t.isFalling()) {
      host.invalidated.clear();
      const int before = t.y();
      t.update();
      // The largest area a tile may cover: the glows (32 x 32) around it.
      const bool above = std::max(before, static_cast<int>(t.y())) + 24 + 5 < clipTop;
      if (above) {
        EXPECT_TRUE(host.invalidated.empty()) << "at " << t.y();
      }
      for (const Draw& d : host.invalidated) EXPECT_GE(d.y + d.h, clipTop) << "at " << t.y();
      sawMarks = sawMarks || !host.invalidated.empty();
    }
    EXPECT_TRUE(sawMarks);
    EXPECT_EQ(t.y(), 60 + clipTop);
  }
}

TEST(Tile, RefusesBadKindsAndLetters) {
  HostDouble host;
  CAppTile t;
  t.setHost(&host);
  EXPECT_EQ(t.init(7, 0, 0, 0, 1, u'A', false), -1);
  EXPECT_EQ(t.init(0, 0, 0, 0, 1, u'[', false), -1);
  EXPECT_EQ(t.init(0, 0, 0, 0, 1, u'a', false), -1);
  CAppTile orphan;
  EXPECT_EQ(orphan.init(0, 0, 0, 0, 1, u'A', false), -50);
  ASSERT_EQ(t.init(1, 0, 0, 0, 1, u'A', false), 0);
  t.setKind(7);
  EXPECT_EQ(t.kind(), 1u);
  t.changeLetter(u'@', 0);
  EXPECT_EQ(t.state(), CAppTile::kRest);
}

TEST(Tile, MarkerPlacement) {
  HostDouble host;  // tile 24 x 24, markers 8 x 6
  auto t = restingTile(&host, CAppTile::kPlain);
  const int expected[6][2] = {{96, 200}, {120, 200}, {120, 218}, {96, 218}, {108, 197}, {108, 221}};
  for (uint32_t d = 0; d < 6; ++d) {
    t->showMarker(d);
    EXPECT_TRUE(t->markerShown());
    EXPECT_EQ(t->markerX(), expected[d][0]) << d;
    EXPECT_EQ(t->markerY(), expected[d][1]) << d;
    host.draws.clear();
    t->drawMarker();
    EXPECT_EQ(host.draws, (std::vector<Draw>{{"blob", static_cast<int>(595 + d), expected[d][0], expected[d][1], 8, 6,
                                               0, 255, {}}}));
  }
  t->showMarker(6);
  EXPECT_FALSE(t->markerShown());
  t->showMarker(1);
  t->setSelected(true);
  EXPECT_TRUE(t->markerShown());
  t->setSelected(false);
  EXPECT_FALSE(t->markerShown());
  EXPECT_TRUE(t->contains(100, 200));
  EXPECT_TRUE(t->contains(124, 224));
  EXPECT_FALSE(t->contains(125, 210));
  EXPECT_FALSE(t->contains(110, 199));
}

// The layers of a face, in order.
TEST(Tile, DrawingLayers) {
  HostDouble host;
  host.layouts = {{CAppTile::kLayoutQOverlap, 2}, {CAppTile::kLayoutLetterY, 4}};
  {
    // A marked, selected Q with the cursor: red glow, tile, red wash,
    // selection, Q and a small u overlapping by 2, value marker 541, cursor.
    auto t = restingTile(&host, CAppTile::kPlain, u'Q');
    EXPECT_EQ(t->value(), 8);
    t->mark();
    t->setSelected(true);
    t->setCursor(true);
    host.draws.clear();
    t->draw(200);
    const std::vector<Draw> expected = {
        {"blob", 602, 97, 197, 30, 30, 0, 200, {}},
        {"blob", 529, 100, 200, 24, 24, 0, 255, {}},
        {"fill", 0xF800, 100, 200, 24, 24, 0x4000, 200, {}},
        {"fill", 0xFFFF, 102, 202, 20, 20, 0, 120, {}},
        {"blob", 93, 104, 204, 10, 16, 0, 255, {}},  // 10 + 8 - 2 = 16 wide, from 100 + 4
        {"blob", 148, 112, 204, 8, 16, 0, 255, {}},
        {"blob", 541, 100, 200, 6, 6, 0, 255, {}},
        {"frame", 0xFFE0, 100, 200, 24, 24, 3, 255, {}},
    };
    EXPECT_EQ(host.draws, expected);
  }
  {
    // A tier-4 E: tile image 537, the bonus glow at half opacity, no marker.
    auto t = restingTile(&host, CAppTile::kBonus4, u'E');
    host.draws.clear();
    t->draw(200);
    ASSERT_EQ(host.draws.size(), 3u);
    EXPECT_EQ(host.draws[0], (Draw{"blob", 537, 100, 200, 24, 24, 0, 255, {}}));
    EXPECT_EQ(host.draws[1], (Draw{"blob", 601, 96, 196, 32, 32, 0, 100, {}}));
    EXPECT_EQ(host.draws[2].id, 77 + 4);
  }
  {
    // A shaking fire tile: the frame and its glow move with the shake.
    auto t = restingTile(&host, CAppTile::kFire, u'D');
    t->startShake();
    host.randoms = {1, 0, 0, 1};  // shake x = 1, y = -1
    t->update();
    host.draws.clear();
    t->draw(255);
    ASSERT_GE(host.draws.size(), 3u);
    EXPECT_EQ(host.draws[0], (Draw{"blob", 530, 101, 199, 24, 24, 0, 255, {}}));
    EXPECT_EQ(host.draws[1], (Draw{"blob", 602, 98, 196, 30, 30, 0, 255, {}}));
    EXPECT_EQ(host.draws.back(), (Draw{"blob", 539, 100, 200, 6, 6, 0, 255, {}}));  // D is worth 3
  }
  {
    // Flying: the kind's flying image only. Not dirty: nothing.
    auto t = restingTile(&host, CAppTile::kBonus2);
    t->flyAway();
    host.draws.clear();
    t->draw(255);
    EXPECT_EQ(host.draws, (std::vector<Draw>{{"blob", 545, 100, 200, 24, 24, 0, 255, {}}}));
    host.draws.clear();
    host.dirty = false;
    t->draw(255);
    EXPECT_TRUE(host.draws.empty());
  }
}

// The screen of the countdown tests: at the end of a countdown it removes
// the tile that called, its neighbours in the loop, and adds a new tile,
// all from inside the loop's step.
class ScreenDouble : public IAppTileScreen {
 public:
  explicit ScreenDouble(HostDouble* host) : m_host(host) {}
  void tileCountdownEnded(CAppTile* tile) override {
    calls.push_back(tile->column());
    EXPECT_EQ(tile->kind(), CAppTile::kFire);
    EXPECT_TRUE(tiles.isUpdating());
    std::vector<CAppTile*> all;
    tiles.forEach([&](CAppTile* t) { all.push_back(t); });
    for (size_t i = 0; i < all.size(); ++i) {
      if (all[i] != tile) continue;
      if (i + 1 < all.size()) {
        EXPECT_TRUE(tiles.remove(all[i + 1]));
      }
      if (i > 0) {
        EXPECT_TRUE(tiles.remove(all[i - 1]));
      }
    }
    EXPECT_TRUE(tiles.remove(tile));
    EXPECT_FALSE(tiles.remove(tile));
    auto fresh = std::make_unique<CAppTile>();
    fresh->setHost(m_host);
    fresh->setScreen(this);
    fresh->init(CAppTile::kPlain, 0, 0, 9, 256, u'N', true);
    fresh->startCountdown();
    tiles.add(std::move(fresh));
  }
  CAppTileSet tiles;
  std::vector<int> calls;

 private:
  HostDouble* m_host;
};

TEST(Tile, CountdownCallbackMayRemoveTilesFromInsideTheLoop) {
  HostDouble host;
  ScreenDouble screen(&host);
  // Seven tiles; 1, 3 and 5 count down and end in the same frame.
  for (uint8_t c = 0; c < 7; ++c) {
    auto t = std::make_unique<CAppTile>();
    t->setHost(&host);
    t->setScreen(&screen);
    ASSERT_EQ(t->init(CAppTile::kPlain, 10 * c, 100, c, 256, u'A', true), 0);
    t->settle();
    if (c % 2 == 1) t->startCountdown();
    screen.tiles.add(std::move(t));
  }
  for (int f = 0; f < 650; ++f) screen.tiles.updateAll();
  EXPECT_TRUE(screen.calls.empty());
  screen.tiles.updateAll();
  // Tile 1 ends and removes 0, 1 and 2; tile 3 ends and removes 3, 4 (2 is
  // gone); tile 5 ends and removes 4 (gone), 5 and 6. Three new tiles wait.
  EXPECT_EQ(screen.calls, (std::vector<int>{1, 3, 5}));
  EXPECT_EQ(screen.tiles.size(), 3u);
  std::vector<int> columns;
  screen.tiles.forEach([&](CAppTile* t) { columns.push_back(t->column()); });
  EXPECT_EQ(columns, (std::vector<int>{9, 9, 9}));
  // The new tiles were not stepped in the frame that added them.
  screen.tiles.forEach([&](CAppTile* t) { EXPECT_EQ(t->counter(), 650); });
  // Their own countdowns end together later: the first removes itself and
  // the second, the third still ends in that frame; each adds one.
  for (int f = 0; f < 651; ++f) screen.tiles.updateAll();
  EXPECT_EQ(screen.calls, (std::vector<int>{1, 3, 5, 9, 9}));
  EXPECT_EQ(screen.tiles.size(), 2u);
}

TEST(Tile, TileSetDeletesDoneTilesAfterTheLoop) {
  HostDouble host;
  CAppTileSet set;
  auto t = restingTile(&host, CAppTile::kPlain);
  t->burnUp();
  CAppTile* raw = t.get();
  set.add(std::move(t));
  set.add(restingTile(&host, CAppTile::kPlain));
  for (int f = 0; f < 80; ++f) set.updateAll();
  EXPECT_EQ(set.size(), 1u);
  EXPECT_FALSE(set.contains(raw));
}

// A saved tile, 45 bytes.
std::vector<uint8_t> savedTile() {
  return {
      0, 0, 0x32, 0x00,     // logical x 12800 = 100 px
      0, 0, 0x64, 0x00,     // logical y 25600 = 200 px
      0, 0, 0x32, 0x00,     // logical rest x
      0, 0, 0x64, 0x00,     // logical rest y
      0, 0, 0, 4,           // kind 4: tier-4 bonus
      0, 0, 0, 2,           // state 2: marked
      0, 'Q',               // letter
      0, 16,                // letter index
      8,                    // value
      0, 24, 0, 24,         // width, height
      5,                    // column
      0, 0,                 // always 0
      0, 0, 0, 0,           // flight dy, dx
      0, 0, 0, 3,           // counter 3
      1,                    // timed
  };
}

int readTile(CAppTile* t, std::vector<uint8_t> bytes) {
  ZVFStream s;
  s.mode = ZVFStream::kMemoryRead;
  // An exact-size heap copy, so that a read past it trips ASan.
  auto exact = std::make_unique<uint8_t[]>(bytes.size() + 1);
  std::copy(bytes.begin(), bytes.end(), exact.get());
  s.buffer = bytes.empty() ? nullptr : exact.get();
  s.size = static_cast<uint32_t>(bytes.size());
  return t->serialize(&s);
}

TEST(Tile, SavedRecordRoundTrips) {
  HostDouble host;
  CAppTile t;
  t.setHost(&host);
  ASSERT_EQ(readTile(&t, savedTile()), 0);
  EXPECT_EQ(t.x(), 100);
  EXPECT_EQ(t.y(), 200);
  EXPECT_EQ(t.kind(), CAppTile::kBonus4);
  EXPECT_EQ(t.state(), CAppTile::kMarked);
  EXPECT_TRUE(t.isMarked());
  EXPECT_EQ(t.letter(), u'Q');
  EXPECT_EQ(t.column(), 5);
  EXPECT_EQ(t.counter(), 3);
  EXPECT_TRUE(t.isTimed());
  EXPECT_EQ(t.animation().row(), 6u);
  std::vector<uint8_t> out(CAppTile::kSavedSize);
  ZVFStream w;
  w.mode = ZVFStream::kMemoryWrite;
  w.buffer = out.data();
  w.size = static_cast<uint32_t>(out.size());
  ASSERT_EQ(t.serialize(&w), 0);
  EXPECT_EQ(w.position, CAppTile::kSavedSize);
  EXPECT_EQ(out, savedTile());
}

// Damaged tile records: each read fails cleanly and the tile keeps what it
// had (a plain resting E in column 3).
TEST(Tile, DamagedRecordsAreRefused) {
  struct Case {
    const char* what;
    size_t at;  // byte to change, or the length to cut to when `cut`
    std::vector<uint8_t> bytes;
    bool cut;
    int result;
  };
  const std::vector<Case> cases = {
      {"kind 7", 16, {0, 0, 0, 7}, false, -1},
      {"kind 0xFFFFFFFF", 16, {0xFF, 0xFF, 0xFF, 0xFF}, false, -1},
      {"kind 0x100", 16, {0, 0, 1, 0}, false, -1},
      {"state 1", 20, {0, 0, 0, 1}, false, -1},
      {"state 11", 20, {0, 0, 0, 11}, false, -1},
      {"letter '@'", 24, {0, '@', 0, 0xFF}, false, -1},
      {"letter '['", 24, {0, '[', 0, 26}, false, -1},
      {"letter 'a'", 24, {0, 'a', 0, 32}, false, -1},
      {"letter 0x0141", 24, {1, 'A', 0, 0}, false, -1},
      {"letter index 200 for Q", 26, {0, 200}, false, -1},
      {"letter index of A for Q", 26, {0, 0}, false, -1},
      {"column 7", 33, {7}, false, -1},
      {"column 255", 33, {255}, false, -1},
      {"empty", 0, {}, true, ZVFStream::kPastEnd},
      {"cut inside the kind", 18, {}, true, ZVFStream::kPastEnd},
      {"cut before the timed flag", 44, {}, true, ZVFStream::kPastEnd},
  };
  for (const Case& c : cases) {
    HostDouble host;
    auto t = restingTile(&host, CAppTile::kPlain, u'E');
    std::vector<uint8_t> bytes = savedTile();
    if (c.cut) {
      bytes.resize(c.at);
    } else {
      std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<long>(c.at));
    }
    EXPECT_EQ(readTile(t.get(), bytes), c.result) << c.what;
    EXPECT_EQ(t->kind(), CAppTile::kPlain) << c.what;
    EXPECT_EQ(t->state(), CAppTile::kRest) << c.what;
    EXPECT_EQ(t->letter(), u'E') << c.what;
    EXPECT_EQ(t->letterIndex(), 4) << c.what;
    EXPECT_EQ(t->column(), 3) << c.what;
    // It still draws from its own tables.
    host.draws.clear();
    t->draw(255);
    EXPECT_EQ(host.blobsDrawn().at(1).id, 77 + 4) << c.what;
  }
}

// Counters restored from a record at their extremes count on without
// overflowing (UBSan watches).
TEST(Tile, RestoredCountersAtTheirLimits) {
  for (uint32_t state : {CAppTile::kCountdown, CAppTile::kShaking}) {
    for (uint32_t counter : {0x80000000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
      HostDouble host;
      host.dt = 20;
      CAppTile t;
      t.setHost(&host);
      std::vector<uint8_t> bytes = savedTile();
      bytes[20 + 3] = static_cast<uint8_t>(state);
      for (int i = 0; i < 4; ++i) bytes[40 + i] = static_cast<uint8_t>(counter >> (24 - 8 * i));
      ASSERT_EQ(readTile(&t, bytes), 0);
      for (int f = 0; f < 3; ++f) t.update();
      if (state == CAppTile::kCountdown && counter >= 0x80000000u) {
        EXPECT_EQ(t.kind(), CAppTile::kFire);
      }
      if (state == CAppTile::kShaking) {
        EXPECT_EQ(t.state(), CAppTile::kShaking);
      }
    }
  }
}

// A tile handed over leaves the set undeleted, also from inside its loop
// (a submitted word's tiles move to the leaving tiles).
TEST(Tile, ASetHandsATileOverWithoutDeletingIt) {
  HostDouble host;
  CAppTileSet set;
  auto a = restingTile(&host, CAppTile::kPlain);
  CAppTile* raw = a.get();
  set.add(std::move(a));
  set.add(restingTile(&host, CAppTile::kPlain));
  EXPECT_EQ(set.take(nullptr), nullptr);
  std::unique_ptr<CAppTile> out = set.take(raw);
  EXPECT_EQ(out.get(), raw);
  EXPECT_FALSE(set.contains(raw));
  EXPECT_EQ(set.size(), 1u);
  EXPECT_EQ(set.take(raw), nullptr);
  set.add(std::move(out));
  set.updateAll();
  EXPECT_TRUE(set.contains(raw));
}

}  // namespace
