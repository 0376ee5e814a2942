// CZVFGadgetCheckbox ("gdtChkBox"): a check box with a text beside it,
// alone or in a radio group; in slide mode (flag bit 0) a switch whose
// strip slides inside its frame and can be dragged or tapped. Each toggle
// sends control event 4 with the group and the value. Built from gadget
// records of type 4 and by the list.
#pragma once

#include <cstdint>
#include <memory>

#include "widgets/zvf_gadget.h"

class CZVFGadgetCheckbox : public CZVFGadget {
 public:
  CZVFGadgetCheckbox();
  static CZVFObject* create();

  int32_t serializeNode(ZVSaveSection* section) override;
  // The value (u32), the text (length with its terminator, characters),
  // then the base state.
  int32_t serialize(ZVFStream* stream) override;
  int32_t serializeLegacy(ZVFStream* stream) override;
  void draw(const ZVFRect& r, int drawAlpha) override;
  void drawFocus(const ZVFRect& r) override;
  int32_t init(const GadgetInitRecord* record) override;
  int32_t handleKey(uint16_t key, uint8_t navigation) override;
  int32_t handlePen(int32_t phase, int16_t x, int16_t y) override;
  void tick() override;
  void layout() override;
  void setText(const char16_t* text) override;
  void replaceTextToken(const char16_t* token, const char16_t* replacement) override;
  CZVFGadget* getGadget() override { return this; }
  void setFont(uint16_t font) override { m_font = font; }

  void toggle();
  void measure();

  bool isSlideMode() const { return (m_flags & 1) != 0; }
  bool isPressed() const { return m_pressed != 0; }
  bool isDragging() const { return m_dragging != 0; }
  int16_t slideOffset() const { return m_slideOffset; }
  int16_t slideTicks() const { return m_slideTicks; }
  const ZVFRect& textRect() const { return m_textRect; }

 private:
  int boxWidth() const;
  int stripWidth() const;
  // Starts the strip's slide of full travel `travel` from where it stands.
  void startSlide(int travel);
  void resetIdle();
  void clearSlide();
  void report();

  uint8_t m_pressed = 0;
  uint8_t m_dragging = 0;
  int16_t m_slideTravel = 0;
  int16_t m_slideTicks = 0;
  int16_t m_slideOffset = 0;
  int16_t m_penX = kZVFAutoSize;
  int16_t m_penY = kZVFAutoSize;
  int16_t m_textWidth = kZVFAutoSize;
  int16_t m_height = kZVFAutoSize;
  uint16_t m_images[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  uint8_t m_alphas[2] = {255, 255};
  uint16_t m_font = 0xFFFF;
  int16_t m_gap = 0;
  ZVFRect m_textRect{0, 0, 0, 0};
  int16_t m_boxX = 0;
  int16_t m_boxY = 0;
  uint8_t m_flags = 0;
  uint16_t m_lineCapacity = 0;
  std::unique_ptr<char16_t[]> m_pLine;
};
