// A resource source over one content database file, opened lazily: each
// resource is read from the file on first use and stays in memory until the
// set reloads (which frees them all) or the source is deleted.
#pragma once

#include <memory>
#include <string_view>

#include "platform/zv_resource_source.h"

class CZVResourceDatabaseWin32;

class CZVResourceSourcePDB : public CZVResourceSource {
 public:
  // Opens the database (header name required to match); on failure the
  // source holds no database and finds nothing.
  CZVResourceSourcePDB(std::u16string_view name, uint32_t creator, uint32_t type, bool fullLoad);
  // Closes the database without writing it (it is lazy).
  ~CZVResourceSourcePDB() override;

  std::unique_ptr<ZVResource> getResource(uint32_t type, uint16_t id) override;
  int releaseResource(ZVResource* resource) override;
  int preload(const std::vector<ZVRemapEntry>& remap) override;
  int loadAll() override;
  int unloadAll() override;

  bool hasDatabase() const { return database_ != nullptr; }

 private:
  std::unique_ptr<CZVResourceDatabaseWin32> database_;
};
