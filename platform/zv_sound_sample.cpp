/*
 * Turns an effect id into a playable sample: it tries the resource types in order, copies the
 * bytes found and hands the copy to a new TzSample with the matching type.
 */
#include "platform/zv_sound_sample.h"

#include <new>

#include "audio/tz_sample.h"
#include "platform/zv_sound_host.h"

namespace {

constexpr uint32_t fourCC(char a, char b, char c, char d) {
  // The first character lands in the top byte: 'W','A','V','E' gives 0x57415645.
  return (static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24) | (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8) | static_cast<uint32_t>(static_cast<uint8_t>(d));
}

// The resource types of samples, in the order they are looked for, with the
// sample type each carries.
const struct {
  uint32_t resourceType;
  uint32_t sampleType;
} kSampleKinds[] = {
    {fourCC('W', 'A', 'V', 'E'), kTzSamplePcm},
    {fourCC('k', 'P', 'C', 'M'), kTzSampleAdpcm},
    {fourCC('O', 'G', 'G', 'V'), kTzSampleVorbis},
};

}  // namespace

ZVSample::~ZVSample() {
  delete sample_;
  sample_ = nullptr;
  delete resource_;
  resource_ = nullptr;
}

int32_t ZVSample::load(uint16_t id) {
  ZVSoundHost& host = ZVGetSoundHost();
  ZVSoundResource* found = nullptr;
  uint32_t type = kTzSampleNone;
  for (const auto& kind : kSampleKinds) {
    found = host.findResource(kind.resourceType, id);
    if (found) {
      type = kind.sampleType;
      break;
    }
  }
  // Nothing has been changed yet, so an id without a resource leaves an earlier sample intact.
  if (!found) return -5;
  delete resource_;
  resource_ = found;
  const uint8_t* data = resource_->data();
  if (!data) return -1;
  // The old record refers to bytes_, so it goes before assign can move or overwrite them.
  delete sample_;
  sample_ = nullptr;
  try {
    bytes_.assign(data, data + resource_->size());
  } catch (const std::bad_alloc&) {
    return -1;
  }
  sample_ = new (std::nothrow) TzSample;
  if (!sample_) return -1;
  // On failure sample_ stays set; _LoadSampleResources then deletes the whole ZVSample.
  return sample_->setData(bytes_.data(), static_cast<uint32_t>(bytes_.size()), type) == 0 ? 0 : -1;
}
