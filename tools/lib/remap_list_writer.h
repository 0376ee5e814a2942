// Writes a kRIL resource (id 1): the id remapping list of one source.
//
//   0 u16 not read (written 0)   2 i16 entry count   4 u16 entry size (>= 12)
//   6 entries: 0 u16 graphics mode (0 any), 2 u32 type, 6 u16 language (0 any),
//              8 u16 id, 10 u16 new id, then entry size - 12 bytes of padding
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class RemapListWriter {
 public:
  explicit RemapListWriter(uint16_t entrySize = 12) : entrySize_(entrySize < 12 ? 12 : entrySize) {}

  // The count is an i16: the entry past kMaxEntries throws std::length_error.
  static constexpr size_t kMaxEntries = 32767;

  RemapListWriter& add(uint16_t mode, uint32_t type, uint16_t language, uint16_t id, uint16_t newId);
  std::vector<uint8_t> bytes() const;

 private:
  struct Entry {
    uint16_t mode;
    uint32_t type;
    uint16_t language;
    uint16_t id;
    uint16_t newId;
  };
  uint16_t entrySize_;
  std::vector<Entry> entries_;
};
