// The handler's entry to the gadget list of a form description, and the
// run-time builders of a label and a button.
#include <algorithm>

#include "framework/zvf_application.h"
#include "framework/zvf_font_manager.h"
#include "framework/zvf_graphics.h"
#include "widgets/zvf_gadget_builders.h"
#include "widgets/zvf_gadget_handler.h"

namespace {

// The right-edge and left-edge border images.
constexpr int kRightEdge = 3;
constexpr int kLeftEdge = 7;

}  // namespace

// Reads the gadget list for this handler and returns the consumed amount. A list flagged as broken
// gives kZVFailed, and its consumed amount is dropped.
int32_t CZVFGadgetHandler::loadGadgetRecords(uint16_t count, const uint8_t* bytes, uint32_t length,
                                             int16_t inset, uint16_t focusColour,
                                             uint8_t focusAlpha) {
  // The inset and focus values travel in the context because they are shared by the whole form and
  // not stored per gadget.
  ZVFGadgetListContext c;
  c.inset = static_cast<uint16_t>(inset);
  c.focusColour = focusColour;
  c.focusAlpha = focusAlpha;
  bool broken = false;
  const size_t consumed = ZVFLoadGadgetList(this, count, bytes, length, c, &broken);
  if (broken) return kZVFailed;
  // The result saturates at 65535, so a list that consumed 70000 also reports 65535.
  return static_cast<int32_t>(std::min<size_t>(consumed, 0xFFFF));
}

// Appends a label below the last gadget, filling the record by hand as a list entry would. The
// text is measured first, so the height is already known when the gadget is created.
int32_t CZVFGadgetHandler::addLabel(uint16_t id, uint32_t alignment, uint16_t font,
                                    const char16_t* text) {
  GadgetInitRecord init;
  init.id = id;
  init.type = kZVFGadgetLabel;
  init.inset = m_border;
  init.focusColour = m_focusFrame;
  init.focusAlpha = m_alpha;
  init.alignment = alignment;
  const bool rightEdge = m_borderImages[kRightEdge] != 0xFFFF;
  const int rightWidth = rightEdge && m_pGraphics ? m_pGraphics->getBlobWidth(m_borderImages[kRightEdge]) : 0;
  const int leftWidth = rightEdge && m_pGraphics ? m_pGraphics->getBlobWidth(m_borderImages[kLeftEdge]) : 0;
  int x = 0;
  // x is the reference point for the alignment: 0 for left, the middle for centre, the inner side
  // of the right border for right. With a width of 240 and a border image 6 wide these are 0, 120
  // and 234.
  if (alignment == 1) {
    x = m_rect.width / 2;
  } else if (alignment == 2) {
    x = m_rect.width - rightWidth;
  }
  init.hAnchor.position = static_cast<int16_t>(x);
  // New gadgets stack downwards: a tail at y 40 with height 20 puts this one at 60. An empty list
  // starts at 0.
  init.vAnchor.position = m_pTail ? static_cast<int16_t>(m_pTail->gadget->rect().y +
                                                         m_pTail->gadget->rect().height)
                                  : int16_t{0};
  const int width = m_rect.width - rightWidth - leftWidth;
  ZVFTextSize size;
  // Without a font manager or a text nothing is measured, and size keeps its initial value.
  if (m_pFontManager && text) {
    m_pFontManager->measureTextBox(text, font, width, &size, nullptr, nullptr, 0x7FFF);
  }
  init.label.text = text;
  init.label.font = font;
  init.label.width = static_cast<int16_t>(width);
  init.label.height = size.height;
  const int32_t r = addGadget(&init, ZVFCreateGadget(m_pApp, "gdtLbl"));
  // Only after a successful add is the tail the new gadget. After a failure it may be null or an
  // older gadget whose focus must stay untouched.
  if (r >= 0) m_pTail->gadget->SetGadgetFocus(false);
  layout();
  return r;
}

// Stacks a button below the tail in the same way as addLabel. No size is measured here: the record
// carries only the images, the font and the minimum width.
int32_t CZVFGadgetHandler::addButton(uint16_t id, uint32_t alignment, const ZVFImageSet& normal,
                                     const ZVFImageSet& pressed, uint16_t font,
                                     const char16_t* text, int16_t minWidth) {
  GadgetInitRecord init;
  init.id = id;
  init.type = kZVFGadgetButton;
  init.inset = m_border;
  init.focusColour = m_focusFrame;
  init.focusAlpha = m_alpha;
  init.alignment = alignment;
  int x = 0;
  if (alignment == 1) {
    x = m_rect.width / 2;
  } else if (alignment == 2) {
    x = m_rect.width;
  }
  init.hAnchor.position = static_cast<int16_t>(x);
  init.vAnchor.position = m_pTail ? static_cast<int16_t>(m_pTail->gadget->rect().y +
                                                         m_pTail->gadget->rect().height)
                                  : int16_t{0};
  init.button.text = text;
  init.button.normal = normal;
  init.button.pressed = pressed;
  // 0xFFFF means no image, so the button gets no separate look for the focused state.
  init.button.focused = ZVFImageSet{0xFFFF, 0xFFFF, 0xFFFF, 255};
  init.button.font = font;
  init.button.minWidth = minWidth;
  const int32_t r = addGadget(&init, ZVFCreateGadget(m_pApp, "gdtButton"));
  if (r >= 0) m_pTail->gadget->SetGadgetFocus(false);
  layout();
  return r;
}
