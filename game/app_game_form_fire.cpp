// The game screen's fire: the special tile after a word, fire tiles from
// refills and from the clock, the burn and the sink, game over and its
// burn-down, and the scramble.
#include <algorithm>
#include <string>

#include "framework/zvf_application.h"
#include "framework/zvf_form_handler.h"
#include "framework/zvf_menu_handler.h"
#include "game/app_application.h"
#include "game/app_game_form.h"
#include "game/app_floating_score.h"
#include "game/app_letter_generator.h"
#include "game/app_moth.h"
#include "game/app_object_battery.h"
#include "game/app_object_clock.h"
#include "game/app_preferences.h"
#include "game/app_sprite_host.h"

namespace {

// Percent chance by level, compared with random(100). The first three entries are 0, so levels 1
// to 3 get no fire from this roll; level 13 and up share the last entry.
constexpr uint8_t kFireChance[13] = {0, 0, 0, 2, 3, 4, 6, 8, 12, 16, 24, 32, 30};
// Amount handed to addFireCounter after a fire from the counter, so a smaller entry brings the
// next one sooner. From level 13 on it is 0, which adds nothing.
constexpr uint8_t kFireRefill[13] = {52, 40, 35, 30, 25, 20, 18, 16, 15, 14, 13, 12, 0};
// Marks "no special tile chosen" while giveSpecialTile works its rules through.
constexpr uint32_t kNoKind = 0xFF;
constexpr int kColumnPicks = 10;
constexpr int kFireTilesForNoScramble = 10;
constexpr uint16_t kStringScrambleTitle = 2344;
constexpr uint16_t kStringTooMuchFire = 2345;
constexpr uint16_t kStringShaking = 2346;
constexpr uint16_t kStringOk = 1012;
constexpr int kLayoutScreenH = 136;
// Mascot rows of the special tiles and the scramble.
constexpr uint32_t kRowScramble = 18;
constexpr uint32_t kRowTier2a = 19;
constexpr uint32_t kRowTier2b = 20;
constexpr uint32_t kRowTier3 = 21;
constexpr uint32_t kRowTier4 = 22;

// Keeps the level inside the 13-entry tables: level 0 and level 1 both give index 0, and level 20
// is cut to 13 and gives index 12.
uint32_t levelIndex(uint32_t level) { return level == 0 ? 0 : std::min<uint32_t>(level, 13) - 1; }

}  // namespace

uint32_t CAppGameForm::levelFireChance(uint32_t level) { return kFireChance[levelIndex(level)]; }
uint32_t CAppGameForm::levelFireRefill(uint32_t level) { return kFireRefill[levelIndex(level)]; }

// Without a host every draw is 0, so callers then take the branch that 0 selects instead of
// failing.
uint32_t CAppGameForm::random(uint32_t n) { return bindHost() ? m_pHost->random(n) : 0; }

void CAppGameForm::showScrambleAlert(uint16_t textId) {
  bindHost();
  if (m_pApp) static_cast<CAppApplication*>(m_pApp)->showAlert(kStringScrambleTitle, textId, kStringOk);
}

int CAppGameForm::fireTileCount() const {
  int n = 0;
  for (const CAppTile* t : m_tiles) n += t && t->kind() == CAppTile::kFire;
  return n;
}

bool CAppGameForm::fireAtABottom() const {
  for (int c = 0; c < kColumnCount; ++c) {
    const CAppTile* t = m_tiles[columnBottom(c)];
    if (t && t->kind() == CAppTile::kFire) return true;
  }
  return false;
}

