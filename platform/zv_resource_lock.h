// A one-field holder of a resource for plain-function callers: each call first
// gives back the resource held, then takes a new one from the global set.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/zv_resource.h"

struct ZVResourceLock {
  std::unique_ptr<ZVResource> held;

  // The data of (type, id), or null; valid until the next call.
  const uint8_t* getData(uint32_t type, uint16_t id);
  // The text of a string id, or null; valid until the next call.
  const char16_t* getText(uint16_t stringId);
  uint16_t getTextLength(uint16_t stringId);
  // Copies a string into buffer (size in characters); 1 when found, else 0.
  int copyString(uint16_t stringId, char16_t* buffer, uint16_t size);
  void release();
};
