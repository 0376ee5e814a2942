// CZVFMenuPopupFullScreen: menu kind 4, a framed panel of rows centred
// across the screen, everything behind it dimmed. Rows send commands, open
// further menus, show a state image, or are switches whose knob slides when
// the form sets their new state; separator rows split the panel into framed
// sections. The handler's skin adds an optional title bar with a title and a
// close box, the dimming, the row height and the strips between rows. A
// full-screen pop-up opened from a row of another takes that row's text as
// its title and the other's title as its close box's label.
//
// kMNU record of kind 4 (big-endian):
//   0 u8 kind 4            1 u8 placement (kept; the panel always centres)
//   2 u8 alpha A: the dimming behind the panel and the panel's background
//   3 u8[3] panel colour   6 u8 highlight alpha   7 u8[3] highlight colour
//   10 u8 dimmed-row alpha 11 u8[3] dimmed-row colour
//   14 u16 font (rows, title)   16 u8 text alpha
//   17 u16 dimmed-row font (0xFFFF: the normal font and alpha)
//   19 u8 dimmed-row text alpha
//   20 u16[8] frame, clockwise from the top-left corner (first 0xFFFF: none)
//   36 u8 frame alpha
//   37 u16 marker image whose size sizes the marker column and the rows
//   39 u16 marker image drawn in the marker column
//   41 u16 row count n     43 n rows of 10 bytes: u16 command (the menu to
//   open with flag 0x0004), u16 text, u16 flags, u16 image A, u16 image B
// A row with both 0x0008 and 0x0020 is a switch: image A its track, image B
// its knob.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "widgets/zvf_menu.h"

class CZVFMenuPopupFullScreen : public CZVFMenu {
 public:
  static constexpr uint32_t kHeaderSize = 43;
  static constexpr uint16_t kNoRow = 0xFFFF;

  explicit CZVFMenuPopupFullScreen(CZVFObject* owner);
  ~CZVFMenuPopupFullScreen() override;

  // The pop-up's default anchor from the placement flags, then createAt.
  int32_t create(uint16_t menuId, const uint8_t* record, uint32_t size) override;
  // Reads the record and the rows' texts (x and y are not used): 0, -50
  // without an application, -1 for a record shorter than its row count says
  // or without memory for the rows.
  int32_t createAt(uint16_t menuId, const uint8_t* record, uint32_t size, int16_t x, int16_t y,
                   uint8_t flags) override;
  // Takes the skin's entries 1 to 16 and lays the rows out again.
  void applySkin(const ZVFMenuSkin& skin) override;
  // New states for the rows with the command; a switch whose on bit changes
  // while the menu is shown starts its slide.
  void setItemState(uint16_t command, uint16_t state) override;
  uint8_t getKind() const override { return 4; }
  // The fade, then the switches' slides.
  void tick() override;
  int32_t handleKey(uint32_t key, uint32_t virtualKey) override;
  // Always 1: a tap outside the panel changes nothing and closes nothing.
  int32_t handlePen(int32_t phase, int16_t x, int16_t y) override;
  void draw() override;

  // Replaces the title and the close box's label (string ids) and lays out.
  void setTitle(uint16_t titleText, uint16_t closeText);
  // Highlights shown row v and, with act, acts on it as a key does: 0 when
  // there is no such row or it cannot be chosen, 2 when a command was sent,
  // else 1.
  int32_t activateRow(uint16_t v, bool act, int16_t x, int16_t y);
  void selectNextRow();
  void selectPreviousRow();
  // The shown row that contains y (relative to the content's top), kNoRow
  // above the first and below the last.
  uint16_t rowAt(int y) const;

  // What the tests look at.
  uint16_t highlightedRow() const { return m_highlight; }
  uint16_t shownRowCount() const { return m_shownRows; }
  uint16_t rowHeight() const { return m_rowHeight; }
  uint16_t contentHeight() const { return m_contentHeight; }
  int16_t panelX() const { return m_panelX; }
  int16_t panelWidth() const { return m_panelWidth; }
  int16_t contentTop() const { return static_cast<int16_t>(m_rect.y + m_header); }
  // The top of shown row v relative to the content's top, -1 past the end.
  int rowTop(uint16_t v) const;
  const ZVFFullScreenMenuItemType* row(uint16_t index) const;
  uint16_t recordRowCount() const { return m_rowCount; }
  const ZVFRect& closeBox() const { return m_closeBox; }
  uint16_t titleText() const { return m_titleText; }
  uint16_t closeText() const { return m_closeText; }
  // The switch column's left edge on the screen and its width.
  int switchColumnX() const { return m_panelX + m_switchX; }
  uint16_t switchWidth() const { return m_switchWidth; }

