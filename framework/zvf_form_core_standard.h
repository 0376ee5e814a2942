// CZVFFormCoreStandard: the frame of a window centred on the screen: an
// optional nine-slice frame of eight images around the client area (0 top
// left, 1 top edge, 2 top right, 3 right edge, 4 bottom right, 5 bottom edge,
// 6 bottom left, 7 left edge) and a title bar of three images (left end,
// middle tiled, right end) with the title text. The frame takes no pens.
#pragma once

#include "framework/zvf_form_core.h"

class CZVFFormCoreStandard : public CZVFFormCore {
 public:
  explicit CZVFFormCoreStandard(CZVFForm* form);

  void setSize(uint16_t widthIndex, uint16_t heightIndex) override;
  int32_t readFrameRecord(uint16_t length, const uint8_t* bytes) override;
  void draw() override;
  void layout() override;
  void measureTitle() override;
  int32_t handlePen(int32_t phase, int16_t x, int16_t y) override;

  // An alpha of the form combined with its fade alpha as this style does it.
  int effectiveAlpha(int alpha) const;

 private:
  void drawBorder(int alpha);
  void drawTitle();
};
