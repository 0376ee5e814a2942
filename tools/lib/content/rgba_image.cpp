/*
 * Crops RGBA pictures and packs them into 16-bit pixels. The conversions share reduce, which
 * narrows one channel and takes the pixel's position to choose the dither threshold.
 * toRgb565Masked blends onto the matte first and then uses toRgb565, while toFormat19 packs its
 * own words because it keeps alpha.
 */
#include "tools/lib/content/rgba_image.h"

#include <algorithm>

namespace qmcontent {
namespace {

// Thresholds of a 4 x 4 Bayer matrix, in sixteenths.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// v (0-255) reduced to `bits` bits with the dither threshold of (x, y).
int reduce(int v, int bits, int x, int y, bool dither) {
  // The highest value that fits, 31 for 5 bits. Without dither the result is rounded: v = 128
  // gives (3968 + 127) / 255 = 16.
  const int levels = (1 << bits) - 1;
  if (!dither) return (v * levels + 127) / 255;
  // Position between two levels, in sixteenths, against the threshold.
  const int scaled = v * levels * 16 / 255;
  // For v = 100 at 5 bits scaled is 194, so q is 12 with remainder 2, and only the two cells with
  // thresholds 0 and 1 go up to 13. Both 0 and 255 leave remainder 0 and stay flat.
  int q = scaled / 16;
  if (scaled % 16 > kBayer[y & 3][x & 3]) ++q;
  return std::min(q, levels);
}

}  // namespace

RgbaImage RgbaImage::crop(int x, int y, int w, int h) const {
  // The corner is clamped first so that the upper bounds for w and h cannot be negative. In a
  // picture 10 wide, x = 8 and w = 5 give w = 2.
  x = std::clamp(x, 0, width);
  y = std::clamp(y, 0, height);
  w = std::clamp(w, 0, width - x);
  h = std::clamp(h, 0, height - y);
  RgbaImage out(w, h);
  for (int row = 0; row < h; ++row) {
    std::copy_n(at(x, y + row), static_cast<size_t>(w) * 4, out.at(0, row));
  }
  return out;
}

std::vector<uint16_t> toRgb565(const RgbaImage& image, bool dither) {
  std::vector<uint16_t> out(static_cast<size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = image.at(x, y);
      out[static_cast<size_t>(y) * image.width + x] = static_cast<uint16_t>(
          reduce(p[0], 5, x, y, dither) << 11 | reduce(p[1], 6, x, y, dither) << 5 | reduce(p[2], 5, x, y, dither));
    }
  }
  return out;
}

void toRgb565Masked(const RgbaImage& image, uint8_t matteR, uint8_t matteG, uint8_t matteB,
                    std::vector<uint16_t>* pixels, std::vector<uint8_t>* opaque) {
  // Blending works on a copy, so the caller's picture keeps its colours.
  RgbaImage flat = image;
  opaque->assign(static_cast<size_t>(image.width) * image.height, 0);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      uint8_t* p = flat.at(x, y);
      const int a = p[3];
      p[0] = static_cast<uint8_t>((p[0] * a + matteR * (255 - a) + 127) / 255);
      p[1] = static_cast<uint8_t>((p[1] * a + matteG * (255 - a) + 127) / 255);
      p[2] = static_cast<uint8_t>((p[2] * a + matteB * (255 - a) + 127) / 255);
      (*opaque)[static_cast<size_t>(y) * image.width + x] = a >= 128 ? 1 : 0;
    }
  }
  *pixels = toRgb565(flat);
}

void toFormat19(const RgbaImage& image, std::vector<uint16_t>* pixels, std::vector<uint8_t>* opaque) {
  const size_t n = static_cast<size_t>(image.width) * image.height;
  pixels->assign(n, 0);
  opaque->assign(n, 0);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = image.at(x, y);
      // Alpha is rounded, not dithered: 8 becomes 0 and 9 becomes 1. Pixels that reach 0 keep the
      // zero word and zero mask assigned above.
      const int a = (p[3] * 15 + 127) / 255;
      const size_t i = static_cast<size_t>(y) * image.width + x;
      if (a == 0) continue;
      (*pixels)[i] = static_cast<uint16_t>(reduce(p[0], 4, x, y, true) << 12 | reduce(p[1], 4, x, y, true) << 8 |
                                           reduce(p[2], 4, x, y, true) << 4 | a);
      (*opaque)[i] = 1;
    }
  }
}

}  // namespace qmcontent
