/*
 * Runs a checkbox or radio button with a caption, in one of two looks: two images that replace
 * each other, or a strip that slides behind a frame. measure sizes the box and the wrapped
 * caption, and draw depends on the text rectangle and line buffer it leaves behind. In slide mode
 * handlePen lets the strip follow the pen, toggle or startSlide sets up the rest of the way, and
 * tick runs it down to 0. m_value changes at once, while m_slideOffset tells how far the strip
 * still is from its resting place for that value.
 */
#include "widgets/zvf_gadget_checkbox.h"

#include <cstdlib>
#include <new>

#include "framework/zvf_application.h"
#include "framework/zvf_font_manager.h"
#include "framework/zvf_form_events.h"
#include "framework/zvf_graphics.h"
#include "framework/zvf_metrics.h"
#include "framework/zvf_stream.h"
#include "framework/zvf_utils.h"
#include "platform/zv_save_values.h"
#include "widgets/zvf_control_event.h"
#include "widgets/zvf_gadget_handler.h"
#include "widgets/zvf_gadget_text_state.h"

namespace {

constexpr uint16_t kNodeVersion = 1;
constexpr uint16_t kEnter = 13;
constexpr int32_t kPenCancel = 64;
constexpr int kDisabledAlpha = 100;
// A full slide of the strip, in ticks of 10 ms.
constexpr int kSlideTicks = 20;
// How far the pen must move before the strip follows it.
constexpr int kDragStart = 5;

}  // namespace

CZVFGadgetCheckbox::CZVFGadgetCheckbox() {
  setName("gdtChkBox");
  m_inFocusOrder = 1;
}

CZVFObject* CZVFGadgetCheckbox::create() { return new (std::nothrow) CZVFGadgetCheckbox(); }

int32_t CZVFGadgetCheckbox::serializeNode(ZVSaveSection* section) {
  ZVSerializeStringPtr(section, "m_pText", &m_pText, nullptr, kNodeVersion);
  ZVSerializeU32(section, "m_value", &m_value, 0, kNodeVersion);
  // The value is used as a flag, so anything larger that was stored becomes 1.
  if (m_value > 1) m_value = 1;
  return CZVFGadget::serializeNode(section);
}

int32_t CZVFGadgetCheckbox::serializeLegacy(ZVFStream* stream) {
  // Works on a copy, so a failed transfer leaves m_value as it was.
  uint32_t v = m_value;
  int r = ZVFStream::transferU32(stream, &v, 1, 1);
  if (r < 0) return r;
  r = ZVFTransferGadgetText(stream, &m_pText, 1);
  if (r < 0) return r;
  if (ZVFStreamReads(stream)) {
    m_value = v ? 1 : 0;
    // The value read back is shown at rest; a slide begun for the old value would start from the
    // wrong place.
    clearSlide();
    measure();
  }
  return 0;
}

int32_t CZVFGadgetCheckbox::serialize(ZVFStream* stream) {
  const int32_t r = serializeLegacy(stream);
  if (r < 0) return r;
  return CZVFGadget::serialize(stream);
}

int32_t CZVFGadgetCheckbox::init(const GadgetInitRecord* record) {
  const int32_t status = CZVFGadget::init(record);
  if (status < 0 || !record) return status;
  copyPlacement(*record);
  copyFocusFields(*record);
  const ZVFCheckboxFields& f = record->checkbox;
  m_radioGroup = f.radioGroup;
  // Two pairs of box and checked image: 0 and 1 normal, 2 and 3 focused. draw picks a pair by this
  // order.
  m_images[0] = f.boxImage;
  m_images[1] = f.checkedImage;
  m_images[2] = f.focusedBoxImage;
  m_images[3] = f.focusedCheckedImage;
  m_alphas[0] = f.alpha;
  m_alphas[1] = f.focusedAlpha;
  m_gap = f.gap;
  m_textWidth = f.textWidth;
  m_height = f.height;
  m_font = f.font;
  m_flags = f.flags;
  CZVFGadget::setText(f.text);
  layout();
  clearSlide();
  return 0;
}

