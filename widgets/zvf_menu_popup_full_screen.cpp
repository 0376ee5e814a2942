/*
 * Runs a menu that takes over the screen: a title bar with a close box, a panel of rows, switches
 * with a draggable knob, and a dimmed backdrop. createAt, applySkin and setTitle supply the data
 * and end in layoutRows, which computes the geometry that drawing and hit testing share. Keys and
 * pen meet in activate; it highlights a row, asks switchStep whether a switch should act, then
 * sends a command or opens a sub-menu. A changed state comes back through setItemState, which
 * starts a slide that tick plays out. Row positions count shown rows; indexes count all rows.
 */
#include "widgets/zvf_menu_popup_full_screen.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "framework/zvf_application.h"
#include "framework/zvf_form_events.h"
#include "framework/zvf_font_manager.h"
#include "framework/zvf_form.h"
#include "framework/zvf_form_handler.h"
#include "framework/zvf_graphics.h"
#include "framework/zvf_menu_handler.h"
#include "framework/zvf_metrics.h"

namespace {

// A slide of the knob lasts this many ticks for the whole travel.
constexpr int kSlideTicks = 20;
// The frame time one animation step takes at most.
constexpr uint32_t kMaxStep = 100;
// A pen that moved less than this from its pen-down point made a tap.
constexpr int kTapSlop = 6;

// Frame image indexes, clockwise from the top-left corner.
enum { kTopLeft, kTop, kTopRight, kRight, kBottomRight, kBottom, kBottomLeft, kLeft };

}  // namespace

CZVFMenuPopupFullScreen::CZVFMenuPopupFullScreen(CZVFObject* owner) : CZVFMenu(owner) { setName("mnuFull"); }

CZVFMenuPopupFullScreen::~CZVFMenuPopupFullScreen() = default;

int32_t CZVFMenuPopupFullScreen::create(uint16_t menuId, const uint8_t* record, uint32_t size) {
  return createAtPlacement(menuId, record, size);
}

int32_t CZVFMenuPopupFullScreen::createAt(uint16_t menuId, const uint8_t* record, uint32_t size, int16_t x,
                                          int16_t y, uint8_t flags) {
  const int32_t status = CZVFMenu::createAt(menuId, record, size, x, y, flags);
  if (status < 0) return status;
  ZVFMenuRecordReader r(record, size);
  // This one check covers the header reads below, whose own results are therefore not tested.
  if (!r.has(0, kHeaderSize)) return kZVFailed;
  r.u8(1, &m_placement);
  r.u8(2, &m_alpha);
  r.rgb(3, &m_background);
  r.u8(6, &m_highlightAlpha);
  r.rgb(7, &m_highlightColour);
  r.u8(10, &m_dimAlpha);
  r.rgb(11, &m_dimColour);
  r.u16(14, &m_font);
  r.u8(16, &m_textAlpha);
  r.u16(17, &m_dimFont);
  r.u8(19, &m_dimTextAlpha);
  for (int i = 0; i < 8; ++i) r.u16(20 + 2 * i, &m_frame[i]);
  r.u8(36, &m_frameAlpha);
  r.u16(37, &m_markerSize);
  r.u16(39, &m_marker);
  uint16_t count = 0;
  r.u16(41, &count);
  // The count must not announce more rows than the record holds.
  if (!r.has(kHeaderSize, static_cast<uint32_t>(count) * ZVFMenuItemType::kRecordSize)) return kZVFailed;
  // An empty menu keeps a null array; with m_rowCount at zero no loop reaches it.
  m_rows.reset(count ? new (std::nothrow) ZVFFullScreenMenuItemType[count] : nullptr);
  if (count && !m_rows) {
    // The previous array is already gone, so the count must drop to zero before the layout walks
    // the rows.
    m_rowCount = 0;
    layoutRows();
    return kZVFailed;
  }
  m_rowCount = count;
  for (uint16_t i = 0; i < count; ++i) {
    ZVFFullScreenMenuItemType& row = m_rows[i];
    row.read(r, kHeaderSize + i * ZVFMenuItemType::kRecordSize);
    std::u16string text;
    if (!(row.flags & kZVFMenuItemImage)) readString(row.text, &text);
    if (!text.empty()) {
      // The extra element takes the terminating zero. If this allocation fails, the row still
      // works and is drawn without its text.
      row.label.reset(new (std::nothrow) char16_t[text.size() + 1]);
      if (row.label) std::copy(text.c_str(), text.c_str() + text.size() + 1, row.label.get());
    }
  }
  layoutRows();
  return kZVOk;
}

// Lays out again because the row height, the title bar and the close box depend on the skin. It
// replaces the title and close text too, so a setTitle that is meant to last has to come after it.
void CZVFMenuPopupFullScreen::applySkin(const ZVFMenuSkin& skin) {
  const uint16_t* e = skin.entries;
  m_skinRowHeight = e[ZVFMenuSkin::kRowHeight];
  m_titleBar = e[ZVFMenuSkin::kTitleBar];
  m_titleText = e[ZVFMenuSkin::kTitle];
  m_closeText = e[ZVFMenuSkin::kCloseText];
  m_closeFont = e[ZVFMenuSkin::kCloseFont];
  for (int i = 0; i < 3; ++i) {
    m_closeImages[i] = e[ZVFMenuSkin::kCloseImages + i];
    m_closePressed[i] = e[ZVFMenuSkin::kClosePressedImages + i];
    m_separator[i] = e[ZVFMenuSkin::kSeparatorImages + i];
  }
  m_screenDim = e[ZVFMenuSkin::kDimColour];
  m_screenDimImage = e[ZVFMenuSkin::kDimImage];
  layoutRows();
}