// Picks a kind in three passes, each able to override the one before: word length, then the counts
// of tile kinds in the word, then the streak of words that earned a special tile. The result goes
// to a plain tile on the board.
void CAppGameForm::giveSpecialTile() {
  m_specialDue = 0;
  const uint32_t length = m_wordLength;
  uint32_t kind = kNoKind;
  if (length >= 11) {
    kind = CAppTile::kBonus4;
  } else if (length == 10) {
    kind = random(1000) % 2 ? CAppTile::kBonus4 : CAppTile::kBonus3;
  } else if (length == 9) {
    kind = CAppTile::kBonus3;
  } else if (length == 8) {
    kind = random(1000) % 2 ? CAppTile::kBonus3 : CAppTile::kBonus2;
  } else if (length == 7) {
    kind = random(1000) % 4 == 0 ? CAppTile::kBonus2 : CAppTile::kBonus3;
  } else if (length == 6) {
    // A second long word in a row has an even chance of the higher kind; after a shorter word no
    // random number is drawn here.
    kind = m_prevWordLength >= 6 && random(1000) % 2 ? CAppTile::kBonus3 : CAppTile::kBonus2;
  } else if (length == 5) {
    if (random(1000) % 5 == 0) kind = CAppTile::kBonus2;
  } else if (length == 4) {
    if (random(1000) % 100 == 0) kind = CAppTile::kBonus2;
  }
  const uint8_t c1 = m_wordKindCounts[1], c2 = m_wordKindCounts[2], c5 = m_wordKindCounts[3];
  if (c5 >= 2 || c2 >= 3) {
    kind = CAppTile::kBonus4;
  } else {
    // Lifts even a word that earned nothing by length, but leaves a kBonus4 from the length pass
    // alone.
    if (c2 == 2 && kind != CAppTile::kBonus4) kind = CAppTile::kBonus3;
    if (c1 >= 3) {
      // Half the time the kind becomes at least kBonus3; otherwise it becomes at least kBonus2. A
      // higher kind already chosen stays.
      if (random(1000) % 2) {
        if (kind == kNoKind || kind == CAppTile::kBonus2) kind = CAppTile::kBonus3;
      } else if (kind == kNoKind) {
        kind = CAppTile::kBonus2;
      }
    }
  }
  // A word that earns nothing breaks the streak.
  if (kind == kNoKind) {
    m_specialStreak = 0;
    return;
  }
  // Stops at 255 so that a long streak cannot wrap to 0 and lose its reward.
  if (m_specialStreak < 255) ++m_specialStreak;
  // The streak already includes this word. With a streak of 2, a word that earned kBonus2 makes it
  // 3 and gets kBonus3; from the fifth word on the kind is kBonus4.
  if (m_specialStreak >= 5) {
    kind = CAppTile::kBonus4;
  } else if (m_specialStreak >= 3 && kind != CAppTile::kBonus4) {
    kind = CAppTile::kBonus3;
  }
  // A board without a plain tile takes no special tile: the picks are
  // bounded, then the first plain tile in index order is taken, if any.
  CAppTile* target = nullptr;
  for (int i = 0; i < 4 * kTileCount && !target; ++i) {
    CAppTile* t = m_tiles[random(kTileCount)];
    if (t && t->kind() == CAppTile::kPlain) target = t;
  }
  for (int i = 0; i < kTileCount && !target; ++i) {
    if (m_tiles[i] && m_tiles[i]->kind() == CAppTile::kPlain) target = m_tiles[i];
  }
  // The streak has been counted by now, so it grows even when no tile could take the gift.
  if (!target) return;
  target->setKind(kind);
  playSample(kSoundSpecial);
  uint32_t row = 0;
  if (kind == CAppTile::kBonus2) {
    const bool first = random(100) < 50;
    playSample(first ? kSoundTier2b : kSoundTier2a);
    row = first ? kRowTier2a : kRowTier2b;
    // Hint states go from 0 to 1 only, here and in the other methods, so a hint that has moved
    // past 0 is not asked for again.
    if (m_hintState[3] == 0) m_hintState[3] = 1;
  } else if (kind == CAppTile::kBonus3) {
    playSample(kSoundTier3);
    row = kRowTier3;
  } else if (kind == CAppTile::kBonus4) {
    playSample(kSoundTier4);
    row = kRowTier4;
  }
  if (row && m_pMoth) m_pMoth->playRow(row);
}

// The caller's flag is shared between rolls: a hit clears it, so later rolls with the same flag
// give no fire. Mode 1 is left out because timedStep brings its fire by the clock.
bool CAppGameForm::rollFireByLevel(bool* allowed) {
  if (m_mode == 1 || !*allowed) return false;
  const uint32_t chance = levelFireChance(m_level);
  if (chance == 0) return false;
  if (static_cast<uint8_t>(random(100)) >= chance) return false;
  *allowed = false;
  // Swallows one hit. The flag is already cleared at this point, so the swallowed hit also blocks
  // later rolls that share it.
  if (m_skipLevelFire) {
    m_skipLevelFire = 0;
    return false;
  }
  if (m_hintState[1] == 0) m_hintState[1] = 1;
  return true;
}

