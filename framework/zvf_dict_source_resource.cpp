/*
 * Serves word blocks and language probes through one resource handle, so each request, hasLanguage
 * included, ends the validity of the bytes before it.
 */
#include "framework/zvf_dict_source_resource.h"

#include "framework/zvf_dict_block.h"

CZVFDictSourceResource::CZVFDictSourceResource(CZVFDict* dict, std::unique_ptr<CZVFDictResourceHandle> handle)
    : CZVFDictSource(dict, Kind::kResource), handle_(std::move(handle)) {}

CZVFDictSourceResource::~CZVFDictSourceResource() {
  if (handle_) handle_->close();
}

bool CZVFDictSourceResource::hasLanguage(uint32_t tag) {
  uint32_t size = 0;
  return handle_ && handle_->open(ZVFDictProbeType(tag), 0, &size) != nullptr;
}

const uint8_t* CZVFDictSourceResource::getBlock(uint32_t type, uint16_t length, uint32_t* outSize) {
  *outSize = 0;
  if (!handle_) return nullptr;
  const uint8_t* data = handle_->open(type, length, outSize);
  // Repeats the reset because open may have written a size before it returned null.
  if (!data) *outSize = 0;
  return data;
}
