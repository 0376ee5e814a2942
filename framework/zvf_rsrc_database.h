// The framework's handle on one resource database file. Every call forwards
// to the owned platform database. The framework and the game open their
// databases whole (not lazily), so a handle's database is written back from
// memory when it is closed or the handle is destroyed.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "framework/zvf_database.h"

class CZVResourceDatabaseWin32;

class CZVFRsrcDatabase : public CZVFDatabase {
 public:
  CZVFRsrcDatabase();
  // Closes the database if it is open (and so writes it unless it is lazy).
  ~CZVFRsrcDatabase() override;
  CZVFRsrcDatabase(const CZVFRsrcDatabase&) = delete;
  CZVFRsrcDatabase& operator=(const CZVFRsrcDatabase&) = delete;

  // False when memory ran out while the handle was made; every call then fails.
  bool isValid() const { return database_ != nullptr; }

  // The next database file of the creator and type in the search folders.
  int findNextDatabase(uint32_t creator, uint32_t type, bool restart, std::u16string* outName);
  int create(std::u16string_view name, uint32_t creator, uint32_t type);
  // Note the order of the flags (the platform's open takes lazy first).
  int open(std::u16string_view name, uint32_t creator, uint32_t type, bool anyName, bool lazy);
  int close();
  // An empty database in memory that replaces the file of that name in one
  // atomic write when it is saved or closed; discard drops it and leaves the
  // file as it was (CZVResourceDatabaseWin32::openReplacing).
  int openReplacing(std::u16string_view name, uint32_t creator, uint32_t type);
  int discard();
  int save();
  int deleteDatabase();
  int addResource(uint32_t type, uint16_t id, uint32_t size, const void* data);
  int resizeResource(uint32_t type, uint16_t id, uint32_t size);
  int removeResource(uint32_t type, uint16_t id);
  uint8_t* getResource(uint32_t type, uint16_t id);
  uint32_t getResourceSize(uint32_t type, uint16_t id);
  // Nothing is freed: the data stay valid until the database is closed. -1.
  int releaseResource(uint32_t type, uint16_t id);

 protected:
  CZVCoreDatabase* accessorCore() override;

 private:
  std::unique_ptr<CZVResourceDatabaseWin32> database_;
};
