// The writer of blob sets (kBST resources) in all three compressions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qmtools {

struct BstBlob {
  uint16_t id = 0;
  int width = 0;
  int height = 0;
  std::vector<uint16_t> pixels;  // width x height, RGB565 or format-19 values
  std::vector<uint8_t> opaque;   // width x height flags; empty for a blob without mask
};

struct BstOptions {
  uint8_t format = 17;      // 17 RGB565, 19 4-bit alpha colour
  uint8_t compression = 0;  // 0 none, 1 packed LZ, 8 zlib
};

// Run lengths of a mask: transparent, opaque, ... from a transparent run, each
// row adding up to the width; runs above 255 are split by zero-length runs.
std::vector<uint8_t> maskRuns(int width, int height, const std::vector<uint8_t>& opaque);

// The kBST bytes of the blobs. Without zlib the pixels are stored as indices
// into a palette of the distinct colours; more than 256 of them cannot be
// written and give an empty result with *error set, as does a blob whose
// pixel or mask length does not fit the descriptor's 16 bits.
std::vector<uint8_t> writeBst(const std::vector<BstBlob>& blobs, const BstOptions& options,
                              std::string* error = nullptr);

}  // namespace qmtools
