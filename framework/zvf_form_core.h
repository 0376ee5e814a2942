// CZVFFormCore: the strategy that sizes, places and draws the frame of a form
// and handles pens on it. CZVFForm::load picks the core from the form flags;
// the core works on the form's rectangles, images, alphas and title, and on
// the application's graphics wrapper and font manager. Its owner is the form.
#pragma once

#include <cstdint>

#include "framework/zvf_dirty_grid.h"
#include "framework/zvf_object.h"

class CZVFFormCore : public CZVFObject {
 public:
  explicit CZVFFormCore(CZVFForm* form);
  ~CZVFFormCore() override;

  // The client size from two indices of the screen-layout table (checked by
  // the description's parser).
  virtual void setSize(uint16_t widthIndex, uint16_t heightIndex) = 0;
  // Reads the core's part at the start of the description's block; the
  // number of bytes it used, or -1 when the block is too short.
  virtual int32_t readFrameRecord(uint16_t length, const uint8_t* bytes) = 0;
  // Draws the frame and calls the form's drawBackground.
  virtual void draw() = 0;
  // Places the client, frame, bounds and title rectangles.
  virtual void layout() = 0;
  virtual void measureTitle() = 0;
  // Screen coordinates; 1 when the frame took the event, 2 when it passes on.
  virtual int32_t handlePen(int32_t phase, int16_t x, int16_t y) = 0;

  CZVFForm* form() const { return m_pForm; }

  // value rounded up to a multiple of step; value itself for a step below 1
  // (a missing or empty image), so no frame divides by zero.
  static int roundUp(int value, int step);

 protected:
  // Sizes of images and fonts; 0 without the service or the image.
  int blobWidth(uint16_t id) const;
  int blobHeight(uint16_t id) const;
  int fontHeight(uint16_t fontId) const;
  int textWidth(const char16_t* text, uint16_t fontId) const;
  int screenWidth() const;
  int screenHeight() const;
  // The layout table's value at index, 0 without a table.
  static int layoutAt(uint16_t index);
  bool isDirty(const ZVFRect& r) const;
  void drawBlob(uint16_t id, int x, int y, int alpha) const;
  // Image id repeated from x while x < right in steps of step; nothing for
  // a step below 1.
  void tileRow(uint16_t id, int x, int y, int right, int step, int alpha) const;
  void tileColumn(uint16_t id, int x, int y, int bottom, int step, int alpha) const;
  void drawText(const char16_t* text, int x, int y, int width, uint16_t fontId, int alpha) const;
  void fill(const ZVFRect& r, int alpha, uint16_t colour) const;

  CZVFForm* m_pForm;
};
