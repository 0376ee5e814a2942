/*
 * Runs a toolbar of image buttons that share the screen width, pressed and released by pen.
 * createAt() builds one object per item and layout() turns their widths into columns; drawing and
 * hit testing then work on columns, which count shown items only. A pen down marks a column as
 * pressed, and only a pen up on that same column acts, through activateBarItem(). The pressed
 * column, the pressed item and that item's own flag change together, so a press is ended through
 * release() or layout().
 */
#include "widgets/zvf_menu_bar_quick.h"

#include <new>

#include "framework/zvf_application.h"
#include "framework/zvf_form_events.h"
#include "framework/zvf_graphics.h"
#include "framework/zvf_menu_handler.h"

namespace {

// The share settles within a few rounds; a bound keeps a table that would
// swing between two values from looping.
constexpr int kMaxShareRounds = 32;
// Upper bound for the record's gap index, which createAt() uses to index ZVFCurrentLayout.
constexpr int kLayoutEntries = 140;

}  // namespace

CZVFMenuBarQuick::CZVFMenuBarQuick(CZVFObject* owner) : CZVFMenu(owner) {}

CZVFMenuBarQuick::~CZVFMenuBarQuick() = default;

int32_t CZVFMenuBarQuick::create(uint16_t menuId, const uint8_t* record, uint32_t size) {
  const int32_t status = CZVFMenu::create(menuId, record, size);
  if (status < 0) return status;
  uint8_t placement = 0;
  ZVFMenuRecordReader(record, size).u8(1, &placement);
  // The y only mirrors the placement for the base class; layout() works out the bar's position
  // from m_placement and the background's height.
  const int16_t y = (placement & kZVFMenuPlaceBottom) ? static_cast<int16_t>(screenHeight()) : 0;
  return createAt(menuId, record, size, 0, y, placement);
}

int32_t CZVFMenuBarQuick::createAt(uint16_t menuId, const uint8_t* record, uint32_t size, int16_t x,
                                   int16_t y, uint8_t flags) {
  const int32_t status = CZVFMenu::createAt(menuId, record, size, x, y, flags);
  if (status < 0) return status;
  const ZVFMenuRecordReader r(record, size);
  uint8_t kind = 0xFF;
  uint16_t gapIndex = kNone, count = 0;
  if (!r.has(0, kHeaderSize) || !r.u8(0, &kind) || kind != getKind()) return kZVFailed;
  r.u16(8, &gapIndex);
  r.u16(11, &count);
  // The whole item list must fit before any item is read: 3 items need 13 + 3 * 26 = 91 bytes. The
  // product is taken in 32 bits, so a 16-bit count cannot overflow it.
  if (!r.has(kHeaderSize, static_cast<uint32_t>(count) * ZVFButtonBarItemType::kRecordSize)) return kZVFailed;
  if (gapIndex != kNone && gapIndex >= kLayoutEntries) return kZVFailed;
  r.u8(1, &m_placement);
  m_placement &= kZVFMenuPlaceTop | kZVFMenuPlaceBottom;
  r.u8(2, &m_backgroundAlpha);
  r.u16(3, &m_background);
  r.u8(5, &m_highlightAlpha);
  r.u16(6, &m_highlight);
  r.u8(10, &m_dimAmount);
  // The gap stays 0 when the record names none or no layout table is set.
  m_gap = gapIndex != kNone && ZVFCurrentLayout ? ZVFCurrentLayout[gapIndex] : 0;
  m_items.reset(new (std::nothrow) std::unique_ptr<ZVFButtonBarItemType>[count ? count : 1]);
  if (!m_items) return kZVFailed;
  for (int i = 0; i < count; ++i) {
    const uint32_t offset = kHeaderSize + ZVFButtonBarItemType::kRecordSize * i;
    uint16_t itemFlags = 0;
    r.u16(offset + 4, &itemFlags);
    ZVFButtonBarItemType* item;
    // These flags choose the class of the item: an icon with a caption, which needs the gap, or a
    // plain button, which needs its place in the row.
    if (itemFlags & (kZVFMenuItemNotInBar | kZVFMenuItemSubMenu)) {
      auto* icon = new (std::nothrow) ZVFButtonBarMenuItem;
      if (icon) icon->gap = m_gap;
      item = icon;
    } else {
      auto* button = new (std::nothrow) ZVFButtonBarButton;
      if (button) {
        // The place goes by record index, hidden items included, and a lone item counts as first,
        // not last.
        button->position = i == 0 ? ZVFButtonBarButton::kFirst
                           : i == count - 1 ? ZVFButtonBarButton::kLast
                                            : ZVFButtonBarButton::kMiddle;
      }
      item = button;
    }
    if (!item) return kZVFailed;
    m_items[i].reset(item);
    // The count grows with each stored item. If allocating item 2 fails, it stands at 2 and loops
    // over the items stop before the empty slot.
    m_itemCount = static_cast<uint16_t>(i + 1);
    item->app = m_pApp;
    item->read(r, offset);
    item->measure();
  }
  layout();
  // The base version is named because this class's own show() is empty and would leave the bar
  // unshown.
  CZVFMenu::show(1);
  return kZVOk;
}