void CZVFMenuPopupFullScreen::setTitle(uint16_t titleText, uint16_t closeText) {
  m_titleText = titleText;
  m_closeText = closeText;
  layoutRows();
}

bool CZVFMenuPopupFullScreen::selectable(const ZVFFullScreenMenuItemType& r) const {
  return (r.flags & kZVFMenuRowUnselectable) == 0;
}

// Both flags are needed. A row with the state flag alone shows image A or image B and has no knob
// to slide.
bool CZVFMenuPopupFullScreen::isSwitch(const ZVFFullScreenMenuItemType& r) const {
  return (r.flags & (kZVFMenuItemState | kZVFMenuItemSwitch)) == (kZVFMenuItemState | kZVFMenuItemSwitch);
}

bool CZVFMenuPopupFullScreen::isTextRow(const ZVFFullScreenMenuItemType& r) const {
  return (r.flags & kZVFMenuRowHidden) == 0 && (r.flags & kZVFMenuItemImage) == 0;
}

const ZVFFullScreenMenuItemType* CZVFMenuPopupFullScreen::row(uint16_t index) const {
  return index < m_rowCount ? &m_rows[index] : nullptr;
}

// Turns a position among the shown rows into an array index: with rows shown, hidden, shown,
// position 1 gives index 2.
uint16_t CZVFMenuPopupFullScreen::indexOfShown(uint16_t v) const {
  for (uint16_t i = 0; i < m_rowCount; ++i) {
    if (m_rows[i].flags & kZVFMenuRowHidden) continue;
    if (v == 0) return i;
    --v;
  }
  return kNoRow;
}

int CZVFMenuPopupFullScreen::stripHeight() const {
  if (m_separator[0] == kNone && m_separator[1] == kNone && m_separator[2] == kNone) return 0;
  return std::max({blobHeight(m_separator[0]), blobHeight(m_separator[1]), blobHeight(m_separator[2])});
}

// A strip separates two text rows that follow each other on the screen, with hidden rows skipped:
// text, hidden, text has one strip; text, image, text has none.
bool CZVFMenuPopupFullScreen::stripAfter(uint16_t index) const {
  if (stripHeight() <= 0 || index >= m_rowCount || !isTextRow(m_rows[index])) return false;
  for (uint16_t i = static_cast<uint16_t>(index + 1); i < m_rowCount; ++i) {
    if (m_rows[i].flags & kZVFMenuRowHidden) continue;
    return isTextRow(m_rows[i]);
  }
  return false;
}

// rowTop and rowAt both add up these heights, and draw advances by the same amounts on its own, so
// a change here must be made there too.
int CZVFMenuPopupFullScreen::rowExtent(uint16_t index) const {
  if (!isTextRow(m_rows[index])) return m_separatorHeight;
  return m_rowHeight + (stripAfter(index) ? stripHeight() : 0);
}

// Measured from the top of the content, not of the screen; -1 means that fewer rows are shown.
int CZVFMenuPopupFullScreen::rowTop(uint16_t v) const {
  int top = 0;
  for (uint16_t i = 0; i < m_rowCount; ++i) {
    if (m_rows[i].flags & kZVFMenuRowHidden) continue;
    if (v == 0) return top;
    --v;
    top += rowExtent(i);
  }
  return -1;
}

// The strip below a row counts as part of it: with 30-pixel rows and 2-pixel strips, y 31 is row 0
// and y 32 is row 1.
uint16_t CZVFMenuPopupFullScreen::rowAt(int y) const {
  if (y < 0) return kNoRow;
  int top = 0;
  uint16_t v = 0;
  for (uint16_t i = 0; i < m_rowCount; ++i) {
    if (m_rows[i].flags & kZVFMenuRowHidden) continue;
    const int extent = rowExtent(i);
    if (y < top + extent) return v;
    top += extent;
    ++v;
  }
  return kNoRow;
}

