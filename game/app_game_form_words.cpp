// The game screen's words: submission, the score, bonus words, the refill
// of the board, the word tones and the levels.
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "framework/zvf_dict.h"
#include "game/app_application.h"
#include "game/app_game_form.h"
#include "game/app_letter_generator.h"
#include "game/app_moth.h"
#include "game/app_screens.h"
#include "game/app_sprite_host.h"

namespace {

// The score at which each level begins, with level 1 at index 0. levelStart continues the series
// by formula after level 44.
constexpr uint32_t kLevelStarts[44] = {
    0,       3000,    7000,    12000,   18000,   25000,   34000,   44000,   56000,   69000,   80000,
    100000,  120000,  140000,  160000,  190000,  220000,  250000,  290000,  330000,  380000,  430000,
    490000,  560000,  630000,  710000,  750000,  800000,  900000,  1000000, 1100000, 1200000, 1300000,
    1500000, 1700000, 1900000, 2100000, 2300000, 2600000, 2900000, 3200000, 3500000, 3900000, 4300000,
};
// The reward grows with the number of bonus words chosen so far and stays at the last entry from
// the eleventh on.
constexpr uint32_t kBonusRewards[11] = {1000, 2000, 4000, 6000, 10000, 15000, 20000, 25000, 30000, 40000, 50000};

// Layout entries of the bonus box.
constexpr int kLayoutBonusW = 47;
constexpr int kLayoutBonusY = 48;
constexpr int kLayoutBonusX = 49;
constexpr int kLayoutBonusH = 135;

constexpr uint16_t kStringBonusReward = 2342;

// Ticks before the first tone of a word; the next constant is the wait between tones.
constexpr int kToneDelay = 20;
constexpr int kToneGap = 10;
constexpr uint16_t kTonePriority = 64;

// Copies at most size - 1 characters and terminates.
void copyWord(char16_t* to, int size, const char16_t* from) {
  int n = 0;
  while (from && from[n] && n < size - 1) {
    to[n] = from[n];
    ++n;
  }
  to[n] = 0;
}

// Compares the characters exactly, so upper and lower case count as different.
bool sameWord(const char16_t* a, const char16_t* b) { return std::u16string_view(a) == std::u16string_view(b); }

// A Q tile always reads QU, so a word with a Q not followed by U can never
// be formed on the board.
bool formable(const char16_t* word) {
  for (int i = 0; word[i]; ++i) {
    // Looking one character ahead stays within the word, as the terminator follows the last
    // letter. "QUIT" passes, while a word that ends in Q fails because the terminator is not a U.
    if (word[i] == u'Q' && word[i + 1] != u'U') return false;
  }
  return true;
}

}  // namespace

uint32_t CAppGameForm::levelStart(uint32_t level) {
  if (level == 0) return 0;
  if (level <= 44) return kLevelStarts[level - 1];
  // Follows on from the table: level 45 starts at 4300000 + 1 * 20 * 25000 = 4800000 and level 46
  // at 5350000. The sum is made in 64 bits and capped, so very high levels cannot wrap to a low
  // start.
  const uint64_t start = 4300000ull + static_cast<uint64_t>(level - 44) * (level - 25) * 25000ull;
  return start > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                      : static_cast<uint32_t>(start);
}

uint32_t CAppGameForm::bonusReward(uint32_t chosen) {
  // The count is one-based: 1 gives 1000, 2 gives 2000, 11 or more gives 50000. A count of 0 is
  // treated like 1.
  const uint32_t i = chosen == 0 ? 0 : std::min<uint32_t>(chosen, 11) - 1;
  return kBonusRewards[i];
}

CZVFDict* CAppGameForm::dictionary() {
  bindHost();
  return m_pApp ? static_cast<CAppApplication*>(m_pApp)->dictionary() : nullptr;
}

bool CAppGameForm::isDictionaryWord(const char16_t* word) {
  CZVFDict* dict = dictionary();
  // Without a dictionary no word is accepted.
  return dict && dict->isWord(word);
}

