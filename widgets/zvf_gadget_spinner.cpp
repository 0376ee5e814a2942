/*
 * Steps a number round a closed range and draws it as a left arrow, a middle and a right arrow
 * with a text across them. Keys and completed pen presses lead to decrement() or increment(),
 * which set the value and then send the event. The text is not changed there; the receiver can
 * supply the new wording through setText(). Nine image slots hold the normal, pressed and focused
 * sets, and measure() is run again after a change of text or font.
 */
#include "widgets/zvf_gadget_spinner.h"

#include <new>

#include "framework/zvf_font_manager.h"
#include "framework/zvf_form_events.h"
#include "framework/zvf_graphics.h"
#include "framework/zvf_stream.h"
#include "framework/zvf_utils.h"
#include "platform/zv_save_values.h"
#include "widgets/zvf_control_event.h"
#include "widgets/zvf_gadget_handler.h"
#include "widgets/zvf_gadget_text_state.h"

namespace {

constexpr uint16_t kNodeVersion = 1;
constexpr uint16_t kEnter = 13;
constexpr uint16_t kLeftKey = 37;
constexpr uint16_t kRightKey = 39;

}  // namespace

CZVFGadgetSpinner::CZVFGadgetSpinner() {
  setName("gdtSpinner");
  m_inFocusOrder = 1;
}

CZVFObject* CZVFGadgetSpinner::create() { return new (std::nothrow) CZVFGadgetSpinner(); }

int32_t CZVFGadgetSpinner::serializeNode(ZVSaveSection* section) {
  ZVSerializeStringPtr(section, "m_pText", &m_pText, nullptr, kNodeVersion);
  ZVSerializeU16(section, "m_origWidth", &m_origWidth, 0xFFFF, kNodeVersion);
  ZVSerializeU16(section, "m_maxValue", &m_maxValue, 0, kNodeVersion);
  return CZVFGadget::serializeNode(section);
}

// Serves both directions and both formats. A read that fails part way keeps the old text, but the
// minimum width and the maximum may already be the new ones.
int32_t CZVFGadgetSpinner::transfer(ZVFStream* stream, bool legacy) {
  const bool reading = ZVFStreamReads(stream);
  int r = ZVFStream::transferU16(stream, &m_origWidth, 1, 1);
  if (r < 0) return r;
  // The length comes before the maximum and the characters after it.
  uint16_t n = m_pText ? static_cast<uint16_t>(ZVFWStrLen(m_pText.get()) + 1) : 0;
  // The length counts the terminator, so a text of three characters is stored as 4 and 0 is left
  // to mean no text at all.
  r = ZVFStream::transferU16(stream, &n, 1, 1);
  if (r < 0) return r;
  if (legacy) {
    // The older format has one byte for the maximum, so a maximum of 300 is written as 255 instead
    // of wrapping to 44.
    uint8_t max = static_cast<uint8_t>(m_maxValue > 0xFF ? 0xFF : m_maxValue);
    r = ZVFStream::transferU8(stream, &max, 1, 1);
    if (reading && r >= 0) m_maxValue = max;
  } else {
    r = ZVFStream::transferU16(stream, &m_maxValue, 1, 1);
  }
  if (r < 0) return r;
  if (!reading) return n ? ZVFStream::transferWideText(stream, n, m_pText.get(), 1) : 0;
  if (n == 0) {
    m_pText.reset();
  } else {
    // Checked before allocating, so a length the stream cannot back costs no memory. The position
    // is compared first because the unsigned subtraction would wrap if it lay past the end. A
    // length of 4 needs 8 bytes left.
    if (stream->position > stream->size || stream->size - stream->position < uint32_t{n} * 2) {
      return ZVFStream::kPastEnd;
    }
    std::unique_ptr<char16_t[]> text(new (std::nothrow) char16_t[size_t{n} + 1]);
    if (!text) return kZVNoMemory;
    r = ZVFStream::transferWideText(stream, n, text.get(), 1);
    if (r < 0) return r;
    text[n] = 0;  // terminated whatever the stored characters hold
    // Swapped in only after the characters were read, which is what keeps the old text on failure.
    m_pText = std::move(text);
  }
  // The value is not in the stream, so the one held from before may exceed the maximum just read.
  if (m_value > m_maxValue) m_value = m_maxValue;
  measure();
  return 0;
}

