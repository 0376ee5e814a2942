// A game in progress kept in the player form's saved-game slot and read back
// into a new game screen: the size of the saved state, the board tile for
// tile, the move onto a larger screen's grid, and a table of damaged saves
// that are refused while the game and the slot stay as they were.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/zvf_stream.h"
#include "game/app_game_form.h"
#include "game/app_user_form.h"
#include "tests/game/game_form_double.h"

namespace gametest {
namespace {

using Bytes = std::vector<uint8_t>;

// The saved state of a game screen that has no gadgets and no menu, as the
// slot keeps it (all big-endian):
//   0    u16 menu id (0xFFFF, none)
//   2    u32 user parameter
//   6    the payload:
//     +0   u32 score            +4   u16 level         +6   u16 progress
//     +8   u8 scrambles         +9   u8 board changed  +10  u8 sink phase
//     +11  u8 special due       +12  u32 fire timer    +16  u16 bonus words chosen
//     +18  8 x u16 bonus word   +34  5 x 13 x u16 recent bonus words
//     +164 u8 next recent slot  +165 u8 game over      +166 u8 burn progress
//     +167 u8 burn finished     +168 u32 end delay     +172 u32 game time
//     +176 13 x u16 best word   +202 u16 its score     +204 13 x u16 long word
//     +230 u8 its length        +231 u32 level time    +235 13 x u16 level best word
//     +261 u16 its score        +263 13 x u16 level long word
//     +289 u8 its length        +290 u8 previous word length
//     +291 u8 word length       +292 u8 special streak +293 5 x u8 word kind counts
//     +298 u32 countdown time   +302 u8 countdown number
//     +303 7 x u8 hint states   +310 52 tiles of 45 bytes
constexpr uint32_t kPayload = 6;
constexpr uint32_t kFieldsSize = 310;
constexpr uint32_t kStateSize = kPayload + kFieldsSize + 52 * CAppTile::kSavedSize;
static_assert(kStateSize == 2656);
// Within a tile record: u32 logical x, y, rest x, rest y, u32 kind (+16),
// u32 state (+20), u16 letter (+24), u16 letter index (+26), u8 value, u16
// width, u16 height, u8 column (+33), ...
constexpr uint32_t tileAt(int i) { return kPayload + kFieldsSize + static_cast<uint32_t>(i) * CAppTile::kSavedSize; }

uint32_t be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}
uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
void put16(Bytes& b, uint32_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v >> 8);
  b[at + 1] = static_cast<uint8_t>(v);
}
void put32(Bytes& b, uint32_t at, uint32_t v) {
  put16(b, at, static_cast<uint16_t>(v >> 16));
  put16(b, at + 2, static_cast<uint16_t>(v));
}

// A screen of twice the size: tiles of 48 pixels, and half as many logical
// units a pixel, so a logical position names the same place on both.
class LargeHost : public HostDouble {
 public:
  LargeHost() {
    for (int id = 529; id <= 554; ++id) sizes[id] = {48, 48};
    layouts[CAppGameForm::kLayoutTileGap] = 4;
    layouts[CAppGameForm::kLayoutBoardX] = 20;
    layouts[CAppGameForm::kLayoutBoardY] = 600;
  }
  int32_t xToLogical(int32_t px) override { return px * 64; }
  int32_t xToPixels(int32_t units) override { return units / 64; }
  int32_t yToLogical(int32_t px) override { return px * 64; }
  int32_t yToPixels(int32_t units) override { return units / 64; }
};

// A game with something in every kind of field: a score and level, a bonus
// word and the five recent ones, words of the game and the level, fire and
// bonus tiles, a burn mark and a shaking tile.
class SavedGame : public TestGameForm {
 public:
  using TestGameForm::TestGameForm;
  void fill() {
    m_score = 12345;
    m_level = 3;
    m_progress = 42;
    m_scrambles = 2;
    m_fireTimer = 777;
    m_bonusWordsChosen = 6;
    copy(m_bonusWord, u"CRANE");
    const char16_t* recent[] = {u"OTTER", u"MOTH", u"LAMP", u"INK", u"QUILL"};
    for (int i = 0; i < kRecentBonusWords; ++i) copy(m_recentBonusWords[i], recent[i]);
    m_recentBonusNext = 3;
    m_gameTime = 9000;
    copy(m_bestWord, u"QUARTZ");
    m_bestWordScore = 321;
    copy(m_longWord, u"PARCHMENTS");
    m_longWordLength = 10;
    copy(m_levelBestWord, u"WAX");
    m_levelBestScore = 40;
    m_levelLongLength = 0;
    m_wordLength = 5;
    m_prevWordLength = 4;
    m_specialStreak = 2;
    m_wordKindCounts[1] = 2;
    m_countdownTime = 450;
    m_countdownNumber = 4;
    m_hintState[0] = 2;
    m_hintState[6] = 1;
    tile(3)->setKind(CAppTile::kFire);
    tile(10)->setKind(CAppTile::kBonus2);
    tile(20)->setKind(CAppTile::kBonus4);
    tile(4)->mark();
    tile(0)->startShake();
  }
  const char16_t* recent(int i) const { return m_recentBonusWords[i]; }
  uint8_t recentNext() const { return m_recentBonusNext; }
  uint32_t gameTime() const { return m_gameTime; }
  const uint8_t* hints() const { return m_hintState; }