bool CAppGameForm::drawBonusWord(uint32_t length, uint32_t minRating, char16_t* out, int size) {
  CZVFDict* dict = dictionary();
  if (!dict) return false;
  // Earlier results are cleared first, so that the one read below comes from this draw.
  dict->clearResults();
  if (dict->randomWord(length, length, 0, 0, minRating, 64) != 0) return false;
  dict->firstResult();
  const ZVFDictResult* r = dict->getResult();
  // A word that does not fit with its terminator is refused here, since copyWord would silently
  // cut it into a different word.
  if (!r || r->text.empty() || r->text.size() > static_cast<size_t>(size - 1)) return false;
  copyWord(out, size, r->text.c_str());
  return true;
}

void CAppGameForm::showRewardText(uint32_t reward) {
  // Between the first and the most recent tile, at the most recent's height.
  if (m_selection.empty()) return;
  const CAppTile* recent = *m_selection.begin();
  const CAppTile* first = recent;
  // The selection runs from the most recent tile to the first, so the last one visited is the
  // first one picked.
  for (const CAppTile* t : m_selection) first = t;
  char16_t pattern[32] = {};
  loadString(kStringBonusReward, pattern, 32);
  std::u16string text(pattern);
  const std::string digits = std::to_string(reward);
  const size_t at = text.find(u'#');
  if (at != std::u16string::npos) text.replace(at, 1, std::u16string(digits.begin(), digits.end()));
  showFloatingText(text.c_str(), (first->x() + recent->x()) / 2, recent->y());
}

void CAppGameForm::openLevelEnd() {
  // The end-of-level screen goes on to the next level (or, after game
  // over, to the high scores); where it cannot open the game goes on.
  if (AppOpenScreen(this, kAppLevelUpFormId, 0) != 0 && !m_gameOver) nextLevel();
}

void CAppGameForm::addFireCounter(int delta) {
  // The counter is a signed byte: a run of long words stops at its top
  // instead of wrapping to a large negative count.
  const int v = std::clamp(m_fireCounter + delta, -128, 127);
  m_fireCounter = static_cast<int8_t>(v);
}

// Multiplies a factor from word length and special tiles by level plus letter values, times ten.
// Four plain tiles worth 6 at level 2 give 4 * 8 * 10 = 320. The tile counts stay in
// m_wordKindCounts, where submitWord reads the fire tiles right after the call.
uint16_t CAppGameForm::scoreWord() {
  std::memset(m_wordKindCounts, 0, sizeof m_wordKindCounts);
  uint16_t v = 0;
  uint32_t n = 0;
  for (const CAppTile* t : m_selection) {
    switch (t->kind()) {
      case CAppTile::kFire: ++m_wordKindCounts[0]; break;
      case CAppTile::kBonus1: ++m_wordKindCounts[1]; break;
      case CAppTile::kBonus2: ++m_wordKindCounts[2]; break;
      case CAppTile::kBonus3: ++m_wordKindCounts[3]; break;
      case CAppTile::kBonus4: ++m_wordKindCounts[4]; break;
      default: break;
    }
    v = static_cast<uint16_t>(v + t->value());
    ++n;
  }
  if (n == 0) return 0;
  const uint32_t c3 = m_wordKindCounts[0], c1 = m_wordKindCounts[1], c2 = m_wordKindCounts[2];
  const uint32_t c5 = m_wordKindCounts[3], c4 = m_wordKindCounts[4];
  // Each special tile raises the factor: kBonus1 by 2, kBonus2 by 4, kBonus3 by 7 and kBonus4 by
  // 10. One kBonus1 among four tiles makes it 6.
  uint32_t m = (n + 2 * (c1 + 2 * c2 + 5 * c4) + 7 * c5) & 0xFF;
  // Three fire tiles alone give 3 + 3 - 1 = 5.
  if (c3 == (n & 0xFF)) m = (m + n - 1) & 0xFF;  // a word made only of fire tiles
  return static_cast<uint16_t>(m * ((m_level + v) & 0xFFFF) * 10);
}