// Recomputes what is derived from the rows, font, skin and texts, so it must follow a change to
// any of them. It also drops the highlight and picks the first selectable row; a caller that wants
// to keep the old one restores it afterwards, as activate does.
void CZVFMenuPopupFullScreen::layoutRows() {
  m_highlight = m_highlightIndex = kNoRow;
  m_shownRows = 0;
  m_markerWidth = m_textWidth = m_switchWidth = 0;
  m_markerX = m_textX = m_switchX = 0;
  m_contentHeight = 0;
  const int W = screenWidth(), H = screenHeight();
  const int iconGap = m_pFontManager ? m_pFontManager->getIconGap(m_font) : 0;
  int rowHeight = m_skinRowHeight;
  // The value 0xFFFF asks for the height of the font's own line. Either height is only a minimum,
  // as the marker and switch images below can raise it.
  if (m_skinRowHeight == 0xFFFF) {
    rowHeight = m_pFontManager ? m_pFontManager->getImageHeight(m_font) + m_pFontManager->getLineGap(m_font) : 0;
  }
  int textRows = 0, separatorRows = 0, markerColumn = 0, switchColumn = 0;
  for (uint16_t i = 0; i < m_rowCount; ++i) {
    const ZVFFullScreenMenuItemType& r = m_rows[i];
    if (r.flags & kZVFMenuRowHidden) continue;
    ++m_shownRows;
    if (r.flags & kZVFMenuItemImage) {
      ++separatorRows;
      continue;
    }
    ++textRows;
    if (!(r.flags & (kZVFMenuItemState | kZVFMenuItemCentred)) && m_markerSize != kNone) {
      markerColumn = std::max(markerColumn, blobWidth(m_markerSize) + iconGap);
      rowHeight = std::max(rowHeight, blobHeight(m_markerSize));
    }
    if ((r.flags & kZVFMenuItemState) && r.imageA != kNone) {
      switchColumn = std::max(switchColumn, blobWidth(r.imageA) + iconGap);
      rowHeight = std::max(rowHeight, blobHeight(r.imageA));
    }
  }
  m_rowHeight = static_cast<uint16_t>(std::max(rowHeight, 0));

  const bool framed = m_frame[kTopLeft] != kNone;
  const int L = framed ? blobWidth(m_frame[kTopLeft]) : 0;
  const int T = framed ? blobHeight(m_frame[kTopLeft]) : 0;
  const int R = framed ? blobWidth(m_frame[kBottomRight]) : 0;
  const int B = framed ? blobHeight(m_frame[kBottomRight]) : 0;
  // A separator band has room for the bottom edge of one framed section and the top edge of the
  // next, which drawSeparatorRow paints into it.
  m_separatorHeight = static_cast<uint16_t>(T + B);
  m_titleHeight = static_cast<uint16_t>(m_titleBar != kNone ? blobHeight(m_titleBar) : 0);

  // The strips between rows: one after every text row that another shown
  // text row follows, so never fewer than none.
  int strips = 0;
  for (uint16_t i = 0; i < m_rowCount; ++i) strips += stripAfter(i) ? 1 : 0;
  int content = m_rowHeight * textRows + strips * stripHeight();
  if (framed) content += (T + B) * separatorRows;

  int width = W;
  if (framed) {
    const int tw = blobWidth(m_frame[kTop]);
    const int th = blobHeight(m_frame[kLeft]);
    // The width is rounded down to whole tiles and the rest becomes margin: a 240-pixel screen
    // with 5-pixel sides and 8-pixel tiles gives 230 / 8 * 8 = 224, a panel of 234 and an x of 3.
    int inner = std::max(W - L - R, 0);
    if (tw > 0) inner = inner / tw * tw;
    if (th > 0) {
      // Rounded up, so that the last row lies inside the frame; only a panel
      // taller than the screen keeps whole edge tiles within it.
      const int room = std::max(H - m_titleHeight - T - B, 0);
      // With 16-pixel tiles a content of 100 becomes 112. If only 300 pixels are free, a content
      // of 400 becomes 300 / 16 * 16 = 288.
      const int up = (content + th - 1) / th * th;
      content = up <= room ? up : room / th * th;
    }
    width = inner + L + R;
    content += T + B;
  }
  m_contentHeight = static_cast<uint16_t>(std::max(content, 0));
  m_header = static_cast<int16_t>(m_titleHeight + T);
  m_headerFooter = static_cast<uint16_t>(m_titleHeight + T + B);
  m_frameLeft = static_cast<int16_t>(L);
  m_frameSides = static_cast<uint16_t>(L + R);
  m_panelWidth = static_cast<int16_t>(width);
  m_panelX = static_cast<int16_t>((W - width) / 2);
  // The menu covers the whole screen: opening and closing redraw all that
  // the dimming changes.
  m_rect = ZVFRect{0, 0, static_cast<int16_t>(W), static_cast<int16_t>(H)};

  m_textX = static_cast<int16_t>(L + 1);
  m_switchWidth = static_cast<uint16_t>(switchColumn);
  m_markerWidth = static_cast<uint16_t>(markerColumn);
  m_switchX = static_cast<int16_t>(width - L - switchColumn);
  m_markerX = static_cast<int16_t>(width - L - markerColumn);
  // The two columns overlap at the right, since a row uses at most one of them, and the text ends
  // where the wider one begins. With a width of 234, L at 5 and columns of 40 and 15, they start
  // at 189 and 214, which leaves 189 - 6 = 183 for the text.
  m_textWidth = static_cast<uint16_t>(std::max(std::min(m_switchX, m_markerX) - (L + 1), 0));

  readString(m_titleText, &m_title);
  m_closeLabel.clear();
  m_closeBox = ZVFRect{0, 0, 0, 0};
  int boxWidth = 0, boxHeight = 0;
  if (m_closeFont != kNone && m_closeText != kNone && m_pFontManager) {
    readString(m_closeText, &m_closeLabel);
    boxHeight = m_pFontManager->getImageHeight(m_closeFont);
    boxWidth = m_pFontManager->getTextWidth(m_closeLabel.c_str(), m_closeFont, 0x7FFF);
  }
  if (m_closeImages[0] != kNone) {
    const int left = blobWidth(m_closeImages[0]);
    const int middle = blobWidth(m_closeImages[1]);
    // Without a label or a middle tile the box is as wide as the left image. Otherwise the label
    // is rounded up to whole middle tiles between two caps: 35 pixels with 10-pixel tiles and
    // 6-pixel caps give 40 + 12 = 52.
    if (m_closeLabel.empty() || middle <= 0) {
      boxWidth = left;
    } else {
      boxWidth = (boxWidth + middle - 1) / middle * middle + left + blobWidth(m_closeImages[2]);
    }
    boxHeight = std::max(boxHeight, blobHeight(m_closeImages[0]));
  }
  m_closeBox = ZVFRect{0, static_cast<int16_t>(m_rect.y + (m_titleHeight - boxHeight) / 2),
                       static_cast<int16_t>(boxWidth), static_cast<int16_t>(boxHeight)};

  selectStep(1);
  invalidateMenu();
}

