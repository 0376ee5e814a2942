// CZVFGadgetSpinner ("gdtSpinner"): steps a value from 0 to its maximum,
// wrapping round at both ends, with a decrement arrow on the left and an
// increment arrow on the right; the screen shows the chosen item in its
// text. Each step sends control event 13 with the value. Built from gadget
// records of type 13.
#pragma once

#include <cstdint>

#include "widgets/zvf_gadget.h"

class CZVFGadgetSpinner : public CZVFGadget {
 public:
  CZVFGadgetSpinner();
  static CZVFObject* create();

  int32_t serializeNode(ZVSaveSection* section) override;
  // Minimum width, text length, maximum, the text's characters, then the
  // base state; the value is not saved.
  int32_t serialize(ZVFStream* stream) override;
  // The same with the maximum as one u8 and without the base state.
  int32_t serializeLegacy(ZVFStream* stream) override;
  void draw(const ZVFRect& r, int drawAlpha) override;
  void drawFocus(const ZVFRect& r) override;
  int32_t init(const GadgetInitRecord* record) override;
  int32_t handleKey(uint16_t key, uint8_t navigation) override;
  int32_t handlePen(int32_t phase, int16_t x, int16_t y) override;
  void layout() override;
  // Stores the value only.
  void setValue(uint32_t value) override { m_value = value; }
  void setText(const char16_t* text) override;
  void replaceTextToken(const char16_t* token, const char16_t* replacement) override;
  CZVFGadget* getGadget() override { return this; }
  void setFont(uint16_t font) override;

  void decrement();
  void increment();
  void measure();

  uint16_t maxValue() const { return m_maxValue; }
  void setMaxValue(uint16_t maxValue) { m_maxValue = maxValue; }
  // 0 left arrow, 1 middle, 2 right arrow; -1 none.
  int pressedPart() const;

 private:
  int32_t transfer(ZVFStream* stream, bool legacy);
  void report();

  uint8_t m_pressedPart[3] = {0, 0, 0};
  uint16_t m_images[9] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  uint8_t m_alphas[3] = {255, 255, 255};
  uint16_t m_font = 0xFFFF;
  uint16_t m_origWidth = 0xFFFF;
  uint16_t m_maxValue = 0;
};
