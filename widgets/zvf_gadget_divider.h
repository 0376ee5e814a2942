// CZVFGadgetDivider ("gdtDvdr"): a horizontal rule of three blob images, a
// left end, a middle tile repeated as often as it takes and a right end. It
// spans the whole width of its handler at the vertical position of its
// record, is as high as its left end, takes no input and has no state
// beyond the base's. Main thread only.
#pragma once

#include <cstdint>

#include "widgets/zvf_gadget.h"

class CZVFGadgetDivider : public CZVFGadget {
 public:
  CZVFGadgetDivider();

  int32_t serializeNode(ZVSaveSection* section) override;
  int32_t serialize(ZVFStream* stream) override;
  // The ends with the images' alpha faded by the draw alpha; the middle
  // tiles clipped to the span between them. A middle tile without width
  // draws no tiles.
  void draw(const ZVFRect& r, int drawAlpha) override;
  int32_t init(const GadgetInitRecord* record) override;
  void layout() override;
  uint8_t canFocus() override { return 0; }
  CZVFGadget* getGadget() override { return this; }

  uint16_t leftImage() const { return m_leftImage; }
  uint16_t middleImage() const { return m_middleImage; }
  uint16_t rightImage() const { return m_rightImage; }
  uint8_t imageAlpha() const { return m_imageAlpha; }

 private:
  uint16_t m_leftImage = 0xFFFF;
  uint16_t m_middleImage = 0xFFFF;
  uint16_t m_rightImage = 0xFFFF;
  uint8_t m_imageAlpha = 255;
};