int CZVFGadgetCheckbox::boxWidth() const {
  return m_pGraphics && m_images[0] != 0xFFFF ? m_pGraphics->getBlobWidth(m_images[0]) : 0;
}

int CZVFGadgetCheckbox::stripWidth() const {
  return m_pGraphics && m_images[1] != 0xFFFF ? m_pGraphics->getBlobWidth(m_images[1]) : 0;
}

void CZVFGadgetCheckbox::clearSlide() {
  m_pressed = 0;
  m_dragging = 0;
  m_slideTravel = 0;
  m_slideTicks = 0;
  m_slideOffset = 0;
  m_penX = kZVFAutoSize;
  m_penY = kZVFAutoSize;
}

void CZVFGadgetCheckbox::measure() {
  // Marks the old area before the size changes; the call at the end marks the new one.
  InvalidateGadget();
  const int bw = boxWidth();
  const int bh = m_pGraphics && m_images[0] != 0xFFFF ? m_pGraphics->getBlobHeight(m_images[0]) : 0;
  int width = bw;
  int height = m_height != kZVFAutoSize ? m_height : bh;
  m_boxX = static_cast<int16_t>(m_border);
  // Start without a caption, so that a text since removed leaves neither rectangle nor line buffer
  // for draw.
  m_textRect = ZVFRect{0, 0, 0, 0};
  m_pLine.reset();
  m_lineCapacity = 0;
  const char16_t* text = m_pText.get();
  if (text && text[0] && m_pFontManager && m_font != 0xFFFF) {
    int available;
    if (m_textWidth != kZVFAutoSize) {
      // A fixed width covers box, gap and text together, so the text gets what the other two
      // leave.
      available = m_textWidth - bw - m_gap;
    } else {
      const int w = m_pHandler ? m_pHandler->inner().width : 0;
      const int p = m_hAnchor.position;
      // The room depends on which way the gadget extends from its position. With an inner width of
      // 240 and a position of 100, alignment 2 has 100 to the left, alignment 1 takes the smaller
      // side, 100, and alignment 0 has 140 to the right.
      if (m_alignment == 2) {
        available = p;
      } else if (m_alignment == 1) {
        available = p < w - p ? p : w - p;
      } else {
        available = w - p;
      }
      available -= bw + m_gap;
    }
    // A box wider than the room would otherwise give a negative text width.
    if (available < 0) available = 0;
    ZVFTextSize size;
    int16_t longest = 0;
    m_pFontManager->measureTextBox(text, m_font, available, &size, &longest, nullptr, 0x7FFF);
    int textWidth = available;
    if (m_textWidth == kZVFAutoSize) {
      const int gap = m_pFontManager->getCharGap(m_font);
      textWidth = size.width + (gap < 0 ? -gap : gap);
    }
    int textHeight = size.height;
    if (m_height != kZVFAutoSize && textHeight > m_height) textHeight = m_height;
    if (textHeight > height) height = textHeight;
    m_textRect.x = static_cast<int16_t>(bw + m_border + m_gap);
    m_textRect.width = static_cast<int16_t>(textWidth);
    m_textRect.height = static_cast<int16_t>(textHeight);
    width = bw + textWidth + m_gap;
    // Room for the longest measured line and its terminator. If the allocation fails the capacity
    // returns to 0, and draw leaves the caption out.
    m_lineCapacity = static_cast<uint16_t>(longest + 1);
    m_pLine.reset(new (std::nothrow) char16_t[m_lineCapacity]);
    if (!m_pLine) m_lineCapacity = 0;
  }
  width += 2 * m_border;
  height += 2 * m_border;
  // Box and text are centred separately in the final height. With a border of 2, a box of 20 by
  // 20, a gap of 4 and a text of 60 by 32, the gadget is 88 by 36, the box starts at y 8 and the
  // text at y 2.
  m_boxY = static_cast<int16_t>((height - bh) / 2);
  m_textRect.y = static_cast<int16_t>((height - m_textRect.height) / 2);
  placeAtAnchors(width, height);
  InvalidateGadget();
}

