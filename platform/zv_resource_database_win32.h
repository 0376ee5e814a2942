// The resource database of the desktop platform, over the files of
// compat/file_system.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/zv_core_database_win32.h"
#include "platform/zv_database_file.h"
#include "platform/zv_resource_database.h"

class CZVResourceDatabaseWin32 : public CZVResourceDatabase {
 public:
  CZVResourceDatabaseWin32();
  ~CZVResourceDatabaseWin32() override;
  CZVResourceDatabaseWin32(const CZVResourceDatabaseWin32&) = delete;
  CZVResourceDatabaseWin32& operator=(const CZVResourceDatabaseWin32&) = delete;

  int create(std::u16string_view name, uint32_t creator, uint32_t type) override;
  int open(std::u16string_view name, uint32_t creator, uint32_t type, bool lazy, bool anyName) override;
  int save() override;
  int close() override;
  int deleteFile() override;
  // Opens a new, empty database in memory that will replace the file of that
  // name, creator and type found by open's search (or, when there is none,
  // take the place create would give it). Nothing touches the disk until
  // save or close, which write the whole file in one atomic rename, so a
  // database rebuilt from scratch never leaves a half-written or lost file.
  // 0, -12 when already open, -1 when the name cannot be stored.
  int openReplacing(std::u16string_view name, uint32_t creator, uint32_t type);
  // Closes without saving: the file on disk stays as it was. 0, -1 when closed.
  int discard();
  int addResource(uint32_t type, uint16_t id, uint32_t size, const void* data) override;
  int resizeResource(uint32_t type, uint16_t id, uint32_t newSize) override;
  int removeResource(uint32_t type, uint16_t id) override;
  uint8_t* getResource(uint32_t type, uint16_t id) override;
  int64_t copyResource(uint32_t type, uint16_t id, uint32_t maximum, void* destination) override;
  uint32_t getResourceSize(uint32_t type, uint16_t id) override;
  int unsupportedOperation(uint32_t type, uint16_t id) override;
  int loadResource(uint32_t type, uint16_t id) override;
  int releaseResource(uint32_t type, uint16_t id) override;
  int loadAll() override;
  int releaseAll() override;
  CZVCoreDatabase* core() override { return core_.get(); }

  bool isOpen() const { return open_; }
  bool isLazy() const { return lazy_; }
  // The full path of the open (or last created) file.
  const std::string& path() const { return path_; }
  const ZVDatabaseHeader& header() const { return header_; }
  size_t entryCount() const { return entries_.size(); }

 private:
  // After a failed open: no entries, header, path or lazy flag remain.
  void forgetFile();
  struct Entry {
    uint32_t type = 0;
    uint16_t id = 0;
    uint32_t size = 0;
    uint32_t offset = 0;  // where the data lie in the file at path_
    bool inFile = false;  // the file holds this entry's current bytes at offset
    std::unique_ptr<uint8_t[]> data;  // null until loaded
  };

  Entry* findEntry(uint32_t type, uint16_t id);
  // Reads an entry's bytes from the file (opened here when file is null).
  int loadEntry(Entry* entry, const compat::ReadOnlyFile* file);
  void freeEverything();

  std::unique_ptr<CZVCoreDatabaseWin32> core_;
  std::vector<Entry> entries_;
  bool open_ = false;
  std::string path_;
  ZVDatabaseHeader header_;
  bool lazy_ = false;
};

// A new closed resource database, or null when memory runs out.
std::unique_ptr<CZVResourceDatabaseWin32> ZVNewResourceDatabase();
