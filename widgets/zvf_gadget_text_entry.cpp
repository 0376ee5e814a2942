/*
 * Edits one line of text in a buffer whose size init fixes, and draws the part around the caret
 * inside a tiled frame. Keys and input method characters end in editChar, whole texts in setText,
 * and both finish with scrollToCaret, which picks the first visible character that draw and
 * handlePen start from. measure supplies the text offset and visible width, so it has to run
 * before a scroll can be right. Throughout, the text stays terminated, m_length stays within
 * m_capacity and the caret within 0 to m_length.
 */
#include "widgets/zvf_gadget_text_entry.h"

#include <new>

#include "framework/zvf_application.h"
#include "framework/zvf_font_manager.h"
#include "framework/zvf_form_events.h"
#include "framework/zvf_graphics.h"
#include "framework/zvf_metrics.h"
#include "framework/zvf_stream.h"
#include "framework/zvf_utils.h"
#include "platform/zv_save_section.h"
#include "platform/zv_save_values.h"
#include "widgets/zvf_control_event.h"
#include "widgets/zvf_gadget_handler.h"
#include "widgets/zvf_gadget_text_state.h"
#include "widgets/zvf_gadget_texts.h"

namespace {

constexpr const char* kSource = "zvf_gadget_textentry";
constexpr int kMetricsLine = 86;
constexpr uint16_t kNodeVersion = 1;
constexpr char16_t kBackspace = 8;
constexpr char16_t kDelete = 46;
constexpr uint16_t kEscape = 27;
constexpr uint16_t kLeftKey = 37, kRightKey = 39;
// m_blink counts down from 40 to below -40 and starts again; draw shows the caret while it is at
// least 1, about half of each cycle.
constexpr int16_t kBlinkTicks = 40;

}  // namespace

CZVFGadgetTextEntry::CZVFGadgetTextEntry() { setName("gdtTxtEnt"); }

CZVFObject* CZVFGadgetTextEntry::create() { return new (std::nothrow) CZVFGadgetTextEntry(); }

int32_t CZVFGadgetTextEntry::init(const GadgetInitRecord* record) {
  const int32_t status = CZVFGadget::init(record);
  if (status < 0) return status;
  if (!m_pApp) return kZVMissing;
  m_pMetrics = m_pApp->metrics();
  if (!m_pMetrics) {
    m_pApp->reportError(kSource, kMetricsLine, kZVMissing);
    return kZVMissing;
  }
  if (!record) return 0;
  copyPlacement(*record);
  copyFocusFields(*record);
  const ZVFTextEntryFields& f = record->textEntry;
  m_filter = f.filter;
  // m_images holds the plain frame at 0 to 2 and the focused one at 3 to 5, each as left, middle,
  // right; m_alphas has one entry per set.
  const ZVFImageSet* sets[2] = {&f.frame, &f.focusedFrame};
  for (int s = 0; s < 2; ++s) {
    m_images[3 * s] = sets[s]->left;
    m_images[3 * s + 1] = sets[s]->middle;
    m_images[3 * s + 2] = sets[s]->right;
    m_alphas[s] = sets[s]->alpha;
  }
  m_font = f.font;
  m_caretImage = f.caretImage;
  m_requestedWidth = f.width;
  m_capacity = f.capacity;
  // The extra unit is for the terminator, so a full text of m_capacity characters still ends in 0.
  m_pText.reset(new (std::nothrow) char16_t[size_t{m_capacity} + 1]);
  if (m_pText) {
    m_pText[0] = 0;
  } else {
    // With capacity 0 and no buffer, editChar and setText store nothing.
    m_capacity = 0;
  }
  m_length = 0;
  m_caret = 0;
  // The filter, font, capacity and buffer must be set by now, since setText uses them all.
  setText(f.text);
  m_blink = kBlinkTicks;
  layout();
  // setText already scrolled, but before layout had computed m_visibleWidth, so the first visible
  // character is worked out again.
  scrollToCaret();
  return 0;
}

