// The record database of the desktop platform.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/zv_core_database_win32.h"
#include "platform/zv_database_file.h"
#include "platform/zv_record_database.h"

// Implements the record interface on a vector of separately allocated buffers, where a record's
// position in the vector is its index. The object owns the records and the core object, and saves
// itself on destruction if still open.
class CZVRecordDatabaseWin32 : public CZVRecordDatabase {
 public:
  CZVRecordDatabaseWin32();
  ~CZVRecordDatabaseWin32() override;
  CZVRecordDatabaseWin32(const CZVRecordDatabaseWin32&) = delete;
  CZVRecordDatabaseWin32& operator=(const CZVRecordDatabaseWin32&) = delete;

  int create(std::u16string_view name, uint32_t creator, uint32_t type) override;
  int open(std::u16string_view name, uint32_t creator, uint32_t type, bool anyName) override;
  int save() override;
  int close() override;
  int deleteFile() override;
  uint16_t getRecordCount() override;
  uint8_t* getRecord(uint16_t index) override;
  uint32_t getRecordSize(uint16_t index) override;
  uint8_t getRecordAttributes(uint16_t index) override;
  uint8_t* appendRecord(uint32_t size, uint16_t* outIndex) override;
  // The pointer is only lent: the core object is made in the constructor and freed with this one.
  CZVCoreDatabase* core() override { return core_.get(); }

  bool isOpen() const { return open_; }
  const std::string& path() const { return path_; }
  const ZVDatabaseHeader& header() const { return header_; }

 private:
  struct Record {
    uint8_t attributes = 0;
    uint32_t size = 0;
    // Not null in a stored record, even when size is 0.
    std::unique_ptr<uint8_t[]> data;
  };

  std::unique_ptr<CZVCoreDatabaseWin32> core_;
  bool open_ = false;
  // The file that save replaces. It outlasts close, so a path does not imply an open database.
  std::string path_;
  ZVDatabaseHeader header_;
  std::vector<Record> records_;
};

// A new closed record database, or null when memory runs out.
std::unique_ptr<CZVRecordDatabaseWin32> ZVNewRecordDatabase();
