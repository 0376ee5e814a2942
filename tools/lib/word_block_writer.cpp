/*
 * Collects rated words in a sorted map, then groups them by first two letters and length into
 * blocks whose records omit what the resource type already says. The language tag fills the upper
 * half of every type. addTo() runs blocks() and hands the result, behind the language probe, to a
 * Palm database.
 */
#include "tools/lib/word_block_writer.h"

#include <cstring>

#include "tools/lib/byte_writer.h"
#include "tools/lib/palm_database_writer.h"

// "en" gives 0x656E0000. Missing letters count as zero and further ones are ignored.
WordBlockWriter::WordBlockWriter(std::string_view language) {
  const uint8_t a = language.size() > 0 ? static_cast<uint8_t>(language[0]) : 0;
  const uint8_t b = language.size() > 1 ? static_cast<uint8_t>(language[1]) : 0;
  tag_ = (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(b) << 16);
}

// "en" gives 0x656E656E, the same type as blocks of words that start with "en"; id 0 keeps the
// probe apart, as word lengths start at 2.
uint32_t WordBlockWriter::probeType() const { return tag_ | (tag_ >> 16); }

uint32_t WordBlockWriter::blockType(uint8_t first, uint8_t second) const {
  return tag_ | (static_cast<uint32_t>(first) << 8) | second;
}

bool WordBlockWriter::add(std::string_view word, uint8_t rating, uint8_t wordClass) {
  if (word.size() < 2 || word.size() > 0xFFFF || rating > kMaxRating || wordClass > kMaxClass) return false;
  // Class 1 with rating 40 is stored as 64 | 40 = 104; the limits above keep the two fields from
  // overlapping. A repeated word keeps its first rating byte, and emplace reports false.
  return words_.emplace(std::string(word), static_cast<uint8_t>((wordClass << 6) | rating)).second;
}

bool WordBlockWriter::blocks(std::vector<Block>* out, std::string* error) const {
  // Group by (type, length); within a group the map's order is already the
  // unsigned order of the letters from the third on, since the first two agree.
  std::map<std::pair<uint32_t, uint16_t>, std::vector<const std::pair<const std::string, uint8_t>*>> groups;
  for (const auto& entry : words_) {
    const std::string& w = entry.first;
    const uint32_t type = blockType(static_cast<uint8_t>(w[0]), static_cast<uint8_t>(w[1]));
    // The cast loses nothing, since add() refuses words over 65,535 bytes. The groups hold
    // pointers into words_, which stays unchanged during this call.
    groups[{type, static_cast<uint16_t>(w.size())}].push_back(&entry);
  }
  out->clear();
  for (const auto& [key, members] : groups) {
    if (members.size() > kMaxRecordsPerBlock) {
      if (error) {
        *error = "a word block of length " + std::to_string(key.second) + " starting with " +
                 members.front()->first.substr(0, 2) + " would hold " + std::to_string(members.size()) +
                 " words, more than " + std::to_string(kMaxRecordsPerBlock);
      }
      // On failure, out keeps the blocks finished before the oversized group.
      return false;
    }
    ByteWriter block;
    block.u16(static_cast<uint16_t>(members.size()));
    for (const auto* member : members) {
      // "cat" becomes "t" and its rating byte. A two-letter word adds no letters here, and as map
      // keys are unique its block has a single record.
      block.bytes(member->first.data() + 2, member->first.size() - 2);
      block.u8(member->second);
    }
    out->push_back({key.first, key.second, block.take()});
  }
  return true;
}

bool WordBlockWriter::addTo(PalmDatabaseWriter* database, std::string* error) const {
  std::vector<Block> list;
  // All blocks are built and counted before the first addResource, so a failure leaves the
  // database untouched.
  if (!blocks(&list, error)) return false;
  // The extra one is the probe.
  if (list.size() + 1 > 0xFFFF) {
    if (error) *error = std::to_string(list.size()) + " word blocks do not fit in one database";
    return false;
  }
  // The dictionary only asks whether the probe exists; a count of 0 keeps it a
  // well-formed block for any reader that looks inside.
  database->addResource(probeType(), 0, {0, 0});
  for (Block& b : list) database->addResource(b.type, b.id, std::move(b.data));
  return true;
}
