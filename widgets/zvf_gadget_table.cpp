/*
 * Shows rows of text or image cells in columns of percentage width and lets keys, pen and a scroll
 * bar move through them. Three row indexes carry the state: the top of the visible window, the
 * highlighted row and the selected row. Keys and scrolling change an index and then call layout(),
 * which recomputes the sizes and moves the window to hold the highlight. Choosing a row copies the
 * highlight to the selection and sends an event. A row's cell array is sized for the columns
 * present when it is added, so init() must set the columns before rows are added or loaded.
 */
#include "widgets/zvf_gadget_table.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "framework/zvf_font_manager.h"
#include "framework/zvf_graphics.h"
#include "framework/zvf_resource_manager.h"
#include "framework/zvf_stream.h"
#include "framework/zvf_utils.h"
#include "platform/zv_save_section.h"
#include "platform/zv_save_values.h"
#include "widgets/zvf_control_event.h"
#include "widgets/zvf_gadget_handler.h"

namespace {

constexpr const char* kSource = "zvf_gadget_table";
constexpr int kColumnFailureLine = 163;
constexpr uint16_t kNodeVersion = 1;
constexpr uint16_t kStreamVersion = 1;
// As a height setting this makes layout() derive the height from the cells; other settings fix it
// in init().
constexpr uint16_t kAutoHeight = 0xFFFF;
constexpr int32_t kPenIgnored = 32;

// Two modes read; any other is treated as writing by the code that asks.
bool reading(const ZVFStream* s) {
  return s->mode == ZVFStream::kRecordRead || s->mode == ZVFStream::kMemoryRead;
}

// Returns null for a null text and also when memory runs out, so a cell given the result is then
// simply without text.
std::unique_ptr<char16_t[]> copyText(const char16_t* text) {
  if (!text) return nullptr;
  const size_t n = ZVFWStrLen(text);
  std::unique_ptr<char16_t[]> copy(new (std::nothrow) char16_t[n + 1]);
  if (copy) {
    std::copy(text, text + n, copy.get());
    copy[n] = 0;
  }
  return copy;
}

// Holds a coordinate at the 16-bit limits instead of letting it wrap: 40000 becomes 32767, not a
// negative number.
int16_t i16(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

}  // namespace

CZVFGadgetTable::CZVFGadgetTable() { setName("gdtTable"); }

CZVFGadgetTable::~CZVFGadgetTable() { removeAllRows(); }

int32_t CZVFGadgetTable::init(const GadgetInitRecord* record) {
  const int32_t status = CZVFGadget::init(record);
  if (status < 0) return status;
  // Rows go before the columns change, because their arrays fit the old column count and would be
  // indexed past their end by a larger one.
  removeAllRows();
  m_columns.clear();
  if (!record) {
    layout();
    return 0;
  }
  copyPlacement(*record);
  copyFocusFields(*record);
  if (m_border == 0) m_border = 2;
  m_inFocusOrder = 1;
  const ZVFTableFields& f = record->table;
  m_flags = f.flags;
  // A record that shows no rows would leave nothing to divide the height
  // by: it shows one.
  m_visibleRows = f.visibleRows == 0 ? 1 : f.visibleRows;
  m_rect.width = f.width;
  m_heightSetting = static_cast<uint16_t>(f.height);
  // A fixed height is shared out among the visible rows, 200 over 8 rows giving 25 each. With
  // automatic height both numbers come from layout().
  if (m_heightSetting != kAutoHeight) {
    m_rect.height = f.height;
    m_rowHeight = i16(f.height / m_visibleRows);
  }
  m_rowInset = 2;
  m_rowPadding = 2;
  m_topRow = 0;
  m_highlightRow = kNone;
  m_selectedRow = kNone;
  m_frameColour = f.box.frameColour;
  m_frameAlpha = f.box.frameAlpha;
  m_backgroundColour = f.box.backgroundColour;
  m_backgroundAlpha = f.box.backgroundAlpha;
  m_highlightColour = f.selectionColour;
  m_highlightAlpha = f.selectionAlpha;
  m_arrowImages[0] = f.scroll.upImage;
  m_arrowImages[1] = f.scroll.upPressedImage;
  m_arrowImages[2] = f.scroll.downImage;
  m_arrowImages[3] = f.scroll.downPressedImage;
  m_arrowAlpha = f.scroll.arrowAlpha;
  m_trackColour = f.scroll.trackColour;
  m_trackAlpha = f.scroll.trackAlpha;
  m_thumbColour = f.scroll.thumbColour;
  m_thumbAlpha = f.scroll.thumbAlpha;
  m_font = f.font;
  try {
    // Room is taken in one step, so memory can run out only here and the push_back calls below do
    // not have to grow the vector.
    m_columns.reserve(f.columns.size());
  } catch (const std::bad_alloc&) {
    reportError(kSource, kColumnFailureLine, kZVNoMemory);
    return kZVNoMemory;
  }
  for (const ZVFTableColumnEntry& e : f.columns) {
    ZVFTableColumn c;
    c.flags = e.flags;
    c.widthPercent = e.widthPercent;
    c.alignment = e.alignment;
    m_columns.push_back(c);
  }
  layout();
  return 0;
}

// Needs both the flag and more rows than fit, so the bar can appear or vanish as rows are added or
// removed, and the row width changes with it at the next layout().
bool CZVFGadgetTable::scrollBarShown() const {
  return (m_flags & 2) != 0 && m_rows.size() > m_visibleRows;
}

int16_t CZVFGadgetTable::thumbSize() const {
  if (m_rows.empty()) return m_trackHeight;
  // The thumb is to the track as the visible rows are to all rows: 5 of 20 rows on a track of 100
  // give 25. With fewer rows than fit, the result is cut to the track.
  const int size = m_visibleRows * m_trackHeight / static_cast<int>(m_rows.size());
  return i16(std::min(size, static_cast<int>(m_trackHeight)));
}

void CZVFGadgetTable::layout() {
  CZVFGadget::layout();
  // Recomputed from the anchor each time, centred for alignment 1 and right-aligned for 2, so
  // repeated calls do not make the table drift.
  if (m_alignment == 1) m_rect.x = i16(m_hAnchor.position - m_rect.width / 2);
  else if (m_alignment == 2) m_rect.x = i16(m_hAnchor.position - m_rect.width);
  else m_rect.x = m_hAnchor.position;
  m_rect.y = m_vAnchor.position;

  // The height that fits the rows comes first, so that the scroll bar
  // below is measured against the height the table has now.
  if (m_heightSetting == kAutoHeight) {
    const int fontHeight = m_pFontManager ? m_pFontManager->getImageHeight(m_font) : 0;
    // Measures from row 0, not from the top of the window, down to the last visible row: with top
    // row 3 and 5 visible, rows 0 to 7 count. The sum is done in size_t so that it cannot wrap at
    // 16 bits.
    const size_t last = std::min(m_rows.size(), size_t{m_topRow} + m_visibleRows);
    int tallest = -1;
    for (size_t r = 0; r < last; ++r) {
      for (size_t c = 0; c < m_columns.size(); ++c) {
        const ZVFTableCell& cell = m_rows[r][c];
        if (m_columns[c].isImage()) {
          if (cell.value == 0xFFFF) continue;
          const int h = m_pGraphics ? m_pGraphics->getBlobHeight(cell.value) : 0;
          tallest = std::max(tallest, h + 2 * m_rowPadding);
        } else if (cell.text) {
          tallest = std::max(tallest, fontHeight + 2 * m_rowPadding);
        }
      }
    }
    // If no cell has anything to measure the row height stays as it was, which may still be 0;
    // rowHit() allows for that before dividing.
    if (tallest >= 0) m_rowHeight = i16(tallest);
    // Fewer rows than fit shrink the table: 3 rows of 20 with 5 visible make it 60 high, and no
    // rows make it 0.
    m_rect.height = i16(m_rowHeight * static_cast<int>(std::min<size_t>(m_rows.size(), m_visibleRows)));
  }

  if (scrollBarShown()) {
    // These positions are relative to the table's own corner; draw() adds the corner and
    // handlePen() subtracts it from the pen. A height of 200 with arrows of 16 puts the down arrow
    // at 184 and leaves a track of 168.
    const int upW = m_pGraphics ? m_pGraphics->getBlobWidth(m_arrowImages[0]) : 0;
    const int upH = m_pGraphics ? m_pGraphics->getBlobHeight(m_arrowImages[0]) : 0;
    const int downH = m_pGraphics ? m_pGraphics->getBlobHeight(m_arrowImages[2]) : 0;
    m_scrollBarWidth = i16(upW);
    m_scrollBarX = i16(m_rect.width - upW);
    m_upArrowHeight = i16(upH);
    m_downArrowY = i16(m_rect.height - downH);
    m_trackHeight = i16(m_downArrowY - m_upArrowHeight);
    m_rowWidth = i16(m_rect.width - 2 * m_rowInset - m_scrollBarWidth);
  } else {
    m_rowWidth = i16(m_rect.width - 2 * m_rowInset);
  }
  int x = m_rowInset;
  for (ZVFTableColumn& c : m_columns) {
    c.x = static_cast<uint16_t>(x);
    // Widths round down, so the columns may end a little short of the row. With a row width of 180
    // and an inset of 2, a column of 33 percent is 59 wide and the next starts at 61.
    c.width = static_cast<uint16_t>(std::max(0, m_rowWidth * c.widthPercent / 100));
    x += c.width;
  }
  // Moves the window by the least that shows the highlight: with 5 visible rows and a highlight on
  // 7, a top row of 0 becomes 3. Code that scrolls by changing m_topRow must therefore bring the
  // highlight into the new window first, or this step undoes the scroll.
  if (m_highlightRow != kNone) {
    if (m_highlightRow < m_topRow) {
      m_topRow = m_highlightRow;
    } else if (m_highlightRow >= m_topRow + m_visibleRows) {
      m_topRow = static_cast<uint16_t>(m_highlightRow - m_visibleRows + 1);
    }
  }
  InvalidateGadget();
}

bool CZVFGadgetTable::rowVisible(uint16_t row) const {
  return row != kNone && row < m_rows.size() && row >= m_topRow && row < m_topRow + m_visibleRows;
}

// Empty so that the base focus drawing is not used; draw() marks the highlighted row instead.
void CZVFGadgetTable::drawFocus(const ZVFRect&) {}

void CZVFGadgetTable::draw(const ZVFRect& r, int drawAlpha) {
  if (!m_pGraphics || !IsGadgetDirty()) return;
  auto fade = [drawAlpha](int own) { return ZVFFadeAlpha(own, drawAlpha); };
  m_pGraphics->fillRect(r, 0, fade(m_backgroundAlpha), m_backgroundColour);
  m_pGraphics->drawFrame(r, 1, fade(m_frameAlpha), m_frameColour);
  // Expects a row inside the window, since the offset is counted from the top row. With top row 5
  // and rows of 20, row 7 starts 40 below the corner, plus the padding.
  auto rowBand = [&](uint16_t row, int alpha, uint16_t colour) {
    m_pGraphics->fillRect(r.x + m_rowInset, r.y + m_rowHeight * (row - m_topRow) + m_rowPadding,
                          m_rowWidth, m_rowHeight - 2 * m_rowPadding, 0, alpha, colour);
  };
  // Painted before the highlight, so when both are on the same row the highlight band lies on top.
  if (rowVisible(m_selectedRow)) rowBand(m_selectedRow, fade(m_highlightAlpha), m_highlightColour);
  if (isFocused() && m_highlightRow != kNone && m_highlightRow < m_rows.size()) {
    // The highlight can lie outside the window, for instance after addRow() or a load left it
    // elsewhere. layout() then scrolls to it, and the band waits for the draw that the
    // invalidation asks for.
    if (!rowVisible(m_highlightRow)) {
      layout();
      InvalidateGadget();
    } else {
      rowBand(m_highlightRow, fade(m_alpha), m_focusFrame);
    }
  }
  if (scrollBarShown() && !m_rows.empty()) {
    const int count = static_cast<int>(m_rows.size());
    // With 20 rows, a top row of 10 and a track of 100 the thumb starts 50 below the up arrow. The
    // emptiness test above keeps the divisor from being 0.
    const int offset = m_topRow * m_trackHeight / count;
    m_pGraphics->fillRect(r.x + m_scrollBarX, r.y, m_scrollBarWidth, r.height, 0, fade(m_trackAlpha),
                          m_trackColour);
    m_pGraphics->fillRect(r.x + m_scrollBarX, r.y + m_upArrowHeight + offset, m_scrollBarWidth,
                          thumbSize(), 0, fade(m_thumbAlpha), m_thumbColour);
    const int arrowAlpha = fade(m_arrowAlpha);
    m_pGraphics->drawBlob(m_arrowImages[m_upPressed ? 1 : 0], r.x + m_scrollBarX, r.y, 0, arrowAlpha);
    m_pGraphics->drawBlob(m_arrowImages[m_downPressed ? 3 : 2], r.x + m_scrollBarX,
                          r.y + m_downArrowY, 0, arrowAlpha);
  }
  const int fontHeight = m_pFontManager ? m_pFontManager->getImageHeight(m_font) : 0;
  const int content = m_rowHeight - 2 * m_rowPadding;
  int top = r.y + m_rowPadding;
  // Ends at the last row or at the window's end, whichever comes first, so a short table leaves
  // background below its rows.
  for (size_t row = m_topRow; row < m_rows.size() && row < size_t{m_topRow} + m_visibleRows; ++row) {
    for (size_t c = 0; c < m_columns.size(); ++c) {
      const ZVFTableColumn& col = m_columns[c];
      const ZVFTableCell& cell = m_rows[row][c];
      const int x = r.x + col.x;
      if (!col.isImage()) {
        // A column shows either text or images, so a cell's other field is ignored; a cell with no
        // text or with image 0xFFFF stays blank.
        if (cell.text) {
          m_pGraphics->drawText(cell.text.get(), x, top + (content - fontHeight) / 2, col.width,
                                static_cast<int>(col.alignment), m_font, drawAlpha);
        }
      } else if (cell.value != 0xFFFF) {
        const int w = m_pGraphics->getBlobWidth(cell.value);
        const int h = m_pGraphics->getBlobHeight(cell.value);
        int dx = 0;
        if (col.alignment == 2) dx = col.width - w;
        else if (col.alignment == 1) dx = (col.width - w) / 2;
        m_pGraphics->drawBlob(cell.value, x + dx, top + (content - h) / 2, 0, 255);
      }
    }
    top += m_rowHeight;
  }
}

void CZVFGadgetTable::tick() {}

// Returns not handled when the highlight cannot move further, so at the first and last row the
// caller is free to use the key for something else.
int32_t CZVFGadgetTable::handleKey(uint16_t key, uint8_t navigation) {
  if (!navigation) return kZVFNotHandled;
  switch (key) {
    case kZVFKeyUp:
      // Also covers a highlight past the end, which would otherwise step down to a row that does
      // not exist.
      if (m_highlightRow == kNone || m_highlightRow == 0 || m_highlightRow >= m_rows.size()) {
        return kZVFNotHandled;
      }
      --m_highlightRow;
      // Brings the row into view if the step left the window.
      layout();
      return kZVFHandled;
    case kZVFKeyDown:
      if (m_highlightRow == kNone || m_highlightRow + 1 >= static_cast<int>(m_rows.size())) {
        return kZVFNotHandled;
      }
      ++m_highlightRow;
      layout();
      return kZVFHandled;
    case kZVFKeyEnter:
      if (m_highlightRow == kNone || m_highlightRow >= m_rows.size()) return kZVFNotHandled;
      chooseHighlightedRow();
      return kZVFHandled;
    default:
      return kZVFNotHandled;
  }
}

void CZVFGadgetTable::releaseArrows() {
  // Tested before the flags are cleared, so a redraw is asked for only if an arrow was shown
  // pressed.
  if (m_upPressed || m_downPressed) InvalidateGadget();
  m_upPressed = 0;
  m_downPressed = 0;
}

int32_t CZVFGadgetTable::rowHit(int32_t phase, int ly) {
  // A table without rows, or whose rows have no height yet (automatic
  // height with nothing to measure), has no row under the pen.
  if (m_rows.empty() || m_rowHeight <= 0) return kZVFHandled;
  // With top row 3, padding 2 and rows of 20, a pen at 45 gives offset 2 and so row 5. A pen in
  // the top padding counts as the first visible row, and one below the last row as the last.
  const int offset = std::max(0, (ly - m_rowPadding) / m_rowHeight);
  const int row = std::min<int>(m_topRow + offset, static_cast<int>(m_rows.size()) - 1);
  m_highlightRow = static_cast<uint16_t>(row);
  // Pen down and move just carry the highlight along; lifting the pen makes the choice, so the
  // user can slide to another row before letting go.
  if (phase == kZVFPenUp) chooseHighlightedRow();
  InvalidateGadget();
  return kZVFHandled;
}

int32_t CZVFGadgetTable::handlePen(int32_t phase, int16_t x, int16_t y) {
  if (phase == kPenIgnored) return kZVFHandled;
  // The pen comes in the handler's content coordinates; rows, arrows and
  // track are measured from the table's own corner.
  const int lx = x - m_rect.x;
  const int ly = y - m_rect.y;
  const bool inside = lx >= 0 && ly >= 0 && lx < m_rect.width && ly < m_rect.height;
  // Leaving the table or cancelling drops a held arrow without scrolling. The highlight stays
  // where the pen last put it.
  if (!inside || phase == kZVFPenCancel) {
    releaseArrows();
    return kZVFNotHandled;
  }
  // Without a bar the stored bar positions may be left over from an earlier layout, so they must
  // not be consulted.
  if (!scrollBarShown()) return rowHit(phase, ly);
  const int count = static_cast<int>(m_rows.size());
  if (lx < m_scrollBarX) {
    // A pen that slid from an arrow onto the rows gives up the arrow and does not highlight or
    // choose the row beneath it in this call.
    if (m_upPressed || m_downPressed) {
      releaseArrows();
      return kZVFHandled;
    }
    return rowHit(phase, ly);
  }
  const uint16_t lastVisible = static_cast<uint16_t>(std::min(count - 1, m_topRow + m_visibleRows - 1));
  if (ly <= m_upArrowHeight) {
    if (m_downPressed) releaseArrows();
    // Holding the arrow only shows it pressed; the window moves by one row when the pen is lifted.
    if (phase != kZVFPenUp) {
      m_upPressed = 1;
      InvalidateGadget();
      return kZVFHandled;
    }
    if (m_upPressed) {
      m_upPressed = 0;
      if (m_topRow > 0) {
        --m_topRow;
        const uint16_t newLast =
            static_cast<uint16_t>(std::min(count - 1, m_topRow + m_visibleRows - 1));
        // Keeps layout() from scrolling straight back. With 5 visible rows and the top going from
        // 4 to 3, the last visible row is 7, so a highlight on 8 moves to 7.
        if (m_highlightRow != kNone && m_highlightRow > newLast) m_highlightRow = newLast;
      }
      layout();
    }
    return kZVFHandled;
  }
  if (ly < m_downArrowY) {
    releaseArrows();
    if (m_trackHeight > 0) {
      // Puts the middle of the thumb under the pen. With 50 rows, 10 visible, a track of 100 and
      // an up arrow of 16, the thumb is 20 high: a pen at 66 gives (66 - 10 - 16) * 50 / 100 = 20,
      // and one at 112 gives 43, which is cut to 40 so the last window stays full.
      const int wanted = (ly - thumbSize() / 2 - m_upArrowHeight) * count / m_trackHeight;
      m_topRow = static_cast<uint16_t>(std::clamp(wanted, 0, std::max(0, count - m_visibleRows)));
      const uint16_t last = static_cast<uint16_t>(std::min(count - 1, m_topRow + m_visibleRows - 1));
      // The highlight is pulled to the nearer edge of the new window, for the same reason as with
      // the arrows.
      if (m_highlightRow != kNone) {
        if (m_highlightRow < m_topRow) m_highlightRow = m_topRow;
        else if (m_highlightRow > last) m_highlightRow = last;
      }
    }
    layout();
    return kZVFHandled;
  }
  (void)lastVisible;
  if (m_upPressed) releaseArrows();
  if (phase != kZVFPenUp) {
    m_downPressed = 1;
    InvalidateGadget();
    return kZVFHandled;
  }
  if (m_downPressed) {
    m_downPressed = 0;
    // Stops once the last row is in view: with 20 rows and 5 visible the top row does not pass 15.
    if (m_topRow + m_visibleRows < count) {
      ++m_topRow;
      if (m_highlightRow != kNone && m_highlightRow < m_topRow) m_highlightRow = m_topRow;
    }
    layout();
  }
  return kZVFHandled;
}

uint16_t CZVFGadgetTable::addRow() {
  // Indexes are 16 bits and kNone means no row, so a row that would get that index is refused.
  if (m_rows.size() >= kNone) return kNone;
  // The array has one cell more than there are columns, so it is never empty; valid columns still
  // end at m_columns.size() - 1.
  std::unique_ptr<ZVFTableCell[]> cells(new (std::nothrow) ZVFTableCell[m_columns.size() + 1]);
  if (!cells) return kNone;
  try {
    m_rows.push_back(std::move(cells));
  } catch (const std::bad_alloc&) {
    return kNone;
  }
  const uint16_t index = static_cast<uint16_t>(m_rows.size() - 1);
  // The first row takes the highlight, because handleKey() does nothing while there is none.
  if (m_highlightRow == kNone) m_highlightRow = index;
  layout();
  return index;
}

// Null for a column or row out of range, which the setters and getters below rely on as their only
// check. The vector holds pointers to the arrays, so a cell stays in place when addRow() grows it,
// but not past removeAllRows().
ZVFTableCell* CZVFGadgetTable::cell(uint16_t column, uint16_t row) {
  if (column >= m_columns.size() || row >= m_rows.size()) return nullptr;
  return &m_rows[row][column];
}

const ZVFTableCell* CZVFGadgetTable::cell(uint16_t column, uint16_t row) const {
  if (column >= m_columns.size() || row >= m_rows.size()) return nullptr;
  return &m_rows[row][column];
}

void CZVFGadgetTable::setCell(uint16_t column, uint16_t row, uint16_t value, uint32_t userData) {
  ZVFTableCell* c = cell(column, row);
  if (!c) return;
  if (m_columns[column].isImage()) {
    c->value = value;
    c->userData = userData;
  } else {
    // In a text column the number names a string resource. The old text goes first, so a string of
    // length 0 or a failed allocation leaves the cell without text.
    c->text.reset();
    const uint16_t n = m_pResourceManager ? m_pResourceManager->getStringLength(value) : 0;
    if (n > 0) {
      std::unique_ptr<char16_t[]> text(new (std::nothrow) char16_t[size_t{n} + 1]());
      if (text) {
        m_pResourceManager->getString(value, text.get(), static_cast<uint16_t>(n + 1));
        text[n] = 0;
        c->text = std::move(text);
      }
    }
  }
  // Nothing is measured again here; with automatic height, the row height follows the new content
  // at the next layout().
  InvalidateGadget();
}

void CZVFGadgetTable::setCellText(uint16_t column, uint16_t row, const char16_t* text,
                                  uint32_t userData) {
  ZVFTableCell* c = cell(column, row);
  // An image column is left untouched. In a text column a null text clears the cell.
  if (!c || m_columns[column].isImage()) return;
  c->text = copyText(text);
  c->userData = userData;
  InvalidateGadget();
}

void CZVFGadgetTable::replaceCellTextToken(uint16_t column, uint16_t row, const char16_t* token,
                                           const char16_t* replacement) {
  ZVFTableCell* c = cell(column, row);
  if (!c || m_columns[column].isImage() || !c->text || !token || !replacement) return;
  // Room for the old text, one full replacement and the terminator: 6 characters and a replacement
  // of 2 make 9. The capacity is passed on as the limit for the result.
  const size_t capacity = size_t{ZVFWStrLen(c->text.get())} + ZVFWStrLen(replacement) + 1;
  std::unique_ptr<char16_t[]> buffer(new (std::nothrow) char16_t[capacity]);
  if (!buffer) return;
  ZVFWStrCopy(buffer.get(), c->text.get());
  ZVFWStrReplace(buffer.get(), capacity, token, replacement);
  // The replacement is made in a separate buffer, so when memory runs out the cell keeps its old
  // text.
  c->text = std::move(buffer);
  InvalidateGadget();
}

uint16_t CZVFGadgetTable::getCellValue(uint16_t column, uint16_t row) const {
  const ZVFTableCell* c = cell(column, row);
  // A text column answers 0, the same as a cell that does not exist, so 0 does not tell the two
  // apart.
  return c && m_columns[column].isImage() ? c->value : 0;
}

const char16_t* CZVFGadgetTable::getCellText(uint16_t column, uint16_t row) const {
  const ZVFTableCell* c = cell(column, row);
  // The text still belongs to the cell; the pointer ends when the text is replaced or the row
  // removed.
  return c && !m_columns[column].isImage() ? c->text.get() : nullptr;
}

uint32_t CZVFGadgetTable::getCellUserData(uint16_t column, uint16_t row) const {
  const ZVFTableCell* c = cell(column, row);
  return c ? c->userData : 0;
}

void CZVFGadgetTable::selectRow(uint16_t row) {
  // A row out of range, kNone included, clears the selection. No event is sent, unlike a choice
  // made by key or pen.
  m_selectedRow = row < m_rows.size() ? row : kNone;
  layout();
}

void CZVFGadgetTable::removeAllRows() {
  InvalidateGadget();
  m_rows.clear();
  // Both indexes refer to rows that are now gone. The columns stay, so new rows can be added at
  // once.
  m_highlightRow = kNone;
  m_topRow = 0;
}

void CZVFGadgetTable::chooseHighlightedRow() {
  // An empty table has nothing to choose; it never reports row 0xFFFF.
  if (m_highlightRow == kNone || m_highlightRow >= m_rows.size()) return;
  // Stored before the event goes out, so a handler that asks for the selection gets the chosen
  // row.
  m_selectedRow = m_highlightRow;
  ZVFControlEvent event;
  event.gadgetId = m_id;
  event.kind = kZVFControlTable;
  event.rowIndex = m_highlightRow;
  if (m_pHandler) SendControlEvent(m_pHandler, &event);
  layout();
}

// Makes indexes that came from a stream or save section fit the rows really present. With 3 rows
// and 5 visible, a highlight of 9 becomes 2, a selection of 9 is dropped rather than moved, and
// the top row becomes 0. kNone is tested first because it is itself larger than any row index.
void CZVFGadgetTable::clampIndexes() {
  const size_t n = m_rows.size();
  if (m_highlightRow != kNone && m_highlightRow >= n) m_highlightRow = n ? static_cast<uint16_t>(n - 1) : kNone;
  if (m_selectedRow != kNone && m_selectedRow >= n) m_selectedRow = kNone;
  const int highestTop = std::max(0, static_cast<int>(n) - m_visibleRows);
  if (m_topRow > highestTop) m_topRow = static_cast<uint16_t>(highestTop);
}

// The column count is not stored, so a stream must be read by a table whose init() set up the same
// number of columns as when it was written.
int32_t CZVFGadgetTable::transferRows(ZVFStream* stream) {
  const bool in = reading(stream);
  uint16_t head[4] = {m_topRow, m_highlightRow, m_selectedRow, rowCount()};
  int r = ZVFStream::transferU16(stream, head, 4, kStreamVersion);
  if (r < 0) return r;
  // The old rows survive a failed header; once it is read they are gone, even if a later row
  // fails.
  if (in) {
    removeAllRows();
    m_topRow = head[0];
    m_highlightRow = head[1];
    m_selectedRow = head[2];
  }
  const uint16_t count = head[3];
  const size_t columns = m_columns.size();
  for (uint16_t row = 0; row < count; ++row) {
    std::unique_ptr<ZVFTableCell[]> read;
    ZVFTableCell* cells = nullptr;
    if (in) {
      read.reset(new (std::nothrow) ZVFTableCell[columns + 1]);
      if (!read) {
        // Rows read so far are kept after a failure, so the loaded indexes must be cut to them
        // before returning.
        clampIndexes();
        return kZVNoMemory;
      }
      cells = read.get();
    } else {
      cells = m_rows[row].get();
    }
    for (size_t c = 0; c < columns; ++c) {
      ZVFTableCell& cell = cells[c];
      if ((r = ZVFStream::transferU16(stream, &cell.value, 1, kStreamVersion)) < 0 ||
          (r = ZVFStream::transferU32(stream, &cell.userData, 1, kStreamVersion)) < 0) {
        break;
      }
      // Counts the terminator, with 0 for no text. When reading, the cell is new and the number
      // from the stream takes its place.
      uint16_t length = cell.text ? static_cast<uint16_t>(ZVFWStrLen(cell.text.get()) + 1) : 0;
      if ((r = ZVFStream::transferU16(stream, &length, 1, kStreamVersion)) < 0) break;
      if (length == 0) continue;
      if (in) {
        cell.text.reset(new (std::nothrow) char16_t[length]);
        if (!cell.text) {
          r = kZVNoMemory;
          break;
        }
      }
      if ((r = ZVFStream::transferWideText(stream, length, cell.text.get(), kStreamVersion)) < 0) break;
      // A stored text need not end where its length says.
      cell.text[length - 1] = 0;
    }
    // A row that broke off part way is not added; its array is freed as the function returns.
    if (r < 0) {
      if (in) clampIndexes();
      return r;
    }
    if (in) {
      try {
        m_rows.push_back(std::move(read));
      } catch (const std::bad_alloc&) {
        clampIndexes();
        return kZVNoMemory;
      }
    }
  }
  if (in) {
    // Must come before layout(), which moves the window to follow the highlight and would follow
    // one that does not exist.
    clampIndexes();
    layout();
  }
  return 0;
}

int32_t CZVFGadgetTable::serialize(ZVFStream* stream) {
  const int32_t r = transferRows(stream);
  if (r < 0) return r;
  return CZVFGadget::serialize(stream);
}

int32_t CZVFGadgetTable::serializeLegacy(ZVFStream* stream) { return transferRows(stream); }

int32_t CZVFGadgetTable::serializeNode(ZVSaveSection* section) {
  if (!section) return kZVFailed;
  CZVFGadget::serializeNode(section);
  const bool in = !section->writing();
  // Kept in locals because removeAllRows() and addRow() change the highlight and top row while the
  // rows load; they are applied after the loop.
  uint16_t top = m_topRow, highlight = m_highlightRow, selected = m_selectedRow;
  ZVSerializeU16(section, "m_topItem", &top, 0, kNodeVersion);
  ZVSerializeU16(section, "m_highlightRow", &highlight, kNone, kNodeVersion);
  ZVSerializeU16(section, "m_selectedRow", &selected, kNone, kNodeVersion);
  uint16_t count = rowCount();
  ZVSerializeU16(section, "itemCount", &count, 0, kNodeVersion);
  if (in) removeAllRows();
  for (uint16_t i = 0; i < count; ++i) {
    char key[16];
    // The keys count down: of 3 rows, the first is row-3 and the last row-1. Reading uses the same
    // formula, so the order is kept as long as the stored count matches. The longest key, with
    // five digits, fits the buffer.
    std::snprintf(key, sizeof key, "row-%d", count - i);
    ZVSaveSectionPtr rowSection =
        ZVOpenSaveSection(section, key, in ? kZVSectionOpenExisting : kZVSectionOpen);
    // A missing row section ends the loop, and the rows loaded before it stay. A missing cell
    // section below skips just that cell.
    if (!rowSection) break;
    rowSection->setWriting(section->writing());
    // Adding the row first gives the cells a place to be read into; it becomes the last row, which
    // the index below picks.
    if (in && addRow() == kNone) break;
    for (uint16_t c = 0; c < m_columns.size(); ++c) {
      std::snprintf(key, sizeof key, "col-%d", c);
      ZVSaveSectionPtr cellSection =
          ZVOpenSaveSection(rowSection.get(), key, in ? kZVSectionOpenExisting : kZVSectionOpen);
      if (!cellSection) continue;
      cellSection->setWriting(section->writing());
      ZVFTableCell& cell = m_rows[in ? m_rows.size() - 1 : i][c];
      ZVSerializeU16(cellSection.get(), "value", &cell.value, 0xFFFF, kNodeVersion);
      ZVSerializeU32(cellSection.get(), "userData", &cell.userData, 0, kNodeVersion);
      ZVSerializeStringPtr(cellSection.get(), "text", &cell.text, nullptr, kNodeVersion);
    }
  }
  if (in) {
    m_topRow = top;
    m_highlightRow = highlight;
    m_selectedRow = selected;
    // The loop may have ended early, so the saved indexes are checked against the rows that
    // arrived before layout() uses them.
    clampIndexes();
    layout();
  }
  return 0;
}
