/*
 * Passes resource requests on to one database and wraps the bytes it returns. The database owns
 * those bytes, so a ZVResource from getResource must not be read after unloadAll or once the
 * source is gone.
 */
#include "platform/zv_resource_source_pdb.h"

#include <new>

#include "platform/zv_resource.h"
#include "platform/zv_resource_database_win32.h"

CZVResourceSourcePDB::CZVResourceSourcePDB(std::u16string_view name, uint32_t creator, uint32_t type,
                                           bool fullLoad)
    : database_(ZVNewResourceDatabase()) {
  // open takes the opposite of fullLoad. A failed open drops the object, so a null database_ is
  // the sign of failure that the other methods test.
  if (database_ && database_->open(name, creator, type, !fullLoad, false) != 0) database_.reset();
}

CZVResourceSourcePDB::~CZVResourceSourcePDB() {
  // A content database is never written, even when it was opened whole.
  if (database_) database_->releaseAll();
}

std::unique_ptr<ZVResource> CZVResourceSourcePDB::getResource(uint32_t type, uint16_t id) {
  if (id == 0xFFFF || !database_) return nullptr;
  const uint8_t* data = database_->getResource(type, id);
  if (!data) return nullptr;
  auto r = std::unique_ptr<ZVResource>(new (std::nothrow) ZVResource());
  if (!r) return nullptr;
  r->source = this;
  r->data = data;
  r->size = database_->getResourceSize(type, id);
  r->type = type;
  r->id = id;
  return r;
}

// The database call needs the resource's type and id, so it has to come before they are zeroed.
int CZVResourceSourcePDB::releaseResource(ZVResource* resource) {
  // The data stay cached in the database until unloadAll or deletion.
  if (database_) database_->unsupportedOperation(resource->type, resource->id);
  resource->source = nullptr;
  resource->data = nullptr;
  resource->size = 0;
  resource->type = 0;
  resource->id = 0;
  return 0;
}

int CZVResourceSourcePDB::preload(const std::vector<ZVRemapEntry>& remap) {
  if (!database_) return 0;
  // Results are dropped; getResource asks the database again for whatever failed here.
  for (const ZVRemapEntry& e : remap) database_->loadResource(e.type, e.newId);
  return 0;
}

int CZVResourceSourcePDB::loadAll() { return database_ ? database_->loadAll() : 0; }

int CZVResourceSourcePDB::unloadAll() { return database_ ? database_->releaseAll() : 0; }
