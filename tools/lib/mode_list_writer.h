// Writes a kGML resource (id 0): the graphics modes a source supports, one
// 10-byte entry each: u16 mode, then 8 bytes the reader does not look at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ModeListWriter {
 public:
  ModeListWriter& add(uint16_t mode);
  // Adds bytes past the last whole entry (a reader ignores a partial entry).
  ModeListWriter& addTrailing(size_t count);
  std::vector<uint8_t> bytes() const;

 private:
  std::vector<uint16_t> modes_;
  size_t trailing_ = 0;
};
