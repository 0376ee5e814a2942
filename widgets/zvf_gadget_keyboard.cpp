/*
 * Shows a grid of keys and turns pen presses and navigation keys into characters for the owning
 * form handler. Setup takes the keys out of the init record and builds a map from each grid cell
 * to a key index, so it has to run before any lookup. Pen and arrow keys only move a cursor cell;
 * pressing looks that cell up in the map and sends the key's character. The shift and caps states
 * are shared by drawing and sending, so the characters shown are the ones sent.
 */
#include "widgets/zvf_gadget_keyboard.h"

#include <new>

#include "framework/zvf_font_manager.h"
#include "framework/zvf_form_events.h"
#include "framework/zvf_form_handler.h"
#include "framework/zvf_graphics.h"

namespace {

constexpr uint16_t kEnter = 13;
constexpr uint16_t kShift = 16;
constexpr uint16_t kCaps = 20;
constexpr uint16_t kLeftKey = 37, kUpKey = 38, kRightKey = 39, kDownKey = 40;
constexpr int32_t kPenCancel = 64;

}  // namespace

// The handler's saved state compares up to 10 bytes of a child's name on restore, so changing this
// name makes older states fail to load.
CZVFGadgetKeyboard::CZVFGadgetKeyboard() { setName("gdtKybd"); }

CZVFGadgetKeyboard::~CZVFGadgetKeyboard() = default;

// Returns null when memory runs out instead of throwing.
CZVFObject* CZVFGadgetKeyboard::create() { return new (std::nothrow) CZVFGadgetKeyboard(); }

// Copies the fields, takes over the keys and fills the cell map before the first layout. A failed
// base init or a null record returns early, leaving the grid unset.
int32_t CZVFGadgetKeyboard::init(const GadgetInitRecord* record) {
  const int32_t status = CZVFGadget::init(record);
  if (status < 0 || !record) return status;
  copyPlacement(*record);
  copyFocusFields(*record);
  const ZVFKeyboardFields& f = record->keyboard;
  m_columns = f.columns;
  m_rows = f.rows;
  m_cellWidth = static_cast<uint16_t>(f.cellWidth);
  m_cellHeight = static_cast<uint16_t>(f.cellHeight);
  m_font = f.font;
  // The builder hands the key array over with the record.
  m_keys = std::move(const_cast<GadgetInitRecord*>(record)->keyboard.keys);
  // The count is held in 8 bits. Surplus keys are dropped before the map is built, so no cell can
  // refer to one of them.
  if (m_keys.size() > 255) m_keys.resize(255);
  m_keyCount = static_cast<uint8_t>(m_keys.size());
  // Row by row, with -1 for a cell without a key.
  m_cellMap.assign(size_t{m_columns} * m_rows, -1);
  // The signed view turns a stored 0xFFFF into -1, which the tests below treat like a size of 0.
  const int cw = static_cast<int16_t>(m_cellWidth);
  const int ch = static_cast<int16_t>(m_cellHeight);
  for (size_t k = 0; k < m_keys.size(); ++k) {
    ZVFKeyboardKey& key = m_keys[k];
    // Resolved once here, so characterOf needs no special case for 0.
    if (key.shifted == 0) key.shifted = key.character;
    int n = 1, m = 1;
    // A key without a normal image takes one cell. Otherwise the image size is rounded up to whole
    // cells: 50 pixels over cells of 24 give (50 + 23) / 24 = 3. An image measured as 0 gives no
    // cells, and the key cannot be reached through the map.
    if (key.images[0] != 0xFFFF) {
      const int w = m_pGraphics ? m_pGraphics->getBlobWidth(key.images[0]) : 0;
      const int h = m_pGraphics ? m_pGraphics->getBlobHeight(key.images[0]) : 0;
      // A cell of width or height 0 (or less) holds no key: nothing divides
      // by it.
      n = cw > 0 ? (w + cw - 1) / cw : 0;
      m = ch > 0 ? (h + ch - 1) / ch : 0;
    }
    // Cells beyond the grid are left out.
    for (int j = 0; j < m; ++j) {
      for (int i = 0; i < n; ++i) {
        const int c = key.column + i, r = key.row + j;
        // Where keys overlap, the later one in the list owns the cell. With 10 columns, column 3
        // of row 2 is entry 23.
        if (c < m_columns && r < m_rows) m_cellMap[size_t{m_columns} * r + c] = static_cast<int16_t>(k);
      }
    }
  }
  layout();
  return 0;
}

