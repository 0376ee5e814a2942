/*
 * Reads strings straight from the resource set and counts the users of planes and blob sets in
 * m_cache. An acquire finds or appends the entry for the type and id, adds a reference, and loads
 * the image only if it is not there yet. The matching release takes the reference off and unloads
 * the image at 0. Entries are never removed here, only marked as not loaded, so a later acquire
 * finds the same entry again.
 */
#include "framework/zvf_resource_manager.h"

#include <new>

#include "platform/zv_blob_set.h"
#include "platform/zv_graphics_content.h"
#include "platform/zv_plane.h"
#include "platform/zv_resource.h"
#include "platform/zv_resource_manager.h"
#include "platform/zv_resource_set.h"

namespace {

constexpr const char* kSource = "zvf_resource";

void addReference(ZVFResourceCacheEntry* e) {
  // A count that cannot grow further stays at its maximum rather than wrap
  // to 0, which would free an image that is still in use.
  if (e->references < 0xFFFF) ++e->references;
}

}  // namespace

// With clone set, only sourceId and firstBlobId are used; otherwise only reserved and remappedOnly
// are.
struct CZVFResourceManager::SetLoad {
  bool clone;
  uint16_t sourceId;
  int32_t reserved;
  bool remappedOnly;
  uint16_t firstBlobId;
};

CZVFResourceManager::CZVFResourceManager(CZVFObject* owner)
    : CZVFObject(owner), m_set(ZVGetResourceManager()) {
  setTypeId(kZVFKindResourceManager, this);
}

CZVFResourceManager::~CZVFResourceManager() { m_cache.clear(); }

uint16_t CZVFResourceManager::getStringLength(uint16_t stringId) {
  if (!m_set) return 0;
  std::unique_ptr<ZVResource> r = m_set->findString(stringId);
  if (!r) return 0;
  const uint16_t length = r->getTextLength();
  // The length is read before release, and release comes before the unique_ptr destroys the
  // object.
  r->release();
  return length;
}

void CZVFResourceManager::getString(uint16_t stringId, char16_t* buffer, uint16_t size) {
  if (!buffer || size == 0) return;
  std::unique_ptr<ZVResource> r = m_set ? m_set->findString(stringId) : nullptr;
  if (!r) {
    // Callers allocate length + 1 and copy without looking at the answer:
    // a missing string must still leave a terminated text.
    buffer[0] = 0;
    return;
  }
  r->copyText(size, buffer);
  r->release();
}

const uint16_t* CZVFResourceManager::getWordTable() { return m_set ? m_set->getWordTable() : nullptr; }

size_t CZVFResourceManager::getWordTableSize() const { return m_set ? m_set->getWordTableSize() : 0; }

ZVFResourceCacheEntry* CZVFResourceManager::entryFor(uint32_t type, uint16_t id) {
  for (ZVFResourceCacheEntry& e : m_cache) {
    if (e.type == type && e.id == id) return &e;
  }
  return nullptr;
}

const ZVFResourceCacheEntry* CZVFResourceManager::findEntry(uint32_t type, uint16_t id) const {
  for (const ZVFResourceCacheEntry& e : m_cache) {
    if (e.type == type && e.id == id) return &e;
  }
  return nullptr;
}

// A failed append is caught here and shows up as a second lookup that finds nothing. That lookup
// also yields the address of the entry inside the list, not of the local copy.
ZVFResourceCacheEntry* CZVFResourceManager::findOrAppend(uint32_t type, uint16_t id) {
  if (ZVFResourceCacheEntry* e = entryFor(type, id)) return e;
  try {
    ZVFResourceCacheEntry fresh;
    fresh.type = type;
    fresh.id = id;
    m_cache.pushBack(fresh);
  } catch (const std::bad_alloc&) {
  }
  ZVFResourceCacheEntry* e = entryFor(type, id);
  if (!e) reportError(kSource, __LINE__, kZVNoMemory);
  return e;
}

int32_t CZVFResourceManager::acquirePlane(uint16_t planeId) {
  ZVFResourceCacheEntry* e = findOrAppend(kResourcePln, planeId);
  if (!e) return kZVNoMemory;
  // Counted before the load, so a caller whose load failed still owes a release. For example, one
  // failed and one successful acquire leave the count at 2, and the plane is deleted only by the
  // second release.
  addReference(e);
  // A plane that some other part deleted is loaded again; the count goes on.
  if (e->loaded && ZVGetPlane(planeId)) return 0;
  const int status = ZVLoadPlane(planeId);
  e->loaded = 0;
  if (status < 0) return status;
  e->loaded = 1;
  return 0;
}

// With 3 references, a release returns 2 and the plane stays; with 1, the count falls to 0 and the
// plane is deleted.
int32_t CZVFResourceManager::releasePlane(uint16_t planeId) {
  ZVFResourceCacheEntry* e = entryFor(kResourcePln, planeId);
  if (!e) return 0;
  if (e->references > 0) {
    --e->references;
    if (e->references > 0) return e->references;
  }
  // The delete is skipped only when neither the entry nor the platform has the plane.
  if (!e->loaded && !ZVGetPlane(planeId)) return 0;
  // A plane of that id that someone else loaded goes as well.
  const int status = ZVDeletePlane(planeId);
  e->loaded = 0;
  return status;
}

// The entry is keyed by the id of the resulting set, so a clone is counted under its new id and
// its source gains no reference. Once that id is loaded, a further acquire only counts, whatever
// its load parameters say.
int32_t CZVFResourceManager::acquireSet(uint16_t setId, const SetLoad& load) {
  ZVFResourceCacheEntry* e = findOrAppend(kResourceBst, setId);
  if (!e) return kZVNoMemory;
  addReference(e);
  // Blob sets have no presence test: a loaded entry answers at once.
  if (e->loaded) return 0;
  const int status = load.clone ? ZVCloneBlobSet(load.sourceId, setId, load.firstBlobId)
                                : ZVLoadBlobSet(setId, load.reserved, load.remappedOnly);
  e->loaded = 0;
  if (status < 0) return status;
  e->loaded = 1;
  return 0;
}

int32_t CZVFResourceManager::acquireBlobSet(uint16_t setId, int32_t reserved, bool remappedOnly) {
  const SetLoad load{false, 0, reserved, remappedOnly, 0};
  return acquireSet(setId, load);
}

int32_t CZVFResourceManager::acquireClonedBlobSet(uint16_t sourceId, uint16_t newId,
                                                  uint16_t firstBlobId) {
  const SetLoad load{true, sourceId, 0, false, firstBlobId};
  return acquireSet(newId, load);
}

int32_t CZVFResourceManager::releaseBlobSet(uint16_t setId) {
  ZVFResourceCacheEntry* e = entryFor(kResourceBst, setId);
  // Unlike releasePlane, this leaves the count alone while the set is not loaded.
  if (!e || !e->loaded) return 0;
  if (e->references > 0) {
    --e->references;
    if (e->references > 0) return e->references;
  }
  const int status = ZVUnloadBlobSet(setId);
  // Cleared whatever the status, so a second release does not unload again and the next acquire
  // loads the set anew.
  e->loaded = 0;
  return status;
}

void CZVFResourceManager::releaseEveryBlobSet() {
  // Walking the list while releasing works because releaseBlobSet changes entries but never erases
  // them. A set held twice stays loaded with a count of 1.
  for (ZVFResourceCacheEntry& e : m_cache) {
    if (e.type == kResourceBst && e.loaded) releaseBlobSet(e.id);
  }
}
