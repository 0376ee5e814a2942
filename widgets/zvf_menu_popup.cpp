/*
 * Turns a menu record into a panel of rows at an anchor point and lets keys and pen choose among
 * them. createAt decodes the header and items, and layout derives the sizes, the columns and the
 * sub-menu side that drawing and input read later. Enter and the pen go through selectRow, which
 * opens a further menu or sends a command. The highlight is held twice, as a row position and as
 * an item index, because hidden items make the two differ; both must change together. After a
 * change of item flags layout must run again.
 */
#include "widgets/zvf_menu_popup.h"

#include <algorithm>
#include <new>

#include "framework/zvf_font_manager.h"
#include "framework/zvf_form.h"
#include "framework/zvf_form_events.h"
#include "framework/zvf_graphics.h"
#include "framework/zvf_menu_handler.h"

CZVFMenuPopup::CZVFMenuPopup(CZVFObject* owner) : CZVFMenu(owner) {}

CZVFMenuPopup::~CZVFMenuPopup() = default;

int32_t CZVFMenuPopup::create(uint16_t menuId, const uint8_t* record, uint32_t size) {
  return createAtPlacement(menuId, record, size);
}

int32_t CZVFMenuPopup::createAt(uint16_t menuId, const uint8_t* record, uint32_t size, int16_t x,
                                int16_t y, uint8_t flags) {
  const int32_t status = CZVFMenu::createAt(menuId, record, size, x, y, flags);
  if (status < 0) return status;
  const ZVFMenuRecordReader r(record, size);
  ZVFMenuListHeader header;
  if (!header.read(r) || header.kind != getKind() || !header.holdsItems(r)) return kZVFailed;
  m_header = header;
  m_placement = flags;
  m_anchorX = x;
  m_anchorY = y;
  // One element is allocated even for an empty list, and the count is stored only once both arrays
  // exist, so on a fresh object a failed allocation leaves a count of zero and no loop reaches a
  // null array.
  const size_t count = header.itemCount ? header.itemCount : 1;
  m_items.reset(new (std::nothrow) ZVFMenuItemType[count]);
  m_texts.reset(new (std::nothrow) std::u16string[count]);
  if (!m_items || !m_texts) return kZVFailed;
  m_itemCount = header.itemCount;
  for (int i = 0; i < m_itemCount; ++i) {
    m_items[i].read(r, ZVFMenuListHeader::kSize + 10u * i);
    // In an image row the text field is an image id, so reading it as a string id would load an
    // unrelated string.
    if (!(m_items[i].flags & kZVFMenuItemImage)) readString(m_items[i].text, &m_texts[i]);
  }
  layout();
  return kZVOk;
}

int CZVFMenuPopup::rowOfItem(int item) const {
  int v = 0;
  for (int i = 0; i < item; ++i) v += isRow(i) ? 1 : 0;
  return v;
}

