// CZVFMenuBarQuick: menu kind 3, the button bar: image buttons across the
// whole width of the screen, at its top or bottom, that stay on screen like a
// toolbar. A button sends a command to the form or opens another menu above
// or below itself. It never pauses its form, its show does nothing, it takes
// no keys and works by pen only; a tap outside it answers 0, so that the
// handler keeps it and the form receives the tap.
//
// kMNU record (big-endian): 0 kind 3; 1 placement (1 top, 2 bottom, other
// bits dropped); 2 background alpha; 3 background image (the bar is as high
// as it); 5 highlight alpha; 6 highlight image (centred on the pressed
// button); 8 screen-layout index of the gap between an icon and its caption
// (0xFFFF none); 10 dim amount; 11 item count n; 13 n items of 26 bytes
// (widgets/zvf_button_bar_items.h). An item is shown when
// (flags & 0x020A) == 0; a dimmed one cannot be pressed.
#pragma once

#include <memory>
#include <vector>

#include "widgets/zvf_button_bar_items.h"
#include "widgets/zvf_menu.h"

class CZVFMenuBarQuick : public CZVFMenu {
 public:
  static constexpr uint32_t kHeaderSize = 13;
  static constexpr int16_t kNoColumn = -1;

  explicit CZVFMenuBarQuick(CZVFObject* owner);
  ~CZVFMenuBarQuick() override;

  int32_t create(uint16_t menuId, const uint8_t* record, uint32_t size) override;
  // Reads the record (x, y and flags are not used), lays out and shows the
  // bar: 0, -50 without application, -1 for a record that is short, lies
  // about its count, is of another kind or names a layout index outside the
  // table, or when the items cannot be allocated.
  int32_t createAt(uint16_t menuId, const uint8_t* record, uint32_t size, int16_t x, int16_t y,
                   uint8_t flags) override;
  // A skin's entry 0 other than 0xFFFF replaces the background image.
  void applySkin(const ZVFMenuSkin& skin) override;
  void setItemState(uint16_t command, uint16_t state) override;
  void show(uint8_t) override {}
  uint8_t getKind() const override { return 3; }
  int32_t handleKey(uint32_t, uint32_t) override { return kZVFNotHandled; }
  int32_t handlePen(int32_t phase, int16_t x, int16_t y) override;
  void draw() override;

  // Presses shown column v and, with act, acts on it: 1 (with the switch
  // set, 0 when the form answered 2 to the command). A column past the end
  // or a dimmed item is not pressed and nothing is acted on.
  int32_t activateBarItem(int v, bool act);
  void setReturnsFormResult(bool on) { m_returnsFormResult = on ? 1 : 0; }

  // The shown column under screen x: 0 left of the first, kNoColumn beyond
  // the last.
  int columnAt(int x) const;
  int columnWidth(int v) const {
    return v >= 0 && v < static_cast<int>(m_columns.size()) ? m_columns[v] : 0;
  }
  uint16_t shownCount() const { return m_shownCount; }
  uint16_t share() const { return m_share; }
  int16_t pressedColumn() const { return m_pressed; }
  const ZVFButtonBarItemType* item(int i) const {
    return i >= 0 && i < m_itemCount ? m_items[i].get() : nullptr;
  }

 private:
  void layout();
  bool isShownItem(int i) const { return (m_items[i]->flags & kZVFMenuButtonBarHidden) == 0; }
  // The item of shown column v, or -1.
  int itemOfColumn(int v) const;
  void release();

  uint8_t m_placement = 0;
  int16_t m_pressed = kNoColumn;      // shown column
  int16_t m_pressedItem = kNoColumn;  // item index
  uint16_t m_itemCount = 0;
  uint16_t m_background = kNone;
  uint8_t m_backgroundAlpha = 0;
  uint16_t m_highlight = kNone;
  uint8_t m_highlightAlpha = 0;
  int16_t m_gap = 0;
  uint8_t m_dimAmount = 0;
  uint16_t m_shownCount = 0;
  uint16_t m_share = 0;
  std::unique_ptr<std::unique_ptr<ZVFButtonBarItemType>[]> m_items;
  std::vector<int16_t> m_columns;  // widths in column order
  uint8_t m_returnsFormResult = 0;
};