// Tries digits, then letters, then glyphs, and the first match decides. A small letter with
// kLetters but without kLowerCase is raised even if kGlyphs is set: 'c' becomes 99 - 97 + 65 = 67,
// 'C'. With kGlyphs alone it stays small.
char16_t CZVFGadgetTextEntry::filtered(char16_t c) const {
  if ((m_filter & kDigits) && c >= u'0' && c <= u'9') return c;
  const bool small = c >= u'a' && c <= u'z';
  if ((m_filter & kLetters) && (small || (c >= u'A' && c <= u'Z') || c == u' ')) {
    return small && !(m_filter & kLowerCase) ? static_cast<char16_t>(c - u'a' + u'A') : c;
  }
  // Half of a surrogate pair never has a glyph: a character beyond 16 bits
  // is refused whole, never stored in pieces.
  if ((m_filter & kGlyphs) && c != 0 && m_pFontManager &&
      m_pFontManager->mapChar(c, m_font) != CZVFFontManager::kNoGlyph) {
    return c;
  }
  return 0;
}

// Derives the rectangle, the text offset and the visible width from the plain frame images, the
// font height and the anchors. Without a left image the text gets the whole requested width.
void CZVFGadgetTextEntry::measure() {
  m_visibleWidth = m_requestedWidth;
  m_textX = 0;
  int width = m_requestedWidth;
  int height = m_pFontManager && m_font != 0xFFFF ? m_pFontManager->getImageHeight(m_font) : 0;
  if (m_images[0] != 0xFFFF && m_pGraphics) {
    const int left = m_pGraphics->getBlobWidth(m_images[0]);
    const int middle = m_images[1] != 0xFFFF ? m_pGraphics->getBlobWidth(m_images[1]) : 0;
    const int right = m_images[2] != 0xFFFF ? m_pGraphics->getBlobWidth(m_images[2]) : 0;
    m_textX = static_cast<int16_t>(left);
    m_visibleWidth = static_cast<int16_t>(m_requestedWidth - right - left);
    // A middle image of width 0 tiles nothing: the frame is then its
    // requested width.
    const int tiles = middle > 0 && m_visibleWidth > 0 ? m_visibleWidth / middle : 0;
    // Only whole middle tiles count. Requested 100 with 10 wide ends and a 15 wide middle leaves
    // 80 visible, so 5 tiles and a frame of 10 + 75 + 10 = 95.
    width = middle > 0 ? left + tiles * middle + right : m_requestedWidth;
    const int leftHeight = m_pGraphics->getBlobHeight(m_images[0]);
    if (leftHeight > height) height = leftHeight;
  }
  // End images wider than the requested width would otherwise leave a negative width for fitting
  // and clipping.
  if (m_visibleWidth < 0) m_visibleWidth = 0;
  width += 2 * m_border;
  height += 2 * m_border;
  m_rect.width = static_cast<int16_t>(width);
  m_rect.height = static_cast<int16_t>(height);
  // The anchor is the left edge, the centre or the right edge, by alignment. Centred on 200, a
  // width of 95 starts at 200 - 47 = 153.
  int x = m_hAnchor.position;
  if (m_alignment == 1) {
    x -= width / 2;
  } else if (m_alignment == 2) {
    x -= width;
  }
  m_rect.x = static_cast<int16_t>(x);
  m_rect.y = m_vAnchor.position;
}

void CZVFGadgetTextEntry::layout() {
  CZVFGadget::layout();
  // Runs after the base layout so that the rectangle computed here is the one that stands.
  measure();
}

// Finds how many characters fit when counting back from up to two past the caret, so some text
// after the caret stays in view. With length 20 and caret 10 the end is 12; if 8 fit, the first
// visible character is 4. The count is held to 0 to e, which keeps the index inside the text.
void CZVFGadgetTextEntry::scrollToCaret() {
  if (m_pText && m_pFontManager) {
    const int e = m_caret + 2 < m_length ? m_caret + 2 : m_length;
    const int fit = m_pFontManager->fitCharsBackward(m_pText.get(), e, m_visibleWidth, m_font, true);
    const int first = e - (fit < 0 ? 0 : (fit > e ? e : fit));
    m_firstVisible = static_cast<uint16_t>(first);
  } else {
    m_firstVisible = 0;
  }
  InvalidateGadget();
}

void CZVFGadgetTextEntry::report() {
  ZVFControlEvent event{};
  event.gadgetId = m_id;
  event.kind = kZVFControlTextEntry;
  if (m_pHandler) SendControlEvent(m_pHandler, &event);
}