void CZVFMenuBarQuick::applySkin(const ZVFMenuSkin& skin) {
  if (skin.entries[ZVFMenuSkin::kBarBackground] != kNone) {
    m_background = skin.entries[ZVFMenuSkin::kBarBackground];
  }
  // The bar takes its height from the background image, so a new image needs a new layout.
  layout();
}

int CZVFMenuBarQuick::itemOfColumn(int v) const {
  if (v < 0) return -1;
  for (int i = 0, seen = 0; i < m_itemCount; ++i) {
    if (!isShownItem(i)) continue;
    if (seen++ == v) return i;
  }
  return -1;
}

// Gives each shown item an equal share of the width, except that items wider than the share keep
// their own width and the rest divide what is left. It also drops a press, since a column may now
// stand for another item.
void CZVFMenuBarQuick::layout() {
  m_pressed = m_pressedItem = kNoColumn;
  for (int i = 0; i < m_itemCount; ++i) m_items[i]->pressed = 0;
  m_shownCount = 0;
  for (int i = 0; i < m_itemCount; ++i) m_shownCount += isShownItem(i) ? 1 : 0;
  const int n = m_shownCount ? m_shownCount : 1;
  const int screenW = screenWidth();
  int s = screenW / n;
  // Each round takes out the items wider than s and shares the remainder among the other k. For
  // 240 pixels and widths 100, 40, 40, 40, s starts at 60, becomes 140 / 3 = 46 and stays there,
  // giving columns 100, 46, 46, 46.
  for (int round = 0; round < kMaxShareRounds; ++round) {
    int remainder = screenW;
    int k = n;
    for (int i = 0; i < m_itemCount; ++i) {
      if (isShownItem(i) && m_items[i]->width > s) {
        remainder -= m_items[i]->width;
        --k;
      }
    }
    // The wide items alone overflow the screen, so the share falls to 0 and each item keeps its
    // own width; draw() cuts off what runs past the edge.
    if (remainder < 0) {
      remainder = 0;
      k = 1;
    }
    const int next = remainder / (k > 0 ? k : 1);
    if (next == s) break;
    s = next;
  }
  m_columns.clear();
  for (int i = 0; i < m_itemCount; ++i) {
    if (isShownItem(i)) m_columns.push_back(static_cast<int16_t>(m_items[i]->width > s ? m_items[i]->width : s));
  }
  m_share = static_cast<uint16_t>(screenW / n);
  const int screenH = screenHeight();
  int height = blobHeight(m_background);
  int y = m_rect.y;
  if (m_placement & kZVFMenuPlaceTop) {
    y = 0;
  } else if (m_placement & kZVFMenuPlaceBottom) {
    y = screenH - height > 0 ? screenH - height : 0;
  }
  if (y + height > screenH) height = screenH - y > 0 ? screenH - y : 0;
  m_rect = ZVFRect{0, static_cast<int16_t>(y), static_cast<int16_t>(screenW), static_cast<int16_t>(height)};
  invalidateMenu();
}

// Adds up the real column widths, as they can differ. Division may leave pixels over: columns 100,
// 46, 46, 46 end at 238, so x 238 and 239 on a 240-pixel screen belong to no column.
int CZVFMenuBarQuick::columnAt(int x) const {
  if (m_columns.empty()) return kNoColumn;
  if (x < m_rect.x) return 0;
  int right = m_rect.x;
  for (int v = 0; v < static_cast<int>(m_columns.size()); ++v) {
    right += m_columns[v];
    if (right > x) return v;
  }
  return kNoColumn;
}

// Ends a press in all three places that record it. With nothing pressed it changes nothing and
// asks for no redraw, so callers need not check first.
void CZVFMenuBarQuick::release() {
  if (m_pressedItem != kNoColumn && m_pressedItem < m_itemCount) m_items[m_pressedItem]->pressed = 0;
  if (m_pressed != kNoColumn) invalidateMenu();
  m_pressed = m_pressedItem = kNoColumn;
}

