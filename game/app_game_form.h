// CAppGameForm: the play screen ("frmgame", form 1010). It owns the board of
// 52 letter tiles and the letter generator that fills it, and takes the
// player's selection from the pen and the keys.
//
// The board stands in seven columns of 7, 8, 7, 8, 7, 8 and 7 tiles; indices
// run up each column from its bottom and then on to the next column, so an
// 8-tile column reaches half a tile above and below its neighbours and every
// tile touches two tiles in each neighbouring column.
//
// The selection is a list of tiles, most recent first. A submitted word is
// looked up, scored and taken off the board, and the board refills from the
// top (app_game_form_words.cpp). Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "framework/zvf_form.h"
#include "framework/zvf_list.h"
#include "game/app_tile.h"
#include "game/app_tile_set.h"

class CZVFDict;
class CZVFGadgetMarquee;
class CAppLetterGenerator;
class CAppSpriteHost;
class CAppMoth;
class CAppFloatingScore;
class CAppObjectBattery;
class CAppObjectClock;

class CAppGameForm : public CZVFForm, public IAppTileScreen {
 public:
  static constexpr uint16_t kFormId = 1010;
  static constexpr int kTileCount = 52;
  static constexpr int kColumnCount = 7;
  // The screen's background planes: the game, and the game once burnt.
  static constexpr uint16_t kPlaneGame = 1;
  static constexpr uint16_t kPlaneBurnt = 3;
  // Answers of neighbourDirection and tileAt for no tile.
  static constexpr uint32_t kNotAdjacent = 99;
  static constexpr int kNoTile = kTileCount;
  static constexpr uint32_t kMaxSelection = 12;
  // A word read with each Q followed by U: twelve Q tiles read as 24
  // letters, and the terminator.
  static constexpr int kWordBufferChars = 2 * kMaxSelection + 1;

  // The word fields hold 12 letters and the terminator; a longer reading (Q
  // as QU) is cut to 12 letters where it is stored.
  static constexpr int kWordFieldChars = 13;
  static constexpr int kBonusWordChars = 6;
  static constexpr int kRecentBonusWords = 5;
  static constexpr uint32_t kBonusTries = 32;

  static constexpr uint16_t kSoundPriority = 30;
  enum : uint16_t {
    kSoundBonusTile = 4000,
    kSoundBonusWord = 4001,
    kSoundRefused = 4002,
    kSoundFireTile = 4004,
    kSoundSelect = 4005,
    kSoundWordWithFire = 4006,
    kSoundFirstTone = 4010,
    kSoundWord = 4020,
    kSoundLevelComplete = 4023,
    kSoundGameOver = 4007,
    kSoundSpecial = 4008,
    kSoundBurn = 4009,
    kSoundCountdown = 4019,
    kSoundScramble = 4024,
    kSoundTier2a = 4025,
    kSoundTier3 = 4026,
    kSoundTier4 = 4027,
    kSoundTier2b = 4028,
  };

  // Layout entries of the board.
  enum : int {
    kLayoutTileGap = 64,
    kLayoutBoardX = 65,
    kLayoutBoardY = 66,
  };

  // Keys.
  enum : uint16_t {
    kKeyEnter = 13,
    kKeyLeft = 37,
    kKeyUp = 38,
    kKeyRight = 39,
    kKeyDown = 40,
  };

  CAppGameForm();
  ~CAppGameForm() override;

  // The host that serves drawing, sounds and the layout (tests); otherwise
  // the application's default host, found through the owners.
  void setHost(CAppSpriteHost* host) { m_pHost = host; }
  // 0 turn mode, 1 timed mode (new tiles carry the timed flag).
  void setMode(uint8_t mode) {
    m_mode = mode;
    if (mode == 1) m_fireTimer = kFirstFireTicks;
  }
  static constexpr int32_t kFirstFireTicks = 600;
  static constexpr int32_t kFireTicks = 1000;
  static constexpr int32_t kCountdownTicks = 1100;
  static constexpr int32_t kEndDelayTicks = 70;

