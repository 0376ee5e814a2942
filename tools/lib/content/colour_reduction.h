// Reduces the colours of 16-bit pixels to a palette of at most 256 entries
// (median cut), for the image codings that store palette indices: kPLN
// coding 2 and kBST without zlib.
#pragma once

#include <cstdint>
#include <vector>

namespace qmcontent {

enum class PixelFormat { kRgb565, kFormat19 };

// Each value replaced by its palette colour; values that already number at
// most maxColours come back unchanged. Format 19 keeps its alpha nibble as a
// fourth channel, so transparency is reduced with the colour.
std::vector<uint16_t> reduceColours(const std::vector<uint16_t>& values, PixelFormat format, int maxColours = 256);

// The palette (distinct values, in first-use order) and the index of every
// value; at most 256 distinct values.
void paletteOf(const std::vector<uint16_t>& values, std::vector<uint16_t>* palette, std::vector<uint8_t>* indices);

}  // namespace qmcontent
