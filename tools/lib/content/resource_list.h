// The resources of one database as they are built, each remembering the
// source that made it, so that a second resource of the same type and id is
// refused naming both places.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qmcontent {

class ResourceList {
 public:
  // Throws ContentError (file, field) when (type, id) is already taken.
  void add(uint32_t type, uint16_t id, std::vector<uint8_t> bytes, const std::string& file, const std::string& field);
  bool has(uint32_t type, uint16_t id) const { return entries_.count({type, id}) != 0; }

  struct Entry {
    std::vector<uint8_t> bytes;
    std::string file, field;
  };
  // In type and id order.
  const std::map<std::pair<uint32_t, uint16_t>, Entry>& entries() const { return entries_; }

 private:
  std::map<std::pair<uint32_t, uint16_t>, Entry> entries_;
};

// The four characters of a code, for messages.
std::string codeText(uint32_t code);

}  // namespace qmcontent