// Walks with wrap-around from the highlight, or from just outside the list when there is none, so
// that the first step lands on the first or last row. The tries are limited to the row count,
// which ends the search when no row can be selected and leaves the highlight as it was.
void CZVFMenuPopupFullScreen::selectStep(int direction) {
  if (m_rowCount == 0) return;
  int i = m_highlightIndex == kNoRow ? (direction > 0 ? -1 : m_rowCount) : m_highlightIndex;
  for (int tries = 0; tries < m_rowCount; ++tries) {
    i += direction;
    if (i < 0) i = m_rowCount - 1;
    if (i >= m_rowCount) i = 0;
    if (!selectable(m_rows[i])) continue;
    uint16_t v = 0;
    for (int k = 0; k < i; ++k) v += (m_rows[k].flags & kZVFMenuRowHidden) ? 0 : 1;
    m_highlightIndex = static_cast<uint16_t>(i);
    m_highlight = v;
    invalidateMenu();
    return;
  }
}

void CZVFMenuPopupFullScreen::selectNextRow() { selectStep(1); }

void CZVFMenuPopupFullScreen::selectPreviousRow() { selectStep(-1); }

void CZVFMenuPopupFullScreen::invalidateRow(uint16_t v) {
  const int top = rowTop(v);
  if (top < 0 || !m_pGraphics) return;
  m_pGraphics->invalidateRect(0, contentTop() + top, screenWidth(), m_rowHeight);
  resetIdleFrames();
}

// tick holds back the slide of a pressed row, so the press has to be cleared before a released
// knob can move again.
void CZVFMenuPopupFullScreen::clearPress() {
  for (uint16_t i = 0; i < m_rowCount; ++i) {
    m_rows[i].pressed = 0;
    m_rows[i].dragging = 0;
  }
  m_tracking = 0;
  m_penDown = 0;
}

int32_t CZVFMenuPopupFullScreen::activateRow(uint16_t v, bool act, int16_t x, int16_t y) {
  return activate(v, act, x, y, false);
}

// Tells activate whether the switch should act now, and moves the knob while the pen drags it. The
// row must already be the highlighted one, because the redraw goes by m_highlight.
bool CZVFMenuPopupFullScreen::switchStep(ZVFFullScreenMenuItemType& r, bool act, int x, int y, bool pen) {
  resetIdleFrames();
  // The distance between the knob's two rest positions, with a sign: widths of 60 for image A and
  // 100 for image B give -40.
  const int d = blobWidth(r.imageA) - blobWidth(r.imageB);
  const bool on = (r.flags & kZVFMenuItemOn) != 0;
  const int column = switchColumnX();
  const int middle = column + m_switchWidth / 2;
  // A key acts on the switch every time, like a tap on it.
  if (!pen) return act;
  // handlePen clears m_penDown at each new press on the rows, so the first call of a press only
  // records where it began.
  if (!m_penDown) {
    m_penDown = 1;
    m_penDownX = static_cast<int16_t>(x);
    m_penDownY = static_cast<int16_t>(y);
    return act;
  }
  if (act) {
    if (r.dragging) {
      if ((on && x < middle) || (!on && x > middle)) return true;
      // Short of the middle: the knob springs back.
      r.knobTravel = static_cast<int16_t>(on ? d : -d);
      // The time left is in proportion to the way back: an offset of -10 on a travel of -40 gives
      // -10 * 20 / -40 = 5 ticks.
      r.remainingTime = r.knobTravel ? static_cast<int16_t>(r.knobOffset * kSlideTicks / r.knobTravel) : 0;
      if (r.remainingTime <= 0) {
        r.remainingTime = 0;
        r.knobOffset = 0;
      }
      return false;
    }
    // The pen must have stayed within 5 pixels on both axes, and the press must have begun on the
    // switch; a tap on the row's text does not act.
    const bool tap = std::abs(x - m_penDownX) < kTapSlop && std::abs(y - m_penDownY) < kTapSlop;
    const bool inColumn = m_penDownX >= column && m_penDownX <= column + m_switchWidth;
    return tap && inColumn;
  }
  // A move: the knob is grabbed on its own half of the switch.
  const int grabLeft = on ? middle : column;
  const int grabRight = on ? column + m_switchWidth : middle;
  // The exact opposite of the tap test, so one movement cannot be both: 5 pixels are still a tap,
  // 6 begin a drag.
  if (!r.dragging && (std::abs(x - m_penDownX) > kTapSlop - 1 || std::abs(y - m_penDownY) >= kTapSlop)) {
    if (m_penDownX >= grabLeft && m_penDownX <= grabRight) r.dragging = 1;
  }
  if (r.dragging) {
    const int span = std::abs(d);
    const int offset = x - m_penDownX;
    // The knob moves only towards the other state and no further than its full travel: with a span
    // of 40, a switch that is on stays between -40 and 0.
    r.knobOffset = static_cast<int16_t>(on ? std::clamp(offset, -span, 0) : std::clamp(offset, 0, span));
    invalidateRow(m_highlight);
  }
  return false;
}

