// Pictures as PNG files (libpng): how the tests keep reference pictures of
// what the game draws, and compare a new picture with its reference.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qmtools {

struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width x height x {r, g, b}, rows top down
};

// RGB565 pixels (rows `stride` pixels apart) widened to 8 bits a channel.
RgbPicture pictureFromRgb565(const uint16_t* pixels, int width, int height, int stride);
// Writes an 8-bit RGB PNG (through a temporary file and a rename); false on failure.
bool writePng(const std::string& path, const RgbPicture& picture);
// Reads a PNG of any common layout as 8-bit RGB; false when it cannot.
bool readPng(const std::string& path, RgbPicture* picture);

struct PictureDifference {
  bool sameSize = false;
  int maxChannelDelta = 0;   // the largest difference of one channel
  double differingShare = 0; // share of pixels with a channel off by more than the tolerance
};
PictureDifference comparePictures(const RgbPicture& a, const RgbPicture& b, int tolerance);

}  // namespace qmtools
