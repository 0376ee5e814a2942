/*
 * Builds the board and turns pen and key events into a selection, a chain of neighbouring tiles
 * with the latest at the front. Adjacency and cursor moves are pure index arithmetic on the column
 * tables; pixels matter only for placing and hitting tiles. Both inputs change the chain through
 * addToSelection, truncateSelection and clearSelection, which keep each tile's selected flag and
 * marker in step with the list. While the chain is not empty, m_lastIndex is the board index of
 * its front tile, from which the next step is judged.
 */
#include "game/app_game_form.h"

#include "framework/zvf_application.h"
#include "framework/zvf_gadget_host.h"
#include "game/app_floating_score.h"
#include "game/app_letter_generator.h"
#include "game/app_moth.h"
#include "game/app_object_battery.h"
#include "game/app_object_clock.h"
#include "game/app_sprite_host.h"

namespace {

constexpr int kColumnSizes[CAppGameForm::kColumnCount] = {7, 8, 7, 8, 7, 8, 7};
// Each bottom is the sum of the sizes before it (7, 7 + 8 = 15, 15 + 7 = 22), and 45 + 7 gives the
// 52 tiles, so the two tables must change together.
constexpr int kColumnBottoms[CAppGameForm::kColumnCount] = {0, 7, 15, 22, 30, 37, 45};
// The fall speed of a new tile at index 0, in logical units a frame; each
// column falls 64 slower and each index 8 slower, so the board arrives as a
// sweep from the left.
constexpr int kFirstFallSpeed = 1200;

bool isTop(int k) { return k == CAppGameForm::columnTop(CAppGameForm::columnOf(k)); }
bool isBottom(int k) { return k == CAppGameForm::columnBottom(CAppGameForm::columnOf(k)); }
// The tops and bottoms of the 8-tile columns have no outer neighbours.
bool isLongTop(int k) { return k == 14 || k == 29 || k == 44; }
bool isLongBottom(int k) { return k == 7 || k == 22 || k == 37; }

}  // namespace

CAppGameForm::CAppGameForm()
    : m_pBattery(std::make_unique<CAppObjectBattery>(this)), m_pClock(std::make_unique<CAppObjectClock>(this)) {
  setName("frmgame");
}

CAppGameForm::~CAppGameForm() {
  m_selection.clear();
  // The set deletes the board tiles; nothing else points at them now.
  m_tiles.fill(nullptr);
}

int CAppGameForm::columnOf(int index) {
  // Searching from the last column down, the first bottom not above the index is the right one: 14
  // is below 15 but not below 7, so it lies in column 1.
  for (int c = kColumnCount - 1; c >= 0; --c) {
    if (index >= kColumnBottoms[c]) return c;
  }
  return 0;
}

int CAppGameForm::columnBottom(int column) { return kColumnBottoms[column]; }
int CAppGameForm::columnSize(int column) { return kColumnSizes[column]; }

// One column on is 7 or 8 indices away: tile 3 touches 10 (direction 2, lower) and 11 (direction
// 1, upper), and 10 leads back to 3 by direction 0. The long-column tests reject sums that land
// elsewhere: 7 + 7 = 14 is the top of the same column, and 14 + 8 = 22 is the bottom of a column
// two further on.
uint32_t CAppGameForm::neighbourDirection(int a, int b) {
  if (a < 0 || a >= kTileCount || b < 0 || b >= kTileCount) return kNotAdjacent;
  if (b == a + 1 && !isTop(a)) return 4;
  if (b == a - 1 && !isBottom(a)) return 5;
  if (b == a + 8 && !isLongTop(a)) return 1;
  if (b == a + 7 && !isLongBottom(a)) return 2;
  if (b == a - 7 && !isLongTop(a)) return 0;
  if (b == a - 8 && !isLongBottom(a)) return 3;
  return kNotAdjacent;
}

int CAppGameForm::cursorRight(int k) {
  // The general rule would take 51 to 59 - 52 = 7, the bottom of column 1; the top of the last
  // column wraps to 6, the top of the first.
  if (k == 51) return 6;
  int to = isLongTop(k) ? k + 7 : k + 8;
  if (to >= kTileCount) to -= kTileCount;
  return to;
}

int CAppGameForm::cursorLeft(int k) {
  // The upper left neighbour is taken, except from a long top, which has only a lower one: 14 goes
  // to 6. From the first column the move wraps to the last, 0 to 45.
  int to = isLongTop(k) ? k - 8 : k - 7;
  if (to < 0) to += kTileCount;
  return to;
}

