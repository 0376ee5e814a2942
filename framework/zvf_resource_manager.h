// CZVFResourceManager: the framework's resource service (type id 4). It reads
// strings for forms, gadgets and menus, and keeps a reference-counted cache of
// the two kinds of shared images, planes (kPLN) and blob sets (kBST), so that
// several forms can use one image while it is loaded once and unloaded after
// its last user. The graphics wrapper is the only caller of the cache
// operations. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/zvf_list.h"
#include "framework/zvf_object.h"

class CZVResourceManager;

// One image the cache knows of. Entries stay in the list until the manager
// goes; one whose count fell to 0 is reused when its id is asked for again.
struct ZVFResourceCacheEntry {
  uint32_t type = 0;        // kPLN or kBST
  uint16_t id = 0;
  uint16_t loaded = 0;      // loaded through this cache and present
  uint16_t references = 0;
  bool operator==(const ZVFResourceCacheEntry& o) const { return type == o.type && id == o.id; }
};

class CZVFResourceManager : public CZVFObject {
 public:
  explicit CZVFResourceManager(CZVFObject* owner);
  // Frees the cache without unloading images: the platform frees planes and
  // blob sets itself at shutdown.
  ~CZVFResourceManager() override;

  // Called right after creation and right before deletion; nothing else.
  int32_t initialise() { return 0; }
  int32_t terminate() { return 0; }

  // Length in characters of the string, 0 when absent.
  uint16_t getStringLength(uint16_t stringId);
  // Copies at most size - 1 characters and a terminator; a missing string
  // leaves an empty text (size above 0).
  void getString(uint16_t stringId, char16_t* buffer, uint16_t size);
  // The resource set's 16-bit table resource (the base screen layout).
  const uint16_t* getWordTable();
  // Values in the table getWordTable returned.
  size_t getWordTableSize() const;

  // 0 or a negative status (-9 when no cache entry can be made). A failed
  // load leaves its reference counted.
  int32_t acquirePlane(uint16_t planeId);
  // 0 when nothing was freed, the count still held (above 0), or the result
  // of deleting the plane when the count reached 0.
  int32_t releasePlane(uint16_t planeId);
  // The two values go on to ZVLoadBlobSet.
  int32_t acquireBlobSet(uint16_t setId, int32_t reserved, bool remappedOnly);
  int32_t acquireClonedBlobSet(uint16_t sourceId, uint16_t newId, uint16_t firstBlobId);
  // A set whose load failed is not counted down until it was loaded once.
  int32_t releaseBlobSet(uint16_t setId);
  // Drops one reference to every blob set the cache loaded (the graphics
  // wrapper's shutdown).
  void releaseEveryBlobSet();

  // The entry of (type, id), or null; for the tests and the wrapper.
  const ZVFResourceCacheEntry* findEntry(uint32_t type, uint16_t id) const;
  uint32_t entryCount() const { return m_cache.count(); }

 private:
  ZVFResourceCacheEntry* entryFor(uint32_t type, uint16_t id);
  // Finds the entry or appends a new one; null (reported, -9) when the list
  // cannot grow.
  ZVFResourceCacheEntry* findOrAppend(uint32_t type, uint16_t id);
  // How a blob set is made: loaded from its kBST or cloned from another set.
  struct SetLoad;
  int32_t acquireSet(uint16_t setId, const SetLoad& load);

  CZVResourceManager* m_set = nullptr;
  ZVFList<ZVFResourceCacheEntry> m_cache;
};
