// CZVFDictResourceHandle: what the dictionary's resource source needs of the
// framework's resource handle. It keeps at most one resource open: opening
// another, closing or destroying it gives back the one it held.
#pragma once

#include <cstdint>
#include <memory>

class CZVFDictResourceHandle {
 public:
  virtual ~CZVFDictResourceHandle() = default;

  // Gives back what the handle held, then finds (type, id) through the
  // resource set. Returns the bytes and their count in *outSize (an empty
  // resource still gives a pointer), or null when there is no such resource.
  // The bytes stay valid until the next open or close.
  virtual const uint8_t* open(uint32_t type, uint16_t id, uint32_t* outSize) = 0;
  virtual void close() = 0;
};

// The dictionary's default handle: the framework's resource handle, opened
// with fallback allowed so that remapping applies.
std::unique_ptr<CZVFDictResourceHandle> ZVFNewDictResourceHandle();
