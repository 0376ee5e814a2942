/*
 * Keeps three owned texts and a borrowed pointer to the one on show. A change of text ends in
 * layout, which picks the shown text again, decides whether the gadget is a link, measures the
 * text wrapped and sets the rectangle from the anchors. Drawing, focus, pen and keys work from
 * that result, so code that swaps a text must lay out before the pointer is read again. The stream
 * form reads through the setters; the settings-tree form fills the texts directly and lays out
 * once at the end.
 */
#include "widgets/zvf_gadget_url.h"

#include <algorithm>
#include <new>
#include <string>

#include "framework/zvf_font_manager.h"
#include "framework/zvf_graphics.h"
#include "framework/zvf_stream.h"
#include "framework/zvf_utils.h"
#include "platform/zv_palette.h"
#include "platform/zv_save_section.h"
#include "platform/zv_save_values.h"
#include "platform/zv_text_utils.h"
#include "widgets/zvf_gadget_handler.h"

namespace {

constexpr uint16_t kNodeVersion = 1;
constexpr uint16_t kStreamVersion = 1;
constexpr int kMeasureLimit = 0x7FFF;

bool reading(const ZVFStream* s) {
  return s->mode == ZVFStream::kRecordRead || s->mode == ZVFStream::kMemoryRead;
}

bool hasText(const char16_t* text) { return text && text[0]; }

// Clamps instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536.
int16_t i16(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

}  // namespace

CZVFGadgetURL::CZVFGadgetURL() {
  setName("gdtURL");
  m_inFocusOrder = 1;
}

CZVFGadgetURL::~CZVFGadgetURL() {
  m_txtToShow = nullptr;
  m_txtDisplay.reset();
  m_txtURL.reset();
  m_txtNoWeb.reset();
}

int32_t CZVFGadgetURL::init(const GadgetInitRecord* record) {
  const int32_t status = CZVFGadget::init(record);
  if (status < 0) return status;
  if (record) {
    copyPlacement(*record);
    copyFocusFields(*record);
    const ZVFLinkFields& f = record->link;
    // Font and wrap width are set ahead of the texts because each text setter measures at once.
    m_font = f.font;
    m_wrapWidth = static_cast<uint16_t>(f.width);
    m_colour = f.underline;
    m_focusColour = f.focusedUnderline;
    m_pressedColour = f.pressedUnderline;
    setDisplayText(f.text);
    setURL(f.url);
    setNoWebText(f.noUrlText);
  }
  layout();
  return 0;
}

void CZVFGadgetURL::setUnderlineColours(uint16_t normal, uint16_t focused, uint16_t pressed) {
  m_colour = normal;
  m_focusColour = focused;
  m_pressedColour = pressed;
  InvalidateGadget();
}

void CZVFGadgetURL::replace(std::unique_ptr<char16_t[]>* slot, const char16_t* text) {
  // The rectangle still covers the old text here, so this marks the area to be wiped; layout marks
  // the new one.
  InvalidateGadget();
  // The copy is finished before the slot frees its old text, so a caller may pass the very text
  // the slot holds. A failed allocation leaves the slot empty.
  std::unique_ptr<char16_t[]> copy;
  if (text) {
    const size_t n = ZVFWStrLen(text);
    copy.reset(new (std::nothrow) char16_t[n + 1]);
    if (copy) {
      std::copy(text, text + n, copy.get());
      copy[n] = 0;
    }
  }
  // The shown text may be the one replaced: it is chosen again at once.
  m_txtToShow = nullptr;
  *slot = std::move(copy);
  layout();
}

void CZVFGadgetURL::setDisplayText(const char16_t* text) { replace(&m_txtDisplay, text); }
void CZVFGadgetURL::setURL(const char16_t* text) { replace(&m_txtURL, text); }
void CZVFGadgetURL::setNoWebText(const char16_t* text) { replace(&m_txtNoWeb, text); }

void CZVFGadgetURL::layout() {
  CZVFGadget::layout();
  chooseTextToShow();
}

int CZVFGadgetURL::wrapWidth() const {
  // 0xFFFF stands for no fixed width: the text may reach from the anchor to the edge of the
  // handler's area or the screen. Centred text grows both ways, so the nearer edge limits it: in a
  // width of 240, an anchor at 100 gives 200 and one at 150 gives 2 * 90 = 180.
  if (m_wrapWidth != 0xFFFF) return m_wrapWidth;
  const int x = m_hAnchor.position;
  const int w = m_pHandler ? m_pHandler->inner().width : (m_pGraphics ? m_pGraphics->getScreenWidth() : 0);
  if (m_alignment == 2) return x;
  if (m_alignment == 1) return x < w / 2 ? 2 * x : 2 * (w - x);
  return w - x;
}

void CZVFGadgetURL::chooseTextToShow() {
  m_rect.width = 0;
  m_rect.height = 0;
  m_showingLink = hasText(m_txtURL.get()) ? 1 : 0;
  // A link prefers the display text, then the no-web text, then the bare address. Without an
  // address the no-web text comes first and the display text, which may be null, is the fallback.
  if (m_showingLink) {
    if (hasText(m_txtDisplay.get())) m_txtToShow = m_txtDisplay.get();
    else if (hasText(m_txtNoWeb.get())) m_txtToShow = m_txtNoWeb.get();
    else m_txtToShow = m_txtURL.get();
  } else {
    m_txtToShow = hasText(m_txtNoWeb.get()) ? m_txtNoWeb.get() : m_txtDisplay.get();
  }
  if (hasText(m_txtToShow) && m_pFontManager) {
    ZVFTextSize size;
    m_pFontManager->measureTextBox(m_txtToShow, m_font, wrapWidth(), &size, nullptr, nullptr,
                                   kMeasureLimit);
    m_rect.width = size.width;
    m_textHeight = static_cast<uint16_t>(std::max<int>(size.height, 0));
  }
  m_rect.height = i16(m_textHeight);
  // The border counts on both sides before the anchor is applied: a text 100 wide with a border of
  // 4 gives 108, which starts at 120 - 54 = 66 when centred on 120 and at 12 when right-aligned
  // there.
  m_rect.width = i16(m_rect.width + 2 * m_border);
  m_rect.height = i16(m_rect.height + 2 * m_border);
  const int x = m_hAnchor.position;
  if (m_alignment == 1) m_rect.x = i16(x - m_rect.width / 2);
  else if (m_alignment == 2) m_rect.x = i16(x - m_rect.width);
  else m_rect.x = i16(x);
  m_rect.y = m_vAnchor.position;
  InvalidateGadget();
}

uint16_t CZVFGadgetURL::underlineColour() const {
  if (m_pressed) return m_pressedColour;
  if (isFocused() && m_focusColour != kNoColour) return m_focusColour;
  return m_colour;
}

void CZVFGadgetURL::drawFocus(const ZVFRect& r) {
  if (m_focusColour == kNoColour) CZVFGadget::drawFocus(r);
}

void CZVFGadgetURL::draw(const ZVFRect& r, int drawAlpha) {
  if (!m_pGraphics || !m_pFontManager || !m_pGraphics->isRectDirty(r) || !hasText(m_txtToShow)) return;
  const char16_t* text = m_txtToShow;
  const int n = ZVFWStrLen(text);
  const int lineHeight = m_pFontManager->getImageHeight(m_font);
  int top = r.y + (r.height - m_textHeight) / 2;
  int pos = 0;
  while (pos < n) {
    // Broken as the measuring broke it, so the lines fill the measured box.
    const int count = m_pFontManager->fitLine(text, pos, r.width, m_font, false, nullptr);
    // A line that takes no characters would leave pos where it is and loop forever.
    if (count <= 0) break;
    const std::u16string line(text + pos, text + pos + count);
    if (m_showingLink) {
      // The underline fills the lowest pixels of the line and is as wide as this line's text, not
      // the box. It is drawn before the text, which therefore lies over it.
      const int h = lineHeight;
      const int t = h < 24 ? 1 : 2;
      const uint16_t colour = ZVPaletteRgb565(underlineColour() & 0xFF);
      const int u = m_pFontManager->getTextWidth(line.c_str(), m_font, count);
      int ux = r.x;
      if (m_alignment == 1) ux = r.x + (r.width - u) / 2;
      else if (m_alignment == 2) ux = r.x + r.width - u;
      m_pGraphics->flush();
      // The underline is drawn with the system's font selected; the
      // selection is given back, so the font stack never fills up.
      m_pGraphics->pushFont(0);
      m_pGraphics->fillRect(ux, top + h - t, u, t, 0, 255, colour);
      m_pGraphics->popFont();
    }
    m_pGraphics->drawText(line.c_str(), r.x, top, r.width, static_cast<int>(m_alignment), m_font,
                          drawAlpha);
    top += lineHeight;
    if (top > r.y + r.height) break;
    pos += count;
    // The one space or line break where the line ended is dropped, so the next line does not start
    // with it; a second space would stay.
    if (pos < n && (text[pos] == u' ' || text[pos] == u'\n')) ++pos;
  }
}

int32_t CZVFGadgetURL::handleKey(uint16_t key, uint8_t navigation) {
  if (!navigation || key != kZVFKeyEnter) return kZVFNotHandled;
  launchBrowser();
  return kZVFHandled;
}

int32_t CZVFGadgetURL::handlePen(int32_t phase, int16_t x, int16_t y) {
  const ZVFRect& r = m_rect;
  const bool inside = x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height;
  if (!inside) {
    // Leaving the rectangle ends the press: m_pressed is set only by a pen down inside, so sliding
    // back in and lifting opens nothing.
    if (m_pressed) {
      m_pressed = 0;
      InvalidateGadget();
    }
    return kZVFNotHandled;
  }
  if (phase == kZVFPenDown) {
    m_pressed = 1;
    InvalidateGadget();
  } else if (phase == kZVFPenUp && m_pressed) {
    m_pressed = 0;
    InvalidateGadget();
    launchBrowser();
  } else if (phase == kZVFPenCancel && m_pressed) {
    m_pressed = 0;
    InvalidateGadget();
  }
  return kZVFHandled;
}

uint8_t CZVFGadgetURL::canFocus() { return m_showingLink && m_enabled ? 1 : 0; }

void CZVFGadgetURL::setFont(uint16_t font) {
  InvalidateGadget();
  m_font = font;
  chooseTextToShow();
}

void CZVFGadgetURL::launchBrowser() {
  if (m_showingLink) ZVLaunchURL(m_txtURL.get());
}

int32_t CZVFGadgetURL::transferTexts(ZVFStream* stream) {
  // This order is the stream's layout in both directions. The count includes the terminator, so
  // "abc" is stored as 4 and an empty text as 1, distinct from 0 for null.
  std::unique_ptr<char16_t[]>* slots[3] = {&m_txtDisplay, &m_txtURL, &m_txtNoWeb};
  const bool in = reading(stream);
  for (int i = 0; i < 3; ++i) {
    const char16_t* text = slots[i]->get();
    uint16_t count = text ? static_cast<uint16_t>(ZVFWStrLen(text) + 1) : 0;
    int r = ZVFStream::transferU16(stream, &count, 1, kStreamVersion);
    if (r < 0) return r;
    if (count == 0) continue;
    if (!in) {
      r = ZVFStream::transferWideText(stream, count, slots[i]->get(), kStreamVersion);
      if (r < 0) return r;
      continue;
    }
    // Reading goes into a buffer of its own, so a failed read leaves this text as it was; texts
    // read before it stay replaced.
    std::unique_ptr<char16_t[]> buffer(new (std::nothrow) char16_t[count]);
    if (!buffer) return kZVNoMemory;
    r = ZVFStream::transferWideText(stream, count, buffer.get(), kStreamVersion);
    if (r < 0) return r;
    // A stored text need not end where its count says.
    buffer[count - 1] = 0;
    if (i == 0) setDisplayText(buffer.get());
    else if (i == 1) setURL(buffer.get());
    else setNoWebText(buffer.get());
  }
  return 0;
}

int32_t CZVFGadgetURL::serialize(ZVFStream* stream) {
  const int32_t r = transferTexts(stream);
  if (r < 0) return r;
  return CZVFGadget::serialize(stream);
}

int32_t CZVFGadgetURL::serializeLegacy(ZVFStream* stream) { return transferTexts(stream); }

int32_t CZVFGadgetURL::serializeNode(ZVSaveSection* section) {
  if (!section) return kZVFailed;
  CZVFGadget::serializeNode(section);
  ZVSerializeStringPtr(section, "m_txtDisplay", &m_txtDisplay, nullptr, kNodeVersion);
  ZVSerializeStringPtr(section, "m_txtURL", &m_txtURL, nullptr, kNodeVersion);
  ZVSerializeStringPtr(section, "m_txtNoWeb", &m_txtNoWeb, nullptr, kNodeVersion);
  // The shown text and the link flag follow from the three texts; they are
  // written for whoever reads the tree, and chosen afresh after a read.
  std::unique_ptr<char16_t[]> shown;
  // The helper works on an owning pointer and m_txtToShow owns nothing, so it is given a copy.
  if (m_txtToShow && section->writing()) {
    const size_t n = ZVFWStrLen(m_txtToShow);
    shown.reset(new (std::nothrow) char16_t[n + 1]);
    if (shown) std::copy(m_txtToShow, m_txtToShow + n + 1, shown.get());
  }
  // A read may have freed the text this pointed to. The layout below sets it again, after a write
  // as well.
  m_txtToShow = nullptr;
  ZVSerializeStringPtr(section, "m_txtToShow", &shown, nullptr, kNodeVersion);
  bool link = m_showingLink != 0;
  ZVSerializeBool(section, "m_showingLink", &link, false, kNodeVersion);
  layout();
  return 0;
}
