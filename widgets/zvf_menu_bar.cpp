/*
 * Turns a menu record into a row of text entries along one edge of the screen and lets keys and
 * pen choose among them. createAt() fills the header, items and texts, and layout() derives from
 * them the entry widths, the frame insets, the bar's rectangle and the first highlight. Drawing
 * and hit testing rely on those results, so a change of item flags must be followed by layout().
 * Two index spaces run side by side: items as stored in the record, and entries, which leave out
 * hidden items. Choices by key or pen end in selectEntry(), which opens a sub-menu or sends a
 * command.
 */
#include "widgets/zvf_menu_bar.h"

#include <new>

#include "framework/zvf_font_manager.h"
#include "framework/zvf_form.h"
#include "framework/zvf_form_events.h"
#include "framework/zvf_graphics.h"
#include "framework/zvf_menu_handler.h"

CZVFMenuBar::CZVFMenuBar(CZVFObject* owner) : CZVFMenu(owner) {}

CZVFMenuBar::~CZVFMenuBar() = default;

int32_t CZVFMenuBar::create(uint16_t menuId, const uint8_t* record, uint32_t size) {
  return createAlongEdge(menuId, record, size);
}

int32_t CZVFMenuBar::createAt(uint16_t menuId, const uint8_t* record, uint32_t size, int16_t x,
                              int16_t y, uint8_t flags) {
  int32_t status = CZVFMenu::createAt(menuId, record, size, x, y, flags);
  if (status < 0) return status;
  const ZVFMenuRecordReader r(record, size);
  ZVFMenuListHeader header;
  // The item list is checked against the record here, before the count is used to allocate and
  // read. m_header is replaced only once these tests pass.
  if (!header.read(r) || header.kind != getKind() || !header.holdsItems(r)) return kZVFailed;
  m_header = header;
  m_placement = header.placement;
  m_anchorY = y;
  // An empty list still allocates one element; m_itemCount is then 0, so the loops do not visit
  // it.
  m_items.reset(new (std::nothrow) ZVFMenuItemType[header.itemCount ? header.itemCount : 1]);
  if (!m_items) return kZVFailed;
  m_itemCount = header.itemCount;
  // Hidden items get a text too. m_texts and m_items thus share the item index, and an item whose
  // flags change later needs no second look at the record.
  m_texts.assign(m_itemCount, std::u16string());
  for (int i = 0; i < m_itemCount; ++i) {
    m_items[i].read(r, ZVFMenuListHeader::kSize + 10u * i);
    readString(m_items[i].text, &m_texts[i]);
  }
  layout();
  return kZVOk;
}

bool CZVFMenuBar::isEntry(int item) const {
  return (m_items[item].flags & kZVFMenuBarHidden) == 0;
}

bool CZVFMenuBar::canHighlight(int item) const {
  return (m_items[item].flags & kZVFMenuBarUnselectable) == 0;
}

// Counts the shown items before this one: with item 1 hidden, item 2 is entry 1. selectEntry()
// does the reverse with nthItem(), so both must go by isEntry().
int CZVFMenuBar::entryOfItem(int item) const {
  int v = 0;
  for (int i = 0; i < item; ++i) v += isEntry(i) ? 1 : 0;
  return v;
}