int CAppGameForm::cursorUp(int k) {
  int to = isTop(k) ? columnBottom(columnOf(k)) : k + 1;
  if (to >= kTileCount) to = 0;
  return to;
}

int CAppGameForm::cursorDown(int k) {
  int to = isBottom(k) ? columnTop(columnOf(k)) : k - 1;
  if (to < 0) to = kTileCount - 1;
  return to;
}

bool CAppGameForm::bindHost() {
  if (!m_pApp) m_pApp = static_cast<CZVFApplication*>(findOwner(kZVFKindApplication));
  if (!m_pHost && m_pApp) m_pHost = CAppSpriteHost::forApplication(m_pApp);
  return m_pHost != nullptr;
}

void CAppGameForm::playSample(uint16_t id, uint16_t priority) {
  if (bindHost()) m_pHost->playSample(id, priority);
}

// A bad index or a missing host leaves the position at (0, 0).
void CAppGameForm::restPosition(int index, int* x, int* y) {
  *x = 0;
  *y = 0;
  if (index < 0 || index >= kTileCount || !bindHost()) return;
  const int w = m_pHost->blobWidth(CAppTile::kImageTile);
  const int h = m_pHost->blobHeight(CAppTile::kImageTile);
  const int gap = m_pHost->layout(kLayoutTileGap);
  const int c = columnOf(index);
  const int row = index - columnBottom(c);
  int bottom = m_pHost->layout(kLayoutBoardY);
  // Long columns start half a tile lower. With a board y of 300, a height of 40 and a gap of 2,
  // column 0 has its tiles at 300, 258 and so on, column 1 at 320, 278.
  if (columnSize(c) == 8) bottom += h / 2;
  *x = m_pHost->layout(kLayoutBoardX) + c * (w + gap);
  *y = bottom - row * (h + gap);
}

char16_t CAppGameForm::nextLetter() {
  if (!m_pLetterGen) m_pLetterGen = std::make_unique<CAppLetterGenerator>(this);
  return m_pLetterGen->nextLetter();
}

int32_t CAppGameForm::createBoard() {
  if (!bindHost()) return kZVMissing;
  // The selection holds plain pointers to the tiles, so it is emptied while they still exist.
  clearSelection();
  int32_t status = kZVOk;
  for (int i = 0; i < kTileCount; ++i) {
    if (m_tiles[i]) {
      m_boardTiles.remove(m_tiles[i]);
      m_tiles[i] = nullptr;
    }
    auto t = std::make_unique<CAppTile>(this);
    t->setHost(m_pHost);
    t->setScreen(this);
    int x = 0;
    int y = 0;
    restPosition(i, &x, &y);
    const int c = columnOf(i);
    // The speed runs from 1200 at index 0 to 1200 - 384 - 408 = 408 at index 51, so it stays
    // positive for the whole board.
    const auto speed = static_cast<int16_t>(kFirstFallSpeed - 64 * c - 8 * i);
    const int32_t r = t->init(CAppTile::kPlain, x, y, static_cast<uint8_t>(c), speed, nextLetter(), m_mode == 1);
    // A tile that fails still takes its place and the filling goes on; only the first failure is
    // returned.
    if (r != kZVOk && status == kZVOk) status = r;
    m_tiles[i] = t.get();
    m_boardTiles.add(std::move(t));
  }
  if (m_cursorShown && m_tiles[m_cursor]) m_tiles[m_cursor]->setCursor(true);
  return status;
}

int CAppGameForm::tileAt(int px, int py) const {
  for (int i = 0; i < kTileCount; ++i) {
    const CAppTile* t = m_tiles[i];
    if (!t) continue;
    if (px >= t->x() && px <= t->x() + t->width() && py >= t->y() && py <= t->y() + t->height()) return i;
  }
  return kNoTile;
}

CAppTile* CAppGameForm::tile(int index) const {
  return index >= 0 && index < kTileCount ? m_tiles[index] : nullptr;
}

int CAppGameForm::indexOf(const CAppTile* t) const {
  for (int i = 0; i < kTileCount; ++i) {
    if (t && m_tiles[i] == t) return i;
  }
  return kNoTile;
}