// report runs once text, length and caret agree again but before the scroll, so a receiver sees
// the new text with the old m_firstVisible. Refused edits send no event, yet still scroll and
// redraw.
void CZVFGadgetTextEntry::editChar(char16_t c) {
  char16_t* text = m_pText.get();
  if (text) {
    if (c == kBackspace) {
      if (m_caret > 0) {
        // The last step copies the terminator too. "ABC" with the caret at 2 becomes "AC" with the
        // caret at 1.
        for (int i = m_caret - 1; i < m_length; ++i) text[i] = text[i + 1];
        --m_length;
        --m_caret;
        report();
      }
    } else if (c == kDelete) {
      if (m_caret < m_length) {
        // Closes the gap from the caret on, terminator included; the caret itself does not move.
        for (int i = m_caret; i < m_length; ++i) text[i] = text[i + 1];
        --m_length;
        report();
      }
    } else if (c != 0 && m_length < m_capacity) {
      // Moves from the terminator downwards so that no character is overwritten before it is
      // copied. The length test above guarantees that text[m_length + 1] is still in the buffer.
      for (int i = m_length; i >= m_caret; --i) text[i + 1] = text[i];
      text[m_caret] = c;
      ++m_length;
      ++m_caret;
      report();
    }
  }
  scrollToCaret();
}

// The order of the tests matters: arrows and the two deleting keys are settled before the filter
// sees the code. Arrow codes without the navigation flag go back unhandled, while an arrow at
// either end of the text still counts as handled.
int32_t CZVFGadgetTextEntry::handleKey(uint16_t key, uint8_t navigation) {
  if (key == kLeftKey || key == kRightKey) {
    if (!navigation) return kZVFNotHandled;
    if (key == kLeftKey && m_caret > 0) --m_caret;
    if (key == kRightKey && m_caret < m_length) ++m_caret;
    scrollToCaret();
    return kZVFHandled;
  }
  if (key == kEscape) {
    editChar(kBackspace);
    return kZVFHandled;
  }
  if (key == kDelete) {
    editChar(kDelete);
    return kZVFHandled;
  }
  // From here on codes are taken as characters, so other navigation keys must leave first.
  if (navigation) return kZVFNotHandled;
  const char16_t c = filtered(static_cast<char16_t>(key));
  if (c != 0) {
    editChar(c);
    return kZVFHandled;
  }
  if (key == kBackspace) {
    editChar(kBackspace);
    return kZVFHandled;
  }
  return kZVFNotHandled;
}

int32_t CZVFGadgetTextEntry::handlePen(int32_t phase, int16_t x, int16_t y) {
  if (!m_rect.holdsPen(x, y)) return kZVFNotHandled;
  // Only pen down places the caret; other phases inside the rectangle are consumed without effect.
  if (phase != kZVFPenDown) return kZVFHandled;
  const int t = x - (m_rect.x + m_border + m_textX);
  if (t < 1 || !m_pText || !m_pFontManager) {
    // A tap left of the text goes to the first visible character; scrollToCaret then brings
    // earlier text into view.
    m_caret = static_cast<int16_t>(m_firstVisible);
  } else {
    const int gap = m_pFontManager->getCharGap(m_font);
    int sum = 0;
    int caret = m_length;
    // Adds up widths until they pass the tap, and puts the caret after that character. With 10 per
    // character and t = 25 the sums are 10, 20, 30, so the caret lands three past the first
    // visible one. A tap beyond the text leaves it at m_length.
    for (int i = m_firstVisible; i < m_length; ++i) {
      const char16_t c = m_pText[i];
      sum += m_pFontManager->getCharWidth(c, m_font);
      // The gap is counted only for characters that have a glyph.
      if (m_pFontManager->mapChar(c, m_font) != CZVFFontManager::kNoGlyph) sum += gap;
      if (sum > t) {
        caret = i + 1;
        break;
      }
    }
    m_caret = static_cast<int16_t>(caret);
  }
  scrollToCaret();
  return kZVFHandled;
}

int32_t CZVFGadgetTextEntry::handleTextInput(const char16_t* text) {
  if (!text) {
    setText(nullptr);
    return kZVFHandled;
  }
  if (!text[0] || !text[1]) {
    // The provisional character is replaced; it keeps its case, but a
    // character the filter (or the font) cannot take is not stored.
    editChar(kBackspace);
    if (text[0]) {
      const char16_t c = filtered(text[0]);
      // The filter only decides whether the character is taken. With kLetters alone, 'b' is
      // filtered to 'B' but stored as 'b'.
      if (c != 0) editChar(text[0] >= u'a' && text[0] <= u'z' ? text[0] : c);
    }
    return kZVFHandled;
  }
  setText(text);
  return kZVFHandled;
}

