// CZVFMenuQuick: menu kind 0, two image buttons with captions in two corners
// of the screen that stay shown for as long as the form has the menu. A
// button sends its command to the form or opens another menu beside itself;
// the soft keys press them. It never pauses its form, and its show does
// nothing: the handler's load leaves it shown.
//
// kMNU record of kind 0 (26 bytes, big-endian):
//   0 u8 kind 0
//   1 u8 corner flags, used only when the screen rotation is outside 0 to 3
//   2 u16 caption font
//   4 first button, 15 second button, 11 bytes each:
//     0 u16 caption string (0xFFFF none)   2 u16 command, or the menu to open
//     4 u8 flags (0x02 opens a menu)       5 u16 image while pressed
//     7 u8 alpha while pressed             8 u16 image   10 u8 alpha
// A button whose caption or command is 0xFFFF does not exist: it is not
// drawn, not counted in the menu's rectangle, and refuses keys and taps.
#pragma once

#include <cstdint>
#include <string>

#include "widgets/zvf_menu.h"

class CZVFMenuQuick : public CZVFMenu {
 public:
  static constexpr uint32_t kRecordSize = 26;
  static constexpr uint8_t kOpensMenu = 0x02;

  struct Button {
    uint8_t present = 0;
    int16_t pressed = 0;
    uint16_t caption = kNone;
    uint16_t command = kNone;
    uint8_t flags = 0;
    uint16_t pressedImage = kNone;
    uint8_t pressedAlpha = 0;
    uint16_t image = kNone;
    uint8_t alpha = 0;
    uint8_t corner = 0;  // the menu's corner flags, with 0x08 (first) or 0x04 (second)
    int16_t x = 0;
    int16_t y = 0;
    std::u16string text;  // the caption, read at creation
  };

  explicit CZVFMenuQuick(CZVFObject* owner);

  // The corner flags follow the screen rotation when the application's
  // menus follow the orientation (rotation 0 or not following: 2, the
  // bottom edge); then createAt.
  int32_t create(uint16_t menuId, const uint8_t* record, uint32_t size) override;
  // Places the buttons by the corner flags (x and y are not used) and shows
  // the menu: 0, -50 without an application, -1 for a short record.
  int32_t createAt(uint16_t menuId, const uint8_t* record, uint32_t size, int16_t x, int16_t y,
                   uint8_t flags) override;
  void setItemState(uint16_t command, uint16_t state) override;
  void show(uint8_t shown) override;
  uint8_t getKind() const override { return 0; }
  // Soft key 112 (or 194) the first button, 113 (or 195) and the menu key
  // 261 without the navigation flag the second: 1 when that button exists.
  int32_t handleKey(uint32_t key, uint32_t virtualKey) override;
  // 1 when a button took the event, else 0: the handler keeps the menu and
  // the form sees the tap.
  int32_t handlePen(int32_t phase, int16_t x, int16_t y) override;
  void tickItems() override;
  void draw() override;

  // Sends the button's command to the form, or opens its menu beside it
  // towards the middle of the screen.
  void activateCornerButton(int index);

  const Button& button(int index) const { return m_buttons[index & 1]; }
  uint8_t cornerFlags() const { return m_corner; }

 private:
  int buttonWidth(const Button& b) const { return blobWidth(b.image); }
  int buttonHeight(const Button& b) const { return blobHeight(b.image); }
  bool inside(const Button& b, int x, int y) const;
  void invalidateButton(const Button& b);
  // 1 when the button took the event.
  bool penOnButton(int index, int32_t phase, int x, int y);

  uint8_t m_corner = 2;
  uint16_t m_font = 0;
  Button m_buttons[2];
};
