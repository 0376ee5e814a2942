// The reading of kMNU records, shared by the menu kinds and their items.
#pragma once

#include <cstdint>

// Reads a kMNU record within its size: every read checks the bytes first and
// fails (false) instead of reading past them. Numbers are big-endian.
class ZVFMenuRecordReader {
 public:
  ZVFMenuRecordReader(const uint8_t* data, uint32_t size) : m_data(data), m_size(data ? size : 0) {}
  uint32_t size() const { return m_size; }
  bool has(uint32_t offset, uint32_t count) const {
    return offset <= m_size && count <= m_size - offset;
  }
  bool u8(uint32_t offset, uint8_t* v) const {
    if (!has(offset, 1)) return false;
    *v = m_data[offset];
    return true;
  }
  bool u16(uint32_t offset, uint16_t* v) const {
    if (!has(offset, 2)) return false;
    *v = static_cast<uint16_t>((m_data[offset] << 8) | m_data[offset + 1]);
    return true;
  }
  // Three bytes R, G, B packed to RGB565 as CZVFGraphics::packColour does.
  bool rgb(uint32_t offset, uint16_t* v) const {
    if (!has(offset, 3)) return false;
    const uint8_t* p = m_data + offset;
    *v = static_cast<uint16_t>((p[2] >> 3) | ((p[1] & 0xFC) << 3) | ((p[0] >> 3) << 11));
    return true;
  }

 private:
  const uint8_t* m_data;
  uint32_t m_size;
};

// The header that menu bars, pop-ups and full-screen pop-ups share (kinds 1,
// 2 and 4), offsets from the kind byte: 43 bytes, then the item count's
// 10-byte item records.
struct ZVFMenuListHeader {
  static constexpr uint32_t kSize = 43;
  static constexpr uint32_t kItemCountOffset = 41;

  uint8_t kind = 0;              // 0
  uint8_t placement = 0;         // 1
  uint8_t backgroundAlpha = 0;   // 2
  uint16_t backgroundColour = 0; // 3-5, RGB
  uint8_t highlightAlpha = 0;    // 6
  uint16_t highlightColour = 0;  // 7-9
  uint8_t dimAlpha = 0;          // 10
  uint16_t dimColour = 0;        // 11-13, the overlay on dimmed items
  uint16_t font = 0xFFFF;        // 14
  uint8_t textAlpha = 0;         // 16
  uint16_t dimFont = 0xFFFF;     // 17, 0xFFFF: the normal font and text alpha
  uint8_t dimTextAlpha = 0;      // 19
  uint16_t frame[8] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};  // 20, clockwise
  uint8_t frameAlpha = 0;        // 36
  uint16_t imageLeft = 0xFFFF;   // 37: pop-up arrow for sub-menus to the left (full-screen: measuring marker)
  uint16_t imageRight = 0xFFFF;  // 39: pop-up arrow for sub-menus to the right (full-screen: drawn marker)
  uint16_t itemCount = 0;        // 41

  // False when the record is shorter than the header.
  bool read(const ZVFMenuRecordReader& r) {
    if (!r.has(0, kSize)) return false;
    r.u8(0, &kind);
    r.u8(1, &placement);
    r.u8(2, &backgroundAlpha);
    r.rgb(3, &backgroundColour);
    r.u8(6, &highlightAlpha);
    r.rgb(7, &highlightColour);
    r.u8(10, &dimAlpha);
    r.rgb(11, &dimColour);
    r.u16(14, &font);
    r.u8(16, &textAlpha);
    r.u16(17, &dimFont);
    r.u8(19, &dimTextAlpha);
    for (uint32_t i = 0; i < 8; ++i) r.u16(20 + 2 * i, &frame[i]);
    r.u8(36, &frameAlpha);
    r.u16(37, &imageLeft);
    r.u16(39, &imageRight);
    r.u16(41, &itemCount);
    return true;
  }
  // Whether the record holds every item the count announces.
  bool holdsItems(const ZVFMenuRecordReader& r) const {
    return r.has(kSize, static_cast<uint32_t>(itemCount) * 10u);
  }
};
