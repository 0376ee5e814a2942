// CZVFGadgetScrollText ("gdtSclTxt"): a longer text, word-wrapped into a
// framed box, that scrolls line by line with the up and down keys, with the
// arrow images at the ends of a scroll bar, or by dragging along the bar.
// When the whole text fits the bar goes and the text takes the full width.
// The text is the base class's; neither it nor the scroll offset is part of
// the saved state.
//
// The pen arrives in the handler's content coordinates, like the gadget's
// rectangle. A cancel from the handler (it starts a drag of its own) puts
// the text back where it was at the last pen-down. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "widgets/zvf_gadget.h"

class CZVFGadgetScrollText : public CZVFGadget {
 public:
  CZVFGadgetScrollText();
  ~CZVFGadgetScrollText() override;

  void draw(const ZVFRect& r, int drawAlpha) override;
  int32_t init(const GadgetInitRecord* record) override;
  int32_t handleKey(uint16_t key, uint8_t navigation) override;
  int32_t handlePen(int32_t phase, int16_t x, int16_t y) override;
  void tick() override;
  void layout() override;
  // The string resource's text, or no text when it is missing.
  void setValue(uint32_t stringId) override;
  // Back to the top and reflowed.
  void setText(const char16_t* text) override;
  void replaceTextToken(const char16_t* token, const char16_t* replacement) override;
  CZVFGadget* getGadget() override { return this; }

  // Measures the text into the box, decides on the scroll bar and places
  // the gadget; after every layout and text change.
  void reflowText();

  int16_t scrollOffset() const { return m_scrollOffset; }
  int16_t savedOffset() const { return m_savedOffset; }
  bool scrollBarShown() const { return m_scrollBar != 0; }
  uint16_t textWidth() const { return m_textWidth; }
  uint16_t contentHeight() const { return m_contentHeight; }
  uint16_t visibleHeight() const { return m_visibleHeight; }
  uint16_t lineBufferSize() const { return m_lineBufferSize; }
  bool upPressed() const { return m_upPressed != 0; }
  bool downPressed() const { return m_downPressed != 0; }
  int16_t barX() const { return m_barX; }
  int16_t upHeight() const { return m_upHeight; }
  int16_t downY() const { return m_downY; }
  int16_t trackLength() const { return m_trackLength; }
  // The thumb's height on the track; 0 without text.
  int16_t thumbHeight() const;
  // The highest scroll offset: the text's height beyond the window, or 0.
  int16_t maxOffset() const;

 private:
  int lineHeight() const;
  bool scrollUp();
  bool scrollDown();
  void releaseArrows();

  int16_t m_requestedWidth = kZVFAutoSize;
  int16_t m_requestedHeight = kZVFAutoSize;
  uint16_t m_textWidth = 0;
  uint16_t m_contentHeight = 0;
  uint16_t m_font = 0xFFFF;
  int16_t m_scrollOffset = 0;
  int16_t m_savedOffset = 0;
  uint16_t m_visibleHeight = 0;
  uint16_t m_lineBufferSize = 0;
  std::unique_ptr<char16_t[]> m_lineBuffer;
  uint16_t m_frameColour = 0;
  uint8_t m_frameAlpha = 0;
  uint16_t m_backgroundColour = 0;
  uint8_t m_backgroundAlpha = 0;
  uint8_t m_scrollBar = 1;
  uint16_t m_upImage = 0xFFFF;
  uint16_t m_upPressedImage = 0xFFFF;
  uint16_t m_downImage = 0xFFFF;
  uint16_t m_downPressedImage = 0xFFFF;
  uint8_t m_arrowAlpha = 255;
  uint16_t m_trackColour = 0;
  uint8_t m_trackAlpha = 0;
  uint16_t m_thumbColour = 0;
  uint8_t m_thumbAlpha = 0;
  uint8_t m_upPressed = 0;
  uint8_t m_downPressed = 0;
  int16_t m_barX = 0;
  int16_t m_upHeight = 0;
  int16_t m_downY = 0;
  int16_t m_barWidth = 0;
  int16_t m_trackLength = 0;
};
