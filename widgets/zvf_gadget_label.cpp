/*
 * Wraps a text into lines, works out the rectangle the label takes up and draws the lines.
 * measure() is the centre: it turns the requested size, the anchors and the font into m_rect,
 * m_textHeight and the line buffer m_pLine, and draw() relies on those results. For that reason
 * the setters for text and font, a legacy read and layout() run measure() after changing their
 * part. draw() wraps the text again through fitChars and passes the lines one by one through the
 * buffer.
 */
#include "widgets/zvf_gadget_label.h"

#include <new>

#include "framework/zvf_font_manager.h"
#include "framework/zvf_graphics.h"
#include "framework/zvf_stream.h"
#include "framework/zvf_utils.h"
#include "platform/zv_save_values.h"
#include "widgets/zvf_gadget_handler.h"
#include "widgets/zvf_gadget_text_state.h"
#include "widgets/zvf_gadget_texts.h"

namespace {

constexpr uint16_t kNodeVersion = 1;
// The height a scrolling handler offers.
constexpr int kScrollingHeight = 32767;

}  // namespace

CZVFGadgetLabel::CZVFGadgetLabel() { setName("gdtLbl"); }

CZVFObject* CZVFGadgetLabel::create() { return new (std::nothrow) CZVFGadgetLabel(); }

int32_t CZVFGadgetLabel::serializeNode(ZVSaveSection* section) {
  ZVSerializeStringPtr(section, "m_pText", &m_pText, nullptr, kNodeVersion);
  return CZVFGadget::serializeNode(section);
}

int32_t CZVFGadgetLabel::serializeLegacy(ZVFStream* stream) {
  const int r = ZVFTransferGadgetText(stream, &m_pText, 1);
  if (r < 0) return r;
  // A read replaces the text, so the line buffer and height of the earlier text no longer fit it;
  // writing changes nothing that would need measuring.
  if (ZVFStreamReads(stream)) measure();
  return 0;
}

int32_t CZVFGadgetLabel::serialize(ZVFStream* stream) {
  const int32_t r = serializeLegacy(stream);
  if (r < 0) return r;
  return CZVFGadget::serialize(stream);
}

void CZVFGadgetLabel::copyLabelFields(const GadgetInitRecord& record, int16_t width,
                                      int16_t height, uint16_t font) {
  copyPlacement(record);
  m_requestedWidth = width;
  m_requestedHeight = height;
  m_font = font;
}

int32_t CZVFGadgetLabel::init(const GadgetInitRecord* record) {
  const int32_t status = CZVFGadget::init(record);
  if (status < 0 || !record) return status;
  copyLabelFields(*record, record->label.width, record->label.height, record->label.font);
  // The base setText is called by name to skip the override, which would measure here as well;
  // layout() below measures with fields and text in place.
  CZVFGadget::setText(record->label.text);
  layout();
  return 0;
}

