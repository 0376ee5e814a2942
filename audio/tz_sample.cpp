#include "audio/tz_sample.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

uint16_t readU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t readU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// Step factors of the Yamaha ADPCM codes 0-7, in 1/256.
const int32_t kYamahaStepFactor[8] = {230, 230, 230, 230, 307, 409, 512, 614};

}  // namespace

TzSample::~TzSample() { clear(); }

void TzSample::clear() {
  delete[] ownedData_;
  ownedData_ = nullptr;
  type_ = kTzSampleNone;
  sourceData_ = nullptr;
  sourceSize_ = 0;
  playData_ = nullptr;
  playSize_ = 0;
  rate_ = 0;
  bits_ = 0;
}

int32_t TzSample::setData(const uint8_t* data, uint32_t size, uint32_t type) {
  clear();
  if (!data) return -1;
  sourceData_ = data;
  sourceSize_ = size;
  if (type == kTzSampleVorbis) {
    playData_ = data;
    playSize_ = size;
    rate_ = 0;
    type_ = kTzSampleVorbis;
    return 0;
  }
  if (type == kTzSampleAdpcm) {
    type_ = kTzSampleAdpcm;
    return 0;
  }
  if (parseWave()) return 0;
  clear();
  return -1;
}

int32_t TzSample::parseWave() {
  // The WAV header fields are read at fixed offsets: the format chunk is
  // taken to be the first chunk, as every writer of these files makes it.
  const uint64_t size = sourceSize_;
  if (!sourceData_ || size < 36) return 0;
  rate_ = readU16(sourceData_ + 24);
  bits_ = readU16(sourceData_ + 34);
  // 64-bit offsets: a chunk size near 4 GiB cannot wrap the walk back.
  uint64_t p = 20 + static_cast<uint64_t>(readU32(sourceData_ + 16));
  while (p + 8 <= size) {
    const uint8_t* header = sourceData_ + p;
    uint64_t chunkSize = readU32(header + 4);
    if (std::memcmp(header, "data", 4) == 0) {
      playData_ = header + 8;
      playSize_ = static_cast<uint32_t>(std::min(chunkSize, size - (p + 8)));
      type_ = kTzSamplePcm;
      return 1;
    }
    p += 8 + chunkSize + (chunkSize & 1);
  }
  return 0;
}

int32_t TzSample::convert(uint32_t targetType) {
  if (type_ == targetType) return 0;
  if (type_ != kTzSampleAdpcm || targetType != kTzSamplePcm) return -18;
  // Two output bytes a source byte; a source of 2 GiB or more would not fit
  // the 32-bit sizes.
  if (sourceSize_ > UINT32_MAX / 2) {
    clear();
    return -1;
  }
  uint32_t outSize = sourceSize_ * 2;
  uint8_t* pcm = new (std::nothrow) uint8_t[outSize ? outSize : 1];
  if (!pcm) {
    clear();
    return -1;
  }
  ZVDecodeYamahaADPCM(this, sourceData_, sourceSize_, pcm);
  delete[] ownedData_;
  ownedData_ = pcm;
  sourceData_ = pcm;
  playData_ = pcm;
  sourceSize_ = playSize_ = outSize;
  rate_ = 8000;
  bits_ = 8;
  type_ = kTzSamplePcm;
  return 0;
}

int32_t ZVDecodeYamahaADPCM(TzSample*, const uint8_t* source, uint32_t length, uint8_t* destination) {
  int32_t predictor = 0;
  int32_t step = 127;
  for (uint64_t i = 0; i < 2 * static_cast<uint64_t>(length); ++i) {
    const int32_t n = (i & 1) ? source[i >> 1] >> 4 : source[i >> 1] & 0x0F;
    // step x (2 x (n & 7) + 1) / 8, built from shifts as the encoder does.
    int32_t d = ((step >> 1) + (n & 1 ? step : 0) + (n & 2 ? 2 * step : 0) + (n & 4 ? 4 * step : 0)) >> 2;
    if (n & 8) {
      predictor = std::max(predictor - d, -32768);
    } else {
      predictor = std::min(predictor + d, 32767);
    }
    step = std::clamp((step * kYamahaStepFactor[n & 7]) >> 8, 127, 24576);
    destination[i] = static_cast<uint8_t>((std::clamp(predictor, -32767, 32767) >> 8) + 128);
  }
  return 0;
}