// Common end of the key and pen paths. Returns 0 when the row cannot be chosen, 2 when its command
// went to the form, and 1 otherwise. Without act it goes no further than the highlight and the
// knob.
int32_t CZVFMenuPopupFullScreen::activate(uint16_t v, bool act, int x, int y, bool pen) {
  if (m_rowCount == 0) return 0;
  // A position past the last shown row, or no highlight at all, names no
  // row: nothing is chosen.
  const uint16_t index = indexOfShown(v);
  if (index == kNoRow) return 0;
  ZVFFullScreenMenuItemType& r = m_rows[index];
  if (!selectable(r)) return 0;
  if (m_highlightIndex != index) invalidateMenu();
  m_highlight = v;
  m_highlightIndex = index;
  r.pressed = 1;
  int32_t result = 1;
  if (isSwitch(r)) act = switchStep(r, act, x, y, pen);
  if (!act) return result;

  // Copied first, because the events below can lead to setItemState, which changes the row's
  // flags.
  const uint16_t command = r.command;
  const uint16_t flags = r.flags;
  if (!(flags & kZVFMenuItemSubMenu)) {
    CZVFForm* f = form();
    auto* forms = static_cast<CZVFFormHandler*>(findOwner(kZVFKindFormHandler));
    if (!f || !forms) return result;
    // Released before the events, since tick would otherwise hold back the slide that the new
    // state starts.
    r.pressed = 0;
    sendMenuEvent(1, command);
    if (flags & kZVFMenuItemState) {
      // The form sets the new states now; the layout they cause moved the
      // highlight back to the first row.
      sendMenuEvent(0, command);
      const uint16_t at = indexOfShown(v);
      // If rows were hidden or shown meanwhile, the position may now name another row; the
      // highlight is restored only when it still names the same one.
      if (at == index && selectable(m_rows[index])) {
        m_highlight = v;
        m_highlightIndex = index;
        invalidateMenu();
      }
      return 2;
    }
    // Also when the command opened a screen above the form: the panels
    // would otherwise stay open under it and be there again, stale, once
    // that screen closes.
    f->closeAllMenus();
    return 2;
  }
  CZVFMenuHandler* h = handler();
  if (!h) return result;
  const int top = contentTop() + std::max(rowTop(v), 0);
  // The sub-menu is anchored at the panel's right edge, by the row's top in the upper half of the
  // screen and by its bottom in the lower half.
  int ax = m_panelX + m_panelWidth;
  int ay = top;
  uint8_t placement = 4;
  if (top < screenHeight() / 2) {
    placement |= 1;
  } else {
    ay = top + m_rowHeight;
    placement |= 2;
  }
  r.pressed = 0;
  const uint16_t title = r.text;
  if (openSubMenu(command, static_cast<int16_t>(ax), static_cast<int16_t>(ay), placement) < 0) return result;
  CZVFMenu* opened = h->topMenu();
  // The cast holds only for kind 4, which ZVFCreateMenuOfKind builds as this class. The new panel
  // gets the chosen row's text as its title and this panel's title as its close label.
  if (opened && opened != this && opened->menuId() == command && opened->getKind() == 4) {
    static_cast<CZVFMenuPopupFullScreen*>(opened)->setTitle(title, m_titleText);
  }
  return result;
}

void CZVFMenuPopupFullScreen::setItemState(uint16_t command, uint16_t state) {
  for (uint16_t i = 0; i < m_rowCount; ++i) {
    ZVFFullScreenMenuItemType& r = m_rows[i];
    if (r.command != command) continue;
    const bool wasOn = (r.flags & kZVFMenuItemOn) != 0;
    r.flags = ZVFMenuApplyState(r.flags, state);
    const bool nowOn = (r.flags & kZVFMenuItemOn) != 0;
    if (isSwitch(r)) {
      // Only a visible switch whose state really flips slides; setting the state it already has
      // starts nothing.
      if (isShown() && wasOn != nowOn) startSlide(r, nowOn);
    } else {
      r.knobOffset = 0;
    }
  }
  // Rows may have appeared or gone: the whole panel is drawn again.
  invalidateMenu();
  layoutRows();
}

// Starts from where the knob is seen. With widths 60 and 100, d is -40; a knob dragged 30 from off
// is drawn at -40 + 30 = -10. Once on, it rests at 0 and starts at d + 30 = -10, the same place,
// so it does not jump. The 10 pixels left take 10 * 20 / 40 = 5 ticks.
void CZVFMenuPopupFullScreen::startSlide(ZVFFullScreenMenuItemType& r, bool on) {
  const int d = blobWidth(r.imageA) - blobWidth(r.imageB);
  const int rest = std::abs(static_cast<int>(r.knobOffset));
  r.knobTravel = static_cast<int16_t>(on ? d : -d);
  r.knobOffset = static_cast<int16_t>(on ? d + rest : -(d + rest));
  // A knob as wide as its track has nowhere to slide.
  r.remainingTime = r.knobTravel ? static_cast<int16_t>(r.knobOffset * kSlideTicks / r.knobTravel) : 0;
  if (r.remainingTime <= 0) {
    r.remainingTime = 0;
    r.knobOffset = 0;
    r.knobTravel = 0;
  }
}

