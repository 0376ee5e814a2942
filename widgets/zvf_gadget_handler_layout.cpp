// The handler's layout (size, border, title, fitting the height to the
// children) and drawing.
#include <algorithm>

#include "framework/zvf_font_manager.h"
#include "framework/zvf_graphics.h"
#include "widgets/zvf_form_link.h"
#include "widgets/zvf_gadget_handler.h"

namespace {

// Indices into m_borderImages, so the values must keep that array's order.
enum BorderImage {
  kTopLeft = 0,
  kTop = 1,
  kTopRight = 2,
  kRight = 3,
  kBottomRight = 4,
  kBottom = 5,
  kBottomLeft = 6,
  kLeft = 7,
};

// Sums are done in int and then narrowed to the rectangles' 16-bit fields without clamping, so a
// result has to stay within -32768 to 32767.
int16_t i16(int v) { return static_cast<int16_t>(v); }

}  // namespace

// Gives 0 without a title or a font manager, so layout can use the result in its sums either way.
int16_t CZVFGadgetHandler::titleLineHeight() const {
  return hasTitle() && m_pFontManager ? m_pFontManager->getImageHeight(m_titleFont) : int16_t{0};
}

// Works in two passes: a provisional rectangle and inner area first, then the children, whose
// bounds settle the height when it is fitted. The base layout runs first, before the anchor
// positions are read.
void CZVFGadgetHandler::layout() {
  CZVFGadget::layout();
  const int width = m_requestedWidth;
  const int x = alignedLeft(m_hAnchor.position, width);
  const int y = m_vAnchor.position;
  int height = m_requestedHeight;
  // Provisional while the children are laid out; fitted below.
  if (fitsChildren()) height = (m_pGraphics ? m_pGraphics->getScreenHeight() : 0) - y;
  m_rect = ZVFRect{i16(x), i16(y), i16(width), i16(height)};
  m_contentTop = i16(y);
  m_inner = ZVFRect{0, 0, i16(width), i16(height)};

  int borderHeight = 0;
  if (hasBorder() && m_pGraphics) {
    const int tlw = m_pGraphics->getBlobWidth(m_borderImages[kTopLeft]);
    const int tlh = m_pGraphics->getBlobHeight(m_borderImages[kTopLeft]);
    const int brw = m_pGraphics->getBlobWidth(m_borderImages[kBottomRight]);
    const int brh = m_pGraphics->getBlobHeight(m_borderImages[kBottomRight]);
    // The corner images set the border's thickness, and the title line is taken off below. With
    // corners 8 high, a title of 20 and a requested height of 200, m_inner.y ends at 28 and
    // m_inner.height at 164.
    m_inner.x = i16(tlw);
    m_inner.y = i16(tlh);
    m_inner.width = i16(m_inner.width - (tlw + brw));
    m_inner.height = i16(m_inner.height - (tlh + brh));
    borderHeight = tlh + brh;
  }
  const int titleHeight = titleLineHeight();
  if (hasTitle()) {
    m_contentTop = i16(m_contentTop + titleHeight);
    m_inner.y = i16(m_inner.y + titleHeight);
    m_inner.height = i16(m_inner.height - titleHeight);
  }

  for (ZVFGadgetNode* n = m_pHead; n; n = n->next) n->gadget->layout();

  ZVFRect bounds;
  getChildrenBounds(&bounds);
  if (fitsChildren()) {
    // Measured from the content origin, so a gap above the topmost child counts: bounds at y 10
    // with height 110 give 120. A border of 16 and a title of 20 then make the handler 156 high.
    const int fitted = bounds.y + bounds.height;
    m_inner.height = i16(fitted);
    height = fitted + borderHeight + (hasTitle() ? titleHeight : 0);
    m_rect.height = i16(height);
    // A scrolling form shows at most its gadget area and scrolls the rest.
    if (m_scrolling && !m_pHandler && m_pForm) {
      const int area = ZVFFormGadgetAreaHeight(m_pForm);
      if (height > area) {
        m_rect.height = i16(area);
        m_inner.height = i16(area);
      }
    }
  }
  // Taken from the children, not from the cut height: with an area of 480 and children reaching
  // 900, m_contentHeight stays 900.
  m_contentWidth = i16(bounds.x + bounds.width);
  m_contentHeight = i16(bounds.y + bounds.height);
  m_scrollX = 0;
}

