/*
 * Walks the search folders one after another and hands out, one per call, the database files whose
 * headers carry the wanted type and creator. The position stays in the object between calls, so a
 * call with other codes carries on from there unless restart is set. A folder is listed only when
 * the walk reaches it.
 */
#include "platform/zv_core_database_win32.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "compat/file_system.h"
#include "compat/wide_text.h"
#include "platform/zv_byte_order.h"
#include "platform/zv_database_file.h"
#include "platform/zv_database_path.h"

int CZVCoreDatabaseWin32::enumerateNext(uint32_t creator, uint32_t type, bool restart,
                                        std::u16string* outName) {
  // A finished search rests at exactly 13, which this test does not catch, so it stays finished.
  if (restart || folderIndex_ > kZVSearchFolderCount) {
    folderIndex_ = 0;
    listed_ = false;
    visited_.clear();
  }
  while (folderIndex_ < kZVSearchFolderCount) {
    if (!listed_) {
      // Set before the folder is resolved, so a missing or repeated folder counts as listed with
      // no names and is passed over.
      listed_ = true;
      next_ = 0;
      names_.clear();
      std::optional<std::string> folder = ZVGetSearchFolder(folderIndex_);
      if (folder && !folder->empty()) {
        std::error_code error;
        std::string real = std::filesystem::weakly_canonical(*folder, error).string();
        if (error) real = *folder;
        if (std::find(visited_.begin(), visited_.end(), real) == visited_.end()) {
          visited_.push_back(real);
          folder_ = *folder;
          names_ = compat::listFolder(folder_);
        }
      }
    }
    while (next_ < names_.size()) {
      // Stepping on first means that a skipped file and a returned one are both left behind.
      const std::string& fileName = names_[next_++];
      if (!ZVHasDatabaseExtension(fileName)) continue;
      const std::u16string base = compat::utf8ToWide(fileName.substr(0, fileName.size() - 4));
      // A name the header cannot hold cannot be opened again by name.
      if (base.empty() || base.size() > ZVDatabaseFile::kMaxNameLength) continue;
      compat::ReadOnlyFile file;
      if (!file.open(compat::joinPath(folder_, fileName))) continue;
      uint8_t header[ZVDatabaseFile::kHeaderSize];
      if (!file.readAt(0, header, sizeof header)) continue;
      if (zv::loadU32(header + 64) == creator && zv::loadU32(header + 60) == type) {
        *outName = base;
        return 0;
      }
    }
    ++folderIndex_;
    listed_ = false;
  }
  return -1;
}
