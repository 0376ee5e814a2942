// Encodes mono PCM as an Ogg Vorbis file image (the OGGV sample type) with
// libvorbisenc.
#pragma once

#include <cstdint>
#include <vector>

namespace qmcontent {

// quality: libvorbisenc's VBR quality, -0.1 to 1. The stream's serial number
// is fixed so that a build is reproducible. Empty on failure.
std::vector<uint8_t> encodeVorbis(const std::vector<float>& samples, int rate, float quality);

}  // namespace qmcontent
