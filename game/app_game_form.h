// CAppGameForm: the play screen ("frmgame", form 1010). It owns the board of
// 52 letter tiles and the letter generator that fills it, and takes the
// player's selection from the pen and the keys.
//
// The board stands in seven columns of 7, 8, 7, 8, 7, 8 and 7 tiles; indices
// run up each column from its bottom and then on to the next column, so an
// 8-tile column reaches half a tile above and below its neighbours and every
// tile touches two tiles in each neighbouring column.
//
// The selection is a list of tiles, most recent first. Submission itself
// (scoring, refilling, levels) is the submitWord hook, which this layer
// leaves unanswered. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "framework/zvf_form.h"
#include "framework/zvf_list.h"
#include "game/app_tile.h"
#include "game/app_tile_set.h"

class CAppLetterGenerator;
class CAppSpriteHost;

class CAppGameForm : public CZVFForm, public IAppTileScreen {
 public:
  static constexpr uint16_t kFormId = 1010;
  static constexpr int kTileCount = 52;
  static constexpr int kColumnCount = 7;
  // Answers of neighbourDirection and tileAt for no tile.
  static constexpr uint32_t kNotAdjacent = 99;
  static constexpr int kNoTile = kTileCount;
  static constexpr uint32_t kMaxSelection = 12;
  // A word read with each Q followed by U: twelve Q tiles read as 24
  // letters, and the terminator.
  static constexpr int kWordBufferChars = 2 * kMaxSelection + 1;

  static constexpr uint16_t kSoundSelect = 4005;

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
  void setMode(uint8_t mode) { m_mode = mode; }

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

  int32_t onKey(const ZVFKeyEvent* event) override;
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
  uint8_t mode() const { return m_mode; }
  CAppLetterGenerator* letterGenerator() const { return m_pLetterGen.get(); }

  void setPaused(bool on);

 protected:
  // The letter of the next new tile.
  virtual char16_t nextLetter();
  // Submits the selection; true when the word was accepted. FIXME: scoring
  // and refilling are not built yet: every word is refused and the selection
  // stays.
  virtual bool submitWord();

  bool bindHost();
  void playSample(uint16_t id);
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
};
