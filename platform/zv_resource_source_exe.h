// A resource source over the executable's own resources: its string table
// (tSTR, through LoadStringW) and the compiled-in resource tables of
// compat/module_resources.h (any other type, looked up under the type's four
// characters as its name).
#pragma once

#include <memory>

#include "platform/zv_resource_source.h"

class CZVResourceSourceEXE : public CZVResourceSource {
 public:
  std::unique_ptr<ZVResource> getResource(uint32_t type, uint16_t id) override;
  int releaseResource(ZVResource* resource) override;
  int preload(const std::vector<ZVRemapEntry>& remap) override { return 0; }
  int loadAll() override { return 0; }
  int unloadAll() override { return 0; }
};
