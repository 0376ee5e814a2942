// CZVFDictSourceResource: word blocks from the content resources, through one
// resource handle. Since the handle keeps one resource open, the block in use
// stays valid until the next request.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/zvf_dict_resource_handle.h"
#include "framework/zvf_dict_source.h"

class CZVFDictSourceResource : public CZVFDictSource {
 public:
  // Takes ownership of the handle (not null).
  CZVFDictSourceResource(CZVFDict* dict, std::unique_ptr<CZVFDictResourceHandle> handle);
  ~CZVFDictSourceResource() override;

  // The probe stays open in the handle until the next block request.
  bool hasLanguage(uint32_t tag) override;
  const uint8_t* getBlock(uint32_t type, uint16_t length, uint32_t* outSize) override;

 private:
  std::unique_ptr<CZVFDictResourceHandle> handle_;
};
