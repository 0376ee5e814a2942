// CZVFGadgetURL ("gdtURL"): a short word-wrapped text that stands for a web
// address. With an address the text is underlined in a palette colour that
// follows focus and pressing, and a tap on it (down and up inside without
// leaving) or Enter while it has the focus opens the address in the desktop
// browser. Without an address it shows its replacement text, not
// underlined, takes no focus and does nothing when tapped.
//
// The pen arrives in the handler's content coordinates, like the gadget's
// rectangle. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "widgets/zvf_gadget.h"

class CZVFGadgetURL : public CZVFGadget {
 public:
  static constexpr uint16_t kNoColour = 0xFFFF;

  CZVFGadgetURL();
  ~CZVFGadgetURL() override;

  // The base keys and the texts; the settings-tree form nothing else uses.
  int32_t serializeNode(ZVSaveSection* section) override;
  // The display text, the address and the no-web text (each a u16 count of
  // characters with the terminator, 0 for none, then the characters), then
  // the base state. A count of 0 read leaves that text as it was.
  int32_t serialize(ZVFStream* stream) override;
  int32_t serializeLegacy(ZVFStream* stream) override;
  void draw(const ZVFRect& r, int drawAlpha) override;
  // The base highlight, only without a focus colour of the underline.
  void drawFocus(const ZVFRect& r) override;
  int32_t init(const GadgetInitRecord* record) override;
  int32_t handleKey(uint16_t key, uint8_t navigation) override;
  int32_t handlePen(int32_t phase, int16_t x, int16_t y) override;
  void layout() override;
  // Only a gadget with an address takes the focus.
  uint8_t canFocus() override;
  void setFont(uint16_t font) override;
  CZVFGadget* getGadget() override { return this; }

  // Each marks the old area dirty, keeps a copy (null clears) and lays the
  // gadget out again.
  void setDisplayText(const char16_t* text);
  void setURL(const char16_t* text);
  void setNoWebText(const char16_t* text);
  // Picks the text to show, measures it wrapped and places the gadget.
  void chooseTextToShow();
  // Opens the address in the browser when the gadget is a link; a browser
  // that cannot be started is ignored.
  virtual void launchBrowser();

  void setUnderlineColours(uint16_t normal, uint16_t focused, uint16_t pressed);
  bool isPressed() const { return m_pressed != 0; }
  bool showingLink() const { return m_showingLink != 0; }
  const char16_t* textToShow() const { return m_txtToShow; }
  const char16_t* displayText() const { return m_txtDisplay.get(); }
  const char16_t* url() const { return m_txtURL.get(); }
  const char16_t* noWebText() const { return m_txtNoWeb.get(); }
  uint16_t textHeight() const { return m_textHeight; }
  // The width the text wraps into.
  int wrapWidth() const;
  // The palette index the underline has now.
  uint16_t underlineColour() const;

 private:
  void replace(std::unique_ptr<char16_t[]>* slot, const char16_t* text);
  int32_t transferTexts(ZVFStream* stream);

  uint8_t m_pressed = 0;
  uint16_t m_colour = kNoColour;
  uint16_t m_focusColour = kNoColour;
  uint16_t m_pressedColour = kNoColour;
  std::unique_ptr<char16_t[]> m_txtDisplay;
  std::unique_ptr<char16_t[]> m_txtURL;
  std::unique_ptr<char16_t[]> m_txtNoWeb;
  uint16_t m_wrapWidth = 0xFFFF;
  uint16_t m_font = 0xFFFF;
  uint8_t m_showingLink = 0;
  const char16_t* m_txtToShow = nullptr;  // one of the three texts, not owned
  uint16_t m_textHeight = 0;
};
