/*
 * Wraps a text into a framed box and shows the part of it that m_scrollOffset selects. Layout and
 * text changes all end in reflowText, which settles the box, the window height, the wrapping
 * width, the line buffer and the bar's geometry; draw and handlePen then work from these results.
 * Keys and arrows move the offset by one line, while a pen on the track sets it from the pen's
 * position. The font and images must be in place before a reflow, because the measurements come
 * from them.
 */
#include "widgets/zvf_gadget_scroll_text.h"

#include <algorithm>
#include <new>

#include "framework/zvf_font_manager.h"
#include "framework/zvf_graphics.h"
#include "framework/zvf_resource_manager.h"
#include "framework/zvf_utils.h"
#include "widgets/zvf_gadget_handler.h"

namespace {

// A pen phase that handlePen takes inside the box without scrolling or pressing an arrow.
constexpr int32_t kPenIgnored = 32;
constexpr int kScrollingInnerHeight = 32767;
constexpr int kMeasureLimit = 0x7FFF;

// Results outside the type stop at its limit instead of wrapping: 40000 becomes 32767 here, and -5
// becomes 0 in u16 below.
int16_t i16(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }
uint16_t u16(int v) { return static_cast<uint16_t>(std::clamp(v, 0, 0xFFFF)); }

}  // namespace

CZVFGadgetScrollText::CZVFGadgetScrollText() { setName("gdtSclTxt"); }

CZVFGadgetScrollText::~CZVFGadgetScrollText() { m_lineBuffer.reset(); }

int32_t CZVFGadgetScrollText::init(const GadgetInitRecord* record) {
  const int32_t status = CZVFGadget::init(record);
  if (status < 0) return status;
  m_inFocusOrder = 1;
  if (record) {
    copyPlacement(*record);
    copyFocusFields(*record);
    const ZVFScrollTextFields& f = record->scrollText;
    m_requestedWidth = f.width;
    m_requestedHeight = f.height;
    m_font = f.font;
    m_frameColour = f.box.frameColour;
    m_frameAlpha = f.box.frameAlpha;
    m_backgroundColour = f.box.backgroundColour;
    m_backgroundAlpha = f.box.backgroundAlpha;
    m_upImage = f.scroll.upImage;
    m_upPressedImage = f.scroll.upPressedImage;
    m_downImage = f.scroll.downImage;
    m_downPressedImage = f.scroll.downPressedImage;
    m_arrowAlpha = f.scroll.arrowAlpha;
    m_trackColour = f.scroll.trackColour;
    m_trackAlpha = f.scroll.trackAlpha;
    m_thumbColour = f.scroll.thumbColour;
    m_thumbAlpha = f.scroll.thumbAlpha;
    // Must follow the font and image fields, since setText reflows at once and measures with them.
    setText(f.text);
  }
  layout();
  return 0;
}

void CZVFGadgetScrollText::layout() {
  CZVFGadget::layout();
  reflowText();
}

int CZVFGadgetScrollText::lineHeight() const {
  return m_pFontManager ? m_pFontManager->getImageHeight(m_font) : 0;
}

// The thumb takes the share of the track that the window takes of the text: window 100, track 80
// and text 400 give 100 * 80 / 400 = 20. The first test avoids a division by zero, and the cap
// keeps the thumb within the track when the text is shorter than the window.
int16_t CZVFGadgetScrollText::thumbHeight() const {
  if (m_contentHeight == 0) return 0;
  const int h = m_visibleHeight * m_trackLength / m_contentHeight;
  return i16(std::min(h, static_cast<int>(m_trackLength)));
}

int16_t CZVFGadgetScrollText::maxOffset() const {
  return i16(std::max(0, m_contentHeight - m_visibleHeight));
}