void CZVFGadgetLabel::measure() {
  int width = m_requestedWidth;
  int height = m_requestedHeight;
  const int px = m_hAnchor.position;
  const int py = m_vAnchor.position;
  if (m_requestedHeight == kZVFAutoSize) {
    // A height of 0 falls through to the screen height. That covers a label without a handler and
    // a handler that fits its children.
    int available = 0;
    if (m_pHandler) {
      ZVFRect origin;
      m_pHandler->getContentOrigin(&origin);
      available = m_pHandler->isScrolling() ? kScrollingHeight : origin.height;
      if (available == 0 || m_pHandler->fitsChildren()) available = 0;
    }
    if (available == 0 && m_pGraphics) available = m_pGraphics->getScreenHeight();
    height = available - py;
  }
  if (m_requestedWidth == kZVFAutoSize) {
    const int w = m_pHandler ? m_pHandler->inner().width
                             : (m_pGraphics ? m_pGraphics->getScreenWidth() : 0);
    if (m_alignment == 2) {
      width = px;
    } else if (m_alignment == 1) {
      // Centred text can grow evenly only up to the nearer edge: with w = 240, px = 100 gives 200
      // and px = 180 gives 2 * 60 = 120.
      width = px < w / 2 ? 2 * px : 2 * (w - px);
    } else {
      width = w - px;
    }
  }
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  m_pLine.reset();
  m_lineCapacity = 0;
  const char16_t* text = m_pText.get();
  if (!text || !text[0] || !m_pFontManager || m_font == 0xFFFF) {
    // Without text the height is 0 even when one was requested; with text but no font or font
    // manager a requested height stays.
    height = m_requestedHeight == kZVFAutoSize ? 0 : height;
    if (!text || !text[0]) height = 0;
    m_textHeight = 0;
  } else {
    ZVFTextSize size;
    int16_t longest = 0;
    m_pFontManager->measureTextBox(text, m_font, width, &size, &longest, nullptr, 0x7FFF);
    const int gap = m_pFontManager->getCharGap(m_font);
    width = size.width + (gap < 0 ? -gap : gap);
    // The second pass wraps at the width the label will really have, so that the height and the
    // longest line belong to that width and not to the one offered at first.
    m_pFontManager->measureTextBox(text, m_font, width, &size, &longest, nullptr, 0x7FFF);
    m_textHeight = static_cast<uint16_t>(size.height);
    m_lineCapacity = static_cast<uint16_t>(longest + 1);
    m_pLine.reset(new (std::nothrow) char16_t[m_lineCapacity]);
    if (!m_pLine) m_lineCapacity = 0;
    const bool scrolling = m_pHandler && m_pHandler->isScrollingOrInScrolling();
    if (m_pHandler && m_pHandler->fitsChildren() && scrolling) {
      // In a scrolling handler that fits its children the label takes the full text height, even
      // past a requested one; otherwise the text height is cut to the label's.
      height = m_textHeight;
    } else {
      if (m_textHeight > height) m_textHeight = static_cast<uint16_t>(height);
      if (m_requestedHeight == kZVFAutoSize) height = m_textHeight;
    }
  }
  m_rect = ZVFRect{static_cast<int16_t>(alignedLeft(px, width)), static_cast<int16_t>(py),
                   static_cast<int16_t>(width), static_cast<int16_t>(height)};
}

void CZVFGadgetLabel::layout() {
  CZVFGadget::layout();
  measure();
  InvalidateGadget();
}

void CZVFGadgetLabel::draw(const ZVFRect& r, int drawAlpha) {
  const char16_t* text = m_pText.get();
  if (!text || !text[0] || !m_pLine || m_lineCapacity == 0 || !m_pFontManager) return;
  const int n = ZVFWStrLen(text);
  const int lineHeight = m_pFontManager->getImageHeight(m_font);
  // The text block is centred vertically: height 40 and text height 24 start it 8 pixels down.
  int y = r.y + (r.height - m_textHeight) / 2;
  int pos = 0;
  while (pos < n) {
    int count = m_pFontManager->fitChars(text, pos, r.width, m_font, false, nullptr);
    // A line cut inside a word answers an index from the start of the
    // text, not a count: each copy stays within the rest of the text and
    // the line buffer.
    if (count > n - pos) count = n - pos;
    if (count > m_lineCapacity - 1) count = m_lineCapacity - 1;
    // A count of 0 would leave pos where it is and loop for ever.
    if (count <= 0) break;
    for (int i = 0; i < count; ++i) m_pLine[i] = text[pos + i];
    m_pLine[count] = 0;
    m_pFontManager->drawTextLine(m_pLine.get(), r.x, y, r.width, static_cast<int>(m_alignment),
                                 m_font, drawAlpha);
    y += lineHeight;
    if (y > r.y + r.height || lineHeight <= 0) break;
    pos += count;
    while (pos < n && text[pos] == u' ') ++pos;
    if (pos < n && text[pos] == u'\n') ++pos;
  }
}

void CZVFGadgetLabel::setValue(uint32_t stringId) {
  ZVFGadgetStringText text(m_pResourceManager, stringId);
  setText(text.get());
}

void CZVFGadgetLabel::setText(const char16_t* text) {
  // Invalidated on both sides of the change: measure() may shrink or move m_rect, and the area of
  // the old text has to be redrawn too.
  InvalidateGadget();
  CZVFGadget::setText(text);
  measure();
  InvalidateGadget();
}

void CZVFGadgetLabel::replaceTextToken(const char16_t* token, const char16_t* replacement) {
  InvalidateGadget();
  CZVFGadget::replaceTextToken(token, replacement);
  measure();
  InvalidateGadget();
}

void CZVFGadgetLabel::setFont(uint16_t font) {
  InvalidateGadget();
  m_font = font;
  measure();
  InvalidateGadget();
}