  // Geometry of the board, independent of the screen.
  static int columnOf(int index);
  static int columnBottom(int column);
  static int columnSize(int column);
  static int columnTop(int column) { return columnBottom(column) + columnSize(column) - 1; }
  // The direction 0..5 from tile a to tile b (the marker arrow shown on a),
  // or kNotAdjacent; indices outside the board are never adjacent.
  static uint32_t neighbourDirection(int a, int b);
  // The key cursor's moves; k is 0..51.
  static int cursorRight(int k);
  static int cursorLeft(int k);
  static int cursorUp(int k);
  static int cursorDown(int k);

  // The rest position of tile `index` on this screen.
  void restPosition(int index, int* x, int* y);
  // Deletes any tiles on the board and lets 52 new ones fall in, in index
  // order. 0, or the first tile's failure.
  int32_t createBoard();
  // The first tile (in index order) whose rectangle holds the point, edges
  // included; kNoTile when none.
  int tileAt(int px, int py) const;
  CAppTile* tile(int index) const;
  int indexOf(const CAppTile* tile) const;

  void startSelection(int x, int y);
  void extendSelection(int x, int y, bool fromPenDown);
  void truncateSelection(CAppTile* tile);
  void clearSelection();
  // The letters of the selection, first selected first; with withU each Q is
  // followed by U. Stops at size - 1 characters and always terminates (size
  // 0 writes nothing). The number of characters written.
  int getSelectedWord(char16_t* buffer, int size, bool withU) const;
  uint32_t selectionCount() const { return m_selection.count(); }
  // The selection, most recent first.
  const ZVFList<CAppTile*>& selection() const { return m_selection; }
  int lastIndex() const { return m_lastIndex; }
  // True while any tile falls or changes its letter.
  bool isBoardBusy() const;

  // Scoring and levels.
  // The score at which level (1 and up) begins; the table up to 44, then a
  // formula (saturating at the u32 top).
  static uint32_t levelStart(uint32_t level);
  // The points a found bonus word adds when n words were chosen so far.
  static uint32_t bonusReward(uint32_t chosen);
  // The selected word's score (16 bits), counting its tiles by kind into the
  // kind counts.
  uint16_t scoreWord();
  void addScore(uint32_t points);
  void updateProgress();
  uint32_t nextLevelScore() const;
  // Submits the selection; true when the word was accepted.
  virtual bool submitWord();
  // Closes the gaps of every column and fills the tops with new tiles; with
  // bonusGiven clear one new tile may become a tier-1 bonus tile.
  void refillBoard(bool bonusGiven);
  // A new bonus word, not one of the last five; after kBonusTries draws that
  // yield nothing new it takes the last word drawn, and with no word at all
  // it keeps the current one.
  void chooseBonusWord();
  bool isRecentBonusWord(const char16_t* word) const;
  // The word tones of the last accepted word, one step of dt ticks.
  void advanceTones(int32_t dt);
  void endLevel();
  void nextLevel();

  // Special and fire tiles, the burn, game over and the scramble.
  static uint32_t levelFireChance(uint32_t level);
  static uint32_t levelFireRefill(uint32_t level);
  // Turns a random plain tile into the special tile the last word earned.
  void giveSpecialTile();
  // The two fire rolls of a new tile; each clears its per-refill flag when
  // it succeeds.
  bool rollFireByLevel(bool* allowed);
  bool rollFireByCounter(bool* allowed);
  // Fire marks the tile below; a fire tile at a column bottom shakes, and
  // one that still shakes there ends the game.
  void sinkFireTiles();
  // One burn step of every marked tile; burnt tiles leave and the board
  // refills.
  void removeMarkedTiles();
  void startGameOver();
  // Refused (false) after game over, at ten fire tiles or with a shaking
  // tile; otherwise lights fire tiles and draws every letter again.
  bool scramble();
  // One frame of the running game: tiles, the settle step, the leaving
  // tiles, tones, the timed mode, the level's end and the burn-down.
  void stepGame(int32_t dt);

  int32_t onKey(const ZVFKeyEvent* event) override;
  int32_t onTick() override;
  // Menu commands: 1015 submits, 1016 scrambles, 1013 asks whether to end
  // the game (alert 1220); a menu that opens hides the player item 1014 and
  // shows the pause panel. The rest goes on to the application's menu.
  int32_t onMenu(const ZVFMenuEvent* event) override;
  enum : uint16_t {
    kCommandEndGame = 1013,
    kCommandPauseItem = 1014,
    kCommandSubmit = 1015,
    kCommandScramble = 1016,
  };
  static constexpr uint16_t kAlertEndGame = 1220;
  int32_t onPenInForm(const ZVFPenEvent* event) override;

