// The executable's own resources: tables of (type, name) -> bytes compiled
// into the program and registered when it starts, found with the Win32-style
// FindResourceW / LoadResource / SizeofResource / LockResource.
//
// As on Windows, a resource is named either by a 16-bit id (MAKEINTRESOURCEW)
// or by a string, and type and string names compare without regard to ASCII
// case. The bytes belong to the table and are never freed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compat/win32_types.h"

struct CompatModuleResource;
using HRSRC = const CompatModuleResource*;
using HGLOBAL = const CompatModuleResource*;

#ifndef MAKEINTRESOURCEW
#define MAKEINTRESOURCEW(i) (reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(static_cast<WORD>(i))))
#endif
#ifndef IS_INTRESOURCE
#define IS_INTRESOURCE(p) ((reinterpret_cast<uintptr_t>(p) >> 16) == 0)
#endif

namespace compat {

// One compiled-in resource. The table and everything it points to must live
// as long as the program (static data).
struct ModuleResource {
  const char* type;  // the type name, e.g. "kPLN"
  uint16_t id;       // the numeric name, used when name is null
  const char* name;  // a string name (e.g. "0"), or null
  const uint8_t* data;
  size_t size;
};

// Adds a table; a later table's resource of the same type and name is found
// before an earlier one's.
void registerModuleResources(const ModuleResource* table, size_t count);
// Forgets every table (tests).
void clearModuleResources();

}  // namespace compat

// module is ignored: there is only the executable. Null when absent.
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
DWORD SizeofResource(HMODULE module, HRSRC resource);
const void* LockResource(HGLOBAL resource);