// Rebuilds what follows from the item flags and texts, so it can run again after either changes.
// The highlight does not survive: it returns to the first item the keys can take.
void CZVFMenuBar::layout() {
  m_highlight = kNoEntry;
  m_highlightItem = kNoEntry;
  m_entryCount = 0;
  m_widths.clear();
  const uint16_t font = m_header.font;
  // The margin is two spaces wide and is added on both sides of a text: a 3-pixel space gives 6,
  // so a text of 30 pixels makes an entry of 42.
  m_margin = m_pFontManager ? static_cast<int16_t>(2 * m_pFontManager->getTextWidth(u" ", font, 1)) : 0;
  for (int i = 0; i < m_itemCount; ++i) {
    if (!isEntry(i)) continue;
    ++m_entryCount;
    const std::u16string& text = m_texts[i];
    int width = 0;
    if (!text.empty() && m_pFontManager) {
      width = m_pFontManager->getTextWidth(text.c_str(), font, 0x7FFF) + 2 * m_margin;
    }
    // An entry without text is stored with its width of 0, since m_widths must hold one value per
    // entry for the indexes to match.
    m_widths.push_back(static_cast<int16_t>(width));
  }
  const int screenW = screenWidth();
  const int screenH = screenHeight();
  int width = screenW;
  int height = m_pFontManager ? m_pFontManager->getImageHeight(font) + m_pFontManager->getLineGap(font) : 0;
  m_insetLeft = m_insetTop = m_insetsVertical = m_insetsHorizontal = 0;
  if (m_header.frame[0] != kNone) {
    const int left = blobWidth(m_header.frame[0]);
    const int top = blobHeight(m_header.frame[0]);
    const int right = blobWidth(m_header.frame[4]);
    const int bottom = blobHeight(m_header.frame[4]);
    const int tw = blobWidth(m_header.frame[1]);
    const int th = blobHeight(m_header.frame[7]);
    int inner = screenW - left - right;
    // The inside must hold whole frame tiles, so its width is rounded down and its height up. On a
    // 240-pixel screen with side pieces of 4 and tiles 10 wide, 232 becomes 230 and the bar 238; a
    // line height of 17 with tiles 8 high becomes 24. A tile size of 0 skips the division.
    if (tw > 0 && th > 0) {
      inner = inner > 0 ? inner / tw * tw : 0;
      height = (height + th - 1) / th * th;
    }
    width = inner + left + right;
    height += top + bottom;
    m_insetLeft = static_cast<int16_t>(left);
    m_insetTop = static_cast<int16_t>(top);
    m_insetsVertical = static_cast<int16_t>(top + bottom);
    m_insetsHorizontal = static_cast<int16_t>(left + right);
  }
  int y = m_rect.y;
  // The top bit is tested first and wins if both are set. A top bar starts at the anchor, moved up
  // if it would run off the screen; a bottom bar ends at it, so anchor 320 and height 24 give y
  // 296.
  if (m_placement & kZVFMenuPlaceTop) {
    y = m_anchorY;
    if (y > screenH - height) y = screenH - height;
    if (y < 0) y = 0;
  } else if (m_placement & kZVFMenuPlaceBottom) {
    y = m_anchorY - height;
    if (y < 0) y = 0;
  }
  if (y + height > screenH) height = screenH - y > 0 ? screenH - y : 0;
  m_rect = ZVFRect{0, static_cast<int16_t>(y), static_cast<int16_t>(width), static_cast<int16_t>(height)};
  stepHighlight(1);
  invalidateMenu();
}

// Searches by item, then converts the result, so that m_highlightItem and m_highlight keep naming
// the same entry.
void CZVFMenuBar::stepHighlight(int step) {
  // A bar where nothing can be highlighted keeps none.
  const int item = nextItem(m_highlightItem, step, m_itemCount, [this](int i) { return canHighlight(i); });
  if (item < 0) return;
  m_highlightItem = static_cast<int16_t>(item);
  m_highlight = static_cast<int16_t>(entryOfItem(item));
  invalidateMenu();
}

void CZVFMenuBar::selectNextEntry() { stepHighlight(1); }

void CZVFMenuBar::selectPreviousEntry() { stepHighlight(-1); }

int32_t CZVFMenuBar::selectEntry(int v, bool activate) {
  if (v < 0 || v >= m_entryCount) return kZVFHandled;
  const int item = nthItem(v, m_itemCount, [this](int i) { return isEntry(i); });
  // Tested before anything is stored, so a refused entry leaves the old highlight in place.
  if (item >= m_itemCount || (m_items[item].flags & kZVFMenuItemDimmed)) return kZVFHandled;
  m_highlight = static_cast<int16_t>(v);
  m_highlightItem = static_cast<int16_t>(item);
  invalidateMenu();
  if (!activate) return kZVFHandled;
  const uint16_t command = m_items[item].command;
  if (m_items[item].flags & kZVFMenuItemSubMenu) {
    // A top bar hands over its lower edge so the sub-menu hangs below it; otherwise the upper edge
    // is passed with the bottom flag, so it grows upwards. Both line up with the entry's left
    // edge.
    if (m_placement & kZVFMenuPlaceTop) {
      openSubMenu(command, static_cast<int16_t>(entryX(v)), static_cast<int16_t>(m_rect.y + m_rect.height),
                  kZVFMenuPlaceTop | kZVFMenuPlaceLeft);
    } else {
      openSubMenu(command, static_cast<int16_t>(entryX(v)), m_rect.y, kZVFMenuPlaceBottom | kZVFMenuPlaceLeft);
    }
    return kZVFHandled;
  }
  return chooseCommand(command);
}

int CZVFMenuBar::entryX(int v) const {
  int x = m_rect.x + m_insetLeft;
  for (int i = 0; i < v && i < static_cast<int>(m_widths.size()); ++i) x += m_widths[i];
  return x;
}

// Right edges are exclusive: with the first entry at 4 and widths 40 and 50, x 43 is entry 0, 44
// is entry 1 and 94 is past the end.
int CZVFMenuBar::entryAt(int x) const {
  if (m_entryCount == 0) return kNoEntry;
  if (x < entryX(0)) return 0;
  int right = entryX(0);
  for (int v = 0; v < m_entryCount; ++v) {
    right += m_widths[v];
    if (right > x) return v;
  }
  return kNoEntry;
}