  // IAppTileScreen.
  void tileCountdownEnded(CAppTile* tile) override;

  // The marquee shows the word being built, or the level.
  virtual void showCurrentWord();
  virtual void showLevelMarquee();

  int cursor() const { return m_cursor; }
  bool cursorShown() const { return m_cursorShown != 0; }
  bool penDown() const { return m_penDown != 0; }
  bool submitOnRelease() const { return m_submitOnRelease != 0; }
  bool explicitSubmit() const { return m_explicitSubmit != 0; }
  bool paused() const { return m_paused != 0; }
  bool gameOver() const { return m_gameOver != 0; }
  bool levelComplete() const { return m_levelComplete != 0; }
  uint16_t level() const { return m_level; }
  uint32_t score() const { return m_score; }
  uint16_t progress() const { return m_progress; }
  int8_t fireCounter() const { return m_fireCounter; }
  bool specialDue() const { return m_specialDue != 0; }
  bool burnFinished() const { return m_burnFinished != 0; }
  uint8_t burnProgress() const { return m_burnProgress; }
  uint8_t scrambles() const { return m_scrambles; }
  uint8_t specialStreak() const { return m_specialStreak; }
  bool countdownOn() const { return m_countdownOn != 0; }
  uint8_t countdownNumber() const { return m_countdownNumber; }
  int32_t fireTimer() const { return m_fireTimer; }
  bool boardChanged() const { return m_boardChanged != 0; }
  uint8_t wordLength() const { return m_wordLength; }
  const uint8_t* wordKindCounts() const { return m_wordKindCounts; }
  const char16_t* bonusWord() const { return m_bonusWord; }
  uint16_t bonusWordsChosen() const { return m_bonusWordsChosen; }
  const char16_t* levelBestWord() const { return m_levelBestWord; }
  uint16_t levelBestScore() const { return m_levelBestScore; }
  const char16_t* levelLongWord() const { return m_levelLongWord; }
  uint8_t levelLongLength() const { return m_levelLongLength; }
  const char16_t* bestWord() const { return m_bestWord; }
  const char16_t* longWord() const { return m_longWord; }
  uint16_t bestWordScore() const { return m_bestWordScore; }
  uint8_t longWordLength() const { return m_longWordLength; }
  uint32_t levelTime() const { return m_levelTime; }
  uint32_t gameTime() const { return m_gameTime; }
  size_t leavingCount() const { return m_leavingTiles.size(); }
  uint8_t toneIndex() const { return m_toneIndex; }
  uint8_t toneCount() const { return m_toneCount; }
  uint8_t mode() const { return m_mode; }
  CAppLetterGenerator* letterGenerator() const { return m_pLetterGen.get(); }

  void setPaused(bool on);

  // --- The screen (app_game_form_screen.cpp): load, form events, the
  // marquee, the gauges, the mascot and the drawing. -----------------------
  static constexpr uint16_t kUserFormId = 1190;
  static constexpr uint16_t kEndGameAlertId = 1220;
  static constexpr uint16_t kMarqueeId = 1250;
  static constexpr uint16_t kGadgetResume = 1;
  static constexpr uint16_t kGadgetPausePanel = 20;
  // Opened without a player form (headless runs and tests, until the player
  // form starts games): the mode is the one set before the load.
  void setStandalone(bool on) { m_standalone = on ? 1 : 0; }
  // Base load, then the application and the player form (-50 without
  // either), the marquee, the battery and clock, the letter generator, the
  // gauge, the mascot and the board; the level shows, the panel hides.
  int32_t load(uint16_t formId, uint32_t userData) override;
  // 0 loads planes 1 and 3 and blob sets 7-9 (and the widgets' set 19 for
  // the pause panel's button), 1 releases them, 3 (the program lost the
  // focus) and 8 (restored) show the pause panel.
  int32_t onFormEvent(const ZVFFormEvent* event) override;
  // The resume button hides the pause panel.
  int32_t onControl(const ZVFControlEvent* event) override;
  int32_t drawBackground() override;
  int32_t drawOverlay() override;
  // Empties the marquee's queue and shows the text (at most 39 characters)
  // in the font, fading in over the ticks.
  void setMarqueeText(const char16_t* text, uint32_t ticks, uint16_t font);
  // Opens the end-game confirmation (form 1220) with this form's id as its
  // user parameter. 1, or 2 when it cannot open.
  int32_t confirmEndGame();
  // One frame of the gauge, the shown score and the glow.
  void animateGauge(int32_t dt);
  void updateScoreDisplay();
  void advanceGlow(int32_t dt);
  void advanceWobble(int32_t dt);
  // The gauge's position (logical units) for the current progress.
  int32_t gaugeTarget();
  int32_t emptyGaugePosition();
  bool isWide();
  // Shows a text rising from (x, y) (a reward, a countdown number).
  void showFloatingText(const char16_t* text, int x, int y);

