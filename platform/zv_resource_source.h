// One place the resource set takes resources from: a content database, the
// assets folder or the executable. Every source can also carry per-language
// string tables (kSTH and kSTB), through which the set finds texts by id.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class ZVResource;

// One id remapping: requests for (type, id) look for newId first.
struct ZVRemapEntry {
  uint32_t type = 0;
  uint16_t id = 0;
  uint16_t newId = 0;
};

class CZVResourceSource {
 public:
  virtual ~CZVResourceSource() = default;

  // A new resource of this source, or null. Its data stay the source's.
  virtual std::unique_ptr<ZVResource> getResource(uint32_t type, uint16_t id) = 0;
  // Takes a resource back and clears its fields; 0.
  virtual int releaseResource(ZVResource* resource) = 0;
  // Loads the targets of a remap list ahead of use.
  virtual int preload(const std::vector<ZVRemapEntry>& remap) = 0;
  virtual int loadAll() = 0;
  // Frees every resource held in memory.
  virtual int unloadAll() = 0;

  // Chooses this source's string table for a language and the low byte of the
  // graphics mode: the exact language in the mode wins, then the language
  // made for another mode (tables for mode 0 first), then US English (1033)
  // in the same order, then any language in the mode, then any table for mode 0.
  void selectStringTable(uint16_t language, uint8_t mode);
  // The text of string id from the chosen table (a kSTR resource without a
  // source that owns its text), or null.
  std::unique_ptr<ZVResource> findString(uint16_t id);

  bool tablesOn() const { return tablesOn_; }
  uint16_t bucketCount() const { return bucketCount_; }
  uint16_t baseBlockId() const { return baseBlockId_; }

 private:
  bool tablesOn_ = false;
  uint16_t bucketCount_ = 0;
  uint16_t baseBlockId_ = 0;
};