void CZVFMenuPopupFullScreen::tick() {
  CZVFMenu::tick();
  // Without metrics the step is 0 and slides stand still. One step may be longer than a whole
  // slide, which then ends at once.
  const uint32_t step = m_pMetrics ? m_pMetrics->getFrameTime(0, kMaxStep) : 0;
  uint16_t v = 0;
  for (uint16_t i = 0; i < m_rowCount; ++i) {
    ZVFFullScreenMenuItemType& r = m_rows[i];
    if (r.flags & kZVFMenuRowHidden) continue;
    if (isSwitch(r) && !r.pressed && r.remainingTime > 0) {
      invalidateRow(v);
      r.remainingTime = static_cast<int16_t>(r.remainingTime - static_cast<int>(step));
      if (r.remainingTime <= 0 || r.knobTravel == 0) {
        r.knobTravel = r.remainingTime = r.knobOffset = 0;
      } else {
        // The offset shrinks with the time left: on a travel of -40, 5 ticks give 5 * -40 / 20 =
        // -10 and 3 ticks give -6.
        r.knobOffset = static_cast<int16_t>(r.remainingTime * r.knobTravel / kSlideTicks);
      }
    }
    ++v;
  }
}

int32_t CZVFMenuPopupFullScreen::handleKey(uint32_t key, uint32_t virtualKey) {
  CZVFMenuHandler* h = handler();
  if (!virtualKey) {
    if (key == kZVFMenuKeyMenu) {
      if (h) h->closeAllMenus();
      return kZVFHandled;
    }
    return kZVFNotHandled;
  }
  switch (key) {
    // Right acts like Enter, even on a row without a sub-menu. The zero coordinates are not used
    // on the key path.
    case kZVFMenuKeyRight:
    case kZVFMenuKeyEnter:
      activateRow(m_highlight, true, 0, 0);
      return kZVFHandled;
    case kZVFMenuKeyLeft:
      if (h) h->closeTopMenu();
      return openedFromMenuBar() ? kZVFNotHandled : kZVFHandled;
    case kZVFMenuKeyUp:
      selectPreviousRow();
      return kZVFHandled;
    case kZVFMenuKeyDown:
      selectNextRow();
      return kZVFHandled;
    case kZVFMenuKeySoft1:
    case kZVFMenuKeySoft2:
    case kZVFMenuKeyHard1:
    case kZVFMenuKeyHard2:
      if (h) h->closeAllMenus();
      return kZVFHandled;
    default:
      return kZVFNotHandled;
  }
}

// The menu covers the screen, so each phase counts as handled, also outside the panel. A press
// belongs to what it began on: the close box through m_closePressedNow, a row through m_tracking.
int32_t CZVFMenuPopupFullScreen::handlePen(int32_t phase, int16_t x, int16_t y) {
  const int left = m_panelX + m_frameLeft;
  const int right = left + m_panelWidth - m_frameSides;
  const int top = contentTop();
  const int bottom = top + m_rect.height - m_headerFooter;
  const bool inContent = x >= left && x <= right && y >= top && y <= bottom;
  const ZVFRect& box = m_closeBox;
  const bool inBox = box.width > 0 && box.height > 0 && x >= box.x && x <= box.x + box.width && y >= box.y &&
                     y <= box.y + box.height;
  const uint16_t under = inContent ? rowAt(y - top) : kNoRow;
  if (phase == kZVFPenDown) {
    if (inBox) {
      m_closePressedNow = 1;
      if (m_pGraphics) m_pGraphics->invalidateRect(box);
      return kZVFHandled;
    }
    if (!inContent) return kZVFHandled;
    // Makes switchStep take this point as the start of the press. Tracking then begins only if
    // activate accepted the row.
    m_penDown = 0;
    if (activate(under, false, x, y, true) != 0) m_tracking = 1;
    return kZVFHandled;
  }
  if (phase == kZVFPenMove) {
    // Leaving the box cancels the press; coming back does not arm it again.
    if (m_closePressedNow && !inBox) {
      m_closePressedNow = 0;
      if (m_pGraphics) m_pGraphics->invalidateRect(box);
    }
    if (m_tracking) {
      const ZVFFullScreenMenuItemType* r = row(m_highlightIndex);
      // A switch keeps receiving moves while the pen strays over other rows, so a drag need not
      // stay level. A row of another sort is released as soon as the pen leaves it.
      if (r && isSwitch(*r)) {
        activate(m_highlight, false, x, y, true);
      } else if (under != m_highlight) {
        clearPress();
        invalidateMenu();
      }
    }
    return kZVFHandled;
  }
  if (phase == kZVFPenUp) {
    if (m_closePressedNow) {
      m_closePressedNow = 0;
      if (m_pGraphics) m_pGraphics->invalidateRect(box);
      if (inBox) {
        CZVFMenuHandler* h = handler();
        if (h) h->closeTopMenu();
      }
    }
    if (m_tracking) {
      const ZVFFullScreenMenuItemType* r = row(m_highlightIndex);
      // A dragged switch is finished wherever the pen is lifted; otherwise the pen must be lifted
      // over the row it pressed.
      if ((r && isSwitch(*r) && r->dragging) || under == m_highlight) activate(m_highlight, true, x, y, true);
      clearPress();
      invalidateMenu();
    }
    return kZVFHandled;
  }
  return kZVFHandled;
}