void CZVFGadgetScrollText::reflowText() {
  const int inset = m_border;
  int width = m_requestedWidth;
  int height = m_requestedHeight;
  m_scrollBar = 1;
  if (m_requestedHeight == kZVFAutoSize) {
    int room = 0;
    bool automatic = true;
    if (m_pHandler) {
      room = m_pHandler->isScrolling() ? kScrollingInnerHeight : m_pHandler->inner().height;
      automatic = m_pHandler->fitsChildren();
    }
    // A handler that fits its children gives no height to fill, so the screen height stands in, as
    // it does without a handler or with an inner height of 0.
    if (room == 0 || automatic) room = m_pGraphics ? m_pGraphics->getScreenHeight() : 0;
    height = room - m_vAnchor.position;
  }
  // The window follows the box's height, also when that height comes from
  // the container.
  m_visibleHeight = u16(height - 2 * inset);
  if (m_requestedWidth == kZVFAutoSize) {
    const int x = m_hAnchor.position;
    const int w = m_pHandler ? m_pHandler->inner().width : (m_pGraphics ? m_pGraphics->getScreenWidth() : 0);
    // The automatic width is what the anchor leaves free on the side the box grows to. A centred
    // box gets twice the smaller side: with 240 available, an anchor at 100 gives 200 and one at
    // 150 gives 180.
    if (m_alignment == 2) width = x;
    else if (m_alignment == 1) width = x < w / 2 ? 2 * x : 2 * (w - x);
    else width = w - x;
  }
  int textWidth = width - 2 * (inset + 1);
  // Without an up image there is no bar. With one, the first measurement reserves its width: width
  // 200, border 2 and an image 16 wide leave 200 - 6 - 16 = 178 for the text.
  if (m_upImage != 0xFFFF) {
    textWidth -= m_pGraphics ? m_pGraphics->getBlobWidth(m_upImage) : 0;
  } else {
    m_scrollBar = 0;
  }
  m_lineBuffer.reset();
  m_lineBufferSize = 0;
  const char16_t* text = m_pText.get();
  if (text && text[0] && m_pFontManager) {
    ZVFTextSize size;
    int16_t longest = 0;
    m_pFontManager->measureTextBox(text, m_font, textWidth, &size, &longest, nullptr, kMeasureLimit);
    m_contentHeight = u16(size.height);
    // Whether the bar is needed is known only after measuring with its width taken off. If the
    // text fits even so, it is measured again at full width, and longest then belongs to the final
    // wrapping.
    if (m_scrollBar && m_contentHeight <= m_visibleHeight) {
      m_scrollBar = 0;
      textWidth = width - 2 * inset - 2;
      m_pFontManager->measureTextBox(text, m_font, textWidth, &size, &longest, nullptr, kMeasureLimit);
      m_contentHeight = u16(size.height);
    }
    // One more than the longest line, for the terminator. If the allocation fails the buffer stays
    // null and draw leaves out the box and its text.
    m_lineBuffer.reset(new (std::nothrow) char16_t[size_t(std::max<int>(longest, 0)) + 1]);
    if (m_lineBuffer) m_lineBufferSize = u16(std::max<int>(longest, 0) + 1);
    m_textWidth = u16(textWidth);
  } else {
    // Nothing to show and nothing to scroll.
    m_textWidth = 0;
    height = 0;
    m_contentHeight = 0;
    m_scrollBar = 0;
  }
  if (m_scrollBar) {
    m_barWidth = i16(m_pGraphics ? m_pGraphics->getBlobWidth(m_upImage) : 0);
    m_barX = i16(width - m_barWidth);
    m_upHeight = i16(m_pGraphics ? m_pGraphics->getBlobHeight(m_upImage) : 0);
    m_downY = i16(height - (m_pGraphics ? m_pGraphics->getBlobHeight(m_downImage) : 0));
    m_trackLength = i16(m_downY - m_upHeight);
  }
  // A layout keeps the reader's place, but a shorter text or a taller window can lower the
  // maximum, so the offset is pulled back into range.
  m_scrollOffset = std::clamp<int16_t>(m_scrollOffset, 0, maxOffset());
  const int x = m_hAnchor.position;
  if (m_alignment == 1) m_rect.x = i16(x - width / 2);
  else if (m_alignment == 2) m_rect.x = i16(x - width);
  else m_rect.x = i16(x);
  m_rect.y = m_vAnchor.position;
  m_rect.width = i16(width);
  m_rect.height = i16(height);
}

