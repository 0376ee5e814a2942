// CZVFGadgetGraphic ("gdtGrphc"): one blob of the current graphics set
// centred in its rectangle; its value is the blob id (0xFFFF none), so a
// form changes the picture by setting the value. Built from gadget records
// of type 7.
#pragma once

#include <cstdint>

#include "widgets/zvf_gadget.h"

class CZVFGadgetGraphic : public CZVFGadget {
 public:
  CZVFGadgetGraphic();
  static CZVFObject* create();

  int32_t serializeNode(ZVSaveSection* section) override;
  // The value (u32), then the base state.
  int32_t serialize(ZVFStream* stream) override;
  int32_t serializeLegacy(ZVFStream* stream) override;
  void draw(const ZVFRect& r, int drawAlpha) override;
  int32_t init(const GadgetInitRecord* record) override;
  void layout() override;
  void setValue(uint32_t blobId) override;
  CZVFGadget* getGadget() override { return this; }

  uint8_t imageAlpha() const { return m_imageAlpha; }

 private:
  uint16_t m_requestedWidth = 0xFFFF;
  uint16_t m_requestedHeight = 0xFFFF;
  uint8_t m_imageAlpha = 255;
};