// Measures the columns, rounds the panel to the frame's tiles, places it, trims it to the screen
// and then picks the sub-menu side; each step needs the size left by the one before. The highlight
// is dropped first, because row positions may have shifted, and chosen anew at the end.
void CZVFMenuPopup::layout() {
  m_highlight = kNoRow;
  m_highlightItem = kNoRow;
  m_rowCount = 0;
  m_arrowWidth = m_textWidth = m_stateWidth = 0;
  m_side = 0;
  const uint16_t font = m_header.font;
  const int gap = m_pFontManager ? m_pFontManager->getIconGap(font) : 0;
  int rowHeight = m_pFontManager ? m_pFontManager->getImageHeight(font) + m_pFontManager->getLineGap(font) : 0;
  int arrowCol = 0, textCol = 0, stateCol = 0;
  for (int i = 0; i < m_itemCount; ++i) {
    if (!isRow(i)) continue;
    ++m_rowCount;
    const ZVFMenuItemType& item = m_items[i];
    if (!(item.flags & kZVFMenuItemImage)) {
      const int tw = m_pFontManager && !m_texts[i].empty()
                         ? m_pFontManager->getTextWidth(m_texts[i].c_str(), font, 0x7FFF) : 0;
      textCol = std::max(textCol, tw + gap);
      // The side is known only after the width, so the column is measured on the left arrow
      // whichever arrow is drawn later.
      if ((item.flags & kZVFMenuItemSubMenu) && blobWidth(m_header.imageLeft) + blobHeight(m_header.imageLeft) > 0) {
        arrowCol = std::max(arrowCol, blobWidth(m_header.imageLeft) + gap);
        rowHeight = std::max(rowHeight, blobHeight(m_header.imageLeft));
      }
      if ((item.flags & kZVFMenuItemState) && blobWidth(item.imageA) + blobHeight(item.imageA) > 0) {
        stateCol = std::max(stateCol, blobWidth(item.imageA) + gap);
        rowHeight = std::max(rowHeight, blobHeight(item.imageA));
      }
    } else {
      textCol = std::max(textCol, blobWidth(item.text));
      rowHeight = std::max(rowHeight, blobHeight(item.text));
    }
  }
  m_rowHeight = static_cast<uint16_t>(rowHeight);
  int width = arrowCol + textCol + stateCol + 2;
  int height = rowHeight * m_rowCount;
  m_insetLeft = m_insetTop = m_insetsVertical = m_insetsHorizontal = 0;
  if (m_header.frame[0] != kNone) {
    const int left = blobWidth(m_header.frame[0]);
    const int top = blobHeight(m_header.frame[0]);
    const int right = blobWidth(m_header.frame[4]);
    const int bottom = blobHeight(m_header.frame[4]);
    const int tw = blobWidth(m_header.frame[1]);
    const int th = blobHeight(m_header.frame[7]);
    if (tw > 0 && th > 0) {
      // Rounds up so that whole edge tiles fill each side: a width of 103 with 8-pixel tiles
      // becomes (103 + 7) / 8 * 8 = 104.
      width = (width + tw - 1) / tw * tw;
      height = (height + th - 1) / th * th;
    }
    width += left + right;
    height += top + bottom;
    m_insetLeft = static_cast<int16_t>(left);
    m_insetTop = static_cast<int16_t>(top);
    m_insetsVertical = static_cast<int16_t>(top + bottom);
    m_insetsHorizontal = static_cast<int16_t>(left + right);
  }
  const int screenW = screenWidth();
  const int screenH = screenHeight();
  int x;
  // The anchor is the left edge, the right edge or the centre. Only the left rule shifts the panel
  // back inside the right screen border; the others are trimmed below.
  if (m_placement & kZVFMenuPlaceLeft) {
    x = std::min<int>(m_anchorX, screenW - width);
  } else if (m_placement & kZVFMenuPlaceRight) {
    x = m_anchorX - width;
  } else {
    x = m_anchorX - width / 2;
  }
  if (x < 0) x = 0;
  if (x + width > screenW) {
    // Still too wide: the text column gives up the overlap.
    const int overlap = x + width - screenW;
    // On a 240-pixel screen a 260-pixel panel has x 0 and an overlap of 20; the text column loses
    // those 20 and the image columns keep their width.
    textCol = std::max(0, textCol - overlap);
    width = screenW - x;
  }
  int y;
  if (m_placement & kZVFMenuPlaceTop) {
    y = std::min<int>(m_anchorY, screenH - height);
  } else if (m_placement & kZVFMenuPlaceBottom) {
    y = m_anchorY - height;
  } else {
    y = m_anchorY - height / 2;
  }
  if (y < 0) y = 0;
  if (y + height > screenH) height = std::max(0, screenH - y);
  m_rect = ZVFRect{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(width),
                   static_cast<int16_t>(height)};
  m_arrowWidth = static_cast<uint16_t>(arrowCol);
  m_textWidth = static_cast<uint16_t>(textCol);
  m_stateWidth = static_cast<uint16_t>(stateCol);
  // Compares the room right of the panel with the room left of it: on a 240-pixel screen a
  // 100-pixel panel at x 100 has 40 against 100, so sub-menus open left. Equal room goes to the
  // right.
  if (screenW - width - x < x) {
    m_side = 0;
    m_arrowX = m_insetLeft;
    m_textX = static_cast<int16_t>(m_insetLeft + arrowCol + 1);
    m_stateX = static_cast<int16_t>(m_textX + textCol);
  } else {
    // The arrow and the state image share one column after the text.
    m_side = 1;
    m_textX = static_cast<int16_t>(m_insetLeft + 1);
    m_arrowX = m_stateX = static_cast<int16_t>(m_textX + textCol);
    m_arrowWidth = m_stateWidth = static_cast<uint16_t>(arrowCol + stateCol);
  }
  invalidateMenu();
  stepHighlight(1);
}

// Both highlight fields are set from the one item found. When the search finds nothing the old
// highlight stays, which right after a layout means kNoRow.
void CZVFMenuPopup::stepHighlight(int step) {
  const int item =
      nextItem(m_highlightItem, step, m_itemCount, [this](int i) { return isRow(i) && canChoose(i); });
  if (item < 0) return;
  m_highlightItem = static_cast<int16_t>(item);
  m_highlight = static_cast<int16_t>(rowOfItem(item));
  invalidateMenu();
}

void CZVFMenuPopup::selectNextRow() { stepHighlight(1); }

void CZVFMenuPopup::selectPreviousRow() { stepHighlight(-1); }