void CAppGameForm::addScore(uint32_t points) {
  m_score += points;
  updateProgress();
}

void CAppGameForm::updateProgress() {
  const uint64_t start = levelStart(m_level);
  const uint64_t next = levelStart(m_level + 1u);
  // This guards the unsigned subtraction and the division below. At the capped level starts, next
  // equals start and would divide by zero.
  if (m_score <= start || next <= start) {
    m_progress = 0;
    return;
  }
  // At level 1 a score of 1500 out of 3000 gives 50. Values above 100 are kept, and animateGauge
  // uses them to speed up.
  const uint64_t p = (m_score - start) * 100 / (next - start);
  m_progress = static_cast<uint16_t>(std::min<uint64_t>(p, 0xFFFF));
}

uint32_t CAppGameForm::nextLevelScore() const {
  // During play at level 3 this yields levelStart(5) = 18000. After game over it looks one level
  // lower, at 12000.
  const uint32_t v = m_gameOver && m_level > 0 ? m_level - 1u : m_level;
  return levelStart(v + 2);
}

// Judges the selection and, if it is a word, scores it, removes its tiles and refills the board. A
// refused selection keeps its tiles and score; only the two word lengths have moved on. The
// selection must stay intact until the score, the reward text and the letter generator have used
// it.
bool CAppGameForm::submitWord() {
  char16_t word[kWordBufferChars];
  const int length = getSelectedWord(word, kWordBufferChars, true);
  m_prevWordLength = m_wordLength;
  m_wordLength = static_cast<uint8_t>(length);
  if (length <= 2 || !isDictionaryWord(word)) {
    if (m_explicitSubmit) playSample(kSoundRefused);
    return false;
  }
  uint16_t s = scoreWord();
  const uint8_t fire = m_wordKindCounts[0];
  if (m_bonusWord[0] && sameWord(word, m_bonusWord)) {
    // The reward belongs to the word just found, so it is read before chooseBonusWord raises the
    // count.
    const uint32_t r = bonusReward(m_bonusWordsChosen);
    addFireCounter(10 * length);
    m_skipLevelFire = 1;
    s = static_cast<uint16_t>(s + r);
    showRewardText(r);
    playSample(kSoundBonusWord, 64);
    chooseBonusWord();
  }
  addScore(s);
  playSample(fire > 0 ? kSoundWordWithFire : kSoundWord);

  // The word fields keep 12 letters: a reading longer than that (Q as QU)
  // is cut where it is stored.
  if (m_wordLength > m_levelLongLength) {
    copyWord(m_levelLongWord, kWordFieldChars, word);
    m_levelLongLength = m_wordLength;
  }
  // The points include a bonus reward, so a short bonus word can become the level's best.
  if (s > m_levelBestScore) {
    copyWord(m_levelBestWord, kWordFieldChars, word);
    m_levelBestScore = s;
  }

  char16_t plain[kWordBufferChars];
  getSelectedWord(plain, kWordBufferChars, false);
  if (!m_pLetterGen) m_pLetterGen = std::make_unique<CAppLetterGenerator>(this);
  m_pLetterGen->removeWord(plain);

  // Removing a tile changes the selection, so each pass takes its beginning anew instead of
  // advancing an iterator.
  while (!m_selection.empty()) {
    CAppTile* t = *m_selection.begin();
    m_selection.remove(t);
    const int i = indexOf(t);
    if (i != kNoTile) m_tiles[i] = nullptr;
    t->setSelected(false);
    t->hideMarker();
    t->flyAway();
    // A fire tile that leaves takes the burn mark off the tile below it.
    if (t->kind() == CAppTile::kFire && i != kNoTile && i != columnBottom(columnOf(i))) {
      CAppTile* below = m_tiles[i - 1];
      if (below && below->kind() != CAppTile::kFire) below->clearMark();
    }
    // Ownership moves to the leaving tiles, which keeps the tile alive while it flies off. m_tiles
    // holds plain pointers, so its slot was emptied above.
    m_leavingTiles.add(m_boardTiles.take(t));
  }

  m_toneCount = static_cast<uint8_t>(std::min(length, 8));
  m_toneIndex = 0;
  m_toneTimer = kToneDelay;
  // Has to follow the loop above, because it fills the slots that the loop emptied.
  refillBoard(false);
  m_sinkPhase = 0;
  if (m_pMoth) {
    m_pMoth->react(true, fire >= 2);
    if (fire > 0) m_pMoth->calm();
  }

  static constexpr int kFireSteps[6] = {-5, 4, 15, 19, 30, 48};
  // Lengths 3 to 8 pick the step, and longer words count as 8. With the fixed -10 below, three
  // letters change the counter by -15, five by +5 and eight by +38. A three-letter word with a
  // fire tile skips its -5.
  const int d = kFireSteps[std::clamp(length, 3, 8) - 3];
  if (!(fire > 0 && d <= 0)) addFireCounter(d);
  m_specialDue = 1;
  addFireCounter(-10);
  return true;
}

