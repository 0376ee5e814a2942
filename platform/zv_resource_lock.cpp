/*
 * Looks resources up in the global set and keeps the latest in held, which owns what the returned
 * pointers refer to. A missing set counts as a resource not found.
 */
#include "platform/zv_resource_lock.h"

#include "platform/zv_resource_manager.h"
#include "platform/zv_resource_set.h"

namespace {

std::unique_ptr<ZVResource> findString(uint16_t id) {
  CZVResourceManager* set = ZVGetResourceManager();
  return set ? set->findString(id) : nullptr;
}

}  // namespace

void ZVResourceLock::release() { held.reset(); }

const uint8_t* ZVResourceLock::getData(uint32_t type, uint16_t id) {
  // Released before the search, so an earlier pointer becomes invalid even if nothing new is
  // found.
  release();
  if (CZVResourceManager* set = ZVGetResourceManager()) held = set->find(type, id, false);
  return held ? held->getData() : nullptr;
}

const char16_t* ZVResourceLock::getText(uint16_t stringId) {
  release();
  held = findString(stringId);
  return held ? held->getText() : nullptr;
}

uint16_t ZVResourceLock::getTextLength(uint16_t stringId) {
  release();
  held = findString(stringId);
  return held ? held->getTextLength() : 0;
}

int ZVResourceLock::copyString(uint16_t stringId, char16_t* buffer, uint16_t size) {
  release();
  held = findString(stringId);
  if (!held) {
    // A missing string still leaves a terminated, empty text when the buffer has room.
    if (buffer && size) buffer[0] = 0;
    return 0;
  }
  held->copyText(size, buffer);
  return 1;
}
