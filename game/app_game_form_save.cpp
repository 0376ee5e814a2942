// The game screen's saved state: the payload that a saved game and the
// stack of screens both carry.
//
// Payload, big-endian, every field from stream version 1:
//   u32 score, u16 level, u16 progress, u8 scrambles, u8 board changed,
//   u8 sink phase, u8 special due, u32 fire timer, u16 bonus words chosen,
//   8 wide characters bonus word (its 5 letters at most, terminated, padded
//   with zeros), 5 x 13 wide characters recent bonus words (ring order, each
//   terminated within its first 6), u8 next recent slot, u8 game over, u8
//   burn progress, u8 burn finished, u32 end delay, u32 game time, 13 wide
//   characters best word, u16 its score, 13 wide characters long word, u8
//   its length, u32 level time, 13 wide characters level best word, u16 its
//   score, 13 wide characters level long word, u8 its length, u8 previous
//   word length, u8 word length, u8 special streak, 5 x u8 word kind counts,
//   u32 countdown time, u8 countdown number, 7 x u8 hint states, then 52
//   tile records (CAppTile::serialize) in board order.
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "framework/zvf_stream.h"
#include "game/app_game_form.h"
#include "game/app_moth.h"
#include "game/app_sprite_host.h"

namespace {

constexpr int kRecentChars = CAppGameForm::kWordFieldChars;

bool isReading(const ZVFStream* s) { return s->mode == ZVFStream::kRecordRead || s->mode == ZVFStream::kMemoryRead; }

// A word field read from a file: terminated within `limit` characters and
// only capital letters before the terminator (the letters pick glyph
// images). An empty word is sound.
bool soundWord(const char16_t* text, int limit) {
  for (int i = 0; i < limit; ++i) {
    if (text[i] == 0) return true;
    if (text[i] < u'A' || text[i] > u'Z') return false;
  }
  return false;
}

// Copies a terminated word into a zero-padded field of `size` characters.
void padded(char16_t* out, int size, const char16_t* word, int wordSize) {
  std::fill(out, out + size, u'\0');
  for (int i = 0; i < std::min(size, wordSize) && word[i]; ++i) out[i] = word[i];
}

// Board tile states a save can hold: settled tiles rest, carry a burn mark,
// count down or shake. The others belong to tiles in motion or on their way
// off the board, which a board slot never holds.
bool boardState(uint32_t state) {
  return state == CAppTile::kRest || state == CAppTile::kMarked || state == CAppTile::kCountdown ||
         state == CAppTile::kShaking;
}

// Deletes every tile of the set (outside its loop).
void dropAll(CAppTileSet* set) {
  std::vector<CAppTile*> tiles;
  set->forEach([&tiles](CAppTile* t) { tiles.push_back(t); });
  for (CAppTile* t : tiles) set->remove(t);
}

}  // namespace

struct CAppGameForm::SavedFields {
  uint32_t score = 0;
  uint16_t level = 0;
  uint16_t progress = 0;
  uint8_t scrambles = 0;
  uint8_t boardChanged = 0;
  uint8_t sinkPhase = 0;
  uint8_t specialDue = 0;
  uint32_t fireTimer = 0;
  uint16_t bonusWordsChosen = 0;
  char16_t bonusWord[kSavedBonusWordChars] = {};
  char16_t recent[kRecentBonusWords][kRecentChars] = {};
  uint8_t recentNext = 0;
  uint8_t gameOver = 0;
  uint8_t burnProgress = 0;
  uint8_t burnFinished = 0;
  uint32_t endDelay = 0;
  uint32_t gameTime = 0;
  char16_t bestWord[kWordFieldChars] = {};
  uint16_t bestWordScore = 0;
  char16_t longWord[kWordFieldChars] = {};
  uint8_t longWordLength = 0;
  uint32_t levelTime = 0;
  char16_t levelBestWord[kWordFieldChars] = {};
  uint16_t levelBestScore = 0;
  char16_t levelLongWord[kWordFieldChars] = {};
  uint8_t levelLongLength = 0;
  uint8_t prevWordLength = 0;
  uint8_t wordLength = 0;
  uint8_t specialStreak = 0;
  uint8_t wordKindCounts[5] = {};
  uint32_t countdownTime = 0;
  uint8_t countdownNumber = 0;
  uint8_t hintState[7] = {};

