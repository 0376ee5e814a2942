// Compares a screenshot (the 24-bit BMP of a script's shot step) with its
// reference PNG:
//   compare_picture SHOT.bmp REFERENCE.png [TOLERANCE [SHARE]]
// The pictures match when they have the same size and at most SHARE (default
// 0.002) of the pixels have a channel off by more than TOLERANCE (default 8).
// With QM_UPDATE_REFERENCES=1 the shot becomes the reference instead.
// Exit 0 on a match, 1 on a difference, 2 when a file cannot be read.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tools/lib/png_picture.h"

namespace {

uint32_t u32(const std::vector<uint8_t>& d, size_t at) {
  return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<uint32_t>(d[at + 3]) << 24);
}

// An uncompressed 24-bit BMP, rows bottom up (or top down for a negative height).
bool readBmp(const std::string& path, qmtools::RgbPicture* picture) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (d.size() < 54 || d[0] != 'B' || d[1] != 'M') return false;
  const uint32_t offset = u32(d, 10);
  const int32_t width = static_cast<int32_t>(u32(d, 18));
  const int32_t rawHeight = static_cast<int32_t>(u32(d, 22));
  const uint16_t bits = static_cast<uint16_t>(d[28] | (d[29] << 8));
  if (bits != 24 || u32(d, 30) != 0 || width <= 0 || width > 8192 || rawHeight == 0 ||
      rawHeight > 8192 || rawHeight < -8192) {
    return false;
  }
  const int height = rawHeight < 0 ? -rawHeight : rawHeight;
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  if (offset > d.size() || d.size() - offset < stride * height) return false;
  picture->width = width;
  picture->height = height;
  picture->rgb.resize(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    const int row = rawHeight < 0 ? y : height - 1 - y;
    const uint8_t* src = d.data() + offset + stride * row;
    uint8_t* dst = picture->rgb.data() + static_cast<size_t>(y) * width * 3;
    for (int x = 0; x < width; ++x) {
      dst[3 * x] = src[3 * x + 2];
      dst[3 * x + 1] = src[3 * x + 1];
      dst[3 * x + 2] = src[3 * x];
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 5) {
    std::fprintf(stderr, "usage: compare_picture SHOT.bmp REFERENCE.png [TOLERANCE [SHARE]]\n");
    return 2;
  }
  const int tolerance = argc > 3 ? std::atoi(argv[3]) : 8;
  const double share = argc > 4 ? std::atof(argv[4]) : 0.002;
  qmtools::RgbPicture shot, reference;
  if (!readBmp(argv[1], &shot)) {
    std::fprintf(stderr, "compare_picture: %s is no 24-bit BMP\n", argv[1]);
    return 2;
  }
  const char* update = std::getenv("QM_UPDATE_REFERENCES");
  if (update && std::string(update) == "1") {
    if (!qmtools::writePng(argv[2], shot)) {
      std::fprintf(stderr, "compare_picture: cannot write %s\n", argv[2]);
      return 2;
    }
    std::printf("compare_picture: wrote %s\n", argv[2]);
    return 0;
  }
  if (!qmtools::readPng(argv[2], &reference)) {
    std::fprintf(stderr, "compare_picture: cannot read the reference %s\n", argv[2]);
    return 2;
  }
  const qmtools::PictureDifference diff = qmtools::comparePictures(shot, reference, tolerance);
  if (!diff.sameSize) {
    std::fprintf(stderr, "compare_picture: %s is %dx%d, the reference %dx%d\n", argv[1], shot.width,
                 shot.height, reference.width, reference.height);
    return 1;
  }
  if (diff.differingShare > share) {
    std::fprintf(stderr, "compare_picture: %s differs from %s in %.2f%% of its pixels (by up to %d)\n",
                 argv[1], argv[2], 100 * diff.differingShare, diff.maxChannelDelta);
    return 1;
  }
  return 0;
}
