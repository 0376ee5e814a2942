/*
 * Gathers string tables and serialises them in two independent steps: header() lists every table
 * in the order added, and blocks() spreads their strings over numbered blocks. Both only read the
 * collected tables, so they can be called in either order, but should follow the last addTable to
 * agree.
 */
#include "tools/lib/string_table_writer.h"

#include <stdexcept>

#include "tools/lib/byte_writer.h"
#include "tools/lib/text_resource_writer.h"

StringTableWriter::StringTableWriter(uint16_t bucketCount) : bucketCount_(bucketCount) {
  if (bucketCount == 0) throw std::invalid_argument("string tables of 0 blocks");
}

StringTableWriter& StringTableWriter::addTable(uint16_t language, uint8_t mode, uint16_t baseBlockId,
                                               const std::map<uint16_t, std::u16string>& strings) {
  tables_.push_back({language, mode, baseBlockId, strings});
  return *this;
}

std::vector<uint8_t> StringTableWriter::header() const {
  ByteWriter w;
  w.u16(bucketCount_).u8(0).u16(static_cast<uint16_t>(tables_.size()));
  for (const Table& t : tables_) w.u16(t.language).u8(t.mode).u16(t.base);
  return w.take();
}

std::vector<std::pair<uint16_t, std::vector<uint8_t>>> StringTableWriter::blocks() const {
  // Nested maps give the order the output needs: blocks by id and, inside each, strings by id.
  std::map<uint16_t, std::map<uint16_t, std::vector<uint8_t>>> byBlock;
  std::map<uint16_t, bool> baseSeen;
  for (const Table& t : tables_) {
    // The first table with a base supplies the strings; a later one with the same base is left
    // with its header entry only.
    if (baseSeen[t.base]) continue;
    baseSeen[t.base] = true;
    for (const auto& [id, text] : t.strings) {
      // With 16 blocks and base 100, string 35 goes to block 100 + 3 = 103. Bases at least the
      // block count apart keep different tables out of each other's blocks.
      const uint16_t block = static_cast<uint16_t>(t.base + (bucketCount_ ? id % bucketCount_ : 0));
      byBlock[block][id] = TextResourceWriter::ansiBytes(text);
    }
  }
  std::vector<std::pair<uint16_t, std::vector<uint8_t>>> out;
  for (const auto& [block, strings] : byBlock) {
    if (strings.size() > 255) throw std::length_error("string block holds more than 255 strings");
    ByteWriter w;
    w.u8(static_cast<uint8_t>(strings.size()));
    // Texts start behind the count byte and the index: with two strings the first is at 1 + 12 =
    // 13.
    size_t textOffset = 1 + 6 * strings.size();
    for (const auto& [id, bytes] : strings) {
      if (textOffset + bytes.size() > 0xFFFF) throw std::length_error("string block passes 64 KiB");
      w.u16(id).u16(static_cast<uint16_t>(textOffset)).u16(static_cast<uint16_t>(bytes.size()));
      textOffset += bytes.size();
    }
    // Must follow the same map order as the index loop, which fixed the offsets.
    for (const auto& entry : strings) w.bytes(entry.second);
    out.emplace_back(block, w.take());
  }
  return out;
}
