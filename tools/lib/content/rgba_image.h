// A picture in memory, 8 bits per channel with straight (not premultiplied)
// alpha, and its conversion to the game's 16-bit pixel formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qmcontent {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width x height x {r, g, b, a}, rows top down

  RgbaImage() = default;
  RgbaImage(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}
  uint8_t* at(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
  const uint8_t* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
  // The part of the picture at (x, y) of that size (clipped to the picture).
  RgbaImage crop(int x, int y, int w, int h) const;
};

// RGB565 of every pixel, ignoring alpha; an ordered 4 x 4 dither hides the
// steps of gradients at 5 and 6 bits.
std::vector<uint16_t> toRgb565(const RgbaImage& image, bool dither = true);
// RGB565 with alpha composited over a matte colour, and the mask of the
// pixels at least half opaque.
void toRgb565Masked(const RgbaImage& image, uint8_t matteR, uint8_t matteG, uint8_t matteB,
                    std::vector<uint16_t>* pixels, std::vector<uint8_t>* opaque);
// Blob format 19 (red 12-15, green 8-11, blue 4-7, alpha 0-3), dithered, and
// the mask of the pixels whose 4-bit alpha is above 0.
void toFormat19(const RgbaImage& image, std::vector<uint16_t>* pixels, std::vector<uint8_t>* opaque);

}  // namespace qmcontent
