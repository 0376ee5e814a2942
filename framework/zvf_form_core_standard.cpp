/*
 * Builds a window frame around the form's client area and draws it with its title. layout rounds
 * the client up to whole edge images, sets bounds, frame and client, and gives the title rectangle
 * only its corner; measureTitle has to run after it, because it keeps that y and centres the title
 * on the client. draw paints in layers: background colour, the form's own background, border,
 * title. A first frame image of 0xFFFF means no border, and both layout and draw test for it.
 */
#include "framework/zvf_form_core_standard.h"

#include <algorithm>

#include "framework/zvf_form.h"

CZVFFormCoreStandard::CZVFFormCoreStandard(CZVFForm* form) : CZVFFormCore(form) {}

// Subtracts what the fade takes away: 200 under a fade of 155 gives 200 - 100 = 100. The result
// can be negative, so callers draw only from 1 up.
int CZVFFormCoreStandard::effectiveAlpha(int alpha) const { return alpha - (255 - m_pForm->fadeAlpha()); }

void CZVFFormCoreStandard::setSize(uint16_t widthIndex, uint16_t heightIndex) {
  ZVFRect client = m_pForm->clientRect();
  client.width = static_cast<int16_t>(layoutAt(widthIndex));
  // A form whose height follows its gadgets is fitted after they are built.
  client.height = heightIndex == 0xFFFF ? 0 : static_cast<int16_t>(layoutAt(heightIndex));
  m_pForm->setClientRect(client);
}

// This style keeps nothing in the block, so it uses 0 bytes, and a short or absent block is no
// error.
int32_t CZVFFormCoreStandard::readFrameRecord(uint16_t, const uint8_t*) { return 0; }

void CZVFFormCoreStandard::layout() {
  CZVFForm& f = *m_pForm;
  ZVFRect client = f.clientRect();
  ZVFRect bounds = f.bounds();
  ZVFRect frame;
  client.x = static_cast<int16_t>((screenWidth() - client.width) / 2);
  client.y = static_cast<int16_t>((screenHeight() - client.height) / 2);

  if (f.frameImage(0) == 0xFFFF) {
    bounds = client;
    if (f.hasTitle()) {
      const int th = fontHeight(f.titleFont());
      bounds.y = static_cast<int16_t>(bounds.y - th);
      bounds.height = static_cast<int16_t>(bounds.height + th);
    }
    frame = bounds;
  } else {
    // Rounding lets the edge images fit whole: a client of 100 with edge images of 16 gets a frame
    // of 112, and corners of 8 on both sides make bounds of 128. The client then starts 14 inside
    // the bounds.
    const int frameWidth = roundUp(client.width, blobWidth(f.frameImage(1)));
    bounds.width = static_cast<int16_t>(frameWidth + blobWidth(f.frameImage(0)) + blobWidth(f.frameImage(2)));
    frame.x = static_cast<int16_t>(bounds.x + (bounds.width - frameWidth) / 2);
    frame.width = static_cast<int16_t>(frameWidth);
    const int frameHeight = roundUp(client.height, blobHeight(f.frameImage(3)));
    bounds.height = static_cast<int16_t>(frameHeight + blobHeight(f.frameImage(0)) + blobHeight(f.frameImage(4)));
    frame.y = static_cast<int16_t>(bounds.y + blobHeight(f.frameImage(0)));
    frame.height = static_cast<int16_t>(frameHeight);
    // A title bar taller than the top corner makes room for itself.
    const int extra = blobHeight(f.titleBarImage(0)) - blobHeight(f.frameImage(0));
    if (extra > 0) {
      // The frame grows by whole left-edge images: a title bar 10 taller than the corner, with
      // edge images of 8, adds 16.
      const int grow = roundUp(extra, blobHeight(f.frameImage(7)));
      frame.height = static_cast<int16_t>(frame.height + grow);
      bounds.height = static_cast<int16_t>(bounds.height + grow);
    }
  }

  f.setTitleRect(ZVFRect{bounds.x, bounds.y, 0, 0});
  client.x = static_cast<int16_t>(bounds.x + (bounds.width - client.width) / 2);
  client.y = static_cast<int16_t>(frame.y + (frame.height - client.height) / 2);
  f.setBounds(bounds);
  f.setFrameRect(frame);
  f.setClientRect(client);
  f.placeGadgets();
  f.scrollBy(0, 0, true);
}