  uint32_t shownScore() const { return m_shownScore; }
  int16_t glow() const { return m_glow; }
  int32_t gaugePos() const { return m_gaugePos; }
  bool gaugeArrived() const { return m_gaugeArrived != 0; }
  int8_t bonusWobbleOffset() const { return m_bonusWobbleOffset; }
  bool bonusWobbling() const { return m_bonusWobble != 0; }
  CAppMoth* moth() const { return m_pMoth.get(); }
  CAppFloatingScore* floatingScore() const { return m_pFloatingScore.get(); }
  CZVFGadgetMarquee* marquee() const { return m_pMarquee; }
  const CAppObjectBattery& battery() const { return *m_pBattery; }
  const CAppObjectClock& clock() const { return *m_pClock; }

 protected:
  // The letter of the next new tile.
  virtual char16_t nextLetter();
  // The dictionary's answer (the application's dictionary; tests override).
  virtual bool isDictionaryWord(const char16_t* word);
  // One bonus-word draw: false when the dictionary yields none.
  virtual bool drawBonusWord(uint32_t length, uint32_t minRating, char16_t* out, int size);
  // Opens the end-of-level screen (which calls nextLevel to go on).
  virtual void openLevelEnd();
  // A refused scramble's alert (title 2344, the text, button 1012).
  virtual void showScrambleAlert(uint16_t textId);
  uint32_t random(uint32_t n);
  // Up to ten picks of a column; the first top tile that is not a fire tile,
  // or null.
  CAppTile* pickTopTile();
  void settleStep();
  void timedStep(int32_t dt);
  void burnDownStep(int32_t dt);
  int fireTileCount() const;
  bool fireAtABottom() const;
  CZVFDict* dictionary();
  void addFireCounter(int delta);

  bool bindHost();
  void playSample(uint16_t id, uint16_t priority = kSoundPriority);
  // Placement and drawing of the screen's parts (app_game_form_screen.cpp).
  void placeStatusGauges();
  void drawScoreBox();
  void drawGauge();
  void drawBonusBox();
  void drawBurnBar();
  void invalidateBurnBar();
  void invalidatePausePanel();
  // Releases the planes and blob sets that the load event acquired.
  void releaseResources();
  // The due hints go to the hint pop-up when the player's hints are on
  // (app_hint_form.cpp); with hints off they stay due.
  virtual void showDueHint();
  void showCountdownNumber();
  void stepFloatingScore();
  // The reward of a found bonus word rising from its tiles.
  void showRewardText(uint32_t reward);
  // The game's best and longest words go to the preferences.
  void recordGameWords();
  // The string of the content, or an empty text (tests supply their own).
  virtual void loadString(uint16_t id, char16_t* out, int size);
  // Puts an unselected tile first in the selection as the most recent.
  void addToSelection(int index);
  void moveCursor(int to);