// The clip leaves out the scroll offsets, so the window stays put while the children move under
// it. The caller must pop it after drawing.
void CZVFGadgetHandler::pushContentClip() const {
  if (!m_pGraphics) return;
  ZVFRect s;
  getScreenRect(&s);
  const int top = m_clipMargins[0], bottom = m_clipMargins[1];
  const int left = m_clipMargins[2], right = m_clipMargins[3];
  m_pGraphics->pushClipRect(s.x + m_inner.x - left, s.y + m_inner.y - top,
                            m_inner.width + left + right, m_inner.height + top + bottom);
}

// Needs m_pGraphics, which draw checks first. The frame starts below the title strip, at
// m_contentTop.
void CZVFGadgetHandler::drawBorder(const ZVFRect& r, int alpha) const {
  CZVFGraphics& g = *m_pGraphics;
  auto w = [&g, this](int i) { return int{g.getBlobWidth(m_borderImages[i])}; };
  auto h = [&g, this](int i) { return int{g.getBlobHeight(m_borderImages[i])}; };
  const int top = r.y + (m_contentTop - m_rect.y);
  const int bottom = r.y + r.height - h(kBottom);
  const int right = r.x + r.width - w(kRight);
  g.drawBlob(m_borderImages[kTopLeft], r.x, top, 0, alpha);
  g.drawBlob(m_borderImages[kBottomLeft], r.x, bottom, 0, alpha);
  g.drawBlob(m_borderImages[kTopRight], right, top, 0, alpha);
  g.drawBlob(m_borderImages[kBottomRight], right, bottom, 0, alpha);

  // The edges tile between the corners; a missing or empty edge image has
  // no step to advance by and draws nothing.
  const int left = r.x + w(kTopLeft);
  const int stepX = w(kTop);
  if (stepX > 0 && right > left &&
      (g.isRectDirty(left, top, right - left, h(kTop)) ||
       g.isRectDirty(left, bottom, right - left, h(kBottom)))) {
    g.flush();
    // One clip spans both edges and trims the last tile: from 8 to 100 in steps of 30, tiles start
    // at 8, 38, 68 and 98, and the last is cut at 100.
    g.pushClipRect(left, top, right - left, bottom + h(kBottom) - top);
    for (int x = left; x < right; x += stepX) {
      g.drawBlob(m_borderImages[kTop], x, top, 0, alpha);
      g.drawBlob(m_borderImages[kBottom], x, bottom, 0, alpha);
    }
    g.flush();
    g.popClipRect();
  }
  const int first = top + h(kTop);
  const int stepY = h(kRight);
  if (stepY > 0 && bottom > first &&
      (g.isRectDirty(r.x, first, w(kLeft), bottom - first) ||
       g.isRectDirty(right, first, w(kRight), bottom - first))) {
    g.flush();
    g.pushClipRect(r.x, first, right + w(kRight) - r.x, bottom - first);
    for (int y = first; y < bottom; y += stepY) {
      g.drawBlob(m_borderImages[kLeft], r.x, y, 0, alpha);
      g.drawBlob(m_borderImages[kRight], right, y, 0, alpha);
    }
    g.flush();
    g.popClipRect();
  }
}

void CZVFGadgetHandler::draw(const ZVFRect& r, int drawAlpha) {
  if (!m_pGraphics || !m_pGraphics->isRectDirty(r)) return;
  CZVFGraphics& g = *m_pGraphics;
  if (m_fillAlpha != 0) {
    // Scales the handler's own alpha by the fade: 200 at a fade of 128 gives 100.
    const int f = m_fillAlpha * drawAlpha / 255;
    const ZVFRect area{i16(r.x + m_inner.x), i16(r.y + m_inner.y), m_inner.width, m_inner.height};
    if (g.isRectDirty(area)) g.fillRect(area, 0, f, m_fillColour);
  }
  if (hasBorder()) drawBorder(r, m_borderAlpha * drawAlpha / 255);

  g.flush();
  const bool clip = m_clipChildren || m_scrolling;
  if (clip) pushContentClip();
  {
    // Keeps nodes removed during a child's drawing allocated until the loop is over, so reading
    // n->removed stays valid.
    BusyScope busy(this);
    for (ZVFGadgetNode* n : children(false)) {
      if (!n->removed && n->gadget->isVisible()) n->gadget->drawGadget(drawAlpha);
    }
  }
  g.flush();
  if (clip) g.popClipRect();

  // Drawn after the clip is popped, because the title strip lies above the inner area.
  if (hasTitle()) {
    const int t = m_titleAlpha * drawAlpha / 255;
    const int strip = m_contentTop - m_rect.y;
    if (t != 0 && g.isRectDirty(r.x, r.y, r.width, strip)) {
      g.drawText(m_pText.get(), r.x, r.y, r.width, 0, m_titleFont, t);
    }
  }
  if (m_scrolling) drawScrollBar(r);
}
