// Writes kMNU menu descriptions: byte 0 the kind, byte 1 the placement
// flags, then the kind's own record, every number big-endian. This file
// writes the quick menu (kind 0) and the full-screen pop-up (kind 4); the
// menu bar, the pop-up and the button bar (kinds 1 to 3) come from
// menu_bar_writer.h.
//
// Kind 0 (26 bytes):
//   0 u8 kind 0   1 u8 corner flags (used only off rotations 0 to 3)
//   2 u16 caption font   4 first button   15 second button
//   button (11 bytes): 0 u16 caption string (0xFFFF none), 2 u16 command or
//   the menu to open, 4 u8 flags (0x02 opens a menu), 5 u16 pressed image,
//   7 u8 pressed alpha, 8 u16 image, 10 u8 alpha
// Kind 4:
//   0 u8 kind 4   1 u8 placement   2 u8 alpha (dimming and panel)
//   3 u8[3] panel colour   6 u8 highlight alpha   7 u8[3] highlight colour
//   10 u8 dimmed-row alpha   11 u8[3] dimmed-row colour   14 u16 font
//   16 u8 text alpha   17 u16 dimmed-row font (0xFFFF: the normal one)
//   19 u8 dimmed-row text alpha   20 u16[8] frame, clockwise from the top
//   left corner (first 0xFFFF: no frame)   36 u8 frame alpha
//   37 u16 marker image that sizes the marker column   39 u16 marker image
//   drawn   41 u16 row count n   43 n rows of 10 bytes: u16 command, u16
//   text, u16 flags, u16 image A, u16 image B
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/lib/gadget_record_writer.h"

namespace qmtools {

struct QuickMenuButtonFields {
  uint16_t caption = 0xFFFF;
  uint16_t command = 0xFFFF;
  uint8_t flags = 0;
  uint16_t pressedImage = 0xFFFF;
  uint8_t pressedAlpha = 255;
  uint16_t image = 0xFFFF;
  uint8_t alpha = 255;
};

struct QuickMenuFields {
  uint8_t cornerFlags = 2;
  uint16_t font = 0;
  QuickMenuButtonFields first;
  QuickMenuButtonFields second;
};

// One row of a full-screen pop-up.
struct FullScreenRowFields {
  uint16_t command = 0;
  uint16_t text = 0xFFFF;
  uint16_t flags = 0;
  uint16_t imageA = 0xFFFF;
  uint16_t imageB = 0xFFFF;
};

struct FullScreenMenuFields {
  uint8_t placement = 5;
  uint8_t alpha = 255;
  Rgb background;
  uint8_t highlightAlpha = 255;
  Rgb highlight;
  uint8_t dimAlpha = 0;
  Rgb dim;
  uint16_t font = 0;
  uint8_t textAlpha = 255;
  uint16_t dimFont = 0xFFFF;
  uint8_t dimTextAlpha = 255;
  std::array<uint16_t, 8> frame{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  uint8_t frameAlpha = 255;
  uint16_t markerSize = 0xFFFF;
  uint16_t marker = 0xFFFF;
  std::vector<FullScreenRowFields> rows;
};

std::vector<uint8_t> writeQuickMenu(const QuickMenuFields& menu);
std::vector<uint8_t> writeFullScreenMenu(const FullScreenMenuFields& menu);

}  // namespace qmtools
