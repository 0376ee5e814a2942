// CZVFGadgetButton ("gdtButton"): a push button drawn from a left end, a
// tiled middle and a right end in a normal, pressed and focused set, with
// its caption centred over them. Releasing the pen on it, or Enter while
// it has the focus, sends control event 1 with its id. Built from gadget
// records of type 1, by CZVFGadgetHandler::addButton and by the list.
#pragma once

#include <cstdint>

#include "widgets/zvf_gadget.h"

class CZVFGadgetButton : public CZVFGadget {
 public:
  CZVFGadgetButton();
  static CZVFObject* create();

  int32_t serializeNode(ZVSaveSection* section) override;
  // Minimum width, the text (length with its terminator, characters), then
  // the base state.
  int32_t serialize(ZVFStream* stream) override;
  int32_t serializeLegacy(ZVFStream* stream) override;
  void draw(const ZVFRect& r, int drawAlpha) override;
  // The base highlight, only without focused images.
  void drawFocus(const ZVFRect& r) override;
  int32_t init(const GadgetInitRecord* record) override;
  int32_t handleKey(uint16_t key, uint8_t navigation) override;
  int32_t handlePen(int32_t phase, int16_t x, int16_t y) override;
  void layout() override;
  // The text becomes the string with that id (none without one).
  void setValue(uint32_t stringId) override;
  void setText(const char16_t* text) override;
  void replaceTextToken(const char16_t* token, const char16_t* replacement) override;
  CZVFGadget* getGadget() override { return this; }
  void setFont(uint16_t font) override;

  // Sends control event 1 with the button's id.
  void press();
  // Sizes the button from its text and images and places it.
  void measure();

  bool isPressed() const { return m_pressed != 0; }
  uint16_t font() const { return m_font; }
  const uint16_t* images() const { return m_images; }

 protected:
  // The images of the set drawn now: 0 normal, 1 pressed, 2 focused.
  int currentSet() const;

  uint8_t m_pressed = 0;
  // Left, middle, right of the normal, pressed and focused set.
  uint16_t m_images[9] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  uint8_t m_alphas[3] = {255, 255, 255};
  uint16_t m_font = 0xFFFF;
  uint16_t m_origWidth = 0xFFFF;
};
