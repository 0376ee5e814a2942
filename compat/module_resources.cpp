/*
 * Keeps compiled-in resource entries in one mutex-guarded list and looks them up newest first by
 * type and name. The handle a lookup returns is a pointer to the list entry itself, so loading,
 * sizing and locking just read through it, without a search or the lock.
 */
#include "compat/module_resources.h"

#include <mutex>
#include <deque>

struct CompatModuleResource {
  compat::ModuleResource resource;
};

namespace compat {
namespace {

struct Tables {
  std::mutex lock;
  // Newest registration last; a deque keeps handed-out handles valid as tables are added.
  std::deque<CompatModuleResource> entries;
};

Tables& tables() {
  static Tables t;
  return t;
}

char16_t upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

// Compares 8-bit text with UTF-16 one unit at a time, folding only a-z, so "kPLN" equals u"KPLN".
// Both must end together, and a null on either side is no match.
bool sameName(const char* narrow, LPCWSTR wide) {
  if (!narrow || !wide) return false;
  size_t i = 0;
  for (; narrow[i] && wide[i]; ++i) {
    if (upper(static_cast<unsigned char>(narrow[i])) != upper(wide[i])) return false;
  }
  return narrow[i] == 0 && wide[i] == 0;
}

}  // namespace

void registerModuleResources(const ModuleResource* table, size_t count) {
  std::lock_guard<std::mutex> guard(tables().lock);
  for (size_t i = 0; i < count; ++i) tables().entries.push_back({table[i]});
}

// Handles found earlier become invalid here, since they point into the list.
void clearModuleResources() {
  std::lock_guard<std::mutex> guard(tables().lock);
  tables().entries.clear();
}

}  // namespace compat

HRSRC FindResourceW(HMODULE, LPCWSTR name, LPCWSTR type) {
  if (!name || !type || IS_INTRESOURCE(type)) return nullptr;
  auto& t = compat::tables();
  std::lock_guard<std::mutex> guard(t.lock);
  for (auto it = t.entries.rbegin(); it != t.entries.rend(); ++it) {
    const compat::ModuleResource& r = it->resource;
    if (!compat::sameName(r.type, type)) continue;
    if (IS_INTRESOURCE(name)) {
      // An entry with a string name is passed over even if its id matches.
      if (!r.name && r.id == static_cast<WORD>(reinterpret_cast<uintptr_t>(name))) return &*it;
    } else if (compat::sameName(r.name, name)) {
      return &*it;
    }
  }
  return nullptr;
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) { return resource; }

DWORD SizeofResource(HMODULE, HRSRC resource) {
  return resource ? static_cast<DWORD>(resource->resource.size) : 0;
}

const void* LockResource(HGLOBAL resource) { return resource ? resource->resource.data : nullptr; }