int32_t CZVFGadgetSpinner::serializeLegacy(ZVFStream* stream) { return transfer(stream, true); }

int32_t CZVFGadgetSpinner::serialize(ZVFStream* stream) {
  const int32_t r = transfer(stream, false);
  if (r < 0) return r;
  return CZVFGadget::serialize(stream);
}

int32_t CZVFGadgetSpinner::init(const GadgetInitRecord* record) {
  const int32_t status = CZVFGadget::init(record);
  if (status < 0 || !record) return status;
  copyPlacement(*record);
  copyFocusFields(*record);
  const ZVFButtonFields& f = record->button;
  const ZVFImageSet* sets[3] = {&f.normal, &f.pressed, &f.focused};
  for (int s = 0; s < 3; ++s) {
    // Slots 0 to 2 are the normal set, 3 to 5 the pressed set and 6 to 8 the focused set, each in
    // the order left, middle, right. draw() and handlePen() rely on this order.
    m_images[3 * s] = sets[s]->left;
    m_images[3 * s + 1] = sets[s]->middle;
    m_images[3 * s + 2] = sets[s]->right;
    m_alphas[s] = sets[s]->alpha;
  }
  m_font = f.font;
  m_origWidth = static_cast<uint16_t>(f.minWidth);
  m_maxValue = f.maxValue;
  // The base version is called by name because layout() below does the measuring that this class's
  // setText() would add.
  CZVFGadget::setText(f.text);
  layout();
  return 0;
}

void CZVFGadgetSpinner::measure() { measureTextRow(m_images, m_font, m_origWidth); }

void CZVFGadgetSpinner::layout() {
  CZVFGadget::layout();
  measure();
  InvalidateGadget();
}

// handlePen() sets at most one of the flags, so the first one found is the answer.
int CZVFGadgetSpinner::pressedPart() const {
  for (int i = 0; i < 3; ++i) {
    if (m_pressedPart[i]) return i;
  }
  return -1;
}

void CZVFGadgetSpinner::draw(const ZVFRect& r, int drawAlpha) {
  if (!m_pGraphics || !m_pGraphics->isRectDirty(r)) return;
  // The base images of the three parts, and the set's alpha.
  const bool focusedSet = m_focused && m_images[6] != 0xFFFF;
  uint16_t images[3];
  for (int i = 0; i < 3; ++i) images[i] = m_images[(focusedSet ? 6 : 0) + i];
  int own = m_alphas[focusedSet ? 2 : 0];
  const int part = pressedPart();
  // A press replaces the image of one part, and only if that part has a pressed image, but its
  // alpha applies to the whole row. With the right arrow held, part 2 takes slot 5 while parts 0
  // and 1 keep their base images.
  if (part >= 0) {
    if (m_images[3 + part] != 0xFFFF) images[part] = m_images[3 + part];
    own = m_alphas[1];
  }
  const int alpha = ZVFFadeAlpha(own, drawAlpha);
  // The middle and the right arrow only around a text; the middle is not
  // clipped.
  const char16_t* text = m_pText.get();
  const bool hasText = text && text[0];
  drawThreeParts(images, r.x + m_border, r.y + m_border, r.x + r.width - m_border, alpha, hasText, false);
  if (!hasText || images[2] == 0xFFFF) return;
  if (m_pFontManager && m_font != 0xFFFF) {
    // Centres the line in the full height: a row of 40 and a font of 16 put it 12 below the top.
    const int y = r.y + (r.height - m_pFontManager->getImageHeight(m_font)) / 2;
    m_pFontManager->drawTextLine(text, r.x, y, r.width, 1, m_font, alpha);
  }
}

