/*
 * Collects id remappings in call order and serialises them as one big block of fixed-size entries
 * behind a 6-byte header.
 */
#include "tools/lib/remap_list_writer.h"

#include <stdexcept>
#include <string>

#include "tools/lib/byte_writer.h"

RemapListWriter& RemapListWriter::add(uint16_t mode, uint32_t type, uint16_t language, uint16_t id,
                                      uint16_t newId) {
  // Tested before the push, so a throw leaves the list as it was.
  if (entries_.size() >= kMaxEntries) {
    throw std::length_error("remapping list of " + std::to_string(entries_.size() + 1) +
                            " entries; its signed count holds at most " + std::to_string(kMaxEntries));
  }
  entries_.push_back({mode, type, language, id, newId});
  return *this;
}

std::vector<uint8_t> RemapListWriter::bytes() const {
  ByteWriter w;
  w.u16(0).u16(static_cast<uint16_t>(entries_.size())).u16(entrySize_);
  for (const Entry& e : entries_) {
    // The named fields take 2 + 4 + 2 + 2 + 2 = 12 bytes. The constructor raises smaller entry
    // sizes to 12, so the subtraction cannot wrap; a size of 16 adds 4 zeros.
    w.u16(e.mode).u32(e.type).u16(e.language).u16(e.id).u16(e.newId).zeros(entrySize_ - 12u);
  }
  return w.take();
}