bool CAppGameForm::rollFireByCounter(bool* allowed) {
  if (m_mode == 1 || !*allowed) return false;
  // Integer division makes this pass only when the counter is below 10: 9 / 10 is 0, 10 / 10 is 1.
  if (m_fireCounter / 10 > 0) return false;
  *allowed = false;
  if (m_hintState[1] == 0) m_hintState[1] = 1;
  // At level 5, for example, the table gives 25.
  addFireCounter(static_cast<int>(levelFireRefill(m_level)));
  return true;
}

// One step of all fire. Within a column the index grows upwards, so i - 1 is the tile below. Fire
// above the bottom marks the tile under it, and removeMarkedTiles takes that tile off later; fire
// at the bottom first shakes and on a later step, once burnt, ends the game.
void CAppGameForm::sinkFireTiles() {
  for (int i = 0; i < kTileCount && !m_gameOver; ++i) {
    CAppTile* t = m_tiles[i];
    if (!t || t->kind() != CAppTile::kFire) continue;
    if (i != columnBottom(columnOf(i))) {
      CAppTile* below = m_tiles[i - 1];
      // Fire resting on fire does nothing, so in a stack only the lowest fire tile burns
      // downwards.
      if (below && below->kind() != CAppTile::kFire) below->mark();
      continue;
    }
    if (t->state() == CAppTile::kShaking) {
      if (t->isBurnt() == 1) startGameOver();
    } else {
      t->startShake();
      // A second fire tile reaching the bottom does not restart a countdown that is already
      // running.
      if (m_mode == 1 && !m_countdownOn) {
        m_countdownOn = 1;
        m_countdownTime = kCountdownTicks;
        m_countdownNumber = 10;
        showCountdownNumber();
        playSample(kSoundCountdown);
      }
      if (m_hintState[6] == 0) m_hintState[6] = 1;
    }
    if (m_pMoth) m_pMoth->worry();
  }
  // The countdown lasts only while some column still has fire at its bottom; removing that fire
  // stops it.
  if (!fireAtABottom()) m_countdownOn = 0;
}

void CAppGameForm::removeMarkedTiles() {
  bool sounded = false;
  for (int i = 0; i < kTileCount; ++i) {
    CAppTile* t = m_tiles[i];
    if (!t || t->state() != CAppTile::kMarked) continue;
    if (t->isBurnt() != 1) continue;
    // Must come before the tile leaves its slot, or the selection would keep a tile that is no
    // longer on the board.
    if (t->isSelected()) clearSelection();
    t->burnUp();
    m_tiles[i] = nullptr;
    // Ownership moves from the board set to the leaving set, so the tile lives on for its burn
    // animation while its slot is free for the refill.
    m_leavingTiles.add(m_boardTiles.take(t));
    if (!sounded) playSample(kSoundBurn);
    sounded = true;
  }
  refillBoard(true);
}

// Can be reached from both the sink and the countdown; the guard keeps a second call from
// restarting the burn-down that burnDownStep runs from this progress.
void CAppGameForm::startGameOver() {
  if (m_gameOver) return;
  clearSelection();
  m_gameOver = 1;
  m_burnProgress = 10;
  playSample(kSoundGameOver);
}

// Returns null when all the random picks hit fire or an empty slot, so callers must be ready to go
// without a tile.
CAppTile* CAppGameForm::pickTopTile() {
  for (int i = 0; i < kColumnPicks; ++i) {
    CAppTile* t = m_tiles[columnTop(static_cast<int>(random(kColumnCount)))];
    if (t && t->kind() != CAppTile::kFire) return t;
  }
  return nullptr;
}