void CZVFGadgetScrollText::draw(const ZVFRect& r, int drawAlpha) {
  if (!m_pGraphics || !m_pFontManager) return;
  const char16_t* text = m_pText.get();
  // The text window loses the bar's width only while the bar is there.
  const int barWidth = m_scrollBar ? m_barWidth : 0;
  if (text && m_lineBuffer) {
    // Centres the box vertically when the rectangle passed in has a different height from m_rect.
    const int top = r.y + (r.height - m_rect.height) / 2;
    const int h = lineHeight();
    const int inset = m_border;
    m_pGraphics->fillRect(r.x, top, m_rect.width, m_rect.height, 0,
                          ZVFFadeAlpha(m_backgroundAlpha, drawAlpha), m_backgroundColour);
    m_pGraphics->drawFrame(r.x, top, m_rect.width, m_rect.height, 1,
                           ZVFFadeAlpha(m_frameAlpha, drawAlpha), m_frameColour);
    m_pGraphics->flush();
    m_pGraphics->pushClipRect(r.x, top + inset, m_rect.width - barWidth, m_visibleHeight);
    const int n = ZVFWStrLen(text);
    int y = top + inset - m_scrollOffset;
    int pos = 0;
    while (pos < n) {
      // The same breaking as the measuring, so no line is longer than the
      // buffer was made for; the copy is bounded all the same.
      const int count = m_pFontManager->fitLine(text, pos, m_textWidth, m_font, false, nullptr);
      // A line that takes no characters would leave pos where it is and loop forever.
      if (count <= 0) break;
      // Lines wholly above the rectangle are still broken, to find where the next one starts, but
      // not drawn.
      if (y + h >= r.y) {
        const int copied = std::min(count, m_lineBufferSize - 1);
        std::copy(text + pos, text + pos + copied, m_lineBuffer.get());
        m_lineBuffer[copied] = 0;
        m_pGraphics->drawText(m_lineBuffer.get(), r.x + 1, y, m_rect.width - barWidth,
                              static_cast<int>(m_alignment), m_font, drawAlpha);
      }
      y += h;
      if (y > r.y + r.height) break;
      pos += count;
      while (pos < n && text[pos] == u' ') ++pos;
      // Spaces at a break are dropped, and then one newline at most, so a second newline is left
      // for the next fitLine call and blank lines survive.
      if (pos < n && text[pos] == u'\n') ++pos;
    }
    m_pGraphics->flush();
    m_pGraphics->popClipRect();
  }
  if (m_scrollBar && m_contentHeight > 0) {
    // Same scale as thumbHeight, so the thumb reaches the track's end at the highest offset: text
    // 400, window 100 and track 80 give 300 * 80 / 400 = 60, plus a thumb of 20.
    const int thumbY = m_scrollOffset * m_trackLength / m_contentHeight;
    m_pGraphics->fillRect(r.x + m_barX, r.y, m_barWidth, m_rect.height, 0,
                          ZVFFadeAlpha(m_trackAlpha, drawAlpha), m_trackColour);
    m_pGraphics->fillRect(r.x + m_barX, r.y + m_upHeight + thumbY, m_barWidth, thumbHeight(), 0,
                          ZVFFadeAlpha(m_thumbAlpha, drawAlpha), m_thumbColour);
    const int arrowAlpha = ZVFFadeAlpha(m_arrowAlpha, drawAlpha);
    m_pGraphics->drawBlob(m_upPressed ? m_upPressedImage : m_upImage, r.x + m_barX, r.y, 0, arrowAlpha);
    m_pGraphics->drawBlob(m_downPressed ? m_downPressedImage : m_downImage, r.x + m_barX,
                          r.y + m_downY, 0, arrowAlpha);
  }
}

// Returns false at the top, which handleKey reports as not handled; scrollDown does the same at
// the end. A last step shorter than a line stops exactly at the limit.
bool CZVFGadgetScrollText::scrollUp() {
  if (m_scrollOffset < 1) return false;
  const int h = lineHeight();
  m_scrollOffset = m_scrollOffset < h ? 0 : i16(m_scrollOffset - h);
  InvalidateGadget();
  return true;
}

bool CZVFGadgetScrollText::scrollDown() {
  const int max = m_contentHeight - m_visibleHeight;
  if (m_scrollOffset >= max) return false;
  const int next = m_scrollOffset + lineHeight();
  m_scrollOffset = i16(std::min(next, max));
  InvalidateGadget();
  return true;
}

int32_t CZVFGadgetScrollText::handleKey(uint16_t key, uint8_t navigation) {
  if (!navigation) return kZVFNotHandled;
  if (key == kZVFKeyUp) return scrollUp() ? kZVFHandled : kZVFNotHandled;
  if (key == kZVFKeyDown) return scrollDown() ? kZVFHandled : kZVFNotHandled;
  return kZVFNotHandled;
}

