// CZVFGadgetList ("gdtLst"): a framed, scrollable list whose rows are
// gadgets (normally labels) held in an inner root handler. The inner
// handler's form is the list's own row form, which passes every control
// event of a row on to the real form; so rows find the list as their form.
// The list keeps a highlight (keys and pen, drawn in the focus colour), a
// selection (the selection colour) and a first visible row, draws an
// optional scroll bar with arrow images, and reports the choice of a row as
// control event 9. Built from gadget records of type 9.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/zvf_form.h"
#include "widgets/zvf_gadget.h"

class CZVFGadgetList;

// The list's form part: the form of its rows.
class CZVFGadgetListForm : public CZVFForm {
 public:
  explicit CZVFGadgetListForm(CZVFGadgetList* list);
  // A row's event goes on, unchanged, to the form of the list.
  int32_t onControl(const ZVFControlEvent* event) override;

 private:
  CZVFGadgetList* m_pList;
};

class CZVFGadgetList : public CZVFGadget {
 public:
  CZVFGadgetList();
  ~CZVFGadgetList() override;
  static CZVFObject* create();

  // The base state; rows are not saved.
  int32_t serialize(ZVFStream* stream) override;
  void draw(const ZVFRect& r, int drawAlpha) override;
  // The highlighted row shows the focus.
  void drawFocus(const ZVFRect&) override {}
  // -9 without memory for the inner handler; a second init empties it.
  int32_t init(const GadgetInitRecord* record) override;
  int32_t handleKey(uint16_t key, uint8_t navigation) override;
  int32_t handlePen(int32_t phase, int16_t x, int16_t y) override;
  void tick() override;
  void layout() override;
  void setValue(uint32_t) override {}
  uint32_t getValue() override { return 0; }
  void setText(const char16_t*) override {}
  const char16_t* getText() override { return nullptr; }
  void replaceTextToken(const char16_t*, const char16_t*) override {}
  void setFont(uint16_t) override {}
  CZVFGadget* getGadget() override { return this; }

  // Appends a label row; the result of the inner handler's addGadget.
  int32_t addItem(uint16_t id, uint32_t alignment, uint16_t font, const char16_t* text);
  void removeAllItems();
  // An index at or beyond the row count clears the selection.
  void setSelectedItem(uint16_t index);
  void removeItem(uint16_t rowId);
  uint16_t getSelectedItemId() const;
  CZVFGadget* getItemGadgetAt(uint16_t index) const;
  uint16_t itemCount() const;

  // Sends event 9 for the highlighted row and selects it.
  int32_t chooseHighlighted();

  CZVFGadgetHandler* rows() const { return m_pRows.get(); }
  uint16_t rowHeight() const { return m_rowHeight; }
  uint16_t visibleRows() const { return m_visibleRows; }
  uint16_t firstVisible() const { return m_firstVisible; }
  uint16_t highlighted() const { return m_highlighted; }
  uint16_t selected() const { return m_selected; }
  bool hasScrollBar() const { return (m_flags & kScrollBar) != 0; }
  int16_t textWidth() const { return m_textWidth; }

 private:
  static constexpr uint8_t kScrollBar = 0x02;

  // Places the inner handler so that the row at visible position k (from
  // the first visible row) is drawn, ticked or handed the pen there.
  void pointAt(int k, const CZVFGadget* row);
  void keepHighlightVisible();
  void scrollBarValues();

  // The row form, and the rows' root handler owned under it (destroyed
  // first).
  std::unique_ptr<CZVFGadgetListForm> m_pForm;
  std::unique_ptr<CZVFGadgetHandler> m_pRows;
  uint8_t m_flags = 0;
  int16_t m_width = 0;
  int16_t m_height = 0;
  uint16_t m_minRowHeight = 0xFFFF;
  uint16_t m_rowHeight = 0;
  uint16_t m_visibleRows = 0;
  int16_t m_textXInset = 0;
  int16_t m_textWidth = 0;
  int16_t m_textYInset = 1;
  int16_t m_barX = 0;
  int16_t m_upHeight = 0;
  int16_t m_downY = 0;
  int16_t m_barWidth = 0;
  int16_t m_trackHeight = 0;
  uint16_t m_firstVisible = 0;
  uint16_t m_highlighted = 0xFFFF;
  uint16_t m_selected = 0xFFFF;
  ZVFBoxColours m_box;
  uint8_t m_selectionAlpha = 0;
  uint16_t m_selectionColour = 0;
  ZVFScrollLook m_scroll;
  uint8_t m_upPressed = 0;
  uint8_t m_downPressed = 0;
};