// Redraws only at the two turns of the cycle. At 25 ticks a frame m_blink goes 40, 15, -10
// (redraw), -35, then -60, which is reset to 40 (redraw).
void CZVFGadgetTextEntry::tick() {
  const int16_t d = static_cast<int16_t>(m_pMetrics ? m_pMetrics->frameTime() : 0);
  const int16_t before = m_blink;
  m_blink = static_cast<int16_t>(m_blink - d);
  if (m_blink < -kBlinkTicks) {
    m_blink = kBlinkTicks;
    InvalidateGadget();
  } else if (before >= 0 && m_blink < 0) {
    InvalidateGadget();
  }
}

void CZVFGadgetTextEntry::setValue(uint32_t stringId) {
  ZVFGadgetStringText text(m_pResourceManager, stringId);
  setText(text.get());
}

void CZVFGadgetTextEntry::setText(const char16_t* text) {
  InvalidateGadget();
  char16_t* buffer = m_pText.get();
  if (!buffer) return;
  int kept = 0;
  if (text) {
    // The capacity limits the characters read, not those kept: capacity 4 and a digits filter turn
    // "1a2b3" into "12", as the 3 is never reached. No control event is sent.
    for (int i = 0; i < m_capacity && text[i]; ++i) {
      const char16_t c = filtered(text[i]);
      if (c != 0) buffer[kept++] = c;
    }
  }
  buffer[kept] = 0;
  m_length = static_cast<uint16_t>(kept);
  m_caret = static_cast<int16_t>(kept);
  scrollToCaret();
}

// Replaces in a temporary copy with room for the text plus one replacement, because the result may
// exceed the buffer; it is then cut to m_capacity. Unlike setText, this does not filter, and it
// sends no event.
void CZVFGadgetTextEntry::replaceTextToken(const char16_t* token, const char16_t* replacement) {
  InvalidateGadget();
  char16_t* buffer = m_pText.get();
  if (!buffer || !token || !replacement) return;
  const size_t capacity = size_t{m_length} + ZVFWStrLen(replacement) + 1;
  std::unique_ptr<char16_t[]> copy(new (std::nothrow) char16_t[capacity]);
  if (!copy) return;
  ZVFWStrCopy(copy.get(), buffer);
  ZVFWStrReplace(copy.get(), capacity, token, replacement);
  int n = 0;
  while (n < m_capacity && copy[n]) {
    buffer[n] = copy[n];
    ++n;
  }
  buffer[n] = 0;
  m_length = static_cast<uint16_t>(n);
  m_caret = static_cast<int16_t>(n);
  scrollToCaret();
}

int32_t CZVFGadgetTextEntry::transfer(ZVFStream* stream) {
  if (!ZVFStreamReads(stream)) {
    uint16_t n = m_pText ? static_cast<uint16_t>(m_length + 1) : 0;
    int r = ZVFStream::transferU16(stream, &n, 1, 1);
    if (r < 0) return r;
    if (n) r = ZVFStream::transferWideText(stream, n, m_pText.get(), 1);
    if (r < 0) return r;
    // Writing moves the live caret to the end, where a restore also puts it; a measuring pass
    // leaves it alone.
    if (stream->mode != ZVFStream::kMeasure) m_caret = static_cast<int16_t>(m_length);
    return 0;
  }
  // The stored text is read into a copy of its own, terminated whatever
  // its length claims, and then filtered and cut to the capacity.
  std::unique_ptr<char16_t[]> stored;
  const int r = ZVFTransferGadgetText(stream, &stored, 1);
  if (r < 0) return r;
  // The filter, font and capacity in force now decide what survives, so init has to come before a
  // restore.
  setText(stored.get());
  return 0;
}

int32_t CZVFGadgetTextEntry::serializeLegacy(ZVFStream* stream) { return transfer(stream); }

int32_t CZVFGadgetTextEntry::serialize(ZVFStream* stream) {
  const int32_t r = transfer(stream);
  if (r < 0) return r;
  return CZVFGadget::serialize(stream);
}