void CZVFGadgetSpinner::drawFocus(const ZVFRect& r) {
  // The focused set shows the focus by itself; the base drawing serves gadgets without one.
  if (m_images[6] == 0xFFFF) CZVFGadget::drawFocus(r);
}

void CZVFGadgetSpinner::report() {
  ZVFControlEvent event{};
  event.gadgetId = m_id;
  event.kind = kZVFControlSpinner;
  event.spinnerValue = static_cast<uint8_t>(m_value);
  if (m_pHandler) SendControlEvent(m_pHandler, &event);
}

void CZVFGadgetSpinner::decrement() {
  InvalidateGadget();
  // A value above the maximum, possible since setValue() and setMaxValue() do not check, goes to
  // the maximum as 0 does. With a maximum of 4 the steps run 1, 0, 4, 3.
  setValue(m_value == 0 || m_value > m_maxValue ? m_maxValue : m_value - 1);
  report();
  InvalidateGadget();
}

void CZVFGadgetSpinner::increment() {
  InvalidateGadget();
  setValue(m_value >= m_maxValue ? 0 : m_value + 1);
  // Sent after the value is stored, so a handler that reads the gadget sees the new number.
  report();
  InvalidateGadget();
}

int32_t CZVFGadgetSpinner::handleKey(uint16_t key, uint8_t navigation) {
  if (navigation && key == kLeftKey) {
    decrement();
    return kZVFHandled;
  }
  // Enter steps forward even without the navigation flag, which both arrow keys need.
  if ((navigation && key == kRightKey) || key == kEnter) {
    increment();
    return kZVFHandled;
  }
  return kZVFNotHandled;
}

int32_t CZVFGadgetSpinner::handlePen(int32_t phase, int16_t x, int16_t y) {
  const bool rowHit = y >= m_rect.y && y <= m_rect.y + m_rect.height;
  int part = -1;
  if (rowHit && m_pGraphics && x >= m_rect.x && x <= m_rect.x + m_rect.width) {
    // With the row at 10, a width of 100 and arrows 20 wide, x below 30 is the left arrow, x from
    // 90 on the right one, and the rest the middle.
    const int leftW = m_images[0] != 0xFFFF ? m_pGraphics->getBlobWidth(m_images[0]) : 0;
    const int rightW = m_images[2] != 0xFFFF ? m_pGraphics->getBlobWidth(m_images[2]) : 0;
    if (x < m_rect.x + leftW) {
      part = 0;
    } else if (x >= m_rect.x + m_rect.width - rightW) {
      part = 2;
    } else {
      part = 1;
    }
    // A part without a normal image cannot be pressed.
    if (m_images[part] == 0xFFFF) part = -1;
  }
  const int pressed = pressedPart();
  if (phase == kZVFPenDown && part >= 0) {
    for (int i = 0; i < 3; ++i) m_pressedPart[i] = i == part ? 1 : 0;
    InvalidateGadget();
    return kZVFHandled;
  }
  if (phase == kZVFPenUp && pressed >= 0) {
    // Cleared before the parts are compared, so lifting the pen anywhere ends the press. A step
    // follows only if it is lifted on the part it went down on; the middle counts upwards like the
    // right arrow.
    for (uint8_t& p : m_pressedPart) p = 0;
    InvalidateGadget();
    if (part != pressed) return kZVFNotHandled;
    if (part == 0) {
      decrement();
    } else {
      increment();
    }
    return kZVFHandled;
  }
  return kZVFNotHandled;
}

void CZVFGadgetSpinner::setText(const char16_t* text) {
  CZVFGadget::setText(text);
  measure();
  InvalidateGadget();
}

void CZVFGadgetSpinner::replaceTextToken(const char16_t* token, const char16_t* replacement) {
  CZVFGadget::replaceTextToken(token, replacement);
  measure();
  InvalidateGadget();
}

void CZVFGadgetSpinner::setFont(uint16_t font) {
  // Invalidated under the old measurements as well as the new ones, since measure() runs in
  // between.
  InvalidateGadget();
  m_font = font;
  measure();
  InvalidateGadget();
}