int32_t CZVFMenuBar::handleKey(uint32_t key, uint32_t virtualKey) {
  if (!m_shown || !takesInput()) return kZVFNotHandled;
  if (!virtualKey) {
    if (key != kZVFMenuKeyMenu) return kZVFNotHandled;
    if (CZVFMenuHandler* h = handler()) h->closeAllMenus();
    return kZVFHandled;
  }
  switch (key) {
    case kZVFMenuKeyRight:
      // Moving also acts at once: the new entry's sub-menu opens, or its command is sent if it has
      // none.
      selectNextEntry();
      selectEntry(m_highlight, true);
      return kZVFHandled;
    case kZVFMenuKeyLeft:
      selectPreviousEntry();
      selectEntry(m_highlight, true);
      return kZVFHandled;
    case kZVFMenuKeyEnter:
    case kZVFMenuKeyUp:
    case kZVFMenuKeyDown:
      // With nothing highlighted (every entry dimmed) there is nothing to act on.
      selectEntry(m_highlight, true);
      return kZVFHandled;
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

int32_t CZVFMenuBar::handlePen(int32_t phase, int16_t x, int16_t y) {
  if (m_rect.holdsPen(x, y)) {
    // Down, move and up each act on the entry under the pen, so sliding along the bar goes from
    // one sub-menu to the next.
    if (phase == kZVFPenUp || phase == kZVFPenDown || phase == kZVFPenMove) {
      const int v = entryAt(x);
      if (v != kNoEntry) selectEntry(v, true);
    }
    return kZVFHandled;
  }
  return phase == kZVFPenUp ? kZVFNotHandled : kZVFHandled;
}

void CZVFMenuBar::setItemState(uint16_t command, uint16_t state) {
  for (int i = 0; i < m_itemCount; ++i) {
    if (m_items[i].command == command) m_items[i].flags = ZVFMenuApplyState(m_items[i].flags, state);
  }
  // New flags can hide or show an entry, which shifts the widths and indexes after it.
  layout();
}

// Paints from back to front: background, highlight, entries, then the frame over their edges.
void CZVFMenuBar::draw() {
  if (m_itemCount == 0 || !m_pGraphics || !menuNeedsDraw()) return;
  const int innerX = m_rect.x + m_insetLeft;
  const int innerTop = m_rect.y + m_insetTop;
  const int innerWidth = m_rect.width - m_insetsHorizontal;
  const int innerHeight = m_rect.height - m_insetsVertical;
  const int innerRight = innerX + innerWidth;
  const int background = elementAlpha(m_header.backgroundAlpha);
  if (background > 0 && innerWidth > 0 && innerHeight > 0) {
    m_pGraphics->fillRect(innerX, innerTop, innerWidth, innerHeight, 0, background, m_header.backgroundColour);
  }
  const int highlight = elementAlpha(m_header.highlightAlpha);
  if (m_highlight != kNoEntry && highlight > 0) {
    const int x = entryX(m_highlight);
    int width = entryWidth(m_highlight);
    if (x + width > innerRight) width = innerRight - x;
    if (width > 0 && innerHeight > 0) {
      m_pGraphics->fillRect(x, innerTop, width, innerHeight, 0, highlight, m_header.highlightColour);
    }
  }
  int v = 0;
  for (int item = 0; item < m_itemCount; ++item) {
    if (!isEntry(item)) continue;
    const int x = entryX(v);
    // Entries past the inner right edge are left out and the one crossing it is narrowed, so
    // nothing is laid out over the right frame piece.
    if (x >= innerRight) break;
    int width = entryWidth(v);
    if (x + width > innerRight) width = innerRight - x;
    drawEntry(item, x, width, innerTop, innerHeight, innerRight);
    ++v;
  }
  drawImageFrame(m_header.frame, m_rect, elementAlpha(m_header.frameAlpha));
}

void CZVFMenuBar::drawEntry(int item, int x, int width, int innerTop, int innerHeight, int) {
  const bool dimmed = (m_items[item].flags & kZVFMenuItemDimmed) != 0;
  uint16_t font = m_header.font;
  int textAlpha = m_header.textAlpha;
  // Without a dim font a dimmed entry keeps the normal font and text alpha, and only the fill
  // below sets it apart.
  if (dimmed && m_header.dimFont != kNone) {
    font = m_header.dimFont;
    textAlpha = m_header.dimTextAlpha;
  }
  const int alpha = elementAlpha(textAlpha);
  if (alpha > 0 && m_pFontManager && !m_texts[item].empty()) {
    const int y = innerTop + (innerHeight - m_pFontManager->getImageHeight(font)) / 2;
    m_pFontManager->drawTextLine(m_texts[item].c_str(), x + m_margin, y, width, 0, font, alpha);
  }
  // Displays of 16 bits per pixel lay the dimming over the text.
  const int dim = elementAlpha(m_header.dimAlpha);
  if (dimmed && dim > 0 && width > 0 && innerHeight > 0) {
    m_pGraphics->fillRect(x, innerTop, width, innerHeight, 0, dim, m_header.dimColour);
  }
}
