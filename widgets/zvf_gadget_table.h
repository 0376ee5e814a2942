// CZVFGadgetTable ("gdtTable"): rows of cells in fixed columns inside a
// framed box. A text column shows one line of text per row, an image column
// one blob per row. A fixed number of rows is visible; with more rows an
// optional scroll bar (two arrow images, a track and a proportional thumb)
// scrolls them. One row is highlighted (arrow keys, pen) and one selected;
// choosing the highlighted row (Enter, or lifting the pen on a row) selects
// it and sends the form control event kind 12 with the row index.
//
// The pen arrives in the handler's content coordinates; the table works in
// its own, from its rectangle's corner. Rows are added through the row
// operations and kept in the saved state. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "widgets/zvf_gadget.h"

struct ZVFTableColumn {
  uint8_t flags = 0;           // bit 0: image column, else text column
  uint16_t widthPercent = 0;   // share of the row width
  uint16_t width = 0;          // computed by the layout
  uint16_t x = 0;              // computed by the layout, from the gadget's left
  uint32_t alignment = 0;      // 0 left, 1 centre, 2 right
  bool isImage() const { return (flags & 1) != 0; }
};

struct ZVFTableCell {
  uint16_t value = 0xFFFF;               // an image cell's blob id, 0xFFFF none
  std::unique_ptr<char16_t[]> text;      // a text cell's text, or none
  uint32_t userData = 0;                 // free for the owner
};

class CZVFGadgetTable : public CZVFGadget {
 public:
  static constexpr uint16_t kNone = 0xFFFF;

  CZVFGadgetTable();
  ~CZVFGadgetTable() override;

  int32_t serializeNode(ZVSaveSection* section) override;
  // topRow, highlightRow, selectedRow, the row count, then per row and
  // column the value, userData and text (u16 length with terminator, 0 for
  // none, then the characters); then the base state. Reading replaces every
  // row; a damaged stream leaves the rows read before it.
  int32_t serialize(ZVFStream* stream) override;
  int32_t serializeLegacy(ZVFStream* stream) override;
  void draw(const ZVFRect& r, int drawAlpha) override;
  // No focus frame: the highlighted row shows the focus.
  void drawFocus(const ZVFRect& r) override;
  // -9 (reported) when the columns cannot be made.
  int32_t init(const GadgetInitRecord* record) override;
  int32_t handleKey(uint16_t key, uint8_t navigation) override;
  int32_t handlePen(int32_t phase, int16_t x, int16_t y) override;
  void tick() override;
  void layout() override;
  CZVFGadget* getGadget() override { return this; }

  // The index of a new row of empty cells (it becomes the highlight when
  // nothing is highlighted); kNone when memory runs out.
  uint16_t addRow();
  // A text column takes the string's text; an image column the value and
  // userData.
  void setCell(uint16_t column, uint16_t row, uint16_t value, uint32_t userData);
  void setCellText(uint16_t column, uint16_t row, const char16_t* text, uint32_t userData);
  void replaceCellTextToken(uint16_t column, uint16_t row, const char16_t* token,
                            const char16_t* replacement);
  // 0 or null for a cell that does not exist or a column of the other kind.
  uint16_t getCellValue(uint16_t column, uint16_t row) const;
  const char16_t* getCellText(uint16_t column, uint16_t row) const;
  uint32_t getCellUserData(uint16_t column, uint16_t row) const;
  void selectRow(uint16_t row);
  void removeAllRows();
  // Selects the highlighted row and reports it; nothing without one.
  void chooseHighlightedRow();

  uint16_t rowCount() const { return static_cast<uint16_t>(m_rows.size()); }
  uint16_t columnCount() const { return static_cast<uint16_t>(m_columns.size()); }
  const ZVFTableColumn& column(uint16_t i) const { return m_columns[i]; }
  uint16_t topRow() const { return m_topRow; }
  uint16_t highlightRow() const { return m_highlightRow; }
  uint16_t selectedRow() const { return m_selectedRow; }
  uint16_t visibleRows() const { return m_visibleRows; }
  int16_t rowHeight() const { return m_rowHeight; }
  int16_t rowWidth() const { return m_rowWidth; }
  bool upPressed() const { return m_upPressed != 0; }
  bool downPressed() const { return m_downPressed != 0; }
  // The scroll bar is shown: wanted, and more rows than fit.
  bool scrollBarShown() const;
  int16_t trackHeight() const { return m_trackHeight; }
  int16_t thumbSize() const;

 private:
  ZVFTableCell* cell(uint16_t column, uint16_t row);
  const ZVFTableCell* cell(uint16_t column, uint16_t row) const;
  bool rowVisible(uint16_t row) const;
  void releaseArrows();
  int32_t rowHit(int32_t phase, int ly);
  int32_t transferRows(ZVFStream* stream);
  // Keeps restored indexes inside the rows.
  void clampIndexes();

  int16_t m_rowInset = 2;
  int16_t m_rowPadding = 2;
  int16_t m_rowWidth = 0;
  uint8_t m_flags = 0;
  uint16_t m_visibleRows = 1;
  int32_t m_heightSetting = 0;
  int16_t m_rowHeight = 0;
  int16_t m_scrollBarX = 0;
  int16_t m_upArrowHeight = 0;
  int16_t m_downArrowY = 0;
  int16_t m_scrollBarWidth = 0;
  int16_t m_trackHeight = 0;
  uint16_t m_topRow = 0;
  uint16_t m_highlightRow = kNone;
  uint16_t m_selectedRow = kNone;
  uint16_t m_frameColour = 0;
  uint8_t m_frameAlpha = 255;
  uint16_t m_backgroundColour = 0;
  uint8_t m_backgroundAlpha = 255;
  uint16_t m_highlightColour = 0;
  uint8_t m_highlightAlpha = 255;
  uint16_t m_arrowImages[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  uint8_t m_arrowAlpha = 255;
  uint16_t m_trackColour = 0;
  uint8_t m_trackAlpha = 0;
  uint16_t m_thumbColour = 0;
  uint8_t m_thumbAlpha = 0;
  uint8_t m_upPressed = 0;
  uint8_t m_downPressed = 0;
  uint16_t m_font = 0xFFFF;
  std::vector<ZVFTableColumn> m_columns;
  std::vector<std::unique_ptr<ZVFTableCell[]>> m_rows;
};