 private:
  template <size_t N>
  static void copy(char16_t (&field)[N], const char16_t* word) {
    std::memset(field, 0, sizeof field);
    for (size_t i = 0; i + 1 < N && word[i]; ++i) field[i] = word[i];
  }
};

struct Small {
  HostDouble host;
  SavedGame form{&host, u"QUILLMOTHSAVESAGAMEINPROGRESSANDREADSITBACKONANYSCREEN"};
  Small() {
    host.layouts[CAppGameForm::kLayoutTileGap] = kGap;
    host.layouts[CAppGameForm::kLayoutBoardX] = kBoardX;
    host.layouts[CAppGameForm::kLayoutBoardY] = kBoardY;
    EXPECT_EQ(form.createBoard(), 0);
    for (int i = 0; i < CAppGameForm::kTileCount; ++i) form.tile(i)->settle();
    form.fill();
  }
};

struct Large {
  LargeHost host;
  SavedGame form{&host, u"ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ"};
  Large() {
    EXPECT_EQ(form.createBoard(), 0);
    for (int i = 0; i < CAppGameForm::kTileCount; ++i) form.tile(i)->settle();
  }
  std::u16string letters() const {
    std::u16string s;
    for (int i = 0; i < CAppGameForm::kTileCount; ++i) s += form.tile(i)->letter();
    return s;
  }
};

// Puts a state into a slot the way a player's database hands it over.
void putSlot(CAppUserForm& user, int slot, const Bytes& state) {
  Bytes record(2 + state.size());
  put16(record, 0, static_cast<uint16_t>(state.size()));
  std::copy(state.begin(), state.end(), record.begin() + 2);
  ZVFStream s;
  s.mode = ZVFStream::kMemoryRead;
  s.buffer = record.data();
  s.size = static_cast<uint32_t>(record.size());
  ASSERT_EQ(user.serializeSlot(slot, &s), 0);
}

Bytes slotBytes(const CAppUserForm& user, int slot) {
  return Bytes(user.savedGame(slot), user.savedGame(slot) + user.savedLength(slot));
}