// Closes the gaps column by column, then puts new tiles in the slots left at the top. Passing true
// keeps bonus tiles out of this refill; otherwise at most one is given.
void CAppGameForm::refillBoard(bool bonusGiven) {
  if (!bindHost()) return;
  bool bonusSounded = false;
  bool fireSounded = false;
  bool levelFireAllowed = true;
  bool counterFireAllowed = true;
  for (int c = 0; c < kColumnCount; ++c) {
    const int speed = 1200 - 64 * (c + 1);
    const int bottom = columnBottom(c);
    const int top = columnTop(c);
    int gaps = 0;
    for (int k = bottom; k <= top; ++k) {
      CAppTile* t = m_tiles[k];
      if (!t) {
        ++gaps;
        continue;
      }
      if (gaps == 0) continue;
      t->startFall(gaps, static_cast<int16_t>(speed - 8 * (k - 1)));
      // Each tile drops by the gaps counted below it. With slots 2 and 3 of a seven-slot column
      // from 0 to 6 empty, the tile in 4 moves to 2, and new tiles go into 5 and 6.
      m_tiles[k - gaps] = t;
      m_tiles[k] = nullptr;
      if (t->isSelected()) clearSelection();
    }
    for (int k = top - gaps + 1; k <= top; ++k) {
      uint32_t kind = CAppTile::kPlain;
      // A chance of one in twenty per new tile until one is given. The fire rolls are made just
      // for tiles that did not become a bonus, and the counter roll only if the level roll fails.
      if (!bonusGiven && m_pHost->random(10000) % 20 == 0) {
        kind = CAppTile::kBonus1;
        bonusGiven = true;
        if (!bonusSounded) playSample(kSoundBonusTile);
        bonusSounded = true;
        if (m_hintState[2] == 0) m_hintState[2] = 1;
      } else if (rollFireByLevel(&levelFireAllowed) || rollFireByCounter(&counterFireAllowed)) {
        kind = CAppTile::kFire;
        if (!fireSounded) playSample(kSoundFireTile);
        fireSounded = true;
      }
      auto t = std::make_unique<CAppTile>(this);
      t->setHost(m_pHost);
      t->setScreen(this);
      int x = 0;
      int y = 0;
      restPosition(k, &x, &y);
      t->init(kind, x, y, static_cast<uint8_t>(c), static_cast<int16_t>(speed), nextLetter(), m_mode == 1);
      // The plain pointer is stored before the move, which leaves t empty.
      m_tiles[k] = t.get();
      m_boardTiles.add(std::move(t));
    }
  }
  m_boardChanged = 1;
}

bool CAppGameForm::isRecentBonusWord(const char16_t* word) const {
  for (const auto& recent : m_recentBonusWords) {
    if (sameWord(recent, word)) return true;
  }
  return false;
}

