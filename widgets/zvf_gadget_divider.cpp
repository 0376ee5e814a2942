/*
 * Stretches a horizontal rule across its handler and paints it from three images. init copies the
 * record's fields before it lays out, because the height is read from the left image. layout takes
 * x and width from the handler, or from the screen when there is none, so a width in the record
 * has no effect. draw places the two ends first and fills what is left between them.
 */
#include "widgets/zvf_gadget_divider.h"

#include <algorithm>

#include "framework/zvf_graphics.h"
#include "widgets/zvf_gadget_handler.h"

CZVFGadgetDivider::CZVFGadgetDivider() { setName("gdtDvdr"); }

int32_t CZVFGadgetDivider::serializeNode(ZVSaveSection* section) {
  return CZVFGadget::serializeNode(section);
}

int32_t CZVFGadgetDivider::serialize(ZVFStream* stream) { return CZVFGadget::serialize(stream); }

int32_t CZVFGadgetDivider::init(const GadgetInitRecord* record) {
  const int32_t status = CZVFGadget::init(record);
  if (status < 0) return status;
  if (record) {
    copyPlacement(*record);
    copyFocusFields(*record);
    m_leftImage = record->divider.images.left;
    m_middleImage = record->divider.images.middle;
    m_rightImage = record->divider.images.right;
    m_imageAlpha = record->divider.images.alpha;
  }
  layout();
  return 0;
}

void CZVFGadgetDivider::layout() {
  InvalidateGadget();
  CZVFGadget::layout();
  if (m_pHandler) {
    // From the handler's left edge: its x less the x of its content origin.
    ZVFRect handlerRect, origin;
    m_pHandler->getRect(&handlerRect);
    m_pHandler->getContentOrigin(&origin);
    ZVFRect screen;
    m_pHandler->getScreenRect(&screen);
    // Children are placed relative to the content origin, so this steps back over the inset: with
    // content 4 to the right of the handler's edge, x becomes -4.
    m_rect.x = static_cast<int16_t>(screen.x - origin.x);
    m_rect.width = handlerRect.width;
  } else {
    m_rect.x = 0;
    m_rect.width = static_cast<int16_t>(m_pGraphics ? m_pGraphics->getScreenWidth() : 0);
  }
  m_rect.y = m_vAnchor.position;
  m_rect.height = static_cast<int16_t>(m_pGraphics ? m_pGraphics->getBlobHeight(m_leftImage) : 0);
  InvalidateGadget();
}

void CZVFGadgetDivider::draw(const ZVFRect& r, int drawAlpha) {
  if (!m_pGraphics) return;
  // Integer division: image alpha 10 at draw alpha 20 gives 200 / 255 = 0, and nothing is drawn.
  const int a = m_imageAlpha * drawAlpha / 255;
  if (a < 1 || !IsGadgetDirty()) return;
  m_pGraphics->drawBlob(m_leftImage, r.x, r.y, 0, a);
  const int rightX = r.x + r.width - m_pGraphics->getBlobWidth(m_rightImage);
  m_pGraphics->drawBlob(m_rightImage, rightX, r.y, 0, a);
  const int spanX = r.x + m_pGraphics->getBlobWidth(m_leftImage);
  const int spanWidth = rightX - spanX;
  const int tile = m_pGraphics->getBlobWidth(m_middleImage);
  // A tile width of 0 must stop here, since the loop below would never advance.
  if (spanWidth <= 0 || tile <= 0 || !m_pGraphics->isRectDirty(spanX, r.y, spanWidth, r.height)) return;
  m_pGraphics->flush();
  m_pGraphics->pushClipRect(spanX, r.y, spanWidth, r.height);
  // The last tile may overshoot: a span of 50 with tiles of 20 starts them at 0, 20 and 40, and
  // the clip cuts off the last 10.
  for (int x = spanX; x < rightX; x += tile) m_pGraphics->drawBlob(m_middleImage, x, r.y, 0, a);
  m_pGraphics->flush();
  m_pGraphics->popClipRect();
}
