// Writes RIFF WAVE images (the WAVE sample resources): the "fmt " chunk of
// PCM, any extra chunks before the "data" chunk, then the samples. Every
// number is little-endian.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qmtools {

struct WaveFields {
  uint16_t channels = 1;
  uint32_t rate = 22050;
  uint16_t bits = 16;  // 8: unsigned bytes; 16: signed little-endian
  // Chunks written between "fmt " and "data" (id, bytes), padded to even.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> extraChunks;
};

// The WAVE image of the sample bytes (already in the sample format).
std::vector<uint8_t> writeWave(const WaveFields& fields, const std::vector<uint8_t>& samples);

}  // namespace qmtools