void CAppGameForm::chooseBonusWord() {
  const uint32_t n = m_bonusWordsChosen;
  // The first five bonus words have three letters, the next three have four, and later ones five.
  const uint32_t length = n <= 4 ? 3 : (n <= 7 ? 4 : 5);
  const uint32_t minRating = n <= 56 ? 56 - n : 56;
  char16_t chosen[kBonusWordChars] = {};
  char16_t drawn[kBonusWordChars];
  // Bounded: a dictionary that yields only recent words (or none) must not
  // hold the game here.
  for (uint32_t i = 0; i < kBonusTries; ++i) {
    if (!drawBonusWord(length, minRating, drawn, kBonusWordChars)) break;
    if (!formable(drawn)) continue;
    // Kept even if it was used recently: when no fresh word turns up within the tries, the last
    // formable one is taken rather than none.
    copyWord(chosen, kBonusWordChars, drawn);
    if (!isRecentBonusWord(drawn)) break;
  }
  // With no usable word the current bonus word stays, and neither the count nor the reward
  // advances.
  if (!chosen[0]) return;
  copyWord(m_bonusWord, kBonusWordChars, chosen);
  copyWord(m_recentBonusWords[m_recentBonusNext], kBonusWordChars, chosen);
  // The recent words form a ring, so the newest overwrites the oldest.
  m_recentBonusNext = static_cast<uint8_t>((m_recentBonusNext + 1) % kRecentBonusWords);
  if (bindHost()) {
    m_pHost->invalidate(bounds().x + m_pHost->layout(kLayoutBonusX), bounds().y + m_pHost->layout(kLayoutBonusY),
                        m_pHost->layout(kLayoutBonusW), m_pHost->layout(kLayoutBonusH));
  }
  ++m_bonusWordsChosen;
  m_bonusWobble = 1;
  m_bonusWobbleTime = 0;
  m_bonusWobbleOffset = 0;
  m_bonusWobbleDir = 1;
  if (m_hintState[5] == 0) m_hintState[5] = 1;
}

void CAppGameForm::advanceTones(int32_t dt) {
  // Plays at most one tone per call, so a long tick delays the remaining tones instead of sounding
  // them together. The tone sounds must have consecutive ids.
  if (m_toneIndex >= m_toneCount) return;
  if (m_toneTimer > 0) {
    m_toneTimer -= dt;
    if (m_toneTimer > 0) return;
  }
  playSample(static_cast<uint16_t>(kSoundFirstTone + m_toneIndex), kTonePriority);
  m_toneTimer = kToneGap;
  ++m_toneIndex;
}

// Merges the level's best words and time into the game's totals before openLevelEnd, which may
// call nextLevel directly and clear them.
void CAppGameForm::endLevel() {
  m_levelComplete = 0;
  if (m_levelLongLength > m_longWordLength) {
    copyWord(m_longWord, kWordFieldChars, m_levelLongWord);
    m_longWordLength = m_levelLongLength;
  }
  if (m_levelBestScore > m_bestWordScore) {
    copyWord(m_bestWord, kWordFieldChars, m_levelBestWord);
    m_bestWordScore = m_levelBestScore;
  }
  m_gameTime += m_levelTime;
  openLevelEnd();
  if (!m_gameOver) playSample(kSoundLevelComplete);
}

void CAppGameForm::nextLevel() {
  m_levelTime = 0;
  m_levelBestWord[0] = 0;
  m_levelLongWord[0] = 0;
  m_levelBestScore = 0;
  m_levelLongLength = 0;
  // The first bonus word appears on leaving level 1, so this test has to come before the
  // increment.
  if (m_level == 1) chooseBonusWord();
  m_progress = 0;
  ++m_level;
  showLevelMarquee();
  // Points beyond the new level's start count at once: entering level 2 with 3400 gives 400 * 100
  // / 4000 = 10.
  updateProgress();
}