TEST(GameSave, AGameInProgressComesBackTileForTileOnALargerScreensGrid) {
  Small small;
  CAppUserForm user;
  ASSERT_EQ(user.storeSavedGame(0, &small.form), 0);
  ASSERT_EQ(user.savedLength(0), kStateSize);
  EXPECT_FALSE(user.hasSavedGame(1));
  const Bytes saved = slotBytes(user, 0);
  EXPECT_EQ(be16(&saved[0]), 0xFFFF);
  EXPECT_EQ(be32(&saved[kPayload + 0]), 12345u);
  EXPECT_EQ(be16(&saved[kPayload + 4]), 3);
  // The bonus word padded to 8 characters, the ring's slot.
  EXPECT_EQ(be16(&saved[kPayload + 18]), u'C');
  EXPECT_EQ(be16(&saved[kPayload + 18 + 2 * 5]), 0);
  EXPECT_EQ(be16(&saved[kPayload + 34 + 2 * 13 * 4]), u'Q');
  EXPECT_EQ(saved[kPayload + 164], 3);
  // The first tile record: its kind and letter.
  EXPECT_EQ(be32(&saved[tileAt(3) + 16]), CAppTile::kFire);
  EXPECT_EQ(be16(&saved[tileAt(0) + 24]), u'Q');

  Large large;
  ASSERT_EQ(user.restoreSavedGame(0, &large.form, true), 0);
  EXPECT_FALSE(user.hasSavedGame(0));  // a restored slot is emptied
  EXPECT_EQ(large.form.score(), 12345u);
  EXPECT_EQ(large.form.level(), 3);
  EXPECT_EQ(large.form.progress(), 42);
  EXPECT_EQ(large.form.scrambles(), 2);
  EXPECT_EQ(large.form.fireTimer(), 777);
  EXPECT_EQ(large.form.bonusWordsChosen(), 6);
  EXPECT_EQ(std::u16string(large.form.bonusWord()), u"CRANE");
  const char16_t* recent[] = {u"OTTER", u"MOTH", u"LAMP", u"INK", u"QUILL"};
  for (int i = 0; i < CAppGameForm::kRecentBonusWords; ++i) EXPECT_EQ(std::u16string(large.form.recent(i)), recent[i]);
  EXPECT_EQ(large.form.recentNext(), 3);
  EXPECT_EQ(large.form.gameTime(), 9000u);
  EXPECT_EQ(std::u16string(large.form.bestWord()), u"QUARTZ");
  EXPECT_EQ(std::u16string(large.form.longWord()), u"PARCHMENTS");
  EXPECT_EQ(std::u16string(large.form.levelBestWord()), u"WAX");
  EXPECT_EQ(large.form.levelBestScore(), 40);
  EXPECT_EQ(large.form.wordLength(), 5);
  EXPECT_EQ(large.form.specialStreak(), 2);
  EXPECT_EQ(large.form.wordKindCounts()[1], 2);
  EXPECT_EQ(large.form.countdownNumber(), 4);
  EXPECT_EQ(large.form.hints()[0], 2);
  EXPECT_EQ(large.form.hints()[6], 1);
  // What a save does not keep starts afresh.
  EXPECT_EQ(large.form.fireCounter(), 52);
  EXPECT_FALSE(large.form.countdownOn());
  EXPECT_EQ(large.form.selectionCount(), 0u);
  EXPECT_FALSE(large.form.paused());

  for (int i = 0; i < CAppGameForm::kTileCount; ++i) {
    SCOPED_TRACE(i);
    const CAppTile* a = small.form.tile(i);
    const CAppTile* b = large.form.tile(i);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->letter(), a->letter());
    EXPECT_EQ(b->kind(), a->kind());
    EXPECT_EQ(b->state(), a->state());
    EXPECT_EQ(b->isMarked(), a->isMarked());
    EXPECT_EQ(b->column(), CAppGameForm::columnOf(i));
    EXPECT_FALSE(b->isFalling());
    // On the large screen's own grid, at its tile size.
    int x = 0;
    int y = 0;
    large.form.restPosition(i, &x, &y);
    EXPECT_EQ(b->x(), x);
    EXPECT_EQ(b->y(), y);
    EXPECT_EQ(b->width(), 48);
    EXPECT_EQ(b->height(), 48);
  }
  EXPECT_EQ(large.form.tile(0)->state(), CAppTile::kShaking);
  EXPECT_EQ(large.form.tile(4)->state(), CAppTile::kMarked);
  // Saved again, the game gives the same fields and tiles (positions aside,
  // which follow the screen).
  CAppUserForm again;
  ASSERT_EQ(again.storeSavedGame(1, &large.form), 0);
  const Bytes resaved = slotBytes(again, 1);
  ASSERT_EQ(resaved.size(), saved.size());
  EXPECT_TRUE(std::equal(saved.begin(), saved.begin() + tileAt(0), resaved.begin()));
  for (int i = 0; i < CAppGameForm::kTileCount; ++i) {
    EXPECT_TRUE(std::equal(saved.begin() + tileAt(i) + 16, saved.begin() + tileAt(i) + 29,
                           resaved.begin() + tileAt(i) + 16))
        << i;
  }
}

TEST(GameSave, ALeavingTileIsDroppedAndAFallingOneLandsBeforeTheSave) {
  Small small;
  small.form.tile(7)->startFall(1, 100);
  ASSERT_TRUE(small.form.isBoardBusy());
  CAppUserForm user;
  ASSERT_EQ(user.storeSavedGame(0, &small.form), 0);
  EXPECT_FALSE(small.form.isBoardBusy());
  EXPECT_EQ(small.form.leavingCount(), 0u);
}

struct Damage {
  const char* what;
  void (*apply)(Bytes&);
};

