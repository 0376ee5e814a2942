// Writers of the kMNU records of menu bars and pop-ups (kinds 1 and 2, one
// layout) and of button bars (kind 3): big-endian, the kind byte first.
// Values are written as given (string ids, blob ids, RGB bytes, layout
// indexes); nothing is looked up.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/lib/gadget_record_writer.h"

namespace qmtools {

// One 10-byte item of a menu bar or pop-up.
struct MenuItemRecord {
  uint16_t command = 0;      // or the id of the menu to open (flag 0x0004)
  uint16_t text = 0xFFFF;    // string id; the image id of a pop-up image row
  uint16_t flags = 0;
  uint16_t imageA = 0xFFFF;  // state on
  uint16_t imageB = 0xFFFF;  // state off
};

// A menu bar (kind 1) or pop-up (kind 2): a 43-byte header, then the items.
struct MenuListRecord {
  uint8_t kind = 1;
  uint8_t placement = 0;  // bar: 1 top, 2 bottom; pop-up: the default anchor rule
  uint8_t backgroundAlpha = 255;
  Rgb background;
  uint8_t highlightAlpha = 255;
  Rgb highlight;
  uint8_t dimAlpha = 255;
  Rgb dim;
  uint16_t font = 0xFFFF;
  uint8_t textAlpha = 255;
  uint16_t dimFont = 0xFFFF;  // 0xFFFF: the normal font and text alpha
  uint8_t dimTextAlpha = 255;
  uint16_t frame[8] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  uint8_t frameAlpha = 255;
  uint16_t arrowLeft = 0xFFFF;   // pop-up: sub-menus opening to the left
  uint16_t arrowRight = 0xFFFF;  // pop-up: sub-menus opening to the right
  std::vector<MenuItemRecord> items;
};

std::vector<uint8_t> writeMenuList(const MenuListRecord& record);

// One 26-byte button-bar item. An item with neither flag 0x0001 nor 0x0004
// is a three-part button (offsets 6 to 8 not read), any other an icon item
// (offsets 12 to 25 not read).
struct ButtonBarItemRecord {
  uint16_t command = 0;
  uint16_t caption = 0xFFFF;
  uint16_t flags = 0;
  uint16_t icon = 0xFFFF;
  uint8_t iconAlpha = 255;
  uint16_t captionFont = 0xFFFF;
  uint8_t captionAlpha = 255;
  uint16_t images[3] = {0xFFFF, 0xFFFF, 0xFFFF};  // left, middle (repeated), right
  uint8_t imageAlpha = 255;
  uint16_t pressedImages[3] = {0xFFFF, 0xFFFF, 0xFFFF};
  uint8_t pressedAlpha = 255;
};

// A button bar (kind 3): a 13-byte header, then the items.
struct ButtonBarRecord {
  uint8_t placement = 2;  // 1 top, 2 bottom
  uint8_t backgroundAlpha = 255;
  uint16_t background = 0xFFFF;
  uint8_t highlightAlpha = 255;
  uint16_t highlight = 0xFFFF;
  uint16_t gapIndex = 0xFFFF;  // screen-layout index of the icon-caption gap
  uint8_t dimAmount = 0;
  std::vector<ButtonBarItemRecord> items;
};

std::vector<uint8_t> writeButtonBar(const ButtonBarRecord& record);

}  // namespace qmtools
