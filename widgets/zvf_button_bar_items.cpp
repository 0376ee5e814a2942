/*
 * Reads, measures and draws the entries of a button bar. An item's read() fills its fields from
 * the record, measure() then loads the caption and works out size and offsets, and draw() places
 * the result in the cell, so the three have to run in that order. The base's valueA and valueB
 * carry results from measure() on to later steps, with a different meaning in each derived type. A
 * missing application, graphics object, image or font leads to zero sizes or skipped drawing, not
 * to an error.
 */
#include "widgets/zvf_button_bar_items.h"

#include <algorithm>

#include "framework/zvf_application.h"
#include "framework/zvf_font_manager.h"
#include "framework/zvf_graphics.h"
#include "framework/zvf_resource_manager.h"
#include "widgets/zvf_menu_record.h"

namespace {

constexpr uint16_t kNone = 0xFFFF;

int widthOf(CZVFGraphics* g, uint16_t id) { return g && id != kNone ? g->getBlobWidth(id) : 0; }
int heightOf(CZVFGraphics* g, uint16_t id) { return g && id != kNone ? g->getBlobHeight(id) : 0; }

void drawBlob(CZVFGraphics* g, uint16_t id, int x, int y, int alpha) {
  if (g && id != kNone && alpha > 0) g->drawBlob(id, x, y, 0, alpha);
}

}  // namespace

ZVFButtonBarItemType::~ZVFButtonBarItemType() = default;

void ZVFButtonBarItemType::draw(const ZVFRect&, int, int) {}

// Both derived readers call this first for the shared bytes 0 to 5, then read their own fields
// from the same offset.
void ZVFButtonBarItemType::read(const ZVFMenuRecordReader& r, uint32_t offset) {
  r.u16(offset, &command);
  r.u16(offset + 2, &caption);
  r.u16(offset + 4, &flags);
}

void ZVFButtonBarItemType::measure() {}

// With alpha 255, transparency 100 and dim 60 the result is 95; 200 - 150 - 100 would be -50 and
// is held to 0, which drawBlob() then skips.
int ZVFButtonBarItemType::itemAlpha(int alpha, int transparency, int dimAmount) {
  return std::clamp(alpha - transparency - dimAmount, 0, 255);
}

bool ZVFButtonBarItemType::measureCaption(uint16_t font, int16_t* w, int16_t* h) {
  *w = *h = 0;
  // Cleared before any early return, because the draw methods take an empty text as the sign that
  // there is no caption.
  text.clear();
  if (font == kNone || caption == kNone || !app || !app->resources() || !app->fontManager()) return false;
  CZVFResourceManager* res = app->resources();
  const uint16_t length = res->getStringLength(caption);
  if (length == 0) return false;
  text.resize(static_cast<size_t>(length) + 1);
  // One unit was added for the terminator, so a length of 0xFFFF gives a size of 65536; the limit
  // keeps the cast from wrapping that to 0.
  res->getString(caption, text.data(), static_cast<uint16_t>(std::min<size_t>(text.size(), 0xFFFF)));
  // Cuts the text at its first null, so that empty() and the size count characters only.
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  if (text.empty()) return false;
  ZVFTextSize size;
  const int screenWidth = app->graphics() ? app->graphics()->getScreenWidth() : 0;
  app->fontManager()->measureTextBox(text.c_str(), font, screenWidth, &size, nullptr, nullptr, 0x7FFF);
  *w = size.width;
  *h = size.height;
  return true;
}

void ZVFButtonBarButton::read(const ZVFMenuRecordReader& r, uint32_t offset) {
  ZVFButtonBarItemType::read(r, offset);
  r.u16(offset + 9, &captionFont);
  r.u8(offset + 11, &captionAlpha);
  // The record is packed: images at 12, 14 and 16, their alpha at 18, pressed images at 19, 21 and
  // 23, and their alpha in the last byte, 25.
  for (uint32_t i = 0; i < 3; ++i) r.u16(offset + 12 + 2 * i, &images[i]);
  r.u8(offset + 18, &imageAlpha);
  for (uint32_t i = 0; i < 3; ++i) r.u16(offset + 19 + 2 * i, &pressedImages[i]);
  r.u8(offset + 25, &pressedAlpha);
}

void ZVFButtonBarButton::measure() {
  measureCaption(captionFont, &valueA, &valueB);
  width = height = 0;
  CZVFGraphics* g = app ? app->graphics() : nullptr;
  if (images[0] == kNone) return;
  // The body is the caption width rounded up to whole middle tiles: a caption of 50 over tiles of
  // 16 takes 4 tiles, 64, and caps of 10 on each side make the width 84.
  const int middle = widthOf(g, images[1]);
  // A middle image without width adds nothing (it could never cover the caption).
  const int body = middle > 0 ? (valueA + middle - 1) / middle * middle : 0;
  width = static_cast<int16_t>(body + widthOf(g, images[0]) + widthOf(g, images[2]));
  height = static_cast<int16_t>(heightOf(g, images[0]));
}

