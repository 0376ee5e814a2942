// Writers of PLN images (kPLN resources) in each coding the reader knows.
#pragma once

#include <cstdint>
#include <vector>

namespace qmtools {

// Coding 0: raw RGB565, little-endian, row by row.
std::vector<uint8_t> writePlnRaw(int width, int height, const std::vector<uint16_t>& pixels);
// Coding 2: a palette and packed-LZ palette indices; transparentIndex 0-255
// sets the transparency flag with that index, -1 leaves it off.
std::vector<uint8_t> writePlnPacked(int width, int height, const std::vector<uint16_t>& palette,
                                    const std::vector<uint8_t>& indices, int transparentIndex);
// Coding 4: a ZVJpegStream (see jpeg_stream_writer.h) of this size.
std::vector<uint8_t> writePlnJpeg(int width, int height, const std::vector<uint8_t>& stream);
// Coding 8: zlib-compressed raw RGB565.
std::vector<uint8_t> writePlnZlib(int width, int height, const std::vector<uint16_t>& pixels);

// The header alone (17 bytes: data offset 17 and the palette count byte),
// for tests that build odd images by hand.
std::vector<uint8_t> plnHeader(int width, int height, uint8_t flags, uint8_t transparent,
                               uint32_t storedSize, uint32_t unpackedSize, int paletteCount);

}  // namespace qmtools
