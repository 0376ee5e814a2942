// One sound-effect sample: where its bytes are, in which encoding, and once
// known the PCM data to mix with its rate and sample width.
//
// The bytes belong to a resource that the platform layer keeps locked for the
// sample's life; the sample only points into them, except for the PCM that it
// makes by decoding ADPCM, which it owns.
#pragma once

#include <cstdint>

#include "audio/tz_fwd.h"

// Sample types.
constexpr uint32_t kTzSampleNone = 0;
constexpr uint32_t kTzSamplePcm = 1;     // a RIFF WAV image, or converted ADPCM
constexpr uint32_t kTzSampleAdpcm = 2;   // raw 4-bit Yamaha ADPCM at 8000 Hz
constexpr uint32_t kTzSampleVorbis = 3;  // an Ogg Vorbis file image, one channel

class TzSample {
 public:
  TzSample() = default;
  ~TzSample();
  TzSample(const TzSample&) = delete;
  TzSample& operator=(const TzSample&) = delete;

  // Points the sample at resource bytes of the given type. Returns 0, or -1
  // for null data or a WAV image without a data chunk inside its bounds (the
  // sample is then cleared).
  int32_t setData(const uint8_t* data, uint32_t size, uint32_t type);
  // Walks the RIFF chunks of the source bytes for the "data" chunk: 1 found
  // (the sample is then type 1), 0 not found.
  int32_t parseWave();
  // Converts to the target type: 0 when it already has it or after decoding
  // ADPCM into owned 8-bit PCM, -1 when memory is short (the sample is then
  // cleared to type 0), -18 for any other pair.
  int32_t convert(uint32_t targetType);

  uint32_t type() const { return type_; }
  const uint8_t* sourceData() const { return sourceData_; }
  uint32_t sourceSize() const { return sourceSize_; }
  const uint8_t* playData() const { return playData_; }
  uint32_t playSize() const { return playSize_; }
  uint16_t rate() const { return rate_; }
  uint16_t bits() const { return bits_; }
  bool ownsData() const { return ownedData_ != nullptr; }

 private:
  void clear();

  uint32_t type_ = kTzSampleNone;
  uint8_t* ownedData_ = nullptr;          // PCM made by conversion
  const uint8_t* sourceData_ = nullptr;   // the resource bytes, or the converted PCM
  uint32_t sourceSize_ = 0;
  const uint8_t* playData_ = nullptr;     // the bytes to mix; null for unconverted ADPCM
  uint32_t playSize_ = 0;
  uint16_t rate_ = 0;                     // Hz; 0 for Vorbis (the stream has its own)
  uint16_t bits_ = 0;                     // 8: unsigned 8-bit; else signed 16-bit LE
};

// Decodes length bytes of Yamaha ADPCM (two 4-bit codes a byte, the low
// nibble first) into 2 x length bytes of unsigned 8-bit PCM. Returns 0.
int32_t ZVDecodeYamahaADPCM(TzSample* sample, const uint8_t* source, uint32_t length, uint8_t* destination);