void ZVFButtonBarButton::draw(const ZVFRect& cell, int transparency, int dimAmount) {
  CZVFGraphics* g = app ? app->graphics() : nullptr;
  if (!g) return;
  const int margin = g->getScreenWidth() * 125 / 10000;
  int x;
  if (position == kFirst) {
    x = cell.x + margin;
  } else if (position == kLast) {
    x = cell.x + cell.width - margin - width;
  } else {
    x = cell.x + (cell.width - width) / 2;
  }
  const int y = cell.y + (cell.height - height) / 2;
  const int left = widthOf(g, images[0]);
  const int right = widthOf(g, images[2]);
  if (images[0] != kNone && g->isRectDirty(x, y, width, height)) {
    // Without a pressed left image, a pressed button keeps its normal images and their alpha.
    const bool usePressed = pressed && pressedImages[0] != kNone;
    const uint16_t* set = usePressed ? pressedImages : images;
    const int alpha = itemAlpha(usePressed ? pressedAlpha : imageAlpha, transparency, dimAmount);
    const int setLeft = widthOf(g, set[0]);
    const int setRight = widthOf(g, set[2]);
    drawBlob(g, set[0], x, y, alpha);
    const int step = widthOf(g, set[1]);
    // The step test also keeps a middle of no width from looping forever. The right cap is drawn
    // afterwards, over a last tile that runs past its place.
    for (int mx = x + setLeft; step > 0 && mx < x + width - setRight; mx += step) {
      drawBlob(g, set[1], mx, y, alpha);
    }
    drawBlob(g, set[2], x + width - setRight, y, alpha);
  }
  const int alpha = itemAlpha(captionAlpha, transparency, dimAmount);
  if (!text.empty() && captionFont != kNone && alpha > 0 && app->fontManager()) {
    // The caption is centred between the end caps.
    int textX = x;
    int textWidth = width;
    // Shifts the box by the difference of the caps: with left 20, right 12 and width 100 it starts
    // at x + 8 and is 92 wide, so its centre is x + 54, midway between x + 20 and x + 88.
    if (left > right) {
      textX += left - right;
      textWidth -= left - right;
    } else if (right > left) {
      textWidth -= right - left;
    }
    app->fontManager()->drawTextLine(text.c_str(), textX, cell.y + (cell.height - valueB) / 2, textWidth, 1,
                                     captionFont, alpha);
  }
}

void ZVFButtonBarMenuItem::read(const ZVFMenuRecordReader& r, uint32_t offset) {
  ZVFButtonBarItemType::read(r, offset);
  r.u16(offset + 6, &icon);
  r.u8(offset + 8, &iconAlpha);
  r.u16(offset + 9, &captionFont);
  r.u8(offset + 11, &captionAlpha);
}

void ZVFButtonBarMenuItem::measure() {
  CZVFGraphics* g = app ? app->graphics() : nullptr;
  const int iw = widthOf(g, icon);
  const int ih = heightOf(g, icon);
  const bool hasIcon = iw > 0 || ih > 0;
  int16_t cw = 0, ch = 0;
  const bool hasCaption = measureCaption(captionFont, &cw, &ch);
  // The wider part sets the width and the other is centred in it: an icon of 32 and a caption of
  // 50 give width 50, icon offset 9 and caption offset 0.
  width = static_cast<int16_t>(std::max<int>(iw, cw));
  valueA = static_cast<int16_t>((width - iw) / 2);  // the icon's offset
  valueB = static_cast<int16_t>((width - cw) / 2);  // the caption's offset
  // The gap counts only when both parts exist, so a lone icon or caption is centred in the cell by
  // its own height.
  height = static_cast<int16_t>(ih + ch + (hasIcon && hasCaption ? gap : 0));
  captionY = static_cast<int16_t>(hasIcon ? gap + ih : 0);
}

void ZVFButtonBarMenuItem::draw(const ZVFRect& cell, int transparency, int dimAmount) {
  CZVFGraphics* g = app ? app->graphics() : nullptr;
  if (!g) return;
  const int y = cell.y + (cell.height - height) / 2;
  drawBlob(g, icon, cell.x + (cell.width - width) / 2 + valueA, y, itemAlpha(iconAlpha, transparency, dimAmount));
  const int alpha = itemAlpha(captionAlpha, transparency, dimAmount);
  if (!text.empty() && captionFont != kNone && alpha > 0 && app->fontManager()) {
    app->fontManager()->drawTextLine(text.c_str(), cell.x, y + captionY, cell.width, 1, captionFont, alpha);
  }
}
