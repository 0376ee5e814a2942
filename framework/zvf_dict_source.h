// CZVFDictSource: where the dictionary finds its word blocks. A source is
// owned by the dictionary, which asks its sources in list order.
#pragma once

#include <cstdint>

#include "framework/zvf_object.h"

class CZVFDict;

class CZVFDictSource : public CZVFObject {
 public:
  enum class Kind { kDatabase, kResource };

  CZVFDictSource(CZVFDict* dict, Kind kind);
  ~CZVFDictSource() override;

  Kind kind() const { return kind_; }
  CZVFDict* dict() const { return dict_; }
  // The tag the dictionary gave the source when it added or re-targeted it.
  uint32_t tag() const { return tag_; }
  void setTag(uint32_t tag) { tag_ = tag; }

  // Whether the source holds the language's probe.
  virtual bool hasLanguage(uint32_t tag) = 0;
  // The bytes of the block (type, word length) and their count in *outSize,
  // or null when the source has no such block. The bytes stay valid until the
  // next request to this source or its deletion. They are not checked: the
  // dictionary makes a ZVFDictBlock of them.
  virtual const uint8_t* getBlock(uint32_t type, uint16_t length, uint32_t* outSize) = 0;

 private:
  CZVFDict* dict_;
  Kind kind_;
  uint32_t tag_ = 0;
};