int32_t CZVFMenuBarQuick::activateBarItem(int v, bool act) {
  // A column of kNoColumn comes back as -1 here, so a pen on leftover pixels is ignored.
  const int i = itemOfColumn(v);
  if (i < 0 || (m_items[i]->flags & kZVFMenuItemDimmed)) return kZVFHandled;
  release();
  m_pressed = static_cast<int16_t>(v);
  m_pressedItem = static_cast<int16_t>(i);
  m_items[i]->pressed = 1;
  invalidateMenu();
  if (!act) return kZVFHandled;
  // Command and flags are copied while the item is known, as the form may change items during the
  // call below.
  const uint16_t command = m_items[i]->command;
  const uint16_t itemFlags = m_items[i]->flags;
  int32_t answer = kZVFHandled;
  // Released before acting: the form's hook may lay the bar out again.
  release();
  if (itemFlags & kZVFMenuItemSubMenu) {
    const int x = m_rect.x + v * m_share;
    if (m_placement & kZVFMenuPlaceTop) {
      openSubMenu(command, static_cast<int16_t>(x), static_cast<int16_t>(m_rect.y + m_rect.height),
                  kZVFMenuPlaceTop | kZVFMenuPlaceLeft);
    } else {
      openSubMenu(command, static_cast<int16_t>(x), m_rect.y, kZVFMenuPlaceBottom | kZVFMenuPlaceLeft);
    }
  } else {
    answer = sendMenuEvent(1, command);
  }
  // Opening a sub-menu leaves the answer at handled, so only a command the form did not handle can
  // give the other result.
  if (m_returnsFormResult && answer == kZVFNotHandled) return kZVFMenuPenKeep;
  return kZVFHandled;
}

int32_t CZVFMenuBarQuick::handlePen(int32_t phase, int16_t x, int16_t y) {
  const bool inside = m_rect.holdsPen(x, y);
  const int c = columnAt(x);
  switch (phase) {
    case kZVFPenDown:
      if (!inside) return kZVFMenuPenKeep;
      activateBarItem(c, false);
      return kZVFHandled;
    case kZVFPenMove:
      if (!inside) {
        release();
        return kZVFMenuPenKeep;
      }
      // Sliding to another column cancels the press for good: moves never press, so returning to
      // the first column and lifting there does nothing.
      if (m_pressed != kNoColumn && m_pressed != c) release();
      return kZVFHandled;
    case kZVFPenUp:
      if (!inside) {
        release();
        return kZVFMenuPenKeep;
      }
      // The first test is needed because kNoColumn can also be the column under the pen, and two
      // missing columns would compare equal.
      if (m_pressed != kNoColumn && m_pressed == c) {
        activateBarItem(c, true);
      }
      release();
      return kZVFHandled;
    default:
      return kZVFMenuPenKeep;
  }
}

void CZVFMenuBarQuick::setItemState(uint16_t command, uint16_t state) {
  for (int i = 0; i < m_itemCount; ++i) {
    if (m_items[i]->command == command) m_items[i]->flags = ZVFMenuApplyState(m_items[i]->flags, state);
  }
  // Besides reflowing the columns, this drops a press in progress, so a pen up that follows does
  // not act.
  layout();
}

void CZVFMenuBarQuick::draw() {
  if (m_itemCount == 0 || !m_pGraphics || !menuNeedsDraw()) return;
  const int right = m_rect.x + m_rect.width;
  if (elementAlpha(m_backgroundAlpha) > 0) {
    drawTileRow(m_background, m_rect.x, m_rect.y, right, elementAlpha(m_backgroundAlpha));
  }
  int x = m_rect.x;
  int pressedX = 0, pressedWidth = 0;
  // i walks the items and v the columns; v moves on only for shown items, keeping m_columns in
  // step. The last cell is narrowed to end at the screen edge.
  for (int i = 0, v = 0; i < m_itemCount && x < right; ++i) {
    if (!isShownItem(i)) continue;
    int width = m_columns[v];
    if (x + width > right) width = right - x;
    const ZVFRect cell{static_cast<int16_t>(x), m_rect.y, static_cast<int16_t>(width), m_rect.height};
    const int dim = (m_items[i]->flags & kZVFMenuItemDimmed) ? m_dimAmount : 0;
    m_items[i]->draw(cell, m_transparency, dim);
    if (v == m_pressed) {
      pressedX = x;
      pressedWidth = width;
    }
    x += width;
    ++v;
  }
  const int highlight = elementAlpha(m_highlightAlpha);
  if (m_pressed != kNoColumn && m_pressedItem != kNoColumn && highlight > 0 &&
      !(m_items[m_pressedItem]->flags & kZVFMenuItemNoHighlight)) {
    // Drawn after the loop so it lies over the button, at the cell noted there. It is centred: a
    // 30-pixel image in a 46-pixel cell at 100 starts at 108.
    drawImage(m_highlight, pressedX + (pressedWidth - blobWidth(m_highlight)) / 2,
              m_rect.y + (m_rect.height - blobHeight(m_highlight)) / 2, highlight);
  }
}
