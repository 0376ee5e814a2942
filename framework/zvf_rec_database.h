// The framework's handle on one record database file; nothing in the game
// makes one, but it completes the pair. A record database is read whole and
// written back when closed or when the handle is destroyed.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "framework/zvf_database.h"

class CZVRecordDatabaseWin32;

class CZVFRecDatabase : public CZVFDatabase {
 public:
  CZVFRecDatabase();
  ~CZVFRecDatabase() override;
  CZVFRecDatabase(const CZVFRecDatabase&) = delete;
  CZVFRecDatabase& operator=(const CZVFRecDatabase&) = delete;

  bool isValid() const { return database_ != nullptr; }

  int findNextDatabase(uint32_t creator, uint32_t type, bool restart, std::u16string* outName);
  int create(std::u16string_view name, uint32_t creator, uint32_t type);
  int open(std::u16string_view name, uint32_t creator, uint32_t type, bool anyName);
  int close();
  int save();
  int deleteDatabase();
  uint16_t getRecordCount();
  uint8_t* getRecord(uint16_t index);
  uint32_t getRecordSize(uint16_t index);
  uint8_t* appendRecord(uint32_t size, uint16_t* outIndex);

 protected:
  CZVCoreDatabase* accessorCore() override;

 private:
  std::unique_ptr<CZVRecordDatabaseWin32> database_;
};