int32_t CZVFGadgetTextEntry::serializeNode(ZVSaveSection* section) {
  // The section works on a copy, so m_pText keeps its full m_capacity + 1 units.
  std::unique_ptr<char16_t[]> text;
  if (m_pText) {
    text.reset(new (std::nothrow) char16_t[size_t{m_length} + 1]);
    if (text) ZVFWStrCopy(text.get(), m_pText.get());
  }
  uint16_t n = m_pText ? static_cast<uint16_t>(m_length + 1) : 0;
  ZVSerializeU16(section, "textSize", &n, 0, kNodeVersion);
  ZVSerializeStringPtr(section, "pText", &text, nullptr, kNodeVersion);
  // Runs whether the section saves or loads, so the caret ends up behind the text in both cases.
  setText(text.get());
  return CZVFGadget::serializeNode(section);
}

void CZVFGadgetTextEntry::draw(const ZVFRect& r, int drawAlpha) {
  if (!m_pGraphics || !m_pGraphics->isRectDirty(r)) return;
  // Without a focused left image the plain set is used. Sizes come from the plain set in measure,
  // so focus never changes the rectangle.
  const bool focusedSet = m_focused && m_images[3] != 0xFFFF;
  const uint16_t* images = m_images + (focusedSet ? 3 : 0);
  const int alpha = ZVFFadeAlpha(m_alphas[focusedSet ? 1 : 0], drawAlpha);
  if (images[0] != 0xFFFF) {
    const int leftX = r.x + m_border;
    const int rightW = images[2] != 0xFFFF ? m_pGraphics->getBlobWidth(images[2]) : 0;
    const int rightX = r.x + r.width - rightW - m_border;
    const int y = r.y + (r.height - m_pGraphics->getBlobHeight(images[0])) / 2;
    m_pGraphics->drawBlob(images[0], leftX, y, 0, alpha);
    const int step = images[1] != 0xFFFF ? m_pGraphics->getBlobWidth(images[1]) : 0;
    // The last tile may reach under the right image, which is drawn afterwards and covers it. A
    // step of 0 must skip the loop, or it would not end.
    for (int x = leftX + m_pGraphics->getBlobWidth(images[0]); step > 0 && x < rightX; x += step) {
      m_pGraphics->drawBlob(images[1], x, y, 0, alpha);
    }
    if (images[2] != 0xFFFF) m_pGraphics->drawBlob(images[2], rightX, y, 0, alpha);
  }
  if (!m_pText || !m_pFontManager || m_font == 0xFFFF) return;
  const int lineHeight = m_pFontManager->getImageHeight(m_font);
  const int textLeft = r.x + m_border + m_textX;
  const char16_t* shown = m_pText.get() + (m_firstVisible <= m_length ? m_firstVisible : m_length);
  // Characters past the visible width stay inside the frame.
  m_pGraphics->flush();
  m_pGraphics->pushClipRect(textLeft, r.y, m_visibleWidth, r.height);
  m_pFontManager->drawTextLine(shown, textLeft, r.y + (r.height - lineHeight) / 2, m_visibleWidth,
                               0, m_font, alpha);
  // Flushed before the clip is popped, so that the text is drawn while its clip still holds.
  m_pGraphics->flush();
  m_pGraphics->popClipRect();
  if (m_caretImage != 0xFFFF && m_blink >= 1) {
    // Measures only the characters between the first visible one and the caret: with 4 and 10, six
    // of them.
    const int w = m_pFontManager->getTextWidth(shown, m_font, m_caret - (shown - m_pText.get()));
    const int cw = m_pGraphics->getBlobWidth(m_caretImage);
    const int ch = m_pGraphics->getBlobHeight(m_caretImage);
    // Steps back over one character gap and half the caret image, centring it on the edge of the
    // preceding character.
    const int x = textLeft + w - m_pFontManager->getCharGap(m_font) - cw / 2;
    m_pGraphics->drawBlob(m_caretImage, x, r.y + (r.height - ch) / 2, 0, alpha);
  }
}

void CZVFGadgetTextEntry::drawFocus(const ZVFRect& r) {
  // With a focused frame image, draw already shows the focus.
  if (m_images[3] == 0xFFFF) CZVFGadget::drawFocus(r);
}