 private:
  void layoutRows();
  // The record index of shown row v, kNoRow past the end.
  uint16_t indexOfShown(uint16_t v) const;
  bool selectable(const ZVFFullScreenMenuItemType& r) const;
  bool isSwitch(const ZVFFullScreenMenuItemType& r) const;
  bool isTextRow(const ZVFFullScreenMenuItemType& r) const;
  // Whether the strip of separator images follows the shown row at index.
  bool stripAfter(uint16_t index) const;
  int stripHeight() const;
  int rowExtent(uint16_t index) const;
  int32_t activate(uint16_t v, bool act, int x, int y, bool pen);
  // The switch branch of activate: whether the act stands.
  bool switchStep(ZVFFullScreenMenuItemType& r, bool act, int x, int y, bool pen);
  void selectStep(int direction);
  void clearPress();
  void invalidateRow(uint16_t v);
  void drawSwitch(const ZVFFullScreenMenuItemType& r, int rowY, int alpha);
  void drawSeparatorRow(int rowY);
  void fillScreenDimmed(int y, int height, int alpha);
  void startSlide(ZVFFullScreenMenuItemType& r, bool on);

  uint8_t m_placement = 0;
  uint16_t m_highlight = kNoRow;
  uint16_t m_highlightIndex = kNoRow;
  uint8_t m_tracking = 0;
  uint8_t m_penDown = 0;
  int16_t m_penDownX = 0;
  int16_t m_penDownY = 0;

  // The record's header.
  uint8_t m_alpha = 255;
  uint16_t m_background = 0;
  uint8_t m_highlightAlpha = 255;
  uint16_t m_highlightColour = 0;
  uint8_t m_dimAlpha = 0;
  uint16_t m_dimColour = 0;
  uint16_t m_font = 0;
  uint8_t m_textAlpha = 255;
  uint16_t m_dimFont = kNone;
  uint8_t m_dimTextAlpha = 255;
  uint16_t m_frame[8] = {kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone};
  uint8_t m_frameAlpha = 255;
  uint16_t m_markerSize = kNone;
  uint16_t m_marker = kNone;
  uint16_t m_rowCount = 0;
  std::unique_ptr<ZVFFullScreenMenuItemType[]> m_rows;

  // From the skin.
  uint16_t m_skinRowHeight = 0;
  uint16_t m_titleBar = kNone;
  uint16_t m_titleText = kNone;
  uint16_t m_closeText = kNone;
  uint16_t m_closeFont = kNone;
  uint16_t m_closeImages[3] = {kNone, kNone, kNone};
  uint16_t m_closePressed[3] = {kNone, kNone, kNone};
  uint16_t m_screenDim = 0;
  uint16_t m_screenDimImage = kNone;
  uint16_t m_separator[3] = {kNone, kNone, kNone};

  // The layout.
  std::u16string m_title;
  std::u16string m_closeLabel;
  uint16_t m_contentHeight = 0;
  uint16_t m_separatorHeight = 0;
  uint16_t m_titleHeight = 0;
  uint8_t m_closePressedNow = 0;
  ZVFRect m_closeBox{0, 0, 0, 0};
  uint16_t m_shownRows = 0;
  int16_t m_markerX = 0;
  int16_t m_textX = 0;
  int16_t m_switchX = 0;
  uint16_t m_markerWidth = 0;
  uint16_t m_textWidth = 0;
  uint16_t m_switchWidth = 0;
  uint16_t m_rowHeight = 0;
  int16_t m_header = 0;
  uint16_t m_headerFooter = 0;
  int16_t m_frameLeft = 0;
  uint16_t m_frameSides = 0;
  int16_t m_panelX = 0;
  int16_t m_panelWidth = 0;
};
