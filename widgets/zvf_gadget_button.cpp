/*
 * Keeps a push button's size, look and press state in step with its text, font and input. init
 * copies the record's fields and ends in layout, which calls measure; later changes of text or
 * font measure again. Pen input only moves m_pressed, from which currentSet chooses the images
 * that draw uses, until a release or the Enter key reaches press and an event goes to the handler.
 * Changes that can alter the size invalidate before and after, so that both the old and the new
 * area are repainted.
 */
#include "widgets/zvf_gadget_button.h"

#include <new>

#include "framework/zvf_font_manager.h"
#include "framework/zvf_form_events.h"
#include "framework/zvf_graphics.h"
#include "framework/zvf_stream.h"
#include "platform/zv_save_values.h"
#include "widgets/zvf_control_event.h"
#include "widgets/zvf_gadget_handler.h"
#include "widgets/zvf_gadget_text_state.h"
#include "widgets/zvf_gadget_texts.h"

namespace {

constexpr uint16_t kNodeVersion = 1;
constexpr uint16_t kEnter = 13;
// A pen phase that ends a press without sending the event.
constexpr int32_t kPenCancel = 64;
// The alpha of a disabled button's images.
constexpr int kDisabledAlpha = 100;

}  // namespace

CZVFGadgetButton::CZVFGadgetButton() {
  setName("gdtButton");
  m_inFocusOrder = 1;
}

CZVFObject* CZVFGadgetButton::create() { return new (std::nothrow) CZVFGadgetButton(); }

int32_t CZVFGadgetButton::serializeNode(ZVSaveSection* section) {
  ZVSerializeStringPtr(section, "m_pText", &m_pText, nullptr, kNodeVersion);
  ZVSerializeU16(section, "m_origWidth", &m_origWidth, 0xFFFF, kNodeVersion);
  return CZVFGadget::serializeNode(section);
}

int32_t CZVFGadgetButton::serializeLegacy(ZVFStream* stream) {
  int r = ZVFStream::transferU16(stream, &m_origWidth, 1, 1);
  if (r < 0) return r;
  r = ZVFTransferGadgetText(stream, &m_pText, 1);
  if (r < 0) return r;
  // Only reading changes the text and width, so only then does the size have to be worked out
  // again.
  if (ZVFStreamReads(stream)) measure();
  return 0;
}

int32_t CZVFGadgetButton::serialize(ZVFStream* stream) {
  const int32_t r = serializeLegacy(stream);
  if (r < 0) return r;
  return CZVFGadget::serialize(stream);
}

int32_t CZVFGadgetButton::init(const GadgetInitRecord* record) {
  const int32_t status = CZVFGadget::init(record);
  // Without a record there is nothing to copy, and the base's status is passed on.
  if (status < 0 || !record) return status;
  copyPlacement(*record);
  copyFocusFields(*record);
  const ZVFButtonFields& f = record->button;
  const ZVFImageSet* sets[3] = {&f.normal, &f.pressed, &f.focused};
  for (int s = 0; s < 3; ++s) {
    // Set s fills slots 3s to 3s + 2, so pressed starts at 3 and focused at 6; currentSet and draw
    // count on this order.
    m_images[3 * s] = sets[s]->left;
    m_images[3 * s + 1] = sets[s]->middle;
    m_images[3 * s + 2] = sets[s]->right;
    m_alphas[s] = sets[s]->alpha;
  }
  m_font = f.font;
  m_origWidth = static_cast<uint16_t>(f.minWidth);
  // The base version is called because layout below measures anyway.
  CZVFGadget::setText(f.text);
  layout();
  return 0;
}

void CZVFGadgetButton::measure() { measureTextRow(m_images, m_font, m_origWidth); }

void CZVFGadgetButton::layout() {
  CZVFGadget::layout();
  measure();
  InvalidateGadget();
}

// Pressed goes before focused, and a set without a left image is passed over. A disabled button
// does not show as pressed but can show as focused.
int CZVFGadgetButton::currentSet() const {
  if (m_pressed && m_images[3] != 0xFFFF && m_enabled) return 1;
  if (m_focused && m_images[6] != 0xFFFF) return 2;
  return 0;
}

void CZVFGadgetButton::draw(const ZVFRect& r, int drawAlpha) {
  if (!m_pGraphics || !m_pGraphics->isRectDirty(r)) return;
  const int set = currentSet();
  const uint16_t* images = m_images + 3 * set;
  // A disabled button uses its fixed alpha in place of that of the set; the fade is applied on top
  // in both cases.
  const int alpha = ZVFFadeAlpha(m_enabled ? m_alphas[set] : kDisabledAlpha, drawAlpha);
  // The last middle tile is cut at the right end.
  drawThreeParts(images, r.x + m_border, r.y + m_border, r.x + r.width - m_border, alpha, images[0] != 0xFFFF,
                 true);
  const char16_t* text = m_pText.get();
  // The caption also depends on the set's right image: without one it is not drawn.
  if (text && text[0] && images[2] != 0xFFFF && m_pFontManager && m_font != 0xFFFF) {
    // Centres the line vertically: a font 18 high in a button of 30 starts 6 below the top.
    const int y = r.y + (r.height - m_pFontManager->getImageHeight(m_font)) / 2;
    m_pFontManager->drawTextLine(text, r.x, y, r.width, 1, m_font, alpha);
  }
}

void CZVFGadgetButton::drawFocus(const ZVFRect& r) {
  if (m_images[6] == 0xFFFF) CZVFGadget::drawFocus(r);
}

int32_t CZVFGadgetButton::handleKey(uint16_t key, uint8_t navigation) {
  if (navigation && key == kEnter) {
    press();
    return kZVFHandled;
  }
  return kZVFNotHandled;
}

int32_t CZVFGadgetButton::handlePen(int32_t phase, int16_t x, int16_t y) {
  const bool in = m_rect.holdsPen(x, y);
  // Sliding off the button gives up the press. Coming back does not restore it; that takes a new
  // pen down.
  if (!in) {
    if (!m_pressed) return kZVFNotHandled;
    m_pressed = 0;
    InvalidateGadget();
    return kZVFNotHandled;
  }
  if (phase == kZVFPenDown) {
    m_pressed = 1;
    InvalidateGadget();
    return kZVFHandled;
  }
  if (m_pressed && (phase == kZVFPenUp || phase == kPenCancel)) {
    // Cleared before press, so the button is already released when the handler receives the event.
    m_pressed = 0;
    InvalidateGadget();
    if (phase == kZVFPenUp) press();
    return kZVFHandled;
  }
  return kZVFNotHandled;
}

void CZVFGadgetButton::press() {
  ZVFControlEvent event{};
  event.gadgetId = m_id;
  event.kind = kZVFControlButton;
  if (m_pHandler) SendControlEvent(m_pHandler, &event);
}

void CZVFGadgetButton::setValue(uint32_t stringId) {
  // The local object stays alive until setText has returned.
  ZVFGadgetStringText text(m_pResourceManager, stringId);
  setText(text.get());
}

void CZVFGadgetButton::setText(const char16_t* text) {
  InvalidateGadget();
  CZVFGadget::setText(text);
  measure();
  InvalidateGadget();
}

void CZVFGadgetButton::replaceTextToken(const char16_t* token, const char16_t* replacement) {
  InvalidateGadget();
  CZVFGadget::replaceTextToken(token, replacement);
  measure();
  InvalidateGadget();
}

void CZVFGadgetButton::setFont(uint16_t font) {
  InvalidateGadget();
  m_font = font;
  measure();
  InvalidateGadget();
}