void CZVFMenuPopupFullScreen::fillScreenDimmed(int y, int height, int alpha) {
  const int W = screenWidth();
  if (m_screenDimImage == kNone) {
    m_pGraphics->fillRect(0, y, W, height, 0, alpha, m_screenDim);
    return;
  }
  const int tw = blobWidth(m_screenDimImage), th = blobHeight(m_screenDimImage);
  // A zero-sized tile would never advance.
  if (tw <= 0 || th <= 0) return;
  // The last tiles may stick out: 100 pixels filled with 32-pixel tiles take four rows that reach
  // 128, and the clip cuts off the rest.
  m_pGraphics->pushClipRect(0, y, W, height);
  for (int ty = y; ty < y + height; ty += th) {
    if (!m_pGraphics->isRectDirty(0, ty, W, th)) continue;
    for (int tx = 0; tx < W; tx += tw) drawImage(m_screenDimImage, tx, ty, alpha);
  }
  m_pGraphics->popClipRect();
}

// Image B lies beneath image A and is clipped to A's box. With widths 60 and 100 it rests at 0
// when on and at 60 - 100 = -40 when off, and knobOffset shifts it from there.
void CZVFMenuPopupFullScreen::drawSwitch(const ZVFFullScreenMenuItemType& r, int rowY, int alpha) {
  const int aw = blobWidth(r.imageA), ah = blobHeight(r.imageA);
  const int bw = blobWidth(r.imageB);
  const int boxX = switchColumnX() + (m_switchWidth - aw) / 2;
  const int boxY = rowY + (m_rowHeight - ah) / 2;
  const bool on = (r.flags & kZVFMenuItemOn) != 0;
  if (aw > 0 && ah > 0) {
    m_pGraphics->pushClipRect(boxX, boxY, aw, ah);
    drawImage(r.imageB, boxX + r.knobOffset + (on ? 0 : aw - bw), boxY + (ah - blobHeight(r.imageB)) / 2, alpha);
    m_pGraphics->popClipRect();
  }
  drawImage(r.imageA, boxX, boxY, alpha);
}

// Closes the frame of the section above and opens that of the section below: the bottom edge at
// rowY, the top edge B pixels lower.
void CZVFMenuPopupFullScreen::drawSeparatorRow(int rowY) {
  const int W = screenWidth();
  const int band = m_separatorHeight;
  if (band <= 0) return;
  // The band between two sections is opaque.
  if (m_screenDimImage == kNone) {
    m_pGraphics->fillRect(0, rowY, W, band, 0, 255, m_screenDim);
  } else {
    fillScreenDimmed(rowY, band, 255);
  }
  const int L = blobWidth(m_frame[kTopLeft]);
  const int R = blobWidth(m_frame[kBottomRight]);
  const int B = blobHeight(m_frame[kBottomRight]);
  const int tw = blobWidth(m_frame[kTop]);
  const int bw = blobWidth(m_frame[kBottom]);
  const int inner = m_panelWidth - L - R;
  drawImage(m_frame[kBottomLeft], m_panelX, rowY, 255);
  if (bw > 0) drawTiles(m_frame[kBottom], m_panelX + L, rowY, bw, 0, inner / bw, 255);
  drawImage(m_frame[kBottomRight], m_panelX + m_panelWidth - R, rowY, 255);
  drawImage(m_frame[kTopLeft], m_panelX, rowY + B, 255);
  if (tw > 0) drawTiles(m_frame[kTop], m_panelX + L, rowY + B, tw, 0, inner / tw, 255);
  drawImage(m_frame[kTopRight], m_panelX + m_panelWidth - R, rowY + B, 255);
}

