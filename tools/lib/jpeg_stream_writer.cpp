#include "tools/lib/jpeg_stream_writer.h"

#include <algorithm>
#include <cstring>

namespace qmtools {
namespace {

constexpr uint8_t kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18,
                                 11, 4,  5,  12, 19, 26, 33, 40, 48, 41, 34, 27, 20,
                                 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43,
                                 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45,
                                 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

constexpr uint8_t kStandard[2][64] = {
    {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
     14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
     18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
     49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99},
    {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
     24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
     99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
     99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99}};

JpegStream fail(const std::string& why) {
  JpegStream r;
  r.error = why;
  return r;
}

}  // namespace

void scaledQuantTable(int table, int quality, uint8_t out[64]) {
  quality = std::clamp(quality, 1, 100);
  const long scale = quality < 50 ? 5000 / quality : 200 - quality * 2;
  for (int i = 0; i < 64; ++i) {
    out[i] = static_cast<uint8_t>(std::clamp((kStandard[table & 1][i] * scale + 50) / 100, 1L, 255L));
  }
}

JpegStream jpegStreamFromJfif(const std::vector<uint8_t>& f, int quality) {
  JpegStream r;
  if (f.size() < 4 || f[0] != 0xFF || f[1] != 0xD8) return fail("not a JPEG file");
  bool haveTables[2] = {false, false};
  bool haveFrame = false;
  size_t pos = 2;
  while (true) {
    if (pos >= f.size() || f[pos] != 0xFF) return fail("marker expected");
    while (pos < f.size() && f[pos] == 0xFF) ++pos;
    if (pos >= f.size()) return fail("truncated marker");
    const uint8_t marker = f[pos++];
    if (marker == 0xD9) return fail("no scan");
    if (pos + 2 > f.size()) return fail("truncated segment");
    const size_t length = (f[pos] << 8) | f[pos + 1];
    if (length < 2 || pos + length > f.size()) return fail("bad segment length");
    const uint8_t* seg = f.data() + pos + 2;
    const size_t segLength = length - 2;
    pos += length;
    if (marker == 0xDB) {
      for (size_t i = 0; i < segLength;) {
        const int precision = seg[i] >> 4, id = seg[i] & 15;
        if (precision != 0 || id > 1 || i + 65 > segLength) return fail("unsupported DQT");
        for (int k = 0; k < 64; ++k) r.quant[id][kZigzag[k]] = seg[i + 1 + k];
        haveTables[id] = true;
        i += 65;
      }
    } else if (marker == 0xC0) {
      if (segLength != 15 || seg[0] != 8 || seg[5] != 3) return fail("not a 3-component 8-bit frame");
      r.height = (seg[1] << 8) | seg[2];
      r.width = (seg[3] << 8) | seg[4];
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
      if (segLength >= 2 && (seg[0] | seg[1])) return fail("restart interval");
    } else if (marker == 0xDA) {
      if (!haveFrame || segLength != 10 || seg[0] != 3) return fail("not one interleaved scan");
      if (seg[2] != 0x00 || seg[4] != 0x11 || seg[6] != 0x11 || seg[7] != 0 || seg[8] != 63 ||
          seg[9] != 0) {
        return fail("unexpected scan tables or spectral selection");
      }
      break;
    }
  }
  if (!haveTables[0] || !haveTables[1]) return fail("quantisation tables missing");
  for (int t = 0; t < 2; ++t) {
    uint8_t expected[64];
    scaledQuantTable(t, quality, expected);
    if (std::memcmp(expected, r.quant[t], 64) != 0) return fail("quantisers do not match the quality");
  }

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
    if (next == 0x00) {
      r.stream.push_back(0xFF);
      ++pos;
    } else if (next == 0xD9) {
      return r;
    } else if (next == 0xFF) {
      continue;  // fill byte
    } else {
      return fail("marker inside the scan");
    }
  }
  return fail("no end of image");
}

}  // namespace qmtools