void CZVFGadgetCheckbox::layout() {
  CZVFGadget::layout();
  measure();
}

void CZVFGadgetCheckbox::draw(const ZVFRect& r, int drawAlpha) {
  if (!m_pGraphics || !m_pGraphics->isRectDirty(r)) return;
  const bool focusedPair = m_focused && m_images[2] != 0xFFFF;
  const uint16_t box = m_images[focusedPair ? 2 : 0];
  const uint16_t checked = m_images[focusedPair ? 3 : 1];
  int own = m_alphas[focusedPair ? 1 : 0];
  // Only lowers the alpha: a checkbox already fainter than 100 keeps its own when disabled.
  if (!m_enabled && own > kDisabledAlpha) own = kDisabledAlpha;
  const int alpha = ZVFFadeAlpha(own, drawAlpha);
  const int bx = r.x + m_boxX;
  const int by = r.y + m_boxY;
  if (!isSlideMode()) {
    const uint16_t image = m_value ? checked : box;
    if (image != 0xFFFF) m_pGraphics->drawBlob(image, bx, by, 0, alpha);
  } else if (box != 0xFFFF) {
    const int bw = m_pGraphics->getBlobWidth(box);
    const int bh = m_pGraphics->getBlobHeight(box);
    if (m_pGraphics->isRectDirty(bx, by, bw, bh)) {
      m_pGraphics->flush();
      // Clips to the frame, so the parts of a longer strip beyond it do not show.
      m_pGraphics->pushClipRect(bx, by, bw, bh);
      if (checked != 0xFFFF) {
        const int sw = m_pGraphics->getBlobWidth(checked);
        // At rest the strip is flush right when off and flush left when on. A frame of 40 and a
        // strip of 60 give -20 and 0; the slide offset is added to that.
        const int sx = bx + m_slideOffset + (m_value == 0 ? bw - sw : 0);
        m_pGraphics->drawBlob(checked, sx, by, 0, alpha);
      }
      // Drawn after the strip, so the frame lies on top of it.
      m_pGraphics->drawBlob(box, bx, by, 0, 255);
      m_pGraphics->flush();
      m_pGraphics->popClipRect();
    }
  }
  const char16_t* text = m_pText.get();
  if (!text || !text[0] || !m_pLine || m_lineCapacity == 0 || !m_pFontManager) return;
  const int n = ZVFWStrLen(text);
  const int lineHeight = m_pFontManager->getImageHeight(m_font);
  int y = r.y + m_textRect.y;
  int pos = 0;
  // A font without a height would never move y down, so it draws nothing.
  while (pos < n && y <= r.y + r.height && lineHeight > 0) {
    int count = m_pFontManager->fitChars(text, pos, m_textRect.width, m_font, false, nullptr);
    // A line cut inside a word answers an index, not a count: each copy
    // stays within the rest of the text and the line buffer.
    if (count > n - pos) count = n - pos;
    if (count > m_lineCapacity - 1) count = m_lineCapacity - 1;
    // Without progress the loop would not end.
    if (count <= 0) break;
    for (int i = 0; i < count; ++i) m_pLine[i] = text[pos + i];
    m_pLine[count] = 0;
    m_pFontManager->drawTextLine(m_pLine.get(), r.x + m_textRect.x, y, m_textRect.width, 0, m_font,
                                 alpha);
    y += lineHeight;
    pos += count;
    // Swallows the one space at the break, so the next line does not begin with it.
    if (pos < n && text[pos] == u' ') ++pos;
  }
}

void CZVFGadgetCheckbox::drawFocus(const ZVFRect& r) {
  if (m_images[2] == 0xFFFF) CZVFGadget::drawFocus(r);
}

