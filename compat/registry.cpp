/*
 * Serves registry calls from one in-memory map that mirrors a text file. A key handle is just a
 * lower-case path, and a value sits in the map under that path, a bar and its name, so keys have
 * no record of their own. Opening, querying and changing take the lock and load the file if
 * needed; setting or deleting a value then writes the whole map back. Handles from open and create
 * are heap objects that the caller must close.
 */
#include "compat/registry.h"

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "compat/file_system.h"
#include "compat/user_folders.h"
#include "compat/wide_text.h"

struct CompatRegistryKey {
  std::string path;  // e.g. "HKCU\Software\Maker\Game"
  bool isRoot = false;
};

namespace compat {
namespace {

struct Value {
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

// The file holds one value a line: <key path>|<name>=<type>:<hex bytes>.
struct Registry {
  std::mutex lock;
  bool loaded = false;
  std::map<std::string, Value> values;  // "<key path>|<name>", names folded to lower case

  // Needs the lock held. The flag is set before reading, so a missing or unreadable file counts as
  // an empty registry and is not tried again until registryReload.
  void load() {
    if (loaded) return;
    loaded = true;
    values.clear();
    std::vector<uint8_t> bytes;
    if (readWholeFile(registryPath(), &bytes) != 0) return;
    std::string text(bytes.begin(), bytes.end());
    size_t pos = 0;
    while (pos < text.size()) {
      size_t end = text.find('\n', pos);
      if (end == std::string::npos) end = text.size();
      parseLine(text.substr(pos, end - pos));
      pos = end + 1;
    }
  }

  // For example, hkcu\software\maker\game|level=4:03000000 gives type 4 and the bytes 03 00 00 00.
  // The last '=' splits the line, because a name may contain one while the saved type and hex
  // digits do not. When a key is repeated, its last valid line wins.
  void parseLine(const std::string& line) {
    const size_t eq = line.rfind('=');
    if (eq == std::string::npos) return;
    const size_t colon = line.find(':', eq);
    if (colon == std::string::npos) return;
    Value v;
    v.type = static_cast<DWORD>(std::strtoul(line.substr(eq + 1, colon - eq - 1).c_str(), nullptr, 10));
    const std::string hex = line.substr(colon + 1);
    if (hex.size() % 2 != 0) return;
    for (size_t i = 0; i < hex.size(); i += 2) {
      const int high = hexDigit(hex[i]);
      const int low = hexDigit(hex[i + 1]);
      // A line someone edited by hand is skipped; the rest of the file stays.
      if (high < 0 || low < 0) return;
      v.data.push_back(static_cast<BYTE>(high << 4 | low));
    }
    values[line.substr(0, eq)] = std::move(v);
  }

