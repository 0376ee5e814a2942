// The items of the menus: ZVFMenuItemType, the 10-byte item record of menu
// bars and pop-ups, and ZVFFullScreenMenuItemType, a full-screen pop-up's
// row with its switch state and its text. The menus draw their items
// themselves; an item's own draw does nothing.
#pragma once

#include <cstdint>
#include <memory>

class ZVFMenuRecordReader;

struct ZVFMenuItemType {
  static constexpr uint32_t kRecordSize = 10;

  virtual ~ZVFMenuItemType();
  virtual void draw();

  // Reads the record at offset: command, text, flags, image A, image B.
  // False when the record holds fewer than 10 bytes there.
  bool read(const ZVFMenuRecordReader& record, uint32_t offset);

  uint16_t command = 0;       // sent to the form, or the menu to open (flag 0x0004)
  uint16_t text = 0xFFFF;     // string id; the image id of a pop-up image row
  uint16_t flags = 0;         // the item flags (widgets/zvf_menu.h)
  uint16_t imageA = 0xFFFF;   // state on (a switch's track)
  uint16_t imageB = 0xFFFF;   // state off (a switch's knob)
};

struct ZVFFullScreenMenuItemType : ZVFMenuItemType {
  ~ZVFFullScreenMenuItemType() override;

  uint8_t pressed = 0;
  uint8_t dragging = 0;
  int16_t knobTravel = 0;       // pixels the knob still slides, signed
  int16_t remainingTime = 0;    // ticks of the slide left
  int16_t knobOffset = 0;       // pixels from the knob's rest position
  std::unique_ptr<char16_t[]> label;  // the row's text, read at creation; null when absent
};