bool CAppGameForm::isBoardBusy() const {
  for (const CAppTile* t : m_tiles) {
    if (!t) continue;
    if (t->isFalling() || t->state() == CAppTile::kChangeScheduled || t->state() == CAppTile::kChangingLetter)
      return true;
  }
  return false;
}

// The index must name a tile that exists; callers check this first.
void CAppGameForm::addToSelection(int index) {
  CAppTile* t = m_tiles[index];
  t->setSelected(true);
  m_selection.pushFront(t);
  m_lastIndex = static_cast<uint8_t>(index);
}

void CAppGameForm::startSelection(int x, int y) {
  const int i = tileAt(x, y);
  if (i == kNoTile) return;
  clearSelection();
  addToSelection(i);
  showCurrentWord();
  playSample(kSoundSelect);
}

void CAppGameForm::extendSelection(int x, int y, bool fromPenDown) {
  const int i = tileAt(x, y);
  if (i == kNoTile) return;
  CAppTile* t = m_tiles[i];
  const uint32_t before = m_selection.count();
  CAppTile* recent = m_selection.empty() ? nullptr : *m_selection.begin();
  // This test comes before the one for the latest tile, since a lone selected tile is also the
  // latest and the tap would otherwise arm a submission. A drag does not deselect.
  if (t->isSelected() && before == 1 && fromPenDown) {
    // A second tap on a lone tile deselects it.
    clearSelection();
  } else if (t == recent) {
    m_submitOnRelease = 1;
  } else if (!t->isSelected()) {
    // The direction is read before addToSelection overwrites m_lastIndex. Going from tile 3 to 11
    // gives 1, and the marker goes on 3, the tile being left.
    const uint32_t d = neighbourDirection(m_lastIndex, i);
    if (d == kNotAdjacent) {
      clearSelection();
      addToSelection(i);
    } else if (m_selection.count() < kMaxSelection) {
      if (recent) recent->showMarker(d);
      addToSelection(i);
    }
  } else {
    // Returning to an earlier tile cuts the chain back to it: with A, B, C, D selected, reaching B
    // leaves A, B.
    truncateSelection(t);
  }
  if (m_selection.count() != before) {
    showCurrentWord();
    playSample(kSoundSelect);
  }
}

void CAppGameForm::truncateSelection(CAppTile* t) {
  // An unselected tile is refused because the loop below would not meet it and would empty the
  // whole selection.
  if (!t || !t->isSelected()) return;
  while (!m_selection.empty() && *m_selection.begin() != t) {
    CAppTile* front = *m_selection.begin();
    front->setSelected(false);
    front->hideMarker();
    m_selection.remove(front);
  }
  // The marker of t pointed to a tile that has just been dropped.
  t->hideMarker();
  const int i = indexOf(t);
  if (i != kNoTile) m_lastIndex = static_cast<uint8_t>(i);
}

void CAppGameForm::clearSelection() {
  while (!m_selection.empty()) {
    CAppTile* front = *m_selection.begin();
    front->setSelected(false);
    front->hideMarker();
    m_selection.remove(front);
    showLevelMarquee();
  }
}

int CAppGameForm::getSelectedWord(char16_t* buffer, int size, bool withU) const {
  if (!buffer || size <= 0) return 0;
  int n = 0;
  // The list runs most recent first; the word runs from the first selected.
  CAppTile* order[kTileCount];
  int count = 0;
  for (CAppTile* t : m_selection) {
    if (count < kTileCount) order[count++] = t;
  }
  for (int k = count - 1; k >= 0 && n < size - 1; --k) {
    const char16_t letter = order[k]->letter();
    buffer[n++] = letter;
    // The second bound keeps the U from taking the terminator's place: with size 2 a lone Q gives
    // "Q", with size 3 it gives "QU".
    if (withU && letter == u'Q' && n < size - 1) buffer[n++] = u'U';
  }
  buffer[n] = 0;
  return n;
}

void CAppGameForm::setPaused(bool on) {
  m_paused = on ? 1 : 0;
  if (gadgetHandler()) {
    showGadget(kGadgetPausePanel, m_paused);
    showGadget(kGadgetResume, m_paused);
    if (m_paused) gadgetHandler()->selectGadget(kGadgetResume);
  }
  invalidatePausePanel();
}

void CAppGameForm::moveCursor(int to) {
  if (m_tiles[m_cursor]) m_tiles[m_cursor]->setCursor(false);
  m_cursor = static_cast<int8_t>(to);
  if (m_tiles[m_cursor]) m_tiles[m_cursor]->setCursor(true);
}

