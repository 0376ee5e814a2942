/*
 * Lays out, draws and handles pens for a form that fills the screen below an optional title bar.
 * readFrameRecord fills in the images, alphas and both buttons, label text included; layout needs
 * them to size the bar and the buttons, and draw and handlePen then work on the rectangles that
 * layout left behind. A button's pressed flag links pens to drawing: penOnButton changes it and
 * invalidates the title rectangle, and the next draw picks the images by it.
 */
#include "framework/zvf_form_core_iform.h"

#include <algorithm>
#include <memory>
#include <new>

#include "framework/zvf_form.h"
#include "framework/zvf_gadget_host.h"
#include "framework/zvf_resource_manager.h"
#include "platform/zv_byte_order.h"

namespace {

// Reads p[0] to p[19] unchecked; the caller has to make sure that the bytes are there.
void readButton(const uint8_t* p, CZVFFormCoreIForm::Button* b) {
  b->enabled = p[0] == 1 ? 1 : 0;
  b->command = zv::loadU16(p + 1);
  b->text = zv::loadU16(p + 3);
  b->font = zv::loadU16(p + 5);
  b->alpha = p[7];
  for (int i = 0; i < 3; ++i) {
    b->images[i] = zv::loadU16(p + 8 + 2 * i);
    b->pressedImages[i] = zv::loadU16(p + 14 + 2 * i);
  }
  b->pressed = 0;
}

}  // namespace

CZVFFormCoreIForm::CZVFFormCoreIForm(CZVFForm* form) : CZVFFormCore(form) {}

// Multiplies the two alphas: 128 under a fade of 128 gives 16384 / 255 = 64, and a fade of 255
// leaves alpha unchanged.
int CZVFFormCoreIForm::effectiveAlpha(int alpha) const { return m_pForm->fadeAlpha() * alpha / 255; }

void CZVFFormCoreIForm::setSize(uint16_t, uint16_t) {
  ZVFRect client = m_pForm->clientRect();
  client.width = static_cast<int16_t>(screenWidth());
  client.height = static_cast<int16_t>(screenHeight());
  m_pForm->setClientRect(client);
}

int32_t CZVFFormCoreIForm::readFrameRecord(uint16_t length, const uint8_t* bytes) {
  if (!bytes || length < kRecordSize) return -1;
  m_titleBarImage = zv::loadU16(bytes);
  m_titleBarAlpha = bytes[2];
  m_backgroundImage = zv::loadU16(bytes + 3);
  readButton(bytes + 5, &m_buttons[0]);
  readButton(bytes + 25, &m_buttons[1]);
  // The label is cleared first, so a missing string, an empty one or a failed allocation leaves
  // the button without text, not with that of an earlier record.
  for (Button& b : m_buttons) {
    b.label.clear();
    CZVFResourceManager* r = m_pForm->resourceManager();
    if (!r || b.text == 0xFFFF) continue;
    const uint16_t n = r->getStringLength(b.text);
    if (n == 0) continue;
    std::unique_ptr<char16_t[]> text(new (std::nothrow) char16_t[n + 1u]);
    if (!text) continue;
    r->getString(b.text, text.get(), static_cast<uint16_t>(n + 1u));
    b.label = text.get();
  }
  return kRecordSize;
}

// With a label and a middle image, the text width is rounded up to whole middle images: ends of 8,
// a middle of 10 and a text of 33 give 8 + 8 + 40 = 56. Otherwise the button is just as wide as
// its left image.
void CZVFFormCoreIForm::sizeButton(Button& b) {
  const int left = blobWidth(b.images[0]);
  b.rect.height = static_cast<int16_t>(std::max(fontHeight(b.font), blobHeight(b.images[0])));
  int width = left;
  if (!b.label.empty() && b.images[1] != 0xFFFF) {
    width = left + blobWidth(b.images[2]) + roundUp(textWidth(b.label.c_str(), b.font), blobWidth(b.images[1]));
  }
  b.rect.width = static_cast<int16_t>(width);
}

void CZVFFormCoreIForm::layout() {
  CZVFForm& f = *m_pForm;
  const ZVFRect screen{0, 0, static_cast<int16_t>(screenWidth()), static_cast<int16_t>(screenHeight())};
  ZVFRect client = screen;
  ZVFRect title{0, 0, 0, 0};
  // Without a title the title rectangle keeps height 0, and isLive then turns both buttons off.
  if (f.hasTitle()) {
    const int th = std::max(fontHeight(f.titleFont()), blobHeight(m_titleBarImage));
    client.y = static_cast<int16_t>(client.y + th);
    client.height = static_cast<int16_t>(client.height - th);
    title.width = screen.width;
    title.height = static_cast<int16_t>(th);
  }
  f.setTitleRect(title);
  f.setClientRect(client);
  f.setFrameRect(client);
  // The bounds keep the whole screen, title bar included.
  f.setBounds(screen);
  f.placeGadgets();

  Button& a = m_buttons[0];
  Button& b = m_buttons[1];
  sizeButton(a);
  sizeButton(b);
  // Button A starts layoutValue from the left end and B ends layoutValue before the right end,
  // which is why B must be sized first. Both are centred in height: a button of 24 in a bar of 40
  // starts 8 down.
  a.rect.x = static_cast<int16_t>(title.x + f.layoutValue());
  b.rect.x = static_cast<int16_t>(title.width - f.layoutValue() - b.rect.width);
  a.rect.y = static_cast<int16_t>(title.y + (title.height - a.rect.height) / 2);
  b.rect.y = static_cast<int16_t>(title.y + (title.height - b.rect.height) / 2);
  f.scrollBy(0, 0, true);
}

