/*
 * Passes each resource operation on to the platform database that the handle owns, created by
 * ZVNewResourceDatabase in the constructor. If there is none, status calls return -1, getResource
 * returns null and getResourceSize 0, so callers can use isValid to tell that case apart. The
 * methods keep no state of their own: whether a file is open, and what it holds, is known only to
 * the platform object.
 */
#include "framework/zvf_rsrc_database.h"

#include "platform/zv_core_database_win32.h"
#include "platform/zv_resource_database_win32.h"

namespace {
// Stands in for the core of a handle without a database, so the accessors
// still work on the caller's buffer.
CZVCoreDatabaseWin32 g_spareCore;
}  // namespace

CZVFRsrcDatabase::CZVFRsrcDatabase() : database_(ZVNewResourceDatabase()) {}

// Must stay in this file, where CZVResourceDatabaseWin32 is a complete type that unique_ptr can
// delete.
CZVFRsrcDatabase::~CZVFRsrcDatabase() = default;

CZVCoreDatabase* CZVFRsrcDatabase::accessorCore() { return database_ ? database_->core() : &g_spareCore; }

int CZVFRsrcDatabase::findNextDatabase(uint32_t creator, uint32_t type, bool restart, std::u16string* outName) {
  return database_ ? database_->core()->enumerateNext(creator, type, restart, outName) : -1;
}

int CZVFRsrcDatabase::create(std::u16string_view name, uint32_t creator, uint32_t type) {
  return database_ ? database_->create(name, creator, type) : -1;
}

int CZVFRsrcDatabase::open(std::u16string_view name, uint32_t creator, uint32_t type, bool anyName, bool lazy) {
  // The last two flags swap places here. Both are bool, so the compiler would not notice a wrong
  // order: open(..., true, false) means any name and not lazy, and reaches the platform as (false,
  // true).
  return database_ ? database_->open(name, creator, type, lazy, anyName) : -1;
}

int CZVFRsrcDatabase::close() { return database_ ? database_->close() : -1; }

int CZVFRsrcDatabase::openReplacing(std::u16string_view name, uint32_t creator, uint32_t type) {
  return database_ ? database_->openReplacing(name, creator, type) : -1;
}

int CZVFRsrcDatabase::discard() { return database_ ? database_->discard() : -1; }

int CZVFRsrcDatabase::save() { return database_ ? database_->save() : -1; }

int CZVFRsrcDatabase::deleteDatabase() { return database_ ? database_->deleteFile() : -1; }

int CZVFRsrcDatabase::addResource(uint32_t type, uint16_t id, uint32_t size, const void* data) {
  return database_ ? database_->addResource(type, id, size, data) : -1;
}

int CZVFRsrcDatabase::resizeResource(uint32_t type, uint16_t id, uint32_t size) {
  return database_ ? database_->resizeResource(type, id, size) : -1;
}

int CZVFRsrcDatabase::removeResource(uint32_t type, uint16_t id) {
  return database_ ? database_->removeResource(type, id) : -1;
}

uint8_t* CZVFRsrcDatabase::getResource(uint32_t type, uint16_t id) {
  return database_ ? database_->getResource(type, id) : nullptr;
}

uint32_t CZVFRsrcDatabase::getResourceSize(uint32_t type, uint16_t id) {
  return database_ ? database_->getResourceSize(type, id) : 0;
}

// Goes to the platform's unsupportedOperation, so callers must not count on memory being given
// back.
int CZVFRsrcDatabase::releaseResource(uint32_t type, uint16_t id) {
  return database_ ? database_->unsupportedOperation(type, id) : -1;
}
