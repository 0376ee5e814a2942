// Writes per-language string tables: one kSTH header (id 0) and the kSTB
// blocks of every table.
//
// kSTH: 0 u16 N (blocks per table), 2 u8 not read, 3 u16 table count,
//       5 entries of 5 bytes: u16 language, u8 graphics mode, u16 base block id.
// kSTB id B: 0 u8 k (1..255), 1 k entries of 6 bytes sorted by string id:
//       u16 string id, u16 offset of the text from the block's start,
//       u16 length in bytes; then the texts (ANSI, not terminated).
// String s of a table lives in block base + (s mod N); empty blocks are not
// written.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class StringTableWriter {
 public:
  // At least one block per table: 0 throws std::invalid_argument (a reader
  // would divide by it).
  explicit StringTableWriter(uint16_t bucketCount);

  // Adds a table header entry and, unless it shares its base with an earlier
  // table, its strings.
  StringTableWriter& addTable(uint16_t language, uint8_t mode, uint16_t baseBlockId,
                              const std::map<uint16_t, std::u16string>& strings);

  std::vector<uint8_t> header() const;
  // (block id, bytes) of every non-empty block. Throws std::length_error when
  // a block would hold more than 255 strings or 64 KiB.
  std::vector<std::pair<uint16_t, std::vector<uint8_t>>> blocks() const;

 private:
  struct Table {
    uint16_t language;
    uint8_t mode;
    uint16_t base;
    std::map<uint16_t, std::u16string> strings;
  };
  uint16_t bucketCount_;
  std::vector<Table> tables_;
};
