// CZVFFormCoreIForm: the frame of a full-screen form: the whole screen, a
// title bar of one tiled image across the top with the title text and up to
// two push buttons (A at the left end, B at the right end), and a background
// of the form's colour or of a tiled image. The description's block begins
// with its 45-byte FormFrameRecord:
//
//   0  u16 title-bar image (0xFFFF none)   2 u8 title-bar alpha
//   3  u16 background image (0xFFFF: the form's background colour)
//   5  button A, 25 button B, each 20 bytes:
//      +0 u8 enabled when 1   +1 u16 command   +3 u16 label string id
//      +5 u16 label font      +7 u8 alpha
//      +8 u16[3] images (left, middle tiled, right)
//      +14 u16[3] images while pressed (used when the first is not 0xFFFF)
//
// Every number is big-endian.
#pragma once

#include <string>

#include "framework/zvf_form_core.h"

class CZVFFormCoreIForm : public CZVFFormCore {
 public:
  static constexpr uint16_t kRecordSize = 45;

  struct Button {
    uint8_t enabled = 0;
    uint16_t command = 0;
    uint16_t text = 0xFFFF;
    uint16_t font = 0;
    uint8_t alpha = 255;
    uint16_t images[3] = {0xFFFF, 0xFFFF, 0xFFFF};
    uint16_t pressedImages[3] = {0xFFFF, 0xFFFF, 0xFFFF};
    ZVFRect rect{0, 0, 0, 0};
    uint8_t pressed = 0;
    std::u16string label;  // the text of the label string
  };

  explicit CZVFFormCoreIForm(CZVFForm* form);

  void setSize(uint16_t widthIndex, uint16_t heightIndex) override;
  int32_t readFrameRecord(uint16_t length, const uint8_t* bytes) override;
  void draw() override;
  void layout() override;
  void measureTitle() override;
  int32_t handlePen(int32_t phase, int16_t x, int16_t y) override;

  // An alpha of the form combined with its fade alpha as this style does it.
  int effectiveAlpha(int alpha) const;

  const Button& button(int i) const { return m_buttons[i]; }
  uint16_t titleBarImage() const { return m_titleBarImage; }
  uint16_t backgroundImage() const { return m_backgroundImage; }

 private:
  void sizeButton(Button& b);
  // A button takes the pen only while it exists and shows: enabled, of a
  // size, and in a title bar of some height.
  bool isLive(const Button& b) const;
  static bool contains(const ZVFRect& r, int x, int y);
  int32_t penOnButton(Button& b, int32_t phase, int16_t x, int16_t y);
  void drawButton(const Button& b);

  uint16_t m_titleBarImage = 0xFFFF;
  uint8_t m_titleBarAlpha = 255;
  uint16_t m_backgroundImage = 0xFFFF;
  Button m_buttons[2];
};
