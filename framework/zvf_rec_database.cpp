/*
 * Wraps one platform record database, which the constructor gets from ZVNewRecordDatabase and the
 * handle then owns. Each operation tests that pointer first and otherwise passes its arguments
 * straight on. Without a database, status calls answer -1, counts and sizes 0, and data calls
 * null, while accessorCore falls back to a core of this file.
 */
#include "framework/zvf_rec_database.h"

#include "platform/zv_core_database_win32.h"
#include "platform/zv_record_database_win32.h"

namespace {
// Shared by every handle without a database, so it must hold nothing that belongs to one handle.
CZVCoreDatabaseWin32 g_spareCore;
}  // namespace

CZVFRecDatabase::CZVFRecDatabase() : database_(ZVNewRecordDatabase()) {}

// Defined here because unique_ptr needs the complete CZVRecordDatabaseWin32 to delete it, and the
// header only declares that class.
CZVFRecDatabase::~CZVFRecDatabase() = default;

CZVCoreDatabase* CZVFRecDatabase::accessorCore() { return database_ ? database_->core() : &g_spareCore; }

int CZVFRecDatabase::findNextDatabase(uint32_t creator, uint32_t type, bool restart, std::u16string* outName) {
  return database_ ? database_->core()->enumerateNext(creator, type, restart, outName) : -1;
}

int CZVFRecDatabase::create(std::u16string_view name, uint32_t creator, uint32_t type) {
  return database_ ? database_->create(name, creator, type) : -1;
}

int CZVFRecDatabase::open(std::u16string_view name, uint32_t creator, uint32_t type, bool anyName) {
  return database_ ? database_->open(name, creator, type, anyName) : -1;
}

int CZVFRecDatabase::close() { return database_ ? database_->close() : -1; }

int CZVFRecDatabase::save() { return database_ ? database_->save() : -1; }

int CZVFRecDatabase::deleteDatabase() { return database_ ? database_->deleteFile() : -1; }

uint16_t CZVFRecDatabase::getRecordCount() { return database_ ? database_->getRecordCount() : 0; }

uint8_t* CZVFRecDatabase::getRecord(uint16_t index) { return database_ ? database_->getRecord(index) : nullptr; }

uint32_t CZVFRecDatabase::getRecordSize(uint16_t index) { return database_ ? database_->getRecordSize(index) : 0; }

uint8_t* CZVFRecDatabase::appendRecord(uint32_t size, uint16_t* outIndex) {
  return database_ ? database_->appendRecord(size, outIndex) : nullptr;
}
