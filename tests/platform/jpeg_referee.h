// Test images through the real JPEG tools: cjpeg makes the file our stream
// comes from, and djpeg decodes the same file as the referee.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "compat/file_system.h"

namespace qmtest {

inline bool haveJpegTools() {
  return std::system("command -v cjpeg >/dev/null 2>&1 && command -v djpeg >/dev/null 2>&1") == 0;
}

inline std::string jpegScratch(const std::string& name) {
  const std::string folder = std::string(QM_TEST_SCRATCH) + "/jpeg-" + std::to_string(getpid());
  compat::makeFolders(folder);
  return folder + "/" + name;
}

// An RGB test picture: gradients, hard edges, a ring and some noise, so
// every coefficient band and both chroma channels are exercised.
inline std::vector<uint8_t> testPicture(int width, int height, unsigned seed) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  unsigned noise = seed * 2654435761u + 1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      noise = noise * 1103515245u + 12345u;
      const int n = static_cast<int>((noise >> 16) & 31) - 16;
      const int dx = x - width / 2, dy = y - height / 2;
      const bool ring = (dx * dx + dy * dy) / 16 % 7 < 3;
      uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      const int r = (x * 255) / std::max(width - 1, 1) + n;
      const int g = ring ? 230 : (y * 255) / std::max(height - 1, 1);
      const int b = ((x / 5 + y / 3) & 1) ? 40 + n : 200;
      p[0] = static_cast<uint8_t>(std::clamp(r, 0, 255));
      p[1] = static_cast<uint8_t>(std::clamp(g, 0, 255));
      p[2] = static_cast<uint8_t>(std::clamp(b, 0, 255));
    }
  }
  return rgb;
}

inline bool writePpm(const std::string& path, int width, int height,
                     const std::vector<uint8_t>& rgb) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << width << " " << height << "\n255\n";
  out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  return static_cast<bool>(out);
}

// Reads a binary PPM as written by djpeg; empty on any surprise.
inline std::vector<uint8_t> readPpm(const std::string& path, int* width, int* height) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> *width >> *height >> maxval;
  in.get();
  if (magic != "P6" || maxval != 255 || *width <= 0 || *height <= 0) return {};
  std::vector<uint8_t> rgb(static_cast<size_t>(*width) * *height * 3);
  in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  return in ? rgb : std::vector<uint8_t>{};
}

inline std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline std::vector<uint16_t> packRgb565(const std::vector<uint8_t>& rgb) {
  std::vector<uint16_t> out(rgb.size() / 3);
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<uint16_t>(((rgb[3 * i] & 0xF8) << 8) | ((rgb[3 * i + 1] & 0xFC) << 3) |
                                   (rgb[3 * i + 2] >> 3));
  }
  return out;
}

struct RefereeImage {
  std::vector<uint8_t> jfif;        // the file cjpeg wrote
  std::vector<uint16_t> reference;  // djpeg's decode of it, packed to RGB565
};

// Encodes the test picture with `cjpeg -quality q -baseline` and decodes the
// file with `djpeg -dct fast -nosmooth` (SIMD off, the plain C paths).
inline RefereeImage refereeImage(int width, int height, int quality, unsigned seed) {
  RefereeImage out;
  const std::string base = jpegScratch("w" + std::to_string(width) + "h" + std::to_string(height) +
                                       "q" + std::to_string(quality) + "s" + std::to_string(seed));
  if (!writePpm(base + ".ppm", width, height, testPicture(width, height, seed))) return out;
  const std::string encode = "JSIMD_FORCENONE=1 cjpeg -quality " + std::to_string(quality) +
                             " -baseline -outfile '" + base + ".jpg' '" + base + ".ppm'";
  const std::string decode = "JSIMD_FORCENONE=1 djpeg -dct fast -nosmooth -ppm -outfile '" + base +
                             ".out.ppm' '" + base + ".jpg'";
  if (std::system(encode.c_str()) != 0 || std::system(decode.c_str()) != 0) return out;
  int w = 0, h = 0;
  const std::vector<uint8_t> rgb = readPpm(base + ".out.ppm", &w, &h);
  if (w != width || h != height) return out;
  out.jfif = readFile(base + ".jpg");
  out.reference = packRgb565(rgb);
  return out;
}

}  // namespace qmtest
