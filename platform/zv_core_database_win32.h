// The core database object of the desktop platform: enumeration over the
// search folders with the sorted folder listing of compat/.
#pragma once

#include <string>
#include <vector>

#include "platform/zv_core_database.h"

class CZVCoreDatabaseWin32 : public CZVCoreDatabase {
 public:
  int enumerateNext(uint32_t creator, uint32_t type, bool restart, std::u16string* outName) override;

 private:
  // The search under way: the folder being listed, its sorted entries and
  // the next one to look at. folderIndex_ 13 means the search is over.
  uint16_t folderIndex_ = 0;
  bool listed_ = false;
  std::string folder_;
  std::vector<std::string> names_;
  size_t next_ = 0;
  // Folders already listed in this search, so that a folder named twice
  // (the current folder being the program's, say) yields its files once.
  std::vector<std::string> visited_;
};
