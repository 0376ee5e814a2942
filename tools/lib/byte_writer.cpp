/*
 * Builds up bytes with the most significant first; the appending methods return the writer so that
 * calls chain, and the 32-bit methods go through the 16-bit ones, which alone fix the byte order.
 */
#include "tools/lib/byte_writer.h"

uint32_t fourCharCode(std::string_view code) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) {
    // A short text is padded with zero bytes at the end and a longer one is cut: "AB" gives
    // 0x41420000.
    v = (v << 8) | (i < code.size() ? static_cast<uint8_t>(code[i]) : 0);
  }
  return v;
}

ByteWriter& ByteWriter::u8(uint8_t v) {
  bytes_.push_back(v);
  return *this;
}

ByteWriter& ByteWriter::u16(uint16_t v) {
  bytes_.push_back(static_cast<uint8_t>(v >> 8));
  bytes_.push_back(static_cast<uint8_t>(v & 0xFF));
  return *this;
}

ByteWriter& ByteWriter::u32(uint32_t v) {
  u16(static_cast<uint16_t>(v >> 16));
  return u16(static_cast<uint16_t>(v & 0xFFFF));
}

ByteWriter& ByteWriter::bytes(const void* data, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), p, p + size);
  return *this;
}

ByteWriter& ByteWriter::zeros(size_t count) {
  bytes_.insert(bytes_.end(), count, 0);
  return *this;
}

void ByteWriter::patchU16(size_t offset, uint16_t v) {
  // at() throws std::out_of_range past the end, so a patch never grows the buffer.
  bytes_.at(offset) = static_cast<uint8_t>(v >> 8);
  bytes_.at(offset + 1) = static_cast<uint8_t>(v & 0xFF);
}

void ByteWriter::patchU32(size_t offset, uint32_t v) {
  patchU16(offset, static_cast<uint16_t>(v >> 16));
  patchU16(offset + 2, static_cast<uint16_t>(v & 0xFFFF));
}
