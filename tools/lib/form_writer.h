// Writes kFRM form descriptions: the 45-byte header, the optional block (the
// full-screen core's 45-byte frame record first, then the form's own bytes),
// the layout index, the initially selected gadget, the gadget count and the
// gadget records. Every number is big-endian.
//
// kFRM header:
//   0  u16[8] frame images (0xFFFF none)    16 u8 frame alpha
//   17 u16[3] title-bar images              23 u8 title-bar alpha
//   24 u16 title font    26 u8 title alpha  27 u16 title string (0xFFFF none)
//   29 u8 background alpha  30 u8[3] background R, G, B
//   33 u8 gadget alpha      34 u8[3] gadget colour R, G, B
//   37 u16 width index   39 u16 height index (0xFFFF fits the gadgets)
//   41 u16 menu id (0xFFFF none)  43 u16 flags (bit 0 block, bit 1 no drag,
//   bits 0-2 all set: full screen)
// then, with flag bit 0: u16 block length L and L bytes; then u16 layout
// index, u16 selected gadget, u16 gadget count and the records.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace qmtools {

struct FormHeaderFields {
  std::array<uint16_t, 8> frameImages{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  uint8_t frameAlpha = 255;
  std::array<uint16_t, 3> titleBarImages{0xFFFF, 0xFFFF, 0xFFFF};
  uint8_t titleBarAlpha = 255;
  uint16_t titleFont = 0;
  uint8_t titleAlpha = 255;
  uint16_t titleString = 0xFFFF;
  uint8_t backgroundAlpha = 255;
  std::array<uint8_t, 3> background{0, 0, 0};
  uint8_t gadgetAlpha = 255;
  std::array<uint8_t, 3> gadgetColour{0, 0, 0};
  uint16_t widthIndex = 0;
  uint16_t heightIndex = 0;
  uint16_t menuId = 0xFFFF;
  uint16_t flags = 0;
};

// One push button of the full-screen core's title bar.
struct FrameButtonFields {
  uint8_t enabled = 0;
  uint16_t command = 0;
  uint16_t text = 0xFFFF;
  uint16_t font = 0;
  uint8_t alpha = 255;
  std::array<uint16_t, 3> images{0xFFFF, 0xFFFF, 0xFFFF};
  std::array<uint16_t, 3> pressedImages{0xFFFF, 0xFFFF, 0xFFFF};
};

// The full-screen core's FormFrameRecord: 0 u16 title-bar image, 2 u8 its
// alpha, 3 u16 background image, then button A at 5 and button B at 25, each
// u8 enabled, u16 command, u16 text, u16 font, u8 alpha, u16[3] images,
// u16[3] pressed images.
struct FrameRecordFields {
  uint16_t titleBarImage = 0xFFFF;
  uint8_t titleBarAlpha = 255;
  uint16_t backgroundImage = 0xFFFF;
  FrameButtonFields buttonA;
  FrameButtonFields buttonB;
};

// The 22-byte header that begins every gadget record; the type's own fields
// follow it (`body`).
struct GadgetRecordFields {
  uint16_t id = 0;
  uint8_t type = 0;
  uint8_t horizontalFlags = 0;
  uint16_t horizontalAnchor = 0xFFFF;
  uint16_t x = 0xFFF0;
  uint8_t verticalFlags = 0;
  uint16_t verticalAnchor = 0xFFFF;
  uint16_t y = 0xFFF0;
  uint8_t alignment = 0;
  std::array<uint16_t, 4> neighbours{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};  // up, right, down, left
  std::vector<uint8_t> body;
};

struct FormFields {
  FormHeaderFields header;
  // Written (with its u16 length) when header.flags has bit 0.
  std::vector<uint8_t> block;
  uint16_t layoutIndex = 0xFFFF;
  uint16_t selectedGadget = 0xFFFF;
  std::vector<GadgetRecordFields> gadgets;
};

std::vector<uint8_t> writeFormHeader(const FormHeaderFields& header);
std::vector<uint8_t> writeFrameRecord(const FrameRecordFields& record);
std::vector<uint8_t> writeGadgetRecord(const GadgetRecordFields& gadget);
// The whole kFRM resource.
std::vector<uint8_t> writeForm(const FormFields& form);

}  // namespace qmtools