void CZVFGadgetScrollText::releaseArrows() {
  m_upPressed = 0;
  m_downPressed = 0;
  InvalidateGadget();
}

int32_t CZVFGadgetScrollText::handlePen(int32_t phase, int16_t x, int16_t y) {
  // m_savedOffset is written on pen down and up but not while moving, so this undoes what a drag
  // has scrolled.
  if (phase == kZVFPenCancel) {
    m_scrollOffset = m_savedOffset;
    releaseArrows();
    return kZVFNotHandled;
  }
  const ZVFRect& r = m_rect;
  const bool inside = x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height;
  const bool held = m_upPressed || m_downPressed;
  if (!inside) {
    if (held) releaseArrows();
    return kZVFNotHandled;
  }
  if (phase == kPenIgnored || !m_scrollBar) {
    InvalidateGadget();
    return kZVFHandled;
  }
  const bool downOrUp = phase == kZVFPenDown || phase == kZVFPenUp;
  if (x < r.x + m_barX) {
    if (held) {
      releaseArrows();
      if (downOrUp) m_savedOffset = m_scrollOffset;
    } else {
      InvalidateGadget();
    }
    return kZVFHandled;
  }
  if (y <= r.y + m_upHeight || y >= r.y + m_downY) {
    const bool up = y <= r.y + m_upHeight;
    uint8_t& mine = up ? m_upPressed : m_downPressed;
    uint8_t& other = up ? m_downPressed : m_upPressed;
    // Sliding from one arrow to the other moves the pressed state along, so both are never pressed
    // together.
    if (other) {
      other = 0;
      InvalidateGadget();
    }
    if (phase == kZVFPenUp) {
      // The scroll happens on release, and only if this arrow was still pressed; leaving it before
      // lifting the pen cancels the step.
      if (mine) {
        mine = 0;
        InvalidateGadget();
        if (up) scrollUp();
        else scrollDown();
      }
      m_savedOffset = m_scrollOffset;
    } else {
      mine = 1;
      InvalidateGadget();
      if (phase == kZVFPenDown) m_savedOffset = m_scrollOffset;
    }
    return kZVFHandled;
  }
  if (held) releaseArrows();
  int offset = 0;
  if (m_trackLength > 0) {
    // The inverse of the thumb position in draw, with the thumb centred on the pen. With r.y 0, up
    // arrow 16, thumb 20, track 80 and text 400, a pen at 66 gives (66 - 10 - 16) * 400 / 80 =
    // 200. Near the track's ends the result falls outside the range, hence the clamp.
    offset = (y - thumbHeight() / 2 - m_upHeight - r.y) * m_contentHeight / m_trackLength;
  }
  m_scrollOffset = i16(std::clamp(offset, 0, static_cast<int>(maxOffset())));
  InvalidateGadget();
  if (downOrUp) m_savedOffset = m_scrollOffset;
  return kZVFHandled;
}

void CZVFGadgetScrollText::tick() {}

void CZVFGadgetScrollText::setValue(uint32_t stringId) {
  // Only the low 16 bits of the id select the string.
  const uint16_t id = static_cast<uint16_t>(stringId);
  const uint16_t n = m_pResourceManager ? m_pResourceManager->getStringLength(id) : 0;
  if (n == 0) {
    setText(nullptr);
    return;
  }
  std::unique_ptr<char16_t[]> text(new (std::nothrow) char16_t[size_t{n} + 1]());
  if (!text) {
    setText(nullptr);
    return;
  }
  m_pResourceManager->getString(id, text.get(), static_cast<uint16_t>(n + 1));
  text[n] = 0;
  setText(text.get());
}

void CZVFGadgetScrollText::setText(const char16_t* text) {
  // Invalidated before and after, because the reflow can change the gadget's rectangle.
  InvalidateGadget();
  CZVFGadget::setText(text);
  m_scrollOffset = 0;
  reflowText();
  InvalidateGadget();
}

void CZVFGadgetScrollText::replaceTextToken(const char16_t* token, const char16_t* replacement) {
  InvalidateGadget();
  CZVFGadget::replaceTextToken(token, replacement);
  m_scrollOffset = 0;
  reflowText();
  InvalidateGadget();
}
