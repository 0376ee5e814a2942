// CZVFGadgetTextEntry ("gdtTxtEnt"): a one-line text field of bounded
// length in a frame of three images, with a blinking caret, a filter that
// decides which characters are taken, deletion before and after the caret,
// caret movement by the left and right keys and by tapping, and the input
// method's provisional character. Each edit sends control event 5. Built
// from gadget records of type 5; the on-screen keyboard's keys and the
// desktop's typed text arrive as ordinary characters.
#pragma once

#include <cstdint>

#include "widgets/zvf_gadget.h"

class CZVFGadgetTextEntry : public CZVFGadget {
 public:
  // Filter flags.
  static constexpr uint8_t kLetters = 1;     // a-z, A-Z and the space; stored upper-case
  static constexpr uint8_t kDigits = 2;      // 0-9
  static constexpr uint8_t kGlyphs = 4;      // anything else the font can show
  static constexpr uint8_t kLowerCase = 8;   // with kLetters: small letters stay small

  CZVFGadgetTextEntry();
  static CZVFObject* create();

  int32_t serializeNode(ZVSaveSection* section) override;
  // The text length + 1 (0 without a buffer), the text and its terminator,
  // then the base state. Restoring passes the text through setText.
  int32_t serialize(ZVFStream* stream) override;
  int32_t serializeLegacy(ZVFStream* stream) override;
  void draw(const ZVFRect& r, int drawAlpha) override;
  void drawFocus(const ZVFRect& r) override;
  // -50 without an application or its frame metrics.
  int32_t init(const GadgetInitRecord* record) override;
  int32_t handleKey(uint16_t key, uint8_t navigation) override;
  int32_t handlePen(int32_t phase, int16_t x, int16_t y) override;
  // The input method's text: none clears, one character replaces the one
  // before the caret, more replace the whole text. Always 1.
  int32_t handleTextInput(const char16_t* text) override;
  void tick() override;
  void layout() override;
  // The string with that id through setText; none clears.
  void setValue(uint32_t stringId) override;
  // Keeps the characters the filter takes among the first `capacity`
  // characters of text; none empties it. The caret goes to the end.
  void setText(const char16_t* text) override;
  void replaceTextToken(const char16_t* token, const char16_t* replacement) override;
  CZVFGadget* getGadget() override { return this; }
  void setFont(uint16_t font) override { m_font = font; }

  // 8 deletes before the caret, 46 after it, anything else is inserted.
  void editChar(char16_t c);
  void scrollToCaret();
  void measure();
  // The character the filter stores for c (upper-cased where it asks), or
  // 0 when it refuses c.
  char16_t filtered(char16_t c) const;

  uint16_t length() const { return m_length; }
  uint16_t capacity() const { return m_capacity; }
  int16_t caret() const { return m_caret; }
  uint16_t firstVisible() const { return m_firstVisible; }
  int16_t blink() const { return m_blink; }
  uint8_t filter() const { return m_filter; }

 private:
  int32_t transfer(ZVFStream* stream);
  void report();

  uint8_t m_filter = 0;
  int16_t m_requestedWidth = 0;
  uint16_t m_images[6] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  uint8_t m_alphas[2] = {255, 255};
  uint16_t m_font = 0xFFFF;
  uint16_t m_caretImage = 0xFFFF;
  int16_t m_textX = 0;
  int16_t m_visibleWidth = 0;
  int16_t m_caret = 0;
  int16_t m_blink = 0;
  uint16_t m_firstVisible = 0;
  uint16_t m_length = 0;
  uint16_t m_capacity = 0;
  CZVFMetrics* m_pMetrics = nullptr;
};