void CZVFGadgetCheckbox::report() {
  ZVFControlEvent event{};
  event.gadgetId = m_id;
  event.kind = kZVFControlCheckbox;
  event.radioGroup = m_radioGroup;
  event.checkValue = static_cast<uint8_t>(m_value);
  if (m_pHandler) SendControlEvent(m_pHandler, &event);
}

// Sets the ticks in proportion to the way left: with a travel of 20, an offset of 15 gives 15 * 20
// / 20 = 15 ticks. Offset and travel have to share a sign, or the ticks come out negative.
void CZVFGadgetCheckbox::startSlide(int travel) {
  // A strip as wide as its frame has no travel: it simply stands.
  if (travel == 0) {
    m_slideTravel = 0;
    m_slideTicks = 0;
    m_slideOffset = 0;
    return;
  }
  m_slideTravel = static_cast<int16_t>(travel);
  m_slideTicks = static_cast<int16_t>(m_slideOffset * kSlideTicks / travel);
  // A distance too short for one tick is dropped, as tick would not run for it.
  if (m_slideTicks == 0) m_slideOffset = 0;
}

void CZVFGadgetCheckbox::toggle() {
  if (m_radioGroup != kZVFNoGadget) {
    // A radio button that is already on stays on and is only reported. Otherwise the root handler
    // sets the group's value, so that the choice applies to the group and not just to this gadget.
    if (m_value == 0) {
      if (m_pRootHandler) m_pRootHandler->setRadioGroupValue(m_radioGroup, m_id);
      else m_value = 1;
      InvalidateGadget();
    }
    report();
    return;
  }
  if (isSlideMode()) {
    // The resting place changes with the value, so the offset is restated against the new one and
    // the strip does not jump. With d = -20 and a drag of 15 from off, the strip stands at -5;
    // switched on it rests at 0, so the offset becomes -20 + 15 = -5 with 5 ticks to go.
    const int d = boxWidth() - stripWidth();
    const int off = std::abs(int{m_slideOffset});
    if (m_value == 0) {
      m_slideOffset = static_cast<int16_t>(d + off);
      startSlide(d);
    } else {
      m_slideOffset = static_cast<int16_t>(-(d + off));
      startSlide(-d);
    }
  }
  // Flipped only now, because the offset above is worked out from the old value.
  m_value = m_value ? 0 : 1;
  InvalidateGadget();
  report();
}

int32_t CZVFGadgetCheckbox::handleKey(uint16_t key, uint8_t navigation) {
  if (navigation && key == kEnter) {
    toggle();
    return kZVFHandled;
  }
  return kZVFNotHandled;
}

void CZVFGadgetCheckbox::resetIdle() {
  if (m_pApp) m_pApp->setIdleFrames(0);
}

