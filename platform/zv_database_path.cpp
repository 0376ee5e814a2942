/*
 * Maps folder indexes to real folders, builds file paths in them, and uses both to find databases
 * or to prepare new ones. A lookup goes through the folders in index order, builds a path in each
 * and accepts the first file whose header fits. Creating one takes separate steps: make a header,
 * get a path, then write the empty file. The content folder override is the only state kept here,
 * shared by all callers without a lock; registry values are read afresh on each request.
 */
#include "platform/zv_database_path.h"

#include <vector>

#include "compat/file_system.h"
#include "compat/registry.h"
#include "compat/user_folders.h"
#include "compat/wide_text.h"
#include "platform/ctl_state.h"
#include "platform/zv_database_file.h"

namespace {

std::optional<std::string> g_contentFolder;

// Only ASCII letters are folded, so the bytes of multi-byte UTF-8 characters are compared
// unchanged.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// Reads a text value of the application's key; the buffer is sized to the
// value, however long it is.
std::optional<std::string> readRegistryFolder(const std::u16string& valueName) {
  const char16_t* keyPath = g_ctlState.appKeyPath;
  // Without a key path the value counts as missing, and the caller goes on to its fallback.
  if (keyPath[0] == 0) return std::nullopt;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::optional<std::string> result;
  DWORD type = 0;
  DWORD size = 0;
  // This first query passes no buffer and only learns type and size; the second fetches the data.
  // Fewer than 2 bytes cannot hold a character.
  if (RegQueryValueExW(key, valueName.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      type == REG_SZ && size >= 2) {
    std::vector<BYTE> bytes(size);
    if (RegQueryValueExW(key, valueName.c_str(), nullptr, &type, bytes.data(), &size) == ERROR_SUCCESS) {
      std::u16string text;
      // Characters are put together from low and high byte, so 43 00 3A 00 (hex) gives "C:".
      // Stored text may lack a terminator, so the loop ends at a zero or at the last whole pair.
      for (DWORD i = 0; i + 1 < size; i += 2) {
        const char16_t c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (c == 0) break;
        text.push_back(c);
      }
      // An empty value is reported like a missing one, so an empty SaveDir also leads to the data
      // folder.
      if (!text.empty()) result = compat::wideToUtf8(text);
    }
  }
  RegCloseKey(key);
  return result;
}

}  // namespace

void ZVSetContentFolder(std::string_view folder) { g_contentFolder = std::string(folder); }

std::string ZVGetContentFolder() {
  if (g_contentFolder) return *g_contentFolder;
  return compat::programFolder();
}

std::optional<std::string> ZVGetSearchFolder(uint16_t folderIndex) {
  if (folderIndex == 0) {
    if (auto folder = readRegistryFolder(u"SaveDir")) return folder;
    return compat::dataFolder();
  }
  if (folderIndex == 1) return ZVGetContentFolder();
  if (folderIndex >= 2 && folderIndex <= 11) {
    std::u16string name = u"SaveDir";
    // Index 2 gives the digit 0 and index 11 gives 9, so the name always gains a single digit.
    name.push_back(static_cast<char16_t>(u'0' + (folderIndex - 2)));
    return readRegistryFolder(name);
  }
  if (folderIndex == 12) return std::string(".");
  return std::nullopt;
}

bool ZVBuildDatabasePath(std::string* out, std::u16string_view name, bool addExtension,
                         uint16_t folderIndex, bool createFolders) {
  if (name.empty() || name == u"." || name == u"..") return false;
  for (char16_t c : name) {
    // A separator would make the name lead into another folder than the one the index stands for.
    if (c == 0 || c == u'/' || c == u'\\') return false;
  }
  std::optional<std::string> folder = ZVGetSearchFolder(folderIndex);
  if (!folder || folder->empty()) return false;
  // One-character folders such as "." are not created. This comes before the name lookup, which
  // lists the folder when there is no exact match.
  if (createFolders && folder->size() >= 2) compat::makeFolders(*folder);
  std::string fileName = compat::wideToUtf8(name);
  if (addExtension) fileName += ".pdb";
  *out = ZVFindFileIgnoringCase(*folder, fileName);
  return true;
}

std::string ZVFindFileIgnoringCase(const std::string& folder, const std::string& fileName) {
  const std::string exact = compat::joinPath(folder, fileName);
  // An exact match wins over one that differs in case and spares the listing.
  if (compat::fileInfo(exact).exists) return exact;
  const std::u16string wanted = compat::utf8ToWide(fileName);
  for (const std::string& entry : compat::listFolder(folder)) {
    // Compared as wide text because a letter such as 0xC9 takes two bytes in UTF-8, which the
    // Latin-1 folding would not recognise.
    if (ZVDatabaseFile::namesEqualIgnoringCase(compat::utf8ToWide(entry), wanted)) {
      return compat::joinPath(folder, entry);
    }
  }
  return exact;
}

bool ZVHasDatabaseExtension(std::string_view fileName) {
  return fileName.size() > 4 && equalsIgnoringAsciiCase(fileName.substr(fileName.size() - 4), ".pdb");
}

bool ZVFindDatabaseFile(std::u16string_view name, uint32_t creator, uint32_t type, bool anyName,
                        std::string* outPath, ZVDatabaseHeader* outHeader) {
  for (uint16_t folder = 0; folder < kZVSearchFolderCount; ++folder) {
    std::string path;
    // A folder that is missing, or whose file is unreadable, too short or of another type or
    // creator, does not end the search; the next folder is tried.
    if (!ZVBuildDatabasePath(&path, name, true, folder, false)) continue;
    compat::ReadOnlyFile file;
    if (!file.open(path) || file.size() < ZVDatabaseFile::kHeaderSize) continue;
    uint8_t bytes[ZVDatabaseFile::kHeaderSize];
    if (!file.readAt(0, bytes, sizeof bytes)) continue;
    ZVDatabaseHeader header;
    ZVDatabaseFile::decodeHeader(bytes, &header);
    if (header.creator != creator || header.type != type) continue;
    // The file name already matched through the path. anyName only drops the comparison with the
    // name stored in the header, for instance after the file was renamed.
    if (!anyName && !ZVDatabaseFile::namesEqualIgnoringCase(header.name, name)) continue;
    *outHeader = header;
    *outPath = path;
    return true;
  }
  return false;
}

bool ZVNewDatabaseHeader(std::u16string_view name, ZVDatabaseFile::Form form, uint32_t type,
                         uint32_t creator, ZVDatabaseHeader* header) {
  *header = ZVDatabaseHeader();
  // On refusal the caller's header has already been reset to defaults.
  if (!ZVDatabaseFile::encodeName(name, header->rawName)) return false;
  header->name = name;
  header->attributes = form == ZVDatabaseFile::Form::kResource ? ZVDatabaseFile::kResourceAttributes
                                                               : ZVDatabaseFile::kRecordAttributes;
  header->version = 1;
  header->type = type;
  header->creator = creator;
  return true;
}

bool ZVNewDatabasePath(std::u16string_view name, std::string* path) {
  // The current folder is tried only when no path can be formed in the save folder. The file
  // itself is not created here.
  return ZVBuildDatabasePath(path, name, true, 0, true) || ZVBuildDatabasePath(path, name, true, 12, true);
}

int ZVWriteEmptyDatabase(const std::string& path, const ZVDatabaseHeader& header,
                         ZVDatabaseFile::Form form) {
  std::vector<uint8_t> image;
  // With no entries the image is 78 + 0 + 2 = 80 bytes.
  if (ZVDatabaseFile::buildImage(header, form, {}, &image) != 0) return -1;
  return compat::writeFileAtomic(path, image.data(), image.size()) == 0 ? 0 : -1;
}
