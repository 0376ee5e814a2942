// CZVFGadgetLabel ("gdtLbl"): word-wrapped text, sized to the text when its
// width or height is automatic (0xFFFF). Not in the focus order and without
// input of its own. Built from gadget records of type 3, by
// CZVFGadgetHandler::addLabel and by the list.
#pragma once

#include <cstdint>
#include <memory>

#include "widgets/zvf_gadget.h"

class CZVFGadgetLabel : public CZVFGadget {
 public:
  CZVFGadgetLabel();
  static CZVFObject* create();

  int32_t serializeNode(ZVSaveSection* section) override;
  // The text (length with its terminator, characters), then the base state.
  int32_t serialize(ZVFStream* stream) override;
  int32_t serializeLegacy(ZVFStream* stream) override;
  void draw(const ZVFRect& r, int drawAlpha) override;
  int32_t init(const GadgetInitRecord* record) override;
  void layout() override;
  void setValue(uint32_t stringId) override;
  void setText(const char16_t* text) override;
  void replaceTextToken(const char16_t* token, const char16_t* replacement) override;
  CZVFGadget* getGadget() override { return this; }
  void setFont(uint16_t font) override;

  // Sizes the label to its text and places it.
  void measure();

  uint16_t font() const { return m_font; }
  uint16_t textHeight() const { return m_textHeight; }
  uint16_t lineCapacity() const { return m_lineCapacity; }

 protected:
  // Copies the label's own fields of the record (shared with the timer).
  void copyLabelFields(const GadgetInitRecord& record, int16_t width, int16_t height, uint16_t font);

  int16_t m_requestedWidth = 0;
  int16_t m_requestedHeight = 0;
  uint16_t m_textHeight = 0;
  uint16_t m_font = 0xFFFF;
  uint16_t m_lineCapacity = 0;
  std::unique_ptr<char16_t[]> m_pLine;
};
