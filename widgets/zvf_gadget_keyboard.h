// CZVFGadgetKeyboard ("gdtKybd"): an on-screen keyboard, a grid of cells
// on which keys are placed. Tapping a key, or Enter on the highlighted one,
// sends its character into the form's key routing as if it were typed.
// Shift and caps choose each key's shifted character and also turn typed
// small letters into capitals (translateKey, used by the handler's key
// routing). Built from gadget records of type 6; takes the record's key
// array over.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "widgets/zvf_gadget.h"

class CZVFGadgetKeyboard : public CZVFGadget {
 public:
  CZVFGadgetKeyboard();
  ~CZVFGadgetKeyboard() override;
  static CZVFObject* create();

  // The base state only.
  int32_t serialize(ZVFStream* stream) override { return CZVFGadget::serialize(stream); }
  void draw(const ZVFRect& r, int drawAlpha) override;
  void drawFocus(const ZVFRect& r) override;
  // Takes the key array of the record over: builders hand the keyboard a
  // record of their own to move it out of.
  int32_t init(const GadgetInitRecord* record) override;
  int32_t handleKey(uint16_t key, uint8_t navigation) override;
  // Always 2: the pen goes on to the other children.
  int32_t handlePen(int32_t phase, int16_t x, int16_t y) override;
  void layout() override;
  CZVFGadget* getGadget() override { return this; }

  // Without the navigation flag a small letter becomes a capital while
  // shift or caps (or both) is on; every other key is unchanged.
  uint16_t translateKey(uint16_t key, uint8_t navigation) const;
  // Sends the character of the key in that cell; nothing for an empty cell.
  void pressKey(int column, int row);

  // The key in a cell, or null (empty, or outside the grid).
  const ZVFKeyboardKey* keyAt(int column, int row) const;
  void setCursor(uint8_t column, uint8_t row) {
    m_cursorColumn = column;
    m_cursorRow = row;
  }
  uint8_t cursorColumn() const { return m_cursorColumn; }
  uint8_t cursorRow() const { return m_cursorRow; }
  bool shift() const { return m_shift != 0; }
  bool caps() const { return m_caps != 0; }
  bool isPressed() const { return m_pressed != 0; }
  uint8_t keyCount() const { return m_keyCount; }

 private:
  // The character a key sends with the current shift and caps.
  uint8_t characterOf(const ZVFKeyboardKey& key) const;
  const ZVFKeyboardKey* cursorKey() const { return keyAt(m_cursorColumn, m_cursorRow); }

  uint8_t m_keyCount = 0;
  uint8_t m_columns = 0;
  uint8_t m_rows = 0;
  uint16_t m_cellWidth = 0;
  uint16_t m_cellHeight = 0;
  uint16_t m_font = 0xFFFF;
  uint8_t m_shift = 0;
  uint8_t m_caps = 0;
  uint8_t m_pressed = 0;
  uint8_t m_cursorColumn = 0;
  uint8_t m_cursorRow = 0;
  // One entry per cell (column + columns x row): the index of its key in
  // m_keys, or -1.
  std::vector<int16_t> m_cellMap;
  std::vector<ZVFKeyboardKey> m_keys;
};