// Row v becomes an item index before the flags are tested, as hidden items take up indexes but no
// rows. The kNoRow that Enter and the pen may pass in fails the range check and has no effect.
int32_t CZVFMenuPopup::selectRow(int v, bool activate) {
  if (v < 0 || v >= m_rowCount) return kZVFHandled;
  const int item = nthItem(v, m_itemCount, [this](int i) { return isRow(i); });
  if (item >= m_itemCount || !canChoose(item)) return kZVFHandled;
  m_highlight = static_cast<int16_t>(v);
  m_highlightItem = static_cast<int16_t>(item);
  invalidateMenu();
  if (!activate) return kZVFHandled;
  const uint16_t command = m_items[item].command;
  if (m_items[item].flags & kZVFMenuItemSubMenu) {
    const int top = rowTop(v);
    int x;
    uint8_t flags;
    // The new panel is anchored by the edge that faces this one: when it opens left, its right
    // edge lies on this panel's left edge. In the upper half of the screen it grows down from the
    // row's top, in the lower half up from the row's bottom.
    if (m_side == 0) {
      x = m_rect.x;
      flags = kZVFMenuPlaceRight;
    } else {
      x = m_rect.x + m_rect.width;
      flags = kZVFMenuPlaceLeft;
    }
    int y;
    if (top < screenHeight() / 2) {
      y = top;
      flags |= kZVFMenuPlaceTop;
    } else {
      y = top + m_rowHeight;
      flags |= kZVFMenuPlaceBottom;
    }
    openSubMenu(command, static_cast<int16_t>(x), static_cast<int16_t>(y), flags);
    return kZVFHandled;
  }
  return chooseCommand(command);
}

int32_t CZVFMenuPopup::closeForSideKey() {
  if (CZVFMenuHandler* h = handler()) h->closeTopMenu();
  return m_openedFromBar ? kZVFNotHandled : kZVFHandled;
}

int32_t CZVFMenuPopup::handleKey(uint32_t key, uint32_t virtualKey) {
  // A hidden pop-up (a form's own menu before the menu key shows it) takes
  // no keys, as a hidden bar does: it would act on rows nobody sees, and it
  // would swallow the menu key that is to show it.
  if (!m_shown || !takesInput()) return kZVFNotHandled;
  if (!virtualKey) {
    if (key != kZVFMenuKeyMenu) return kZVFNotHandled;
    if (CZVFMenuHandler* h = handler()) h->closeAllMenus();
    return kZVFHandled;
  }
  const bool subMenu = m_highlightItem != kNoRow && (m_items[m_highlightItem].flags & kZVFMenuItemSubMenu);
  switch (key) {
    case kZVFMenuKeyDown:
      selectNextRow();
      return kZVFHandled;
    case kZVFMenuKeyUp:
      selectPreviousRow();
      return kZVFHandled;
    case kZVFMenuKeyEnter:
      // With nothing highlighted (every row dimmed) there is nothing to act on.
      selectRow(m_highlight, true);
      return kZVFHandled;
    case kZVFMenuKeyRight:
      // The arrow key that points to the sub-menu side opens the sub-menu. The opposite key, or
      // either key on a row without one, closes this pop-up.
      if (m_side == 1 && subMenu) {
        selectRow(m_highlight, true);
        return kZVFHandled;
      }
      return closeForSideKey();
    case kZVFMenuKeyLeft:
      if (m_side == 0 && subMenu) {
        selectRow(m_highlight, true);
        return kZVFHandled;
      }
      return closeForSideKey();
    case kZVFMenuKeySoft1:
    case kZVFMenuKeySoft2:
    case kZVFMenuKeyHard1:
    case kZVFMenuKeyHard2:
      if (CZVFMenuHandler* h = handler()) h->closeAllMenus();
      return kZVFHandled;
    default:
      return kZVFNotHandled;
  }
}

int32_t CZVFMenuPopup::handlePen(int32_t phase, int16_t x, int16_t y) {
  const ZVFRect content{static_cast<int16_t>(m_rect.x + m_insetLeft), static_cast<int16_t>(m_rect.y + m_insetTop),
                        static_cast<int16_t>(m_rect.width - m_insetsHorizontal),
                        static_cast<int16_t>(m_rect.height - m_insetsVertical)};
  if (content.holdsPen(x, y)) {
    // Rows 0 pixels high (no font, no images) have no row under the pen.
    const int v = m_rowHeight > 0 ? (y - content.y) / m_rowHeight : kNoRow;
    // Down and move only carry the highlight along; lifting acts. A pen 45 pixels below the
    // content's top with 20-pixel rows is on row 2. Space below the last row, left by the rounding
    // to tiles, gives a row that selectRow ignores.
    if (phase == kZVFPenDown || phase == kZVFPenMove) {
      selectRow(v, false);
    } else if (phase == kZVFPenUp) {
      selectRow(v, true);
    }
    return kZVFHandled;
  }
  return phase == kZVFPenUp ? kZVFNotHandled : kZVFHandled;
}

