/*
 * Converts a baseline JPEG file into a compact stream: six bytes of width, height and quality,
 * followed by the scan data with its byte stuffing removed. Tables and frame details are not
 * carried, so jpegStreamFromJfif first checks that the file uses the standard Huffman tables, one
 * fixed component layout and exactly the quantisers that scaledQuantTable derives from the given
 * quality. A file that differs is refused with a reason in the result's error, since its scan
 * could not be decoded from the stream alone.
 */
#include "tools/lib/jpeg_stream_writer.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace qmtools {
namespace {

// Maps a coefficient's place in zigzag order to its row-by-row position in the 8x8 block: entry 2
// is 8, the first cell of the second row.
constexpr uint8_t kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18,
                                 11, 4,  5,  12, 19, 26, 33, 40, 48, 41, 34, 27, 20,
                                 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43,
                                 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45,
                                 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Base quantisers in row order, not zigzag: index 0 for luminance, 1 for chrominance.
constexpr uint8_t kStandard[2][64] = {
    {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
     14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
     18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
     49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99},
    {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
     24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
     99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
     99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99}};

// The standard Huffman tables (Annex K of the JPEG standard), the only ones
// the stream can carry: it has no room for tables of its own.
constexpr uint8_t kDcLuminanceCounts[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
// In these count tables, entry i is the number of codes that are i + 1 bits long. Both DC tables
// add up to 12 and both AC tables to 162, the sizes of their value arrays.
constexpr uint8_t kDcChrominanceCounts[16] = {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
constexpr uint8_t kDcValues[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
constexpr uint8_t kAcLuminanceCounts[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d};
constexpr uint8_t kAcLuminanceValues[162] = {
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61,
    0x07, 0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52,
    0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25,
    0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45,
    0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64,
    0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83,
    0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99,
    0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6,
    0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3,
    0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8,
    0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};
constexpr uint8_t kAcChrominanceCounts[16] = {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77};
constexpr uint8_t kAcChrominanceValues[162] = {
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61,
    0x71, 0x13, 0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33,
    0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1, 0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18,
    0x19, 0x1a, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44,
    0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63,
    0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a,
    0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97,
    0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4,
    0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca,
    0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7,
    0xe8, 0xe9, 0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};

// True when a DHT table (16 counts, then the values) is the standard one of
// its class (0 DC, 1 AC) and id (0 luminance, 1 chrominance).
bool isStandardTable(int tableClass, int id, const uint8_t* counts, const uint8_t* values, size_t n) {
  const uint8_t* wantCounts = tableClass == 0 ? (id == 0 ? kDcLuminanceCounts : kDcChrominanceCounts)
                                              : (id == 0 ? kAcLuminanceCounts : kAcChrominanceCounts);
  const uint8_t* wantValues = tableClass == 0 ? kDcValues : (id == 0 ? kAcLuminanceValues : kAcChrominanceValues);
  size_t wantN = 0;
  for (int i = 0; i < 16; ++i) wantN += wantCounts[i];
  // The size is compared first, so the last memcmp cannot run past the end of the expected values.
  return n == wantN && std::memcmp(counts, wantCounts, 16) == 0 && std::memcmp(values, wantValues, n) == 0;
}

// Starts from a fresh result, so whatever was gathered before the failure is dropped and only the
// reason is returned.
JpegStream fail(const std::string& why) {
  JpegStream r;
  r.error = why;
  return r;
}

}  // namespace

// Follows libjpeg's quality scaling, with results in row order. Quality 50 gives scale 100 and the
// base table itself; 75 gives scale 50, so 16 becomes (800 + 50) / 100 = 8. At 100 the scale is 0
// and the lower clamp lifts the quantisers to 1; at 10 the scale is 500 and 121 would be 605, so
// it is held at 255.
void scaledQuantTable(int table, int quality, uint8_t out[64]) {
  quality = std::clamp(quality, 1, 100);
  const long scale = quality < 50 ? 5000 / quality : 200 - quality * 2;
  for (int i = 0; i < 64; ++i) {
    out[i] = static_cast<uint8_t>(std::clamp((kStandard[table & 1][i] * scale + 50) / 100, 1L, 255L));
  }
}

// Walks the marker segments up to the scan, checks the tables against the quality, then copies the
// scan. Success is returned at one point, on reaching the end-of-image marker.
JpegStream jpegStreamFromJfif(const std::vector<uint8_t>& f, int quality) {
  JpegStream r;
  if (f.size() < 4 || f[0] != 0xFF || f[1] != 0xD8) return fail("not a JPEG file");
  bool haveTables[2] = {false, false};
  bool haveFrame = false;
  size_t pos = 2;
  while (true) {
    // A marker may be preceded by several 0xFF fill bytes; the loop below skips them all, leaving
    // pos on the marker code.
    if (pos >= f.size() || f[pos] != 0xFF) return fail("marker expected");
    while (pos < f.size() && f[pos] == 0xFF) ++pos;
    if (pos >= f.size()) return fail("truncated marker");
    const uint8_t marker = f[pos++];
    if (marker == 0xD9) return fail("no scan");
    if (pos + 2 > f.size()) return fail("truncated segment");
    // The stored length includes its own two bytes, so values under 2 are invalid. A segment with
    // one quantiser table has length 67 and segLength 65.
    const size_t length = (f[pos] << 8) | f[pos + 1];
    if (length < 2 || pos + length > f.size()) return fail("bad segment length");
    const uint8_t* seg = f.data() + pos + 2;
    const size_t segLength = length - 2;
    // Moves past the segment before it is examined. Segments with no branch below are thereby
    // skipped, and after the scan header pos already stands on the first byte of scan data.
    pos += length;
    if (marker == 0xDB) {
      // One segment may hold several tables of 65 bytes: a byte with precision and id, then 64
      // values. Only 8-bit tables with id 0 or 1 are accepted.
      for (size_t i = 0; i < segLength;) {
        const int precision = seg[i] >> 4, id = seg[i] & 15;
        if (precision != 0 || id > 1 || i + 65 > segLength) return fail("unsupported DQT");
        // The file lists quantisers in zigzag order; they are stored in row order to be comparable
        // with scaledQuantTable's output.
        for (int k = 0; k < 64; ++k) r.quant[id][kZigzag[k]] = seg[i + 1 + k];
        haveTables[id] = true;
        i += 65;
      }
    } else if (marker == 0xC4) {
      // Tables may share a segment here too. Each takes 17 + n bytes, where n is the sum of its 16
      // counts: 29 for a standard DC table, 179 for an AC one.
      for (size_t i = 0; i < segLength;) {
        if (i + 17 > segLength) return fail("truncated DHT");
        const int tableClass = seg[i] >> 4, id = seg[i] & 15;
        size_t n = 0;
        for (int k = 0; k < 16; ++k) n += seg[i + 1 + k];
        if (tableClass > 1 || id > 1 || i + 17 + n > segLength) return fail("unsupported DHT");
        if (!isStandardTable(tableClass, id, seg + i + 1, seg + i + 17, n)) {
          return fail(std::string("Huffman table ") + (tableClass ? "AC " : "DC ") + std::to_string(id) +
                      " is not the standard one (optimised tables cannot be carried)");
        }
        i += 17 + n;
      }
    } else if (marker == 0xC0) {
      // 15 is 6 bytes of precision, height, width and component count plus 3 for each of three
      // components.
      if (segLength != 15 || seg[0] != 8 || seg[5] != 3) return fail("not a 3-component 8-bit frame");
      r.height = (seg[1] << 8) | seg[2];
      r.width = (seg[3] << 8) | seg[4];
      // Sampling factors and quantiser table expected per component: 0x22 is 2 horizontally by 2
      // vertically. The component ids at seg[6 + 3 * c] are not checked.
      const uint8_t want[3][2] = {{0x22, 0}, {0x11, 1}, {0x11, 1}};
      for (int c = 0; c < 3; ++c) {
        if (seg[7 + 3 * c] != want[c][0] || seg[8 + 3 * c] != want[c][1]) {
          return fail("sampling is not 2x2 luma with 1x1 chroma");
        }
      }
      haveFrame = true;
    } else if (marker >= 0xC1 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
               marker != 0xCC) {
      return fail("not a baseline frame");
    } else if (marker == 0xDD) {
      // An interval of 0 means no restarts and is accepted. Any other would put restart markers
      // into the scan, which the copy loop below rejects.
      if (segLength >= 2 && (seg[0] | seg[1])) return fail("restart interval");
    } else if (marker == 0xDA) {
      // 10 is the component count, 2 bytes for each of three components and 3 closing bytes. The
      // frame has to come first, as it supplies the picture size.
      if (!haveFrame || segLength != 10 || seg[0] != 3) return fail("not one interleaved scan");
      // Luma must use DC and AC table 0 and both chroma components table 1; coefficients 0 to 63
      // must come in a single pass without successive approximation.
      if (seg[2] != 0x00 || seg[4] != 0x11 || seg[6] != 0x11 || seg[7] != 0 || seg[8] != 63 ||
          seg[9] != 0) {
        return fail("unexpected scan tables or spectral selection");
      }
      break;
    }
  }
  if (!haveTables[0] || !haveTables[1]) return fail("quantisation tables missing");
  // The stream stores the quality number in place of the tables, so a single differing entry means
  // that the picture could not be dequantised correctly from it.
  for (int t = 0; t < 2; ++t) {
    uint8_t expected[64];
    scaledQuantTable(t, quality, expected);
    if (std::memcmp(expected, r.quant[t], 64) != 0) return fail("quantisers do not match the quality");
  }

  // Little-endian, unlike the JPEG file: 320 x 240 at quality 75 gives 40 01 F0 00 4B 00 in hex.
  r.stream = {static_cast<uint8_t>(r.width), static_cast<uint8_t>(r.width >> 8),
              static_cast<uint8_t>(r.height), static_cast<uint8_t>(r.height >> 8),
              static_cast<uint8_t>(quality), static_cast<uint8_t>(quality >> 8)};
  while (pos < f.size()) {
    const uint8_t b = f[pos++];
    if (b != 0xFF) {
      r.stream.push_back(b);
      continue;
    }
    if (pos >= f.size()) return fail("truncated scan");
    const uint8_t next = f[pos];
    // In a JPEG scan a data byte 0xFF is followed by a stuffed 0x00, which is dropped here: 12 FF
    // 00 34 becomes 12 FF 34. The stream's reader must therefore treat 0xFF as plain data.
    if (next == 0x00) {
      r.stream.push_back(0xFF);
      ++pos;
    } else if (next == 0xD9) {
      // The end marker is not copied, and bytes after it in the file are ignored.
      return r;
    } else if (next == 0xFF) {
      // pos still points at the second 0xFF, which the next pass examines as a possible marker
      // start.
      continue;  // fill byte
    } else {
      return fail("marker inside the scan");
    }
  }
  return fail("no end of image");
}

}  // namespace qmtools