void CZVFFormCoreStandard::measureTitle() {
  CZVFForm& f = *m_pForm;
  if (!f.hasTitle()) return;
  ZVFRect title = f.titleRect();
  const int text = textWidth(f.title(), f.titleFont());
  int width = text;
  int height = fontHeight(f.titleFont());
  if (f.frameImage(0) != 0xFFFF) height = std::max(height, blobHeight(f.frameImage(0)));
  if (f.titleBarImage(0) != 0xFFFF) {
    const int end = blobWidth(f.titleBarImage(0));
    // With end images of 10, a text of 53 is rounded up to 60 and the title becomes 10 + 10 + 60 =
    // 80 wide.
    width = end + blobWidth(f.titleBarImage(2)) + roundUp(text, end);
    height = std::max(height, blobHeight(f.titleBarImage(0)));
  }
  const ZVFRect& client = f.clientRect();
  title.width = static_cast<int16_t>(width);
  title.height = static_cast<int16_t>(height);
  title.x = static_cast<int16_t>(client.x + (client.width - width) / 2);
  f.setTitleRect(title);
}

void CZVFFormCoreStandard::draw() {
  CZVFForm& f = *m_pForm;
  const int background = effectiveAlpha(f.backgroundAlpha());
  if (background >= 1 && isDirty(f.frameRect())) fill(f.frameRect(), background, f.backgroundColour());
  f.drawBackground();
  const int frame = effectiveAlpha(f.frameAlpha());
  if (f.frameImage(0) != 0xFFFF && frame >= 1) drawBorder(frame);
  // Bar and text go together: once the bar has faded out, the text is not drawn either, whatever
  // its own alpha.
  if (f.hasTitle() && isDirty(f.titleRect()) && effectiveAlpha(f.titleBarAlpha()) >= 1) drawTitle();
}

void CZVFFormCoreStandard::drawBorder(int alpha) {
  CZVFForm& f = *m_pForm;
  const ZVFRect& b = f.bounds();
  const int right = b.x + b.width;
  const int bottom = b.y + b.height;
  const int w0 = blobWidth(f.frameImage(0)), h0 = blobHeight(f.frameImage(0));
  const int w2 = blobWidth(f.frameImage(2));
  const int w4 = blobWidth(f.frameImage(4)), h4 = blobHeight(f.frameImage(4));
  const int h6 = blobHeight(f.frameImage(6));
  const int h5 = blobHeight(f.frameImage(5));
  const int w3 = blobWidth(f.frameImage(3));
  const ZVFRect top{b.x, b.y, b.width, static_cast<int16_t>(h0)};
  const ZVFRect low{b.x, static_cast<int16_t>(bottom - h4), b.width, static_cast<int16_t>(h4)};
  const ZVFRect left{b.x, b.y, static_cast<int16_t>(w0), b.height};
  const ZVFRect side{static_cast<int16_t>(right - w2), b.y, static_cast<int16_t>(w2), b.height};
  // The strips include the corners, and one dirty strip is enough to redraw the whole border, as
  // nothing below draws it by parts.
  if (!isDirty(top) && !isDirty(low) && !isDirty(left) && !isDirty(side)) return;

  drawBlob(f.frameImage(0), b.x, b.y, alpha);
  drawBlob(f.frameImage(2), right - w2, b.y, alpha);
  drawBlob(f.frameImage(6), b.x, bottom - h6, alpha);
  drawBlob(f.frameImage(4), right - w4, bottom - h4, alpha);
  const int stepX = blobWidth(f.frameImage(1));
  // layout made the frame width a multiple of stepX, so the top images end just where the right
  // corner begins.
  tileRow(f.frameImage(1), b.x + w0, b.y, right - w2, stepX, alpha);
  tileRow(f.frameImage(5), b.x + w0, bottom - h5, right - w4, stepX, alpha);
  const int stepY = blobHeight(f.frameImage(3));
  tileColumn(f.frameImage(7), b.x, b.y + h0, bottom - h6, stepY, alpha);
  tileColumn(f.frameImage(3), right - w3, b.y + h0, bottom - h4, stepY, alpha);
}

void CZVFFormCoreStandard::drawTitle() {
  CZVFForm& f = *m_pForm;
  const ZVFRect& t = f.titleRect();
  const int alpha = effectiveAlpha(f.titleBarAlpha());
  const int right = t.x + t.width;
  const int w0 = blobWidth(f.titleBarImage(0));
  const int w2 = blobWidth(f.titleBarImage(2));
  drawBlob(f.titleBarImage(0), t.x, t.y, alpha);
  tileRow(f.titleBarImage(1), t.x + w0, t.y, right - w2, blobWidth(f.titleBarImage(1)), alpha);
  // Drawn after the middle so that it covers an image running past right - w2.
  drawBlob(f.titleBarImage(2), right - w2, t.y, alpha);
  const int text = effectiveAlpha(f.titleAlpha());
  if (text >= 1) {
    const int y = t.y + (t.height - fontHeight(f.titleFont())) / 2;
    drawText(f.title(), t.x, y, t.width, f.titleFont(), text);
  }
}

int32_t CZVFFormCoreStandard::handlePen(int32_t, int16_t, int16_t) { return kZVFNotHandled; }
