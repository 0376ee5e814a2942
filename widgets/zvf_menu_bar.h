// CZVFMenuBar: menu kind 1, a framed bar across the whole width of the screen,
// at its top or bottom, holding a row of text entries. An entry sends a
// command to the form or opens a pop-up below (or above) itself. As a form's
// own menu it starts hidden; the menu key shows it and opens its first entry.
//
// kMNU record (big-endian): the list header of widgets/zvf_menu_record.h
// (kind 1; byte 1: 1 top of the screen, 2 bottom; offsets 37 and 39 not
// read), then the 10-byte items. An item is an entry of the bar when
// (flags & 0x020B) == 0, and the keys can highlight it when also not dimmed.
// Positions (the highlight, the pen's entry) count entries only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "widgets/zvf_menu.h"

class CZVFMenuBar : public CZVFMenu {
 public:
  static constexpr int16_t kNoEntry = -1;

  explicit CZVFMenuBar(CZVFObject* owner);
  ~CZVFMenuBar() override;

  // The anchor y is the screen's height for a bar at the bottom, else 0.
  int32_t create(uint16_t menuId, const uint8_t* record, uint32_t size) override;
  // Reads the record (placement from its byte 1; the argument flags are not
  // used) with y as the anchor: 0, -50 without application, -1 for a record
  // that is short, lies about its count or is of another kind, or when the
  // items cannot be allocated.
  int32_t createAt(uint16_t menuId, const uint8_t* record, uint32_t size, int16_t x, int16_t y,
                   uint8_t flags) override;
  void setItemState(uint16_t command, uint16_t state) override;
  uint8_t getKind() const override { return 1; }
  int32_t handleKey(uint32_t key, uint32_t virtualKey) override;
  int32_t handlePen(int32_t phase, int16_t x, int16_t y) override;
  void draw() override;

  // Highlights entry v and, with activate, acts on it: 1, or 2 after a
  // command went to the form. An entry past the end or a dimmed one does
  // nothing (1).
  int32_t selectEntry(int v, bool activate);
  void selectNextEntry();
  void selectPreviousEntry();
  // The entry under screen x: 0 left of the first, kNoEntry beyond the last.
  int entryAt(int x) const;
  // The left edge of entry v on the screen.
  int entryX(int v) const;

  int16_t highlightedEntry() const { return m_highlight; }
  uint16_t entryCount() const { return m_entryCount; }
  int entryWidth(int v) const { return v >= 0 && v < static_cast<int>(m_widths.size()) ? m_widths[v] : 0; }
  int textMargin() const { return m_margin; }

 private:
  void layout();
  bool isEntry(int item) const;
  bool canHighlight(int item) const;
  // The entry index of an item (entries before it).
  int entryOfItem(int item) const;
  // Steps from the highlight one item at a time in direction step (+1 or
  // -1), wrapping, to the first item the keys can highlight.
  void stepHighlight(int step);
  void drawEntry(int item, int x, int width, int innerTop, int innerHeight, int innerRight);

  uint8_t m_placement = 0;
  int16_t m_anchorY = 0;
  int16_t m_highlight = kNoEntry;      // entry index
  int16_t m_highlightItem = kNoEntry;  // item index
  ZVFMenuListHeader m_header;
  uint16_t m_itemCount = 0;
  uint16_t m_entryCount = 0;
  int16_t m_insetLeft = 0;
  int16_t m_insetTop = 0;
  int16_t m_insetsVertical = 0;    // top plus bottom heights
  int16_t m_insetsHorizontal = 0;  // left plus right widths
  std::vector<int16_t> m_widths;   // entry widths in entry order
  int16_t m_margin = 0;
  std::unique_ptr<ZVFMenuItemType[]> m_items;
  std::vector<std::u16string> m_texts;  // per item
};