int32_t CAppGameForm::onKey(const ZVFKeyEvent* event) {
  const uint16_t key = event->key;
  if (m_paused && key == kKeyEnter) {
    setPaused(false);
    return kZVFHandled;
  }
  if (m_gameOver || m_levelComplete) return kZVFNotHandled;
  const bool arrow = key == kKeyLeft || key == kKeyUp || key == kKeyRight || key == kKeyDown;
  // The first arrow or Enter only reveals the cursor at its stored place; it neither moves it nor
  // selects.
  if (!m_cursorShown) {
    if (key != kKeyEnter && !arrow) return kZVFNotHandled;
    m_cursorShown = 1;
    moveCursor(m_cursor);
    return kZVFHandled;
  }
  const int k = m_cursor;
  switch (key) {
    case kKeyRight:
      moveCursor(cursorRight(k));
      return kZVFHandled;
    case kKeyLeft:
      moveCursor(cursorLeft(k));
      return kZVFHandled;
    case kKeyUp:
      moveCursor(cursorUp(k));
      return kZVFHandled;
    case kKeyDown:
      moveCursor(cursorDown(k));
      return kZVFHandled;
    case kKeyEnter:
      break;
    default:
      return kZVFNotHandled;
  }
  CAppTile* t = m_tiles[k];
  if (t && m_selection.count() < kMaxSelection) {
    CAppTile* recent = m_selection.empty() ? nullptr : *m_selection.begin();
    if (t->isSelected() && t != recent) {
      truncateSelection(t);
    } else if (t == recent) {
      // Enter on the latest tile submits a chain of two or more, but deselects a lone tile.
      if (m_selection.count() > 1) {
        m_explicitSubmit = 1;
        submitWord();
      } else {
        clearSelection();
      }
    } else {
      if (recent) {
        const uint32_t d = neighbourDirection(m_lastIndex, k);
        if (d == kNotAdjacent) {
          clearSelection();
        } else {
          recent->showMarker(d);
        }
      }
      addToSelection(k);
    }
  }
  // The selection is tested afresh, since submitting or clearing above may have emptied it.
  if (m_selection.empty()) {
    showLevelMarquee();
  } else {
    showCurrentWord();
  }
  return kZVFHandled;
}

int32_t CAppGameForm::onPenInForm(const ZVFPenEvent* event) {
  if (m_paused && event->phase == kZVFPenDown) {
    setPaused(false);
    return kZVFHandled;
  }
  if (m_gameOver || m_levelComplete) return kZVFNotHandled;
  const int x = event->x;
  const int y = event->y;
  if (event->phase == kZVFPenDown) {
    if (m_cursorShown) {
      if (m_tiles[m_cursor]) m_tiles[m_cursor]->setCursor(false);
      m_cursorShown = 0;
    }
    m_penDown = 1;
    // A tap that merely adds a tile leaves this at 0, so the release submits nothing and a word
    // can be built tap by tap.
    m_submitOnRelease = 0;
    if (!m_selection.empty()) {
      const int i = tileAt(x, y);
      if (i != kNoTile && m_tiles[i] == *m_selection.begin() && m_selection.count() > 2) {
        m_submitOnRelease = 1;
        m_explicitSubmit = 1;
      } else {
        extendSelection(x, y, true);
      }
    } else {
      startSelection(x, y);
    }
  } else if (event->phase == kZVFPenMove) {
    // A drag extends only an existing selection, so a pen put down on no tile with nothing
    // selected picks up none on its way.
    if (m_penDown && !m_selection.empty()) {
      const int i = tileAt(x, y);
      // Moves within the latest tile are ignored; reaching another tile arms a submission on
      // release, marked as not explicit.
      if (i != kNoTile && m_tiles[i] != *m_selection.begin()) {
        m_submitOnRelease = 1;
        m_explicitSubmit = 0;
        extendSelection(x, y, false);
      }
    }
  } else if (event->phase == kZVFPenUp) {
    if (m_penDown) {
      m_penDown = 0;
      if (!m_selection.empty() && m_submitOnRelease) {
        if (submitWord()) showLevelMarquee();
        m_submitOnRelease = 0;
      } else if (m_pMoth && m_pMoth->hitTest(x, y) && !isBoardBusy()) {
        // A tap on the mascot scrambles the board.
        scramble();
      }
    }
  }
  return kZVFHandled;
}
