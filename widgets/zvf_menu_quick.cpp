/*
 * Places up to two captioned buttons at the two ends of one screen edge and turns keys and pen
 * taps on them into commands or further menus. create picks the edge and createAt reads the
 * buttons from the record, positions them and shows the menu, so it has to succeed before input or
 * drawing makes sense. Keys and a completed pen tap both end in activateCornerButton. The pen code
 * keeps a pressed mark in each button, which draw reads to choose its look.
 */
#include "widgets/zvf_menu_quick.h"

#include <algorithm>

#include "framework/zvf_application.h"
#include "framework/zvf_form_events.h"
#include "framework/zvf_font_manager.h"
#include "framework/zvf_graphics.h"
#include "framework/zvf_menu_handler.h"
#include "platform/zv_window_proc.h"

namespace {

// Each button's block is 11 bytes long: button 0 fills bytes 4 to 14 of the record and button 1
// bytes 15 to 25.
constexpr uint32_t kButtonOffset[2] = {4, 15};
// The caption keeps this margin from each side of its button.
constexpr int kCaptionMargin = 3;

}  // namespace

CZVFMenuQuick::CZVFMenuQuick(CZVFObject* owner) : CZVFMenu(owner) { setName("mnuQuick"); }

int32_t CZVFMenuQuick::create(uint16_t menuId, const uint8_t* record, uint32_t size) {
  auto* app = static_cast<CZVFApplication*>(findOwner(kZVFKindApplication));
  if (!app) return kZVMissing;
  // The value names an edge: 1 top, 2 bottom, 4 left, 8 right. It stays at the bottom unless the
  // application follows the orientation; the record's own byte counts only for a rotation outside
  // 0 to 3.
  uint8_t corner = 2;
  if (app->menusFollowOrientation()) {
    switch (ZVGetScreenRotation()) {
      case 0: corner = 2; break;
      case 1: corner = 1; break;
      case 2: corner = 4; break;
      case 3: corner = 8; break;
      default: corner = record && size > 1 ? record[1] : 2; break;
    }
  }
  const int32_t status = CZVFMenu::create(menuId, record, size);
  if (status < 0) return status;
  return createAt(menuId, record, size, 0, 0, corner);
}

int32_t CZVFMenuQuick::createAt(uint16_t menuId, const uint8_t* record, uint32_t size, int16_t x, int16_t y,
                                uint8_t flags) {
  int32_t status = CZVFMenu::createAt(menuId, record, size, x, y, flags);
  if (status < 0) return status;
  ZVFMenuRecordReader r(record, size);
  if (!r.has(0, kRecordSize)) return kZVFailed;
  m_corner = flags;
  r.u16(2, &m_font);
  for (int i = 0; i < 2; ++i) {
    Button& b = m_buttons[i];
    const uint32_t o = kButtonOffset[i];
    r.u16(o, &b.caption);
    r.u16(o + 2, &b.command);
    r.u8(o + 4, &b.flags);
    r.u16(o + 5, &b.pressedImage);
    r.u8(o + 7, &b.pressedAlpha);
    r.u16(o + 8, &b.image);
    r.u8(o + 10, &b.alpha);
    // A button needs both a caption and a command. Without either it gets no position, is not
    // drawn, and ignores pen and keys.
    b.present = b.caption != kNone && b.command != kNone;
    b.pressed = 0;
    b.corner = static_cast<uint8_t>(flags | (i == 0 ? 0x08 : 0x04));
    b.text.clear();
    if (b.present) readString(b.caption, &b.text);
  }

  const int W = screenWidth();
  const int H = screenHeight();
  // The rectangle starts empty at the start of the chosen edge and grows over the present buttons.
  // On a 240 by 320 screen with only button 1, 60 by 20, at the bottom, it runs from 0,300 and is
  // 240 wide, because left stays 0. The tests run in the order 4, 8, 1, so flags of 6 mean the
  // left edge.
  int left = W, top = H;
  if (flags & 0x04) {
    left = 0;
    top = 0;
  } else if (flags & 0x08) {
    top = 0;
  } else if (flags & 0x01) {
    left = 0;
    top = 0;
  } else {
    left = 0;
  }
  int right = left, bottom = top;
  for (int i = 0; i < 2; ++i) {
    Button& b = m_buttons[i];
    if (!b.present) continue;
    const int bw = buttonWidth(b), bh = buttonHeight(b);
    int bx, by;
    if (flags & 0x04) {
      bx = 0;
      by = i == 0 ? 0 : H - bh;
    } else if (flags & 0x08) {
      bx = W - bw;
      by = i == 0 ? H - bh : 0;
    } else if (flags & 0x01) {
      bx = i == 0 ? 0 : W - bw;
      by = 0;
    } else {
      bx = i == 0 ? 0 : W - bw;
      by = H - bh;
    }
    b.x = static_cast<int16_t>(bx);
    b.y = static_cast<int16_t>(by);
    left = std::min(left, bx);
    top = std::min(top, by);
    right = std::max(right, bx + bw);
    bottom = std::max(bottom, by + bh);
  }
  m_rect = ZVFRect{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right - left),
                   static_cast<int16_t>(bottom - top)};
  // The quick menu's own show does nothing: the base shows it.
  CZVFMenu::show(1);
  invalidateMenu();
  return kZVOk;
}

