// CZVFMenuPopup: menu kind 2, a framed column of rows placed at an anchor
// point. A row sends a command, opens a further pop-up beside itself, shows a
// state image, or is an image used as a separator. Sub-menus open on the side
// with more room; the arrow and state columns follow from that side.
//
// kMNU record (big-endian): the list header of widgets/zvf_menu_record.h
// (kind 2; byte 1 the anchor rule of the default placement; offsets 37 and
// 39 the arrows for sub-menus that open to the left and to the right), then
// the 10-byte items. An item is a row when (flags & 0x0200) == 0; a row can
// be highlighted or chosen when (flags & 0x0302) == 0. Positions count rows
// only.
#pragma once

#include <memory>
#include <string>

#include "widgets/zvf_menu.h"

class CZVFMenuPopup : public CZVFMenu {
 public:
  static constexpr int16_t kNoRow = -1;

  explicit CZVFMenuPopup(CZVFObject* owner);
  ~CZVFMenuPopup() override;

  // The default anchor of the placement flags (none of the low four bits:
  // 5, the top-left corner at (0, 0)).
  int32_t create(uint16_t menuId, const uint8_t* record, uint32_t size) override;
  // Reads the record; the anchor and the placement come from the arguments.
  // 0, -50 without application, -1 for a record that is short, lies about its
  // count or is of another kind, or when the items cannot be allocated.
  int32_t createAt(uint16_t menuId, const uint8_t* record, uint32_t size, int16_t x, int16_t y,
                   uint8_t flags) override;
  void setItemState(uint16_t command, uint16_t state) override;
  uint8_t getKind() const override { return 2; }
  int32_t handleKey(uint32_t key, uint32_t virtualKey) override;
  int32_t handlePen(int32_t phase, int16_t x, int16_t y) override;
  void draw() override;

  // Highlights row v and, with activate, acts on it: 1, or 2 after a command
  // went to the form. A row past the end or one that cannot be chosen does
  // nothing (1).
  int32_t selectRow(int v, bool activate);
  void selectNextRow();
  void selectPreviousRow();

  int16_t highlightedRow() const { return m_highlight; }
  uint16_t rowCount() const { return m_rowCount; }
  uint16_t rowHeight() const { return m_rowHeight; }
  // 0: sub-menus open to the left; 1: to the right.
  uint32_t subMenuSide() const { return m_side; }
  int textColumnX() const { return m_textX; }
  int textColumnWidth() const { return m_textWidth; }
  int arrowColumnWidth() const { return m_arrowWidth; }
  int stateColumnWidth() const { return m_stateWidth; }
  // The top of row v on the screen.
  int rowTop(int v) const { return m_rect.y + m_insetTop + v * m_rowHeight; }

 private:
  void layout();
  bool isRow(int item) const { return (m_items[item].flags & kZVFMenuRowHidden) == 0; }
  bool canChoose(int item) const { return (m_items[item].flags & kZVFMenuRowUnselectable) == 0; }
  int rowOfItem(int item) const;
  void stepHighlight(int step);
  // Closes this pop-up for Left or Right: 2 when a menu bar opened it, so
  // that the bar moves on, else 1.
  int32_t closeForSideKey();
  void drawRow(int item, int top, int innerX, int innerWidth);

  uint8_t m_placement = 0;
  int16_t m_anchorX = 0;
  int16_t m_anchorY = 0;
  int16_t m_highlight = kNoRow;      // row index
  int16_t m_highlightItem = kNoRow;  // item index
  ZVFMenuListHeader m_header;
  uint16_t m_itemCount = 0;
  uint16_t m_rowCount = 0;
  uint16_t m_rowHeight = 0;
  int16_t m_arrowX = 0;
  int16_t m_textX = 0;
  int16_t m_stateX = 0;
  uint16_t m_arrowWidth = 0;
  uint16_t m_textWidth = 0;
  uint16_t m_stateWidth = 0;
  uint32_t m_side = 0;
  int16_t m_insetLeft = 0;
  int16_t m_insetTop = 0;
  int16_t m_insetsVertical = 0;
  int16_t m_insetsHorizontal = 0;
  std::unique_ptr<ZVFMenuItemType[]> m_items;
  std::unique_ptr<std::u16string[]> m_texts;  // per item; empty for image rows
};
