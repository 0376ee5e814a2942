// Turns a baseline JPEG file (as `cjpeg -quality Q -baseline` writes it) into
// a ZVJpegStream: a 6-byte little-endian header (width, height, quality) and
// the file's entropy-coded scan data with every 0x00 stuffed after 0xFF taken
// out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qmtools {

struct JpegStream {
  std::vector<uint8_t> stream;  // empty when the file cannot be converted
  int width = 0;
  int height = 0;
  uint8_t quant[2][64] = {};    // the file's tables, natural order
  std::string error;            // why the file was refused
};

// Accepts only what the stream can hold: one baseline frame of 8-bit samples
// with components Y (2 x 2 sampling, table 0) and Cb, Cr (1 x 1, table 1),
// one interleaved scan, no restart interval; and the file's quantisation
// tables must equal the standard tables scaled for `quality`.
JpegStream jpegStreamFromJfif(const std::vector<uint8_t>& file, int quality);

// The standard luminance (0) or chrominance (1) table scaled for a quality
// as the IJG library does with baseline forced (entries 1-255), natural order.
void scaledQuantTable(int table, int quality, uint8_t out[64]);

}  // namespace qmtools