// The size comes from the grid and not from the images: 10 columns of 24 with a border of 3 are
// 246 wide.
void CZVFGadgetKeyboard::layout() {
  CZVFGadget::layout();
  placeAtAnchors(2 * m_border + m_cellWidth * m_columns, 2 * m_border + m_cellHeight * m_rows);
}

// Null means outside the grid or an empty cell. The result points into m_keys, so it holds only
// while that array is unchanged.
const ZVFKeyboardKey* CZVFGadgetKeyboard::keyAt(int column, int row) const {
  if (column < 0 || row < 0 || column >= m_columns || row >= m_rows) return nullptr;
  const int16_t k = m_cellMap[size_t{m_columns} * row + column];
  return k >= 0 ? &m_keys[k] : nullptr;
}

// Shift and caps cancel each other: either one alone selects the shifted character, both together
// the plain one.
uint8_t CZVFGadgetKeyboard::characterOf(const ZVFKeyboardKey& key) const {
  return (m_shift != 0) != (m_caps != 0) ? key.shifted : key.character;
}

// Only a to z change, for example 97 to 65; navigation keys and other codes pass through.
uint16_t CZVFGadgetKeyboard::translateKey(uint16_t key, uint8_t navigation) const {
  if (navigation) return key;
  if ((m_shift || m_caps) && key >= 'a' && key <= 'z') return static_cast<uint16_t>(key - 'a' + 'A');
  return key;
}

// An empty cell or a missing form handler makes this a no-op. Shift is not released afterwards; it
// stays on until toggled again.
void CZVFGadgetKeyboard::pressKey(int column, int row) {
  const ZVFKeyboardKey* key = keyAt(column, row);
  if (!key) return;
  auto* forms = static_cast<CZVFFormHandler*>(findOwner(kZVFKindFormHandler));
  if (forms) forms->handleKey(characterOf(*key), 0, 0);
}

void CZVFGadgetKeyboard::draw(const ZVFRect& r, int drawAlpha) {
  if (!m_pGraphics || !IsGadgetDirty() || m_keys.empty()) return;
  const int ox = r.x + m_border, oy = r.y + m_border;
  const ZVFKeyboardKey* cursor = cursorKey();
  for (const ZVFKeyboardKey& key : m_keys) {
    int s = 0;
    // Comparing addresses marks the whole key, whichever of its cells holds the cursor. The
    // pressed image wins over the highlighted one, and a missing image falls back to the one
    // before it.
    if (&key == cursor) {
      if ((m_focused || m_pressed) && key.images[1] != 0xFFFF) s = 1;
      if (m_pressed && key.images[2] != 0xFFFF) s = 2;
    }
    const uint16_t image = key.images[s];
    const int x = ox + m_cellWidth * key.column;
    const int y = oy + m_cellHeight * key.row;
    const int w = image != 0xFFFF ? m_pGraphics->getBlobWidth(image) : 0;
    const int h = image != 0xFFFF ? m_pGraphics->getBlobHeight(image) : 0;
    if (!m_pGraphics->isRectDirty(x, y, w, h)) continue;
    const int alpha = ZVFFadeAlpha(key.alphas[s], drawAlpha);
    if (image != 0xFFFF) m_pGraphics->drawBlob(image, x, y, 0, alpha);
    if (!m_pFontManager) continue;
    const uint16_t glyph = m_pFontManager->mapChar(characterOf(key), m_font);
    if (glyph == CZVFFontManager::kNoGlyph) continue;
    const int gw = m_pGraphics->getBlobWidth(glyph);
    const int gh = m_pGraphics->getBlobHeight(glyph);
    m_pGraphics->drawBlob(glyph, x + (w - gw) / 2, y + (h - gh) / 2, 0, alpha);
  }
}