  // Every field in payload order; the stream's first failure.
  int transfer(ZVFStream* s) {
    int r = 0;
    auto u8 = [&](uint8_t* v, uint16_t n = 1) {
      if (r == 0) r = ZVFStream::transferU8(s, v, n, 1);
    };
    auto u16 = [&](uint16_t* v) {
      if (r == 0) r = ZVFStream::transferU16(s, v, 1, 1);
    };
    auto u32 = [&](uint32_t* v) {
      if (r == 0) r = ZVFStream::transferU32(s, v, 1, 1);
    };
    auto text = [&](char16_t* v, uint16_t n) {
      if (r == 0) r = ZVFStream::transferWideText(s, n, v, 1);
    };
    u32(&score);
    u16(&level);
    u16(&progress);
    u8(&scrambles);
    u8(&boardChanged);
    u8(&sinkPhase);
    u8(&specialDue);
    u32(&fireTimer);
    u16(&bonusWordsChosen);
    text(bonusWord, kSavedBonusWordChars);
    for (auto& word : recent) text(word, kRecentChars);
    u8(&recentNext);
    u8(&gameOver);
    u8(&burnProgress);
    u8(&burnFinished);
    u32(&endDelay);
    u32(&gameTime);
    text(bestWord, kWordFieldChars);
    u16(&bestWordScore);
    text(longWord, kWordFieldChars);
    u8(&longWordLength);
    u32(&levelTime);
    text(levelBestWord, kWordFieldChars);
    u16(&levelBestScore);
    text(levelLongWord, kWordFieldChars);
    u8(&levelLongLength);
    u8(&prevWordLength);
    u8(&wordLength);
    u8(&specialStreak);
    u8(wordKindCounts, 5);
    u32(&countdownTime);
    u8(&countdownNumber);
    u8(hintState, 7);
    return r;
  }

  // The checks of what a read gives, before anything takes effect: the
  // values that index a table or a ring, pick images or mean a state the
  // game cannot be in.
  bool sound() const {
    if (level == 0 || recentNext >= kRecentBonusWords) return false;
    // The payload keeps 8 characters; the game keeps the first 6.
    if (!soundWord(bonusWord, kBonusWordChars)) return false;
    if (bonusWord[0] != 0 && bonusWordsChosen == 0) return false;
    for (const auto& word : recent) {
      if (!soundWord(word, kBonusWordChars)) return false;
    }
    for (const char16_t* word : {bestWord, longWord, levelBestWord, levelLongWord}) {
      if (!soundWord(word, kWordFieldChars)) return false;
    }
    return true;
  }
};

void CAppGameForm::takeSavedFields(SavedFields* f) const {
  f->score = m_score;
  f->level = m_level;
  f->progress = m_progress;
  f->scrambles = m_scrambles;
  f->boardChanged = m_boardChanged;
  f->sinkPhase = m_sinkPhase;
  f->specialDue = m_specialDue;
  f->fireTimer = static_cast<uint32_t>(m_fireTimer);
  f->bonusWordsChosen = m_bonusWordsChosen;
  padded(f->bonusWord, kSavedBonusWordChars, m_bonusWord, kBonusWordChars);
  for (int i = 0; i < kRecentBonusWords; ++i) padded(f->recent[i], kRecentChars, m_recentBonusWords[i], kBonusWordChars);
  f->recentNext = m_recentBonusNext;
  f->gameOver = m_gameOver;
  f->burnProgress = m_burnProgress;
  f->burnFinished = m_burnFinished;
  f->endDelay = static_cast<uint32_t>(m_endDelay);
  f->gameTime = m_gameTime;
  padded(f->bestWord, kWordFieldChars, m_bestWord, kWordFieldChars);
  f->bestWordScore = m_bestWordScore;
  padded(f->longWord, kWordFieldChars, m_longWord, kWordFieldChars);
  f->longWordLength = m_longWordLength;
  f->levelTime = m_levelTime;
  padded(f->levelBestWord, kWordFieldChars, m_levelBestWord, kWordFieldChars);
  f->levelBestScore = m_levelBestScore;
  padded(f->levelLongWord, kWordFieldChars, m_levelLongWord, kWordFieldChars);
  f->levelLongLength = m_levelLongLength;
  f->prevWordLength = m_prevWordLength;
  f->wordLength = m_wordLength;
  f->specialStreak = m_specialStreak;
  std::copy(std::begin(m_wordKindCounts), std::end(m_wordKindCounts), f->wordKindCounts);
  f->countdownTime = static_cast<uint32_t>(m_countdownTime);
  f->countdownNumber = m_countdownNumber;
  std::copy(std::begin(m_hintState), std::end(m_hintState), f->hintState);
}