  CAppSpriteHost* m_pHost = nullptr;
  CZVFApplication* m_pApp = nullptr;
  std::unique_ptr<CAppLetterGenerator> m_pLetterGen;
  // The board tiles live in the set (whose loop lets a tile's callback
  // remove tiles); m_tiles names them by board index.
  CAppTileSet m_boardTiles;
  std::array<CAppTile*, kTileCount> m_tiles{};
  // Tiles that left the board and still fly off or burn up.
  CAppTileSet m_leavingTiles;
  int8_t m_cursor = 0;
  ZVFList<CAppTile*> m_selection;
  uint8_t m_lastIndex = 0;
  uint8_t m_submitOnRelease = 0;
  uint8_t m_mode = 0;
  uint16_t m_level = 1;
  uint8_t m_levelComplete = 0;
  uint8_t m_penDown = 0;
  uint8_t m_cursorShown = 0;
  uint8_t m_gameOver = 0;
  uint8_t m_explicitSubmit = 0;
  uint8_t m_paused = 0;
  uint8_t m_specialDue = 0;
  int8_t m_fireCounter = 52;
  uint8_t m_skipLevelFire = 1;
  uint8_t m_boardChanged = 0;
  uint8_t m_sinkPhase = 1;
  uint32_t m_score = 0;
  uint16_t m_progress = 0;
  uint16_t m_bonusWordsChosen = 0;
  char16_t m_bonusWord[kBonusWordChars] = {};
  uint8_t m_bonusWobble = 0;
  uint32_t m_bonusWobbleTime = 0;
  int8_t m_bonusWobbleOffset = 0;
  uint8_t m_bonusWobbleDir = 0;
  char16_t m_recentBonusWords[kRecentBonusWords][kBonusWordChars] = {};
  uint8_t m_recentBonusNext = 0;
  uint32_t m_gameTime = 0;
  char16_t m_bestWord[kWordFieldChars] = {};
  uint16_t m_bestWordScore = 0;
  char16_t m_longWord[kWordFieldChars] = {};
  uint8_t m_longWordLength = 0;
  uint32_t m_levelTime = 0;
  char16_t m_levelBestWord[kWordFieldChars] = {};
  uint16_t m_levelBestScore = 0;
  char16_t m_levelLongWord[kWordFieldChars] = {};
  uint8_t m_levelLongLength = 0;
  uint8_t m_prevWordLength = 0;
  uint8_t m_wordLength = 0;
  // Tiles of the word last scored by kind: fire (3), 1, 2, 5, 4.
  uint8_t m_wordKindCounts[5] = {};
  uint8_t m_toneIndex = 0;
  uint8_t m_toneCount = 0;
  int32_t m_toneTimer = 0;
  uint8_t m_hintState[7] = {};
  uint8_t m_specialStreak = 0;
  uint8_t m_scrambles = 0;
  int32_t m_fireTimer = 0;
  uint8_t m_countdownOn = 0;
  int32_t m_countdownTime = 0;
  uint8_t m_countdownNumber = 0;
  uint8_t m_burnProgress = 0;
  uint8_t m_burnFinished = 0;
  int32_t m_endDelay = 0;

  // The screen's parts (app_game_form_screen.cpp).
  CZVFForm* m_pUserForm = nullptr;
  std::unique_ptr<CAppMoth> m_pMoth;
  std::unique_ptr<CAppObjectBattery> m_pBattery;
  std::unique_ptr<CAppObjectClock> m_pClock;
  std::unique_ptr<CAppFloatingScore> m_pFloatingScore;
  CZVFGadgetMarquee* m_pMarquee = nullptr;
  uint32_t m_shownScore = 0;
  int16_t m_glow = 0;
  int16_t m_glowStep = 3;
  int32_t m_gaugePos = 0;
  uint8_t m_gaugeArrived = 0;
  // What the gauge's rectangle was last invalidated for: image and pixel
  // position of the image along the gauge.
  uint8_t m_gaugeShown = 0;
  uint16_t m_gaugeShownImage = 0;
  int32_t m_gaugeShownAt = 0;
  uint8_t m_standalone = 0;
  uint8_t m_resourcesLoaded = 0;

  // Saved games (app_game_form_save.cpp). The payload of the form's saved
  // state is the same for a saved game and for the stack of screens: the
  // game's fields, then the 52 tiles in board order. Writing first settles
  // every board tile and drops the leaving ones. A read takes effect only
  // when the whole payload was read and every value is sound (else -1, or
  // the stream's status, and the game is unchanged); the tiles are then
  // placed on this screen's grid, so a game comes back on any screen mode.
 public:
  int32_t serialize(ZVFStream* stream) override;
  // Bonus-word characters in the payload; a read takes the first 6.
  static constexpr int kSavedBonusWordChars = 8;

 private:
  struct SavedFields;
  void takeSavedFields(SavedFields* f) const;
  void applySavedFields(const SavedFields& f);
  // The screen's own parts follow the restored game.
  void showRestoredGame();
};