const Damage kDamages[] = {
    {"the recent-word ring's slot past its 5 entries", [](Bytes& b) { b[kPayload + 164] = 5; }},
    {"the ring's slot far past its end", [](Bytes& b) { b[kPayload + 164] = 255; }},
    {"level 0", [](Bytes& b) { put16(b, kPayload + 4, 0); }},
    {"a bonus word with no bonus word chosen", [](Bytes& b) { put16(b, kPayload + 16, 0); }},
    {"a bonus word without its terminator in its 6 characters",
     [](Bytes& b) {
       for (uint32_t i = 0; i < 8; ++i) put16(b, kPayload + 18 + 2 * i, u'A');
     }},
    {"a recent bonus word of 13 letters",
     [](Bytes& b) {
       for (uint32_t i = 0; i < 13; ++i) put16(b, kPayload + 34 + 2 * i, u'B');
     }},
    {"a best word without its terminator",
     [](Bytes& b) {
       for (uint32_t i = 0; i < 13; ++i) put16(b, kPayload + 176 + 2 * i, u'C');
     }},
    {"a level long word without its terminator",
     [](Bytes& b) {
       for (uint32_t i = 0; i < 13; ++i) put16(b, kPayload + 263 + 2 * i, u'D');
     }},
    {"a word with a character that is not a letter", [](Bytes& b) { put16(b, kPayload + 204, 0x2028); }},
    {"a bonus word in small letters", [](Bytes& b) { put16(b, kPayload + 18, u'c'); }},
    {"a tile of kind 7", [](Bytes& b) { put32(b, tileAt(51) + 16, 7); }},
    {"a tile of a huge kind", [](Bytes& b) { put32(b, tileAt(5) + 16, 0xFFFFFFFFu); }},
    {"a tile in a state that does not exist", [](Bytes& b) { put32(b, tileAt(8) + 20, 11); }},
    {"a board tile flying off", [](Bytes& b) { put32(b, tileAt(9) + 20, CAppTile::kFlying); }},
    {"a board tile done", [](Bytes& b) { put32(b, tileAt(9) + 20, CAppTile::kDone); }},
    {"a tile letter that is not A to Z", [](Bytes& b) { put16(b, tileAt(2) + 24, u'@'); }},
    {"a tile letter index that disagrees with its letter", [](Bytes& b) { put16(b, tileAt(2) + 26, 25); }},
    {"a tile in another column", [](Bytes& b) { b[tileAt(0) + 33] = 3; }},
    {"a tile column past the board", [](Bytes& b) { b[tileAt(51) + 33] = 200; }},
    {"a state cut inside the last tile", [](Bytes& b) { b.resize(b.size() - 1); }},
    {"a state cut inside the fields", [](Bytes& b) { b.resize(kPayload + 100); }},
    {"a state of the header alone", [](Bytes& b) { b.resize(kPayload); }},
};

class GameSaveDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(GameSaveDamage, IsRefusedAndTheGameAndTheSlotStayAsTheyWere) {
  Small small;
  CAppUserForm user;
  ASSERT_EQ(user.storeSavedGame(0, &small.form), 0);
  Bytes state = slotBytes(user, 0);
  GetParam().apply(state);
  putSlot(user, 1, state);

  Large large;
  const std::u16string before = large.letters();
  EXPECT_NE(user.restoreSavedGame(1, &large.form, true), 0);
  EXPECT_EQ(large.letters(), before);
  EXPECT_EQ(large.form.score(), 0u);
  EXPECT_EQ(large.form.level(), 1);
  EXPECT_EQ(large.form.recentNext(), 0);
  EXPECT_EQ(std::u16string(large.form.bonusWord()), u"");
  // A refused game stays in its slot, and the other slot is untouched.
  EXPECT_EQ(slotBytes(user, 1), state);
  ASSERT_EQ(user.restoreSavedGame(0, &large.form, false), 0);
  EXPECT_EQ(large.form.score(), 12345u);
}

INSTANTIATE_TEST_SUITE_P(Cases, GameSaveDamage, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(GameSave, AGameTooLargeForTheRecordsLengthOrAnEmptySlotIsRefused) {
  Small small;
  CAppUserForm user;
  Large large;
  EXPECT_EQ(user.restoreSavedGame(0, &large.form, true), -1);
  EXPECT_EQ(user.storeSavedGame(2, &small.form), -1);
  EXPECT_EQ(user.storeSavedGame(-1, &small.form), -1);
  EXPECT_EQ(user.storeSavedGame(0, nullptr), -1);
  ASSERT_EQ(user.storeSavedGame(0, &small.form), 0);
  // A failed store keeps the previous game.
  EXPECT_EQ(user.storeSavedGame(0, nullptr), -1);
  EXPECT_EQ(user.savedLength(0), kStateSize);
}

}  // namespace
}  // namespace gametest