// Fills the cursor cell only for a key that has no pressed image. The fill covers a single cell
// even if the key spans several.
void CZVFGadgetKeyboard::drawFocus(const ZVFRect& r) {
  const ZVFKeyboardKey* key = cursorKey();
  if (!m_focused || !m_pGraphics || !key || key->images[2] != 0xFFFF) return;
  const ZVFRect cell{static_cast<int16_t>(r.x + m_border + m_cellWidth * m_cursorColumn),
                     static_cast<int16_t>(r.y + m_border + m_cellHeight * m_cursorRow),
                     static_cast<int16_t>(m_cellWidth), static_cast<int16_t>(m_cellHeight)};
  if (m_pGraphics->isRectDirty(cell)) m_pGraphics->fillRect(cell, 0, m_alpha, m_focusFrame);
}

int32_t CZVFGadgetKeyboard::handleKey(uint16_t key, uint8_t navigation) {
  const ZVFKeyboardKey* c = cursorKey();
  if (navigation && (key == kLeftKey || key == kRightKey)) {
    const int step = key == kLeftKey ? -1 : 1;
    // Skips empty cells and further cells of the current key: from a key on columns 2 to 4, right
    // lands on 5. There is no wrap-around; with nothing found the cursor stays and the key is
    // reported as not handled.
    for (int col = m_cursorColumn + step; col >= 0 && col < m_columns; col += step) {
      const ZVFKeyboardKey* k = keyAt(col, m_cursorRow);
      if (k && k != c) {
        m_cursorColumn = static_cast<uint8_t>(col);
        InvalidateGadget();
        return kZVFHandled;
      }
    }
    return kZVFNotHandled;
  }
  if (navigation && (key == kUpKey || key == kDownKey)) {
    const int step = key == kUpKey ? -1 : 1;
    // Same walk within the cursor's column, so a row with no key there is passed over.
    for (int row = m_cursorRow + step; row >= 0 && row < m_rows; row += step) {
      const ZVFKeyboardKey* k = keyAt(m_cursorColumn, row);
      if (k && k != c) {
        m_cursorRow = static_cast<uint8_t>(row);
        InvalidateGadget();
        return kZVFHandled;
      }
    }
    return kZVFNotHandled;
  }
  if (navigation && key == kEnter && c) {
    pressKey(m_cursorColumn, m_cursorRow);
    return kZVFNotHandled;
  }
  // Each press flips the state between 0 and 1. The redraw is needed because the characters drawn
  // on the keys depend on it.
  if (key == kShift || key == kCaps) {
    (key == kShift ? m_shift : m_caps) ^= 1;
    InvalidateGadget();
  }
  return kZVFNotHandled;
}

int32_t CZVFGadgetKeyboard::handlePen(int32_t phase, int16_t x, int16_t y) {
  const bool in = x >= m_rect.x && x <= m_rect.x + m_rect.width && y >= m_rect.y &&
                  y <= m_rect.y + m_rect.height;
  // Sliding off the keyboard drops the pressed look and sends nothing.
  if (!in) {
    if (m_pressed) {
      m_pressed = 0;
      InvalidateGadget();
    }
    return kZVFNotHandled;
  }
  // A cell of size 0 puts the cursor on the first column or row.
  auto cellOf = [](int offset, int size, int count) {
    int c = size > 0 ? (offset / size) % 256 : 0;
    if (c < 0) c = 0;
    // The far edge counts as inside, so an offset of 240 with cells of 24 yields 10 and is pulled
    // back to 9 in a grid of 10 columns.
    return count > 0 && c > count - 1 ? count - 1 : c;
  };
  // The cursor follows the pen in every phase, so the key sent is the one under the pen at
  // release, not the one first touched.
  m_cursorColumn = static_cast<uint8_t>(cellOf(x - m_rect.x - m_border, m_cellWidth, m_columns));
  m_cursorRow = static_cast<uint8_t>(cellOf(y - m_rect.y - m_border, m_cellHeight, m_rows));
  if (phase == kZVFPenUp) {
    m_pressed = 0;
    pressKey(m_cursorColumn, m_cursorRow);
    InvalidateGadget();
    m_pressed = 1;
    InvalidateGadget();
  } else if (phase == kPenCancel) {
    // A cancelled gesture sends no character, though the cursor has already moved.
    m_pressed = 0;
    InvalidateGadget();
  } else {
    m_pressed = 1;
    InvalidateGadget();
  }
  return kZVFNotHandled;
}
