// Encodes 16-bit PCM as 4-bit Yamaha ADPCM (the kPCM sample type): two codes
// a byte, the low nibble first, from predictor 0 and step 127.
#pragma once

#include <cstdint>
#include <vector>

namespace qmcontent {

// Each code is the one whose decoded value lies nearest the input, found by
// trying all sixteen against the decoder's own step rules, so the encoder
// tracks exactly what the game will play. An odd count is padded with a code
// that keeps the last value.
// decoded, when given, receives the decoder's 16-bit predictor after every
// code (what the game plays, before its reduction to 8 bits).
std::vector<uint8_t> encodeYamahaAdpcm(const std::vector<int16_t>& samples, std::vector<int16_t>* decoded = nullptr);

}  // namespace qmcontent
