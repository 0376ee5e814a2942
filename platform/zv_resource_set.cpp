/*
 * Owns the global resource set and builds it in two steps: ZVCreateResourceSet must succeed before
 * ZVAddResourceSources can fill it.
 */
#include "platform/zv_resource_set.h"

#include <memory>
#include <new>

#include "platform/ctl_state.h"
#include "platform/zv_byte_order.h"
#include "platform/zv_resource_manager.h"
#include "platform/zv_resource_source_assets.h"
#include "platform/zv_resource_source_exe.h"

namespace {
std::unique_ptr<CZVResourceManager> g_resourceSet;
}  // namespace

CZVResourceManager* ZVGetResourceManager() { return g_resourceSet.get(); }

int32_t ZVCreateResourceSet() {
  // Replaces and deletes any earlier set, so pointers to that one become invalid.
  g_resourceSet.reset(new (std::nothrow) CZVResourceManager());
  return g_resourceSet ? 0 : -9;
}

int32_t ZVAddResourceSources() {
  if (!g_resourceSet) return -50;
  auto exe = std::unique_ptr<CZVResourceSource>(new (std::nothrow) CZVResourceSourceEXE());
  if (!exe) return -9;
  // Each source goes to the front, so the order here is the reverse of the search order: the
  // executable is asked last.
  g_resourceSet->addSource(std::move(exe));
  auto assets = std::unique_ptr<CZVResourceSource>(new (std::nothrow) CZVResourceSourceAssets(false));
  if (!assets) return -9;
  g_resourceSet->addSource(std::move(assets));
  g_resourceSet->addSourceDatabases(ZVGetCreatorCode(), zv::fourCC("KRES"));
  return 0;
}

void ZVDestroyResourceSet() {
  // The sources are deleted while the global pointer is still set.
  if (g_resourceSet) g_resourceSet->destroy();
  g_resourceSet.reset();
}