  static int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  void save() {
    static const char* kHex = "0123456789abcdef";
    std::string text;
    for (const auto& [key, v] : values) {
      text += key + "=" + std::to_string(v.type) + ":";
      for (BYTE b : v.data) {
        text.push_back(kHex[b >> 4]);
        text.push_back(kHex[b & 15]);
      }
      text += "\n";
    }
    // The folder may not exist yet the first time something is saved.
    makeFolders(configFolder());
    writeFileAtomic(registryPath(), text.data(), text.size());
  }
};

Registry& registry() {
  static Registry r;
  return r;
}

// Folds ASCII only; the bytes of longer UTF-8 characters lie outside A-Z and pass unchanged.
std::string lowered(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

std::string childPath(HKEY parent, LPCWSTR subKey) {
  std::string path = parent->path;
  if (subKey && *subKey) {
    path += "\\";
    path += wideToUtf8(std::u16string_view(subKey, wideLength(subKey)));
  }
  return lowered(path);
}

// A null name and an empty one give the same result, the path plus a bar, which is the key's
// unnamed value.
std::string valueKey(HKEY key, LPCWSTR name) {
  std::string n = name ? wideToUtf8(std::u16string_view(name, wideLength(name))) : std::string();
  return key->path + "|" + lowered(n);
}

}  // namespace

void registryReload() {
  std::lock_guard<std::mutex> guard(registry().lock);
  registry().loaded = false;
}

std::string registryPath() { return joinPath(configFolder(), "registry"); }

}  // namespace compat

// The index must be 0 to 2. The root flag keeps these static objects from being deleted or given
// values directly.
HKEY compatRootKey(int which) {
  static CompatRegistryKey roots[3] = {{"hkcr", true}, {"hkcu", true}, {"hklm", true}};
  return &roots[which];
}

LONG RegOpenKeyExW(HKEY parent, LPCWSTR subKey, DWORD, DWORD, HKEY* result) {
  if (!parent || !result) return ERROR_INVALID_PARAMETER;
  // Keys exist implicitly: opening one that holds no value still succeeds
  // only when some value lives at or below it.
  auto& r = compat::registry();
  std::lock_guard<std::mutex> guard(r.lock);
  r.load();
  const std::string path = compat::childPath(parent, subKey);
  bool found = false;
  for (const auto& entry : r.values) {
    // The character after the prefix must end a path part: hkcu\soft matches hkcu\soft|x and
    // hkcu\soft\a|x, but not hkcu\software|x.
    if (entry.first.compare(0, path.size(), path) == 0 &&
        (entry.first[path.size()] == '|' || entry.first[path.size()] == '\\')) {
      found = true;
      break;
    }
  }
  if (!found) return ERROR_FILE_NOT_FOUND;
  *result = new CompatRegistryKey{path, false};
  return ERROR_SUCCESS;
}

// Creating a key saves nothing: until a value is set at or below the path, creating it again still
// reports a new key.
LONG RegCreateKeyExW(HKEY parent, LPCWSTR subKey, DWORD, LPWSTR, DWORD, DWORD, void*, HKEY* result,
                     DWORD* disposition) {
  if (!parent || !result) return ERROR_INVALID_PARAMETER;
  HKEY existing = nullptr;
  // Called without holding the lock, because the open takes the same non-recursive mutex.
  const bool existed = RegOpenKeyExW(parent, subKey, 0, KEY_READ, &existing) == ERROR_SUCCESS;
  if (existed) {
    *result = existing;
  } else {
    *result = new CompatRegistryKey{compat::childPath(parent, subKey), false};
  }
  if (disposition) *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
  return ERROR_SUCCESS;
}

// With null data only the size and type are reported. A buffer that is too small is left
// untouched: for a 4-byte value and *size 2, *size becomes 4 and the result is ERROR_MORE_DATA,
// with the type already filled in.
LONG RegQueryValueExW(HKEY key, LPCWSTR name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  if (!key) return ERROR_INVALID_PARAMETER;
  auto& r = compat::registry();
  std::lock_guard<std::mutex> guard(r.lock);
  r.load();
  auto it = r.values.find(compat::valueKey(key, name));
  if (it == r.values.end()) return ERROR_FILE_NOT_FOUND;
  if (type) *type = it->second.type;
  const DWORD needed = static_cast<DWORD>(it->second.data.size());
  if (!size) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  if (!data) {
    *size = needed;
    return ERROR_SUCCESS;
  }
  if (*size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  std::memcpy(data, it->second.data.data(), needed);
  *size = needed;
  return ERROR_SUCCESS;
}

LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  if (!key || key->isRoot || (size && !data)) return ERROR_INVALID_PARAMETER;
  auto& r = compat::registry();
  std::lock_guard<std::mutex> guard(r.lock);
  r.load();
  compat::Value v;
  v.type = type;
  v.data.assign(data, data + size);
  r.values[compat::valueKey(key, name)] = std::move(v);
  r.save();
  return ERROR_SUCCESS;
}

LONG RegDeleteValueW(HKEY key, LPCWSTR name) {
  if (!key) return ERROR_INVALID_PARAMETER;
  auto& r = compat::registry();
  std::lock_guard<std::mutex> guard(r.lock);
  r.load();
  // Nothing was removed, so the file is not rewritten.
  if (r.values.erase(compat::valueKey(key, name)) == 0) return ERROR_FILE_NOT_FOUND;
  r.save();
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
  if (key && !key->isRoot) delete key;
  return ERROR_SUCCESS;
}