void CZVFMenuQuick::setItemState(uint16_t, uint16_t) {}

void CZVFMenuQuick::show(uint8_t) {}

void CZVFMenuQuick::tickItems() {}

int32_t CZVFMenuQuick::handleKey(uint32_t key, uint32_t virtualKey) {
  int index = -1;
  if (virtualKey && (key == kZVFMenuKeySoft1 || key == kZVFMenuKeyHard1)) index = 0;
  if (virtualKey && (key == kZVFMenuKeySoft2 || key == kZVFMenuKeyHard2)) index = 1;
  if (!virtualKey && key == kZVFMenuKeyMenu) index = 1;
  // A key for an absent button is reported as not handled, so the caller can tell that nothing
  // happened.
  if (index < 0 || !m_buttons[index].present) return kZVFNotHandled;
  activateCornerButton(index);
  return kZVFHandled;
}

bool CZVFMenuQuick::inside(const Button& b, int x, int y) const {
  return x >= b.x && x <= b.x + buttonWidth(b) && y >= b.y && y <= b.y + buttonHeight(b);
}

void CZVFMenuQuick::invalidateButton(const Button& b) {
  if (m_pGraphics) m_pGraphics->invalidateRect(b.x, b.y, buttonWidth(b), buttonHeight(b));
  resetIdleFrames();
}

bool CZVFMenuQuick::penOnButton(int index, int32_t phase, int x, int y) {
  Button& b = m_buttons[index];
  if (!b.present) return false;
  if (phase == kZVFPenDown && inside(b, x, y)) {
    b.pressed = 1;
    invalidateButton(b);
    return true;
  }
  // A press holds on to the pen: moves outside the button are still consumed and leave it pressed.
  if (phase == kZVFPenMove && b.pressed) {
    invalidateButton(b);
    return true;
  }
  if (phase == kZVFPenUp && b.pressed) {
    // The mark is cleared before acting, so the button is already released when its command or
    // menu starts. Lifting the pen outside cancels the action but still counts as handled.
    b.pressed = 0;
    invalidateButton(b);
    if (inside(b, x, y)) activateCornerButton(index);
    return true;
  }
  return false;
}

int32_t CZVFMenuQuick::handlePen(int32_t phase, int16_t x, int16_t y) {
  if (penOnButton(0, phase, x, y) || penOnButton(1, phase, x, y)) return kZVFHandled;
  return kZVFMenuPenKeep;
}

void CZVFMenuQuick::activateCornerButton(int index) {
  const Button& b = m_buttons[index & 1];
  // With this flag the command field holds the id of the menu to open rather than a command to
  // send.
  if (!(b.flags & kOpensMenu)) {
    sendMenuEvent(1, b.command);
    return;
  }
  const int bw = buttonWidth(b), bh = buttonHeight(b);
  const uint8_t f = m_corner;
  const bool first = index == 0;
  int ax, ay;
  uint8_t flags;
  // The new menu opens beside the button, towards the middle of the screen.
  if (f & 0x04) {
    ax = b.x;
    ay = first ? b.y + bh : b.y;
    flags = static_cast<uint8_t>(f | (first ? 1 : 2));
  } else if (f & 0x08) {
    ax = b.x + bw;
    ay = first ? b.y : b.y + bh;
    flags = static_cast<uint8_t>(f | (first ? 2 : 1));
  } else if (f & 0x01) {
    ax = first ? b.x : b.x + bw;
    ay = b.y + bh;
    flags = static_cast<uint8_t>(f | (first ? 4 : 8));
  } else {
    ax = first ? b.x : b.x + bw;
    ay = b.y;
    flags = static_cast<uint8_t>(f | (first ? 4 : 8));
  }
  openSubMenu(b.command, static_cast<int16_t>(ax), static_cast<int16_t>(ay), flags);
}

void CZVFMenuQuick::draw() {
  if (!m_pGraphics) return;
  for (const Button& b : m_buttons) {
    if (!b.present) continue;
    const int bw = buttonWidth(b), bh = buttonHeight(b);
    if (!m_pGraphics->isRectDirty(b.x, b.y, bw, bh)) continue;
    uint16_t image = b.image;
    int alpha = b.alpha;
    if (b.pressed) {
      if (b.pressedImage != kNone) image = b.pressedImage;
      // The pressed alpha applies even when there is no pressed image and the normal one is kept.
      alpha = b.pressedAlpha;
    }
    alpha = elementAlpha(alpha);
    if (alpha <= 0) continue;
    drawImage(image, b.x, b.y, alpha);
    const int width = bw - 2 * kCaptionMargin;
    if (b.text.empty() || width <= 0 || !m_pFontManager) continue;
    ZVFTextSize size;
    m_pFontManager->measureTextBox(b.text.c_str(), m_font, width, &size, nullptr, nullptr, 0x7FFF);
    const int spare = bh - size.height;
    // Centres the caption vertically, rounding an odd positive spare up: 5 spare pixels put 3
    // above the text. A caption taller than the button has a negative spare and starts above it.
    const int ty = b.y + spare / 2 + (spare > 0 && (spare & 1) ? 1 : 0);
    m_pFontManager->drawTextBox(b.text.c_str(), b.x + kCaptionMargin, ty, width, size.height, 1, m_font, alpha);
  }
}
