// CZVFGadgetSliderbar ("gdtSdrbr"): a value from 0 to 100 set by dragging
// a thumb along a track or by the left and right keys; each change sends
// control event 2 with the value. Built from gadget records of type 2 and
// by the list.
#pragma once

#include <cstdint>

#include "widgets/zvf_gadget.h"

class CZVFGadgetSliderbar : public CZVFGadget {
 public:
  CZVFGadgetSliderbar();
  static CZVFObject* create();

  int32_t serializeNode(ZVSaveSection* section) override;
  // The value (u32), then the base state.
  int32_t serialize(ZVFStream* stream) override;
  int32_t serializeLegacy(ZVFStream* stream) override;
  void draw(const ZVFRect& r, int drawAlpha) override;
  void drawFocus(const ZVFRect& r) override;
  int32_t init(const GadgetInitRecord* record) override;
  int32_t handleKey(uint16_t key, uint8_t navigation) override;
  // A cancel (64) returns the value to where it stood when the pen went
  // down.
  int32_t handlePen(int32_t phase, int16_t x, int16_t y) override;
  void layout() override;
  // Held to 0..100; also the value a cancelled drag returns to.
  void setValue(uint32_t value) override;
  CZVFGadget* getGadget() override { return this; }

  uint8_t step() const { return m_step; }
  uint32_t valueAtPen() const { return m_valueAtPen; }

 private:
  // Holds the value to 0..100 and invalidates, leaving the value at pen.
  void moveTo(int64_t value);
  void report();
  int trackWidth() const;

  uint16_t m_trackImage = 0xFFFF;
  uint16_t m_focusedTrackImage = 0xFFFF;
  uint16_t m_thumbImage = 0xFFFF;
  uint8_t m_alphaNormal = 255;
  uint8_t m_focusedAlpha = 255;
  uint8_t m_step = 25;
  uint32_t m_valueAtPen = 0;
};
