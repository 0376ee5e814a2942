/*
 * Keeps built resources in a map keyed by type and id, looking the key up before inserting because
 * emplace alone would drop a duplicate silently.
 */
#include "tools/lib/content/resource_list.h"

#include "tools/lib/content/content_error.h"

namespace qmcontent {

// Takes the highest byte first, so 0x6B4D4E55 reads "kMNU".
std::string codeText(uint32_t code) {
  std::string s;
  for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((code >> shift) & 0xFF);
  return s;
}

void ResourceList::add(uint32_t type, uint16_t id, std::vector<uint8_t> bytes, const std::string& file,
                       const std::string& field) {
  auto it = entries_.find({type, id});
  if (it != entries_.end()) {
    throw ContentError(file, field, "duplicate id: " + codeText(type) + " " + std::to_string(id) +
                                        " is already made by " + it->second.file +
                                        (it->second.field.empty() ? "" : " (" + it->second.field + ")"));
  }
  entries_.emplace(std::make_pair(type, id), Entry{std::move(bytes), file, field});
}

}  // namespace qmcontent
