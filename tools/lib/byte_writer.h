// An append-only byte buffer with big-endian numbers: the building block of
// the content writers.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// The four-character code of a text such as "kPLN", first character most
// significant (each character taken as one byte).
uint32_t fourCharCode(std::string_view code);

class ByteWriter {
 public:
  ByteWriter& u8(uint8_t v);
  ByteWriter& u16(uint16_t v);
  ByteWriter& u32(uint32_t v);
  ByteWriter& bytes(const void* data, size_t size);
  ByteWriter& bytes(const std::vector<uint8_t>& data) { return bytes(data.data(), data.size()); }
  ByteWriter& zeros(size_t count);
  // Overwrites a big-endian u16 / u32 already written at offset.
  void patchU16(size_t offset, uint16_t v);
  void patchU32(size_t offset, uint32_t v);

  size_t size() const { return bytes_.size(); }
  const std::vector<uint8_t>& data() const { return bytes_; }
  std::vector<uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};
