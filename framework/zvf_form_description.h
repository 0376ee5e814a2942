// ZVFFormDescription: the decoded header of a kFRM form resource, with the
// places of its optional block and of its gadget list inside the resource.
//
// The resource is hostile input: parse checks every field against the bytes
// there are before reading it, refuses a full-screen form whose block is
// shorter than the frame record, and refuses layout indices outside the
// 140-entry screen-layout table, so that nothing after it reads outside the
// resource or the table.
#pragma once

#include <cstdint>

struct ZVFFormDescription {
  static constexpr uint32_t kHeaderSize = 45;
  // The screen-layout table of a mode holds this many values.
  static constexpr uint16_t kLayoutEntries = 140;
  // The full-screen core's frame record at the start of the block.
  static constexpr uint16_t kFrameRecordSize = 45;
  static constexpr uint16_t kNone = 0xFFFF;

  // Form flags (header bytes 43-44).
  static constexpr uint16_t kHasBlock = 0x0001;
  static constexpr uint16_t kNoDrag = 0x0002;
  static constexpr uint16_t kCoreMask = 0x0007;  // all three: the full-screen core

  uint16_t frameImages[8] = {};    // bytes 0-15
  uint8_t frameAlpha = 255;        // 16
  uint16_t titleBarImages[3] = {}; // 17-22
  uint8_t titleBarAlpha = 255;     // 23
  uint16_t titleFont = 0;          // 24-25
  uint8_t titleAlpha = 255;        // 26
  uint16_t titleString = kNone;    // 27-28
  uint8_t backgroundAlpha = 255;   // 29
  uint8_t background[3] = {};      // 30-32, R G B
  uint8_t gadgetAlpha = 255;       // 33
  uint8_t gadgetColour[3] = {};    // 34-36, R G B
  uint16_t widthIndex = 0;         // 37-38, into the layout table
  uint16_t heightIndex = 0;        // 39-40, kNone: fit to the gadgets
  uint16_t menuId = kNone;         // 41-42
  uint16_t flags = 0;              // 43-44

  // The optional block (null and 0 without one); points into the resource.
  const uint8_t* block = nullptr;
  uint16_t blockLength = 0;
  uint16_t layoutIndex = kNone;
  uint16_t selectedGadget = kNone;
  uint16_t gadgetCount = 0;
  // The gadget records: the rest of the resource.
  const uint8_t* gadgets = nullptr;
  uint32_t gadgetBytes = 0;

  bool fullScreen() const { return (flags & kCoreMask) == kCoreMask; }
  bool hasBlock() const { return (flags & kHasBlock) != 0; }
  bool fitsGadgets() const { return heightIndex == kNone; }

  // Decodes size bytes of a kFRM resource into out; the pointers of out stay
  // valid as long as data does. Returns 0, or -1 for a malformed resource
  // (out is then only partly filled).
  static int parse(const uint8_t* data, uint32_t size, ZVFFormDescription* out);
};