bool CAppGameForm::scramble() {
  // Burnt tiles never change during the burn-down, and a finished level
  // waits for its screen.
  if (m_gameOver || m_levelComplete) return false;
  bool shaking = false;
  for (const CAppTile* t : m_tiles) shaking |= t && t->state() == CAppTile::kShaking;
  if (fireTileCount() >= kFireTilesForNoScramble || shaking) {
    // When both reasons hold, the text about too much fire wins.
    showScrambleAlert(shaking && fireTileCount() < kFireTilesForNoScramble ? kStringShaking : kStringTooMuchFire);
    playSample(kSoundRefused);
    return false;
  }
  clearSelection();
  // Each scramble costs more than the last: the third one tries to set three tiles on fire. Fewer
  // may catch if pickTopTile finds none.
  if (m_scrambles < 255) ++m_scrambles;
  for (int n = 0; n < m_scrambles; ++n) {
    if (CAppTile* t = pickTopTile()) t->makeFire();
  }
  if (!m_pLetterGen) m_pLetterGen = std::make_unique<CAppLetterGenerator>(this);
  m_pLetterGen->reset();
  for (int c = 0; c < kColumnCount; ++c) {
    for (int row = 0; row < columnSize(c); ++row) {
      CAppTile* t = m_tiles[columnBottom(c) + row];
      if (!t) continue;
      const char16_t letter = nextLetter();
      // The change turns the tile plain and takes a step off a burn mark;
      // fire tiles keep their letters.
      t->changeLetter(letter, static_cast<uint32_t>((columnSize(c) - row) * 5 + 5 * c));
    }
  }
  m_boardChanged = 1;
  // With phase 0 the next settleStep removes marked tiles before a later one sinks the fire; mode
  // 1 goes straight to the sink, as its removals follow the fire timer.
  m_sinkPhase = m_mode == 1 ? 1 : 0;
  playSample(kSoundFireTile);
  playSample(kSoundScramble);
  if (m_pMoth) m_pMoth->playRow(kRowScramble);
  if (m_hintState[4] == 0) m_hintState[4] = 1;
  return true;
}

// Whichever tile's countdown ends, the sink runs over the whole board.
void CAppGameForm::tileCountdownEnded(CAppTile*) { sinkFireTiles(); }

void CAppGameForm::settleStep() {
  // Cleared first, so that a change made by the steps below can ask for another settling.
  m_boardChanged = 0;
  if (m_specialDue) giveSpecialTile();
  if (m_sinkPhase == 0) {
    m_sinkPhase = 1;
    if (m_mode == 0) removeMarkedTiles();
  } else {
    sinkFireTiles();
  }
}

void CAppGameForm::timedStep(int32_t dt) {
  if (m_boardChanged && !isBoardBusy()) sinkFireTiles();
  m_fireTimer -= dt;
  // A timer that runs out on a busy board stays negative, and the fire comes on the first step
  // where the board is still.
  if (m_fireTimer < 0 && !isBoardBusy()) {
    if (CAppTile* t = pickTopTile()) t->startCountdown();
    m_fireTimer = kFireTicks;
    removeMarkedTiles();
  }
  if (m_countdownOn && !m_gameOver) {
    m_countdownTime -= dt;
    if (m_countdownTime < 0) {
      m_pFloatingScore.reset();
      startGameOver();
    } else if (m_countdownTime / 100 < m_countdownNumber) {
      // One number per 100 ticks: at 850 ticks left, 850 / 100 is 8, so a shown 9 drops to 8.
      --m_countdownNumber;
      showCountdownNumber();
      playSample(kSoundCountdown);
    }
  }
}

void CAppGameForm::showCountdownNumber() {
  if (!bindHost()) return;
  const std::string n = std::to_string(m_countdownNumber);
  const std::u16string text(n.begin(), n.end());
  showFloatingText(text.c_str(), m_pHost->layout(kLayoutBoardX), m_pHost->layout(kLayoutScreenH) / 2);
}

void CAppGameForm::recordGameWords() {
  bindHost();
  CAppPreferences* prefs = m_pApp ? static_cast<CAppApplication*>(m_pApp)->preferences() : nullptr;
  if (!prefs) return;
  if (m_bestWord[0]) prefs->addBestWord(m_bestWord, m_bestWordScore);
  if (m_longWord[0]) prefs->addLongWord(m_longWord);
}

