// One entry of the platform's table of sound-effect samples: the sample
// record and its own copy of the resource's bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/tz_fwd.h"

class ZVSoundResource;

class ZVSample {
 public:
  ZVSample() = default;
  // Deletes the sample record, then releases the resource.
  virtual ~ZVSample();
  ZVSample(const ZVSample&) = delete;
  ZVSample& operator=(const ZVSample&) = delete;

  // Loads effect id from the resources of type WAVE, else kPCM, else OGGV.
  // Returns 0, -5 when none exists, -1 when its bytes cannot be locked or
  // are no usable sample.
  int32_t load(uint16_t id);

  TzSample* sample() const { return sample_; }

 private:
  TzSample* sample_ = nullptr;          // owned
  ZVSoundResource* resource_ = nullptr;  // owned
  // The sample plays from these: a resource database frees what it lent
  // when the screen mode or the language is set again, and samples load
  // before that.
  std::vector<uint8_t> bytes_;
};
