/*
 * Passes the graphics layer's requests on to the global resource set, which it fetches anew on
 * each call.
 */
#include "platform/zv_resource_graphics_content.h"

#include "platform/zv_language.h"
#include "platform/zv_resource.h"
#include "platform/zv_resource_manager.h"
#include "platform/zv_resource_set.h"

// Returns the status of use, or -5 when there is no set, no resource or no data. The data are
// released right after use returns, so it must not keep the pointer.
int ZVResourceGraphicsContent::useResource(uint32_t type, uint16_t id, bool remappedOnly,
                                           const Use& use) {
  CZVResourceManager* set = ZVGetResourceManager();
  if (!set) return -5;
  std::unique_ptr<ZVResource> resource = set->find(type, id, remappedOnly);
  if (!resource || !resource->getData()) {
    if (resource) resource->release();
    return -5;
  }
  const int status = use(resource->getData(), resource->size);
  resource->release();
  return status;
}

bool ZVResourceGraphicsContent::hasMode(uint16_t mode) {
  CZVResourceManager* set = ZVGetResourceManager();
  return set && set->hasMode(mode);
}

void ZVResourceGraphicsContent::setMode(uint16_t mode) {
  CZVResourceManager* set = ZVGetResourceManager();
  if (set) set->setModeAndLanguage(mode, ZVGetLanguage());
}
