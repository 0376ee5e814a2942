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
