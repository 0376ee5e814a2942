/*
 * Reads and writes single registry values, checking type and size before a value is accepted. The
 * general readers open the key, query the value and assemble it from little-endian bytes; the save
 * folder and sound profile functions build on the text reader with fixed names and limits.
 */
#include "platform/zv_registry_values.h"

#include <vector>

#include "compat/wide_text.h"
#include "platform/ctl_state.h"

namespace {

// Holds an open key and closes it on every path.
class OpenKey {
 public:
  OpenKey(HKEY root, const char16_t* path) {
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  ~OpenKey() {
    if (key_) RegCloseKey(key_);
  }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// The save folders may hold at most 256 bytes, as the handheld allowed.
constexpr size_t kSaveDirMaxBytes = 256;

}  // namespace

bool ZVReadRegistryText(HKEY root, const char16_t* keyPath, const char16_t* valueName,
                        size_t maxBytes, std::u16string* out) {
  // Cleared before anything can fail, so the text is empty whenever the result is false.
  out->clear();
  OpenKey key(root, keyPath);
  if (!key.get()) return false;
  DWORD type = REG_NONE;
  DWORD size = 0;
  // Without a buffer this query yields just the type and size, so a wrong or oversized value is
  // refused before memory is set aside for it.
  if (RegQueryValueExW(key.get(), valueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_SZ || size > maxBytes) {
    return false;
  }
  // The two extra bytes keep the buffer pointer usable for a value of size 0, where a null pointer
  // would make the next call another size query.
  std::vector<BYTE> bytes(size + 2, 0);
  DWORD got = size;
  // The value may change between the two queries; one that has outgrown the buffer fails here.
  if (RegQueryValueExW(key.get(), valueName, nullptr, &type, bytes.data(), &got) != ERROR_SUCCESS ||
      got > size) {
    return false;
  }
  // UTF-16 little-endian as stored; an odd trailing byte is ignored and the
  // text ends at its first terminator.
  for (size_t i = 0; i + 1 < got; i += 2) {
    const char16_t c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    if (c == 0) break;
    out->push_back(c);
  }
  return true;
}

bool ZVReadRegistryNumber(HKEY root, const char16_t* keyPath, const char16_t* valueName,
                          uint32_t* out) {
  OpenKey key(root, keyPath);
  if (!key.get()) return false;
  DWORD type = REG_NONE;
  BYTE bytes[4] = {};
  DWORD size = sizeof bytes;
  // A value longer than four bytes fails the query itself, and a shorter one fails the size test.
  if (RegQueryValueExW(key.get(), valueName, nullptr, &type, bytes, &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof bytes) {
    return false;
  }
  *out = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
  return true;
}

bool ZVWriteRegistryNumber(HKEY root, const char16_t* keyPath, const char16_t* valueName,
                           uint32_t value) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(root, keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return false;
  }
  // Laid out by shifts, whatever the host's byte order: 0x0102 is stored as 02 01 00 00.
  const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8),
                         static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 24)};
  const bool ok = RegSetValueExW(key, valueName, 0, REG_DWORD, bytes, sizeof bytes) == ERROR_SUCCESS;
  RegCloseKey(key);
  return ok;
}

bool ZVReadSaveDirSetting(int index, std::u16string* folder) {
  folder->clear();
  // The suffix is one digit added to '0', so 3 gives "SaveDir3", while 10 would give a colon.
  if (index < -1 || index > 9) return false;
  std::u16string name = u"SaveDir";
  if (index >= 0) name.push_back(static_cast<char16_t>(u'0' + index));
  // The application's key path as the shell loaded it (512 characters at most).
  const size_t length = compat::wideLength(g_ctlState.appKeyPath);
  const std::u16string key(g_ctlState.appKeyPath, length < 512 ? length : 511);
  // The limit of 256 bytes leaves 127 characters and a terminator. An empty folder counts as not
  // set.
  return ZVReadRegistryText(HKEY_CURRENT_USER, key.c_str(), name.c_str(), kSaveDirMaxBytes, folder) &&
         !folder->empty();
}

std::u16string ZVReadActiveProfileName() {
  std::u16string name;
  // The result can be ignored, as a failed read leaves the name empty.
  ZVReadRegistryText(HKEY_CURRENT_USER, u"ControlPanel\\Profiles\\", u"ActiveProfile", 512, &name);
  return name;
}
