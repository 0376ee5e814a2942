// The executable's string table: strings compiled into the program, looked up
// by id with LoadStringW.
#pragma once

#include <cstddef>

#include "compat/win32_types.h"

namespace compat {

struct StringTableEntry {
  UINT id;
  const char16_t* text;
};

// Makes a table the program's string table (the entries must outlive every
// lookup; later tables are searched first).
void registerStringTable(const StringTableEntry* entries, size_t count);
// Forgets every registered table (tests).
void clearStringTables();

}  // namespace compat

// Copies string id into buffer (at most capacity - 1 units, always
// terminated) and returns its length; 0 when there is no such string. With a
// capacity of 0 the buffer receives a pointer to the read-only string.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int capacity);