// Paints the backdrop, panel, highlight, title, close box and frame before the rows, because
// separator rows must cover the frame's sides. The menu's transparency is subtracted from the
// record's alphas.
void CZVFMenuPopupFullScreen::draw() {
  if (m_rowCount == 0 || !m_pGraphics || !menuNeedsDraw()) return;
  CZVFGraphics& g = *m_pGraphics;
  const int W = screenWidth(), H = screenHeight();
  const int t = m_transparency;
  const int T = m_header - m_titleHeight;
  const int B = m_headerFooter - m_header;
  const int innerLeft = m_panelX + m_frameLeft;
  const int innerWidth = m_panelWidth - m_frameSides;
  const int innerTop = contentTop();
  const int innerHeight = std::max(m_contentHeight - T - B, 0);

  const int back = m_alpha - t;
  if (back > 0) {
    fillScreenDimmed(0, H, back);
    g.fillRect(innerLeft, innerTop, innerWidth, innerHeight, 0, back, m_background);
  }
  const int highlightAlpha = m_highlightAlpha - t;
  if (highlightAlpha > 0 && m_highlight != kNoRow) {
    const int top = rowTop(m_highlight);
    if (top >= 0) g.fillRect(innerLeft, innerTop + top, innerWidth, m_rowHeight, 0, highlightAlpha, m_highlightColour);
  }
  const int frameAlpha = m_frameAlpha - t;
  if (m_frame[kTopLeft] != kNone && frameAlpha > 0) {
    drawTileRow(m_titleBar, 0, 0, W, frameAlpha);
    if (!m_title.empty() && m_pFontManager && m_titleHeight > 0) {
      const int ty = (m_titleHeight - m_pFontManager->getImageHeight(m_font)) / 2;
      m_pFontManager->drawTextLine(m_title.c_str(), 0, ty, W, 1, m_font, frameAlpha);
    }
    if ((!m_title.empty() || m_closeImages[0] != kNone) && m_closeBox.width > 0) {
      const uint16_t* set = m_closePressedNow && m_closePressed[0] != kNone ? m_closePressed : m_closeImages;
      const int lw = blobWidth(set[0]), rw = blobWidth(set[2]);
      const ZVFRect& box = m_closeBox;
      drawImage(set[0], box.x, box.y, frameAlpha);
      drawTileRow(set[1], box.x + lw, box.y, box.x + box.width - rw, frameAlpha);
      drawImage(set[2], box.x + box.width - rw, box.y, frameAlpha);
      if (!m_closeLabel.empty() && m_pFontManager) {
        // Narrowed symmetrically for the end caps.
        int lx = box.x, lwidth = box.width;
        // Caps of 10 and 4 pixels on a box 54 wide shift the label by 6 and narrow it to 48, so
        // its centre at 30 is also the centre of the middle part, which runs from 10 to 50.
        if (lw > rw) {
          lx += lw - rw;
          lwidth -= lw - rw;
        } else {
          lwidth -= rw - lw;
        }
        const int ly = box.y + (box.height - m_pFontManager->getImageHeight(m_closeFont)) / 2;
        m_pFontManager->drawTextLine(m_closeLabel.c_str(), lx, ly, lwidth, 1, m_closeFont, frameAlpha);
      }
    }
    drawImageFrame(m_frame, ZVFRect{m_panelX, static_cast<int16_t>(m_titleHeight), m_panelWidth,
                                    static_cast<int16_t>(m_contentHeight)},
                   frameAlpha);
  }

  const int iconGap = m_pFontManager ? m_pFontManager->getIconGap(m_font) : 0;
  int y = innerTop;
  const int bottom = innerTop + innerHeight;
  for (uint16_t i = 0; i < m_rowCount; ++i) {
    const ZVFFullScreenMenuItemType& r = m_rows[i];
    if (r.flags & kZVFMenuRowHidden) continue;
    if (!isTextRow(r)) {
      if (y + m_separatorHeight > bottom) break;
      drawSeparatorRow(y);
      y += m_separatorHeight;
      continue;
    }
    // Rows of height 0 would never end the walk.
    if (m_rowHeight == 0 || y + m_rowHeight > bottom) break;
    const bool dimmed = (r.flags & kZVFMenuItemDimmed) != 0;
    uint16_t font = m_font;
    int alpha = m_textAlpha - t;
    if (dimmed && m_dimFont != kNone) {
      font = m_dimFont;
      alpha = m_dimTextAlpha - t;
    }
    if (alpha > 0 && r.label && m_pFontManager) {
      const int ty = y + (m_rowHeight - m_pFontManager->getImageHeight(font)) / 2;
      // A centred row has no marker, so its text may use that column as well.
      if (r.flags & kZVFMenuItemCentred) {
        m_pFontManager->drawTextLine(r.label.get(), m_panelX + m_textX, ty, m_textWidth + m_markerWidth, 1, font, alpha);
      } else {
        m_pFontManager->drawTextLine(r.label.get(), m_panelX + m_textX + iconGap / 2, ty, m_textWidth, 0, font, alpha);
      }
    }
    // The column was measured on m_markerSize, while m_marker is the image drawn; centring makes
    // up for a difference in width.
    if (alpha > 0 && !(r.flags & (kZVFMenuItemState | kZVFMenuItemCentred)) && m_marker != kNone) {
      drawImage(m_marker, m_panelX + m_markerX + (m_markerWidth - blobWidth(m_marker)) / 2,
                y + (m_rowHeight - blobHeight(m_marker)) / 2, alpha);
    }
    if (alpha > 0 && isSwitch(r)) {
      drawSwitch(r, y, alpha);
    } else if (alpha > 0 && (r.flags & kZVFMenuItemState)) {
      const uint16_t image = (r.flags & kZVFMenuItemOn) ? r.imageA : r.imageB;
      drawImage(image, switchColumnX() + (m_switchWidth - blobWidth(image)) / 2,
                y + (m_rowHeight - blobHeight(image)) / 2, alpha);
    }
    const int dimAlpha = m_dimAlpha - t;
    if (dimmed && dimAlpha > 0) g.fillRect(innerLeft, y, innerWidth, m_rowHeight, 0, dimAlpha, m_dimColour);
    y += m_rowHeight;
    if (stripAfter(i)) {
      const int sh = stripHeight();
      const int lw = blobWidth(m_separator[0]), rw = blobWidth(m_separator[2]);
      drawImage(m_separator[0], m_panelX, y, frameAlpha);
      drawTileRow(m_separator[1], m_panelX + lw, y, m_panelX + m_panelWidth - rw, frameAlpha);
      drawImage(m_separator[2], m_panelX + m_panelWidth - rw, y, frameAlpha);
      y += sh;
    }
  }
}