int32_t CZVFGadgetCheckbox::handlePen(int32_t phase, int16_t x, int16_t y) {
  const bool in = m_rect.holdsPen(x, y);
  if (phase == kZVFPenDown && in) {
    m_pressed = 1;
    if (isSlideMode()) {
      m_penX = x;
      m_penY = y;
      resetIdle();
    }
    return kZVFHandled;
  }
  // Without a strip the box behaves like a button: a release inside toggles, and leaving drops the
  // press.
  if (!isSlideMode()) {
    if (in) {
      if (phase == kZVFPenUp && m_pressed) {
        m_pressed = 0;
        toggle();
      } else if (phase == kPenCancel && m_pressed) {
        m_pressed = 0;
        InvalidateGadget();
      }
      return kZVFHandled;
    }
    m_pressed = 0;
    return kZVFNotHandled;
  }
  // From here on it does not matter whether the pen is still inside, so a drag may leave the
  // gadget.
  if (!m_pressed) return kZVFNotHandled;
  const int bw = boxWidth();
  const int travel = std::abs(bw - stripWidth());
  if (phase == kZVFPenMove) {
    resetIdle();
    if (!m_dragging) {
      const int half = m_rect.x + m_boxX + bw / 2;
      // The drag has to begin on the half where the knob rests, left when off and right when on.
      // The point of the pen down counts, not the current one.
      const bool onKnob = m_value == 0 ? (m_penX >= m_rect.x + m_boxX && m_penX <= half)
                                       : (m_penX >= half && m_penX <= m_rect.x + m_boxX + bw);
      const bool moved = std::abs(x - m_penX) > kDragStart || std::abs(y - m_penY) > kDragStart;
      if (moved && onKnob) m_dragging = 1;
    }
    if (!m_dragging) return kZVFNotHandled;
    int offset = x - m_penX;
    if (m_value == 0) {
      // Keeps the strip between its two resting places: 0 to travel when off, -travel to 0 when
      // on.
      offset = offset < 0 ? 0 : (offset > travel ? travel : offset);
    } else {
      offset = offset > 0 ? 0 : (offset < -travel ? -travel : offset);
    }
    m_slideOffset = static_cast<int16_t>(offset);
    InvalidateGadget();
    return kZVFHandled;
  }
  if (phase == kZVFPenUp || phase == kPenCancel) {
    const int d = bw - stripWidth();
    if (m_dragging) {
      const int middle = m_rect.x + m_boxX + bw / 2;
      // Released past the middle of the box, the drag switches; a cancelled one does not.
      const bool beyond = phase == kZVFPenUp && (m_value == 0 ? x > middle : x < middle);
      if (beyond) {
        toggle();
      } else {
        // Sends the strip back without changing the value. The travel takes the sign of the
        // dragged offset: 20 when off, -20 when on, for d = -20.
        startSlide(m_value == 0 ? -d : d);
      }
    } else if (phase == kZVFPenUp) {
      // At most 5 pixels of movement on either axis still count as a tap. Only the box reacts to
      // it here, not the caption.
      const bool tap = std::abs(x - m_penX) < kDragStart + 1 && std::abs(y - m_penY) < kDragStart + 1;
      const bool overBox = m_penX >= m_rect.x + m_boxX && m_penX <= m_rect.x + m_boxX + bw;
      if (tap && overBox) toggle();
    }
    m_dragging = 0;
    m_penX = kZVFAutoSize;
    m_penY = kZVFAutoSize;
    resetIdle();
    // tick waits while this is set, so the slide prepared above starts moving only now.
    m_pressed = 0;
    return kZVFHandled;
  }
  m_pressed = 0;
  return kZVFNotHandled;
}

void CZVFGadgetCheckbox::tick() {
  if (m_pressed || !isSlideMode() || m_slideTicks == 0) return;
  resetIdle();
  InvalidateGadget();
  // Elapsed ticks since the last frame; without an application or metrics it is 0 and the slide
  // stands still.
  const uint32_t d = m_pApp && m_pApp->metrics() ? m_pApp->metrics()->getFrameTime(0, 100) : 0;
  m_slideTicks = static_cast<int16_t>(m_slideTicks - static_cast<int>(d));
  if (m_slideTicks > 0) {
    // Recomputed from the ticks left rather than stepped, so rounding does not add up: a travel of
    // -20 with 15 ticks left gives -15.
    m_slideOffset = static_cast<int16_t>(m_slideTravel * m_slideTicks / kSlideTicks);
  } else {
    m_slideTravel = 0;
    m_slideTicks = 0;
    m_slideOffset = 0;
  }
}

void CZVFGadgetCheckbox::setText(const char16_t* text) {
  CZVFGadget::setText(text);
  // Also marks the old area, before it replaces the rectangle, so nothing has to be invalidated
  // ahead of the text change.
  measure();
  InvalidateGadget();
}

void CZVFGadgetCheckbox::replaceTextToken(const char16_t* token, const char16_t* replacement) {
  CZVFGadget::replaceTextToken(token, replacement);
  measure();
  InvalidateGadget();
}