// Several items may share a command, so the walk goes on after a match. The new flags can change
// which rows and columns exist, hence the full layout, which also moves the highlight back to its
// starting row.
void CZVFMenuPopup::setItemState(uint16_t command, uint16_t state) {
  for (int i = 0; i < m_itemCount; ++i) {
    if (m_items[i].command == command) m_items[i].flags = ZVFMenuApplyState(m_items[i].flags, state);
  }
  layout();
}

void CZVFMenuPopup::draw() {
  if (m_itemCount == 0 || !m_pGraphics || !menuNeedsDraw()) return;
  const int innerX = m_rect.x + m_insetLeft;
  const int innerTop = m_rect.y + m_insetTop;
  const int innerWidth = m_rect.width - m_insetsHorizontal;
  const int innerHeight = m_rect.height - m_insetsVertical;
  const int background = elementAlpha(m_header.backgroundAlpha);
  if (background > 0 && innerWidth > 0 && innerHeight > 0) {
    m_pGraphics->fillRect(innerX, innerTop, innerWidth, innerHeight, 0, background, m_header.backgroundColour);
  }
  const int highlight = elementAlpha(m_header.highlightAlpha);
  if (m_highlight != kNoRow && highlight > 0 && innerWidth > 0 && m_rowHeight > 0) {
    m_pGraphics->fillRect(innerX, rowTop(m_highlight), innerWidth, m_rowHeight, 0, highlight,
                          m_header.highlightColour);
  }
  const int innerBottom = innerTop + innerHeight;
  int v = 0;
  for (int item = 0; item < m_itemCount; ++item) {
    if (!isRow(item)) continue;
    const int top = rowTop(v);
    // A row that would be cut is left out together with those after it: three 20-pixel rows in 50
    // pixels draw two.
    if (top + m_rowHeight > innerBottom) break;
    drawRow(item, top, innerX, innerWidth);
    ++v;
  }
  drawImageFrame(m_header.frame, m_rect, elementAlpha(m_header.frameAlpha));
}

void CZVFMenuPopup::drawRow(int item, int top, int innerX, int innerWidth) {
  const ZVFMenuItemType& it = m_items[item];
  if (it.flags & kZVFMenuItemImage) {
    const int x = innerX + (innerWidth - blobWidth(it.text)) / 2;
    const int y = top + (m_rowHeight - blobHeight(it.text)) / 2;
    drawImage(it.text, x, y, elementAlpha(m_header.backgroundAlpha));
    return;
  }
  const bool dimmed = (it.flags & kZVFMenuItemDimmed) != 0;
  uint16_t font = m_header.font;
  int textAlpha = m_header.textAlpha;
  if (dimmed && m_header.dimFont != kNone) {
    font = m_header.dimFont;
    textAlpha = m_header.dimTextAlpha;
  }
  const int alpha = elementAlpha(textAlpha);
  if (alpha > 0) {
    if (m_pFontManager && !m_texts[item].empty()) {
      // layout added one whole gap to the text's width, so half of it goes before the text and the
      // rest stays after it.
      const int gap = m_pFontManager->getIconGap(font);
      const int y = top + (m_rowHeight - m_pFontManager->getImageHeight(font)) / 2;
      m_pGraphics->drawText(m_texts[item].c_str(), m_rect.x + m_textX + gap / 2, y, m_textWidth, 0, font, alpha);
    }
    if (it.flags & kZVFMenuItemSubMenu) {
      const uint16_t arrow = m_side == 0 ? m_header.imageLeft : m_header.imageRight;
      drawImage(arrow, m_rect.x + m_arrowX + (m_arrowWidth - blobWidth(arrow)) / 2,
                top + (m_rowHeight - blobHeight(arrow)) / 2, alpha);
    }
    if (it.flags & kZVFMenuItemState) {
      const uint16_t image = (it.flags & kZVFMenuItemOn) ? it.imageA : it.imageB;
      drawImage(image, m_rect.x + m_stateX + (m_stateWidth - blobWidth(image)) / 2,
                top + (m_rowHeight - blobHeight(image)) / 2, alpha);
    }
  }
  // The dimming bar is laid over the finished row, so it also marks a dimmed row when the record
  // has no separate dim font.
  const int dim = elementAlpha(m_header.dimAlpha);
  if (dimmed && dim > 0 && innerWidth > 0 && m_rowHeight > 0) {
    m_pGraphics->fillRect(innerX, top, innerWidth, m_rowHeight, 0, dim, m_header.dimColour);
  }
}
