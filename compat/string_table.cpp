/*
 * Keeps a list of registered string arrays and answers LoadStringW from it by linear search. The
 * list stores only pointers into the callers' arrays and takes no lock, so registering or clearing
 * must not overlap a lookup on another thread.
 */
#include "compat/string_table.h"

#include <algorithm>
#include <vector>

#include "compat/wide_text.h"

namespace compat {
namespace {

struct Table {
  const StringTableEntry* entries;
  size_t count;
};

std::vector<Table>& tables() {
  static std::vector<Table> t;
  return t;
}

const char16_t* find(UINT id) {
  for (auto it = tables().rbegin(); it != tables().rend(); ++it) {
    for (size_t i = 0; i < it->count; ++i) {
      if (it->entries[i].id == id) return it->entries[i].text;
    }
  }
  return nullptr;
}

}  // namespace

void registerStringTable(const StringTableEntry* entries, size_t count) {
  if (entries && count) tables().push_back(Table{entries, count});
}

void clearStringTables() { tables().clear(); }

}  // namespace compat

int LoadStringW(HINSTANCE, UINT id, LPWSTR buffer, int capacity) {
  const char16_t* text = compat::find(id);
  if (!buffer || capacity < 0) return 0;
  if (!text) {
    if (capacity > 0) buffer[0] = 0;
    return 0;
  }
  const int length = static_cast<int>(compat::wideLength(text));
  // With capacity 0, buffer is really the address of a pointer variable, so one pointer is written
  // there instead of characters.
  if (capacity == 0) {
    *reinterpret_cast<const char16_t**>(buffer) = text;
    return length;
  }
  // One unit is kept for the terminator: capacity 4 and "hello" give n = 3, which stores "hel"
  // plus a zero.
  const int n = std::min(length, capacity - 1);
  std::copy(text, text + n, buffer);
  buffer[n] = 0;
  return n;
}