// Runs in two stages: the progress climbs past 100 and burns every tile, then the end delay runs
// out and the level ends. A negative delay means the end has been handled, so it happens once.
void CAppGameForm::burnDownStep(int32_t dt) {
  if (!m_burnFinished) {
    const int p = m_burnProgress + dt;
    // The sum is taken as an int and cut to 101 so that it fits the byte: 95 + 20 is stored as
    // 101, which still counts as past 100.
    m_burnProgress = static_cast<uint8_t>(std::min(p, 101));
    invalidateBurnBar();
    if (bindHost()) m_pHost->resetIdleFrames();
    if (p > 100) {
      m_burnFinished = 1;
      m_endDelay = kEndDelayTicks;
      for (CAppTile* t : m_tiles) {
        if (t) t->makeBurnt();
      }
      if (m_pMoth) m_pMoth->setBurnt();
      m_shownScore = m_score;
      invalidate();
    }
    return;
  }
  if (m_endDelay < 0) return;
  m_endDelay -= dt;
  if (m_endDelay < 0) {
    endLevel();
    recordGameWords();
  }
}

void CAppGameForm::stepFloatingScore() {
  if (!m_pFloatingScore) return;
  m_pFloatingScore->update();
  if (m_pFloatingScore->isGone()) m_pFloatingScore.reset();
}

void CAppGameForm::stepGame(int32_t dt) {
  // A stalled frame counts as at most 20 ticks, so the timers cannot leap ahead, and a frame of 0
  // still moves the game on.
  dt = std::clamp(dt, 1, 20);
  if (m_gameOver) {
    // The burn-down: tiles still burn up and fly off meanwhile.
    m_boardTiles.updateAll();
    m_leavingTiles.updateAll();
    stepFloatingScore();
    if (m_pMoth) m_pMoth->update();
    burnDownStep(dt);
    return;
  }
  // Taken before the updates so that the step in which the last leaving tile goes can be noticed
  // below, and the mascot reacts once.
  const bool wereLeaving = m_leavingTiles.size() > 0;
  m_levelTime += static_cast<uint32_t>(dt);
  m_boardTiles.updateAll();
  stepFloatingScore();
  if (m_mode == 1) timedStep(dt);
  // The timed step may just have ended the game, so that is checked again before settling.
  if (m_boardChanged && !isBoardBusy() && !m_gameOver) settleStep();
  m_leavingTiles.updateAll();
  advanceGlow(dt);
  animateGauge(dt);
  updateScoreDisplay();
  if (wereLeaving && m_leavingTiles.size() == 0 && m_pMoth) m_pMoth->react(false, false);
  if (m_pMoth) m_pMoth->update();
  advanceTones(dt);
  // Completion waits for the flying tiles and for the gauge to reach its mark; the level itself
  // ends below, once the board is still.
  if (m_leavingTiles.size() == 0 && m_progress >= 100 && m_gaugeArrived && !m_gameOver) {
    m_shownScore = m_score;
    m_levelComplete = 1;
  }
  if (!isBoardBusy()) {
    showDueHint();
    if (m_levelComplete && !m_gameOver) endLevel();
  }
  advanceWobble(dt);
}

int32_t CAppGameForm::onMenu(const ZVFMenuEvent* event) {
  if (event->kind == 1) {
    switch (event->command) {
      case kCommandEndGame:
        return confirmEndGame();
      case kCommandSubmit:
        // The panel's Submit word closes the panel as Scramble does: the
        // word scores and the game goes on, as after the quick menu's.
        setPaused(false);
        if (!m_selection.empty()) submitWord();
        // Tests the selection again because submitWord may have changed it; a word still selected
        // is shown in place of the level text.
        if (m_selection.empty()) {
          showLevelMarquee();
        } else {
          showCurrentWord();
        }
        return kZVFHandled;
      case kCommandScramble:
        setPaused(false);
        scramble();
        return kZVFHandled;
      default:
        break;
    }
  }
  // Pauses the game but does not consume the event, which still goes to the application below.
  if (event->kind == 0) {
    setMenuItemState(kCommandPauseItem, 512);
    setPaused(true);
  }
  // What the screen does not take goes on to the application's menu.
  auto* app = static_cast<CZVFApplication*>(findOwner(kZVFKindApplication));
  return app ? app->onMenu(event) : kZVFNotHandled;
}

int32_t CAppGameForm::onTick() {
  // Battery and clock are refreshed before the pause check, so they stay current while the game
  // stands still.
  m_pBattery->refresh();
  m_pClock->refresh();
  if (!isActive() || m_paused) return kZVFNotHandled;
  if (bindHost()) stepGame(m_pHost->frameTicks());
  return kZVFNotHandled;
}