void CZVFFormCoreIForm::measureTitle() {}

void CZVFFormCoreIForm::draw() {
  CZVFForm& f = *m_pForm;
  const ZVFRect& t = f.titleRect();
  if (isDirty(t)) {
    const int bar = effectiveAlpha(m_titleBarAlpha);
    if (bar >= 1) tileRow(m_titleBarImage, t.x, t.y, t.x + t.width, blobWidth(m_titleBarImage), bar);
    const int text = effectiveAlpha(f.titleAlpha());
    if (text >= 1 && f.hasTitle()) {
      drawText(f.title(), t.x, t.y + (t.height - fontHeight(f.titleFont())) / 2, t.width, f.titleFont(), text);
    }
    for (const Button& b : m_buttons) {
      if (isLive(b) && isDirty(b.rect)) drawButton(b);
    }
  }

  const ZVFRect& frame = f.frameRect();
  const int background = effectiveAlpha(f.backgroundAlpha());
  if (background >= 1 && isDirty(frame)) {
    // An absent image has height 0, which must not become the loop's step, or y would never
    // advance.
    const int step = blobHeight(m_backgroundImage);
    if (m_backgroundImage == 0xFFFF) {
      fill(frame, background, f.backgroundColour());
    } else if (step >= 1) {
      const int width = blobWidth(m_backgroundImage);
      for (int y = frame.y; y < frame.y + frame.height; y += step) {
        const ZVFRect strip{frame.x, static_cast<int16_t>(y), frame.width, static_cast<int16_t>(step)};
        if (isDirty(strip)) tileRow(m_backgroundImage, frame.x, y, frame.x + frame.width, width, background);
      }
    }
  }
  f.drawBackground();
}

void CZVFFormCoreIForm::drawButton(const Button& b) {
  const int alpha = effectiveAlpha(b.alpha);
  if (alpha < 1) return;
  const uint16_t* images = b.pressed && b.pressedImages[0] != 0xFFFF ? b.pressedImages : b.images;
  const int left = blobWidth(images[0]);
  const int right = blobWidth(images[2]);
  const int end = b.rect.x + b.rect.width;
  drawBlob(images[0], b.rect.x, b.rect.y, alpha);
  tileRow(images[1], b.rect.x + left, b.rect.y, end - right, blobWidth(images[1]), alpha);
  if (images[2] != 0xFFFF) drawBlob(images[2], end - right, b.rect.y, alpha);
  if (!b.label.empty()) {
    const int y = b.rect.y + (b.rect.height - fontHeight(b.font)) / 2;
    drawText(b.label.c_str(), b.rect.x + left, y, b.rect.width - left - right, b.font, alpha);
  }
}

bool CZVFFormCoreIForm::isLive(const Button& b) const {
  return b.enabled && b.rect.width > 0 && b.rect.height > 0 && m_pForm->titleRect().height > 0;
}

bool CZVFFormCoreIForm::contains(const ZVFRect& r, int x, int y) {
  return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

// Phase 1 is pen down, 2 is move and 0 is up. A press starts only inside the button, moving out
// cancels it for good, and the command is sent only on release inside.
int32_t CZVFFormCoreIForm::penOnButton(Button& b, int32_t phase, int16_t x, int16_t y) {
  if (!isLive(b)) {
    b.pressed = 0;
    return kZVFNotHandled;
  }
  const bool inside = contains(b.rect, x, y);
  if (phase == 1 && inside) {
    b.pressed = 1;
    m_pForm->invalidateRect(m_pForm->titleRect());
    return kZVFHandled;
  }
  if (!b.pressed) return kZVFNotHandled;
  if (phase == 2) {
    if (!inside) {
      b.pressed = 0;
      m_pForm->invalidateRect(m_pForm->titleRect());
    }
    return kZVFHandled;
  }
  if (phase == 0) {
    // The flag is cleared before onControl, so a command that leads back into pen handling or
    // drawing finds the button released.
    b.pressed = 0;
    m_pForm->invalidateRect(m_pForm->titleRect());
    if (inside) {
      ZVFControlEvent event;
      event.gadgetId = b.command;
      event.kind = kZVFControlButton;
      m_pForm->onControl(&event);
    }
    return kZVFHandled;
  }
  return kZVFNotHandled;
}

int32_t CZVFFormCoreIForm::handlePen(int32_t phase, int16_t x, int16_t y) {
  const bool anyPressed = m_buttons[0].pressed || m_buttons[1].pressed;
  // While a button is pressed, pens outside the title bar still get through, so that sliding off
  // the button can cancel the press.
  if (!anyPressed && !contains(m_pForm->titleRect(), x, y)) return kZVFNotHandled;
  for (Button& b : m_buttons) {
    const int32_t r = penOnButton(b, phase, x, y);
    if (r != kZVFNotHandled) return r;
  }
  return kZVFNotHandled;
}