void CAppGameForm::applySavedFields(const SavedFields& f) {
  m_score = f.score;
  m_level = f.level;
  m_progress = f.progress;
  m_scrambles = f.scrambles;
  m_boardChanged = f.boardChanged;
  m_sinkPhase = f.sinkPhase;
  m_specialDue = f.specialDue;
  m_fireTimer = static_cast<int32_t>(f.fireTimer);
  m_bonusWordsChosen = f.bonusWordsChosen;
  padded(m_bonusWord, kBonusWordChars, f.bonusWord, kBonusWordChars);
  for (int i = 0; i < kRecentBonusWords; ++i) padded(m_recentBonusWords[i], kBonusWordChars, f.recent[i], kBonusWordChars);
  m_recentBonusNext = f.recentNext;
  m_gameOver = f.gameOver;
  m_burnProgress = f.burnProgress;
  m_burnFinished = f.burnFinished;
  m_endDelay = static_cast<int32_t>(f.endDelay);
  m_gameTime = f.gameTime;
  padded(m_bestWord, kWordFieldChars, f.bestWord, kWordFieldChars);
  m_bestWordScore = f.bestWordScore;
  padded(m_longWord, kWordFieldChars, f.longWord, kWordFieldChars);
  m_longWordLength = f.longWordLength;
  m_levelTime = f.levelTime;
  padded(m_levelBestWord, kWordFieldChars, f.levelBestWord, kWordFieldChars);
  m_levelBestScore = f.levelBestScore;
  padded(m_levelLongWord, kWordFieldChars, f.levelLongWord, kWordFieldChars);
  m_levelLongLength = f.levelLongLength;
  m_prevWordLength = f.prevWordLength;
  m_wordLength = f.wordLength;
  m_specialStreak = f.specialStreak;
  std::copy(std::begin(f.wordKindCounts), std::end(f.wordKindCounts), m_wordKindCounts);
  m_countdownTime = static_cast<int32_t>(f.countdownTime);
  m_countdownNumber = f.countdownNumber;
  std::copy(std::begin(f.hintState), std::end(f.hintState), m_hintState);
  // Not kept in a save: they start again as in a new game's first turn.
  m_fireCounter = 52;
  m_skipLevelFire = 1;
  m_countdownOn = 0;
  m_levelComplete = 0;
}

void CAppGameForm::showRestoredGame() {
  // Not stored: the shown score, the gauge (from the progress) and the
  // mascot's state follow the game read back.
  m_shownScore = m_score;
  m_gaugePos = gaugeTarget();
  m_gaugeArrived = 1;
  if (m_pMoth) {
    if (m_gameOver) m_pMoth->jumpHome();
    if (m_burnFinished) m_pMoth->setBurnt();
    if (fireAtABottom()) m_pMoth->worry();
  }
  showLevelMarquee();
  setPaused(false);
  invalidate();
}

int32_t CAppGameForm::serialize(ZVFStream* stream) {
  if (!stream) return kZVFailed;
  bindHost();
  if (!isReading(stream)) {
    // A save holds a still board.
    dropAll(&m_leavingTiles);
    for (CAppTile* t : m_tiles) {
      if (t) t->settle();
    }
    SavedFields f;
    takeSavedFields(&f);
    int32_t status = f.transfer(stream);
    for (int i = 0; status == 0 && i < kTileCount; ++i) {
      status = m_tiles[i] ? m_tiles[i]->serialize(stream) : kZVFailed;
    }
    return status;
  }

  SavedFields f;
  int32_t status = f.transfer(stream);
  if (status != 0) return status;
  if (!f.sound()) return kZVFailed;
  if (!m_pHost) return kZVMissing;
  // The tiles are read into new ones, so that a bad record leaves the board
  // as it was.
  std::array<std::unique_ptr<CAppTile>, kTileCount> tiles;
  for (int i = 0; i < kTileCount; ++i) {
    auto t = std::make_unique<CAppTile>(this);
    t->setHost(m_pHost);
    t->setScreen(this);
    int x = 0;
    int y = 0;
    restPosition(i, &x, &y);
    status = t->init(CAppTile::kPlain, x, y, static_cast<uint8_t>(columnOf(i)), 0, u'A', m_mode == 1);
    if (status == 0) status = t->serialize(stream);
    if (status != 0) return status;
    // A tile stays in its column; a board slot holds a tile at rest.
    if (t->column() != columnOf(i) || !boardState(t->state())) return kZVFailed;
    // On this screen's grid, whatever screen the game was saved on.
    t->setPosition(x, y);
    tiles[static_cast<size_t>(i)] = std::move(t);
  }

  clearSelection();
  dropAll(&m_leavingTiles);
  for (int i = 0; i < kTileCount; ++i) {
    if (m_tiles[i]) m_boardTiles.remove(m_tiles[i]);
    m_tiles[i] = tiles[static_cast<size_t>(i)].get();
    m_boardTiles.add(std::move(tiles[static_cast<size_t>(i)]));
  }
  applySavedFields(f);
  if (m_cursorShown && m_tiles[m_cursor]) m_tiles[m_cursor]->setCursor(true);
  showRestoredGame();
  return kZVOk;
}
