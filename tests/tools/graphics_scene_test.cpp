// A headless run of the graphics scene program: its "shot" must hold the
// plane, the blob flipped both ways and the alpha band, scaled twice.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "compat/file_system.h"

namespace {

uint32_t le(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + i];
  return v;
}

// A BMP of 24 or 32 bits per pixel as RGB565, top row first.
bool readBmp(const std::string& path, int* width, int* height, std::vector<uint16_t>* out) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), {});
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return false;
  const uint32_t offset = le(b, 10, 4);
  const int w = static_cast<int32_t>(le(b, 18, 4));
  const int h = static_cast<int32_t>(le(b, 22, 4));
  const int bits = static_cast<int>(le(b, 28, 2));
  if (w <= 0 || h == 0 || (bits != 24 && bits != 32)) return false;
  const int rows = std::abs(h);
  const size_t stride = (static_cast<size_t>(w) * bits / 8 + 3) & ~size_t{3};
  if (offset + stride * rows > b.size()) return false;
  out->assign(static_cast<size_t>(w) * rows, 0);
  for (int y = 0; y < rows; ++y) {
    const size_t row = offset + stride * (h > 0 ? rows - 1 - y : y);
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = &b[row + static_cast<size_t>(x) * bits / 8];
      (*out)[static_cast<size_t>(y) * w + x] =
          static_cast<uint16_t>(((p[2] & 0xF8) << 8) | ((p[1] & 0xFC) << 3) | (p[0] >> 3));
    }
  }
  *width = w;
  *height = rows;
  return true;
}

// Half of red over a colour, channel by channel: d + ((s - d) x 16 >> 5).
uint16_t halfRedOver(uint16_t d) {
  const int r = (d >> 11) + (((31 - (d >> 11)) * 16) >> 5);
  const int g = ((d >> 5) & 63) + (((0 - ((d >> 5) & 63)) * 16) >> 5);
  const int b = (d & 31) + (((0 - (d & 31)) * 16) >> 5);
  return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

TEST(GraphicsScene, HeadlessShotShowsTheScene) {
  const std::string folder = std::string(QM_TEST_SCRATCH) + "/scene-" + std::to_string(getpid());
  compat::makeFolders(folder);
  const std::string script = folder + "/script.txt";
  const std::string shot = folder + "/scene.bmp";
  {
    std::ofstream s(script);
    s << "5 shot " << shot << "\n6 close\n";
  }
  const std::string command = "cd '" + folder + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                              "QUILLMOTH_CLOCK=virtual QUILLMOTH_SCRIPT='" + script + "' '" +
                              QM_BINARY_DIR + "/graphics_scene'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  int w = 0, h = 0;
  std::vector<uint16_t> image;
  ASSERT_TRUE(readBmp(shot, &w, &h, &image));
  ASSERT_EQ(w, 480);
  ASSERT_EQ(h, 640);
  // Logical (x, y) covers window (2x, 2y) to (2x + 1, 2y + 1).
  auto at = [&](int x, int y) { return image[static_cast<size_t>(2 * y) * w + 2 * x]; };
  auto check = [&](int x, int y) {
    return ((x / 40 + y / 40) & 1) ? uint16_t{0x07E0} : uint16_t{0x001F};
  };
  EXPECT_EQ(at(0, 0), 0x001F);
  EXPECT_EQ(at(45, 0), 0x07E0);
  EXPECT_EQ(at(45, 45), 0x001F);
  EXPECT_EQ(image[1 * w + 1], 0x001F);  // the other pixel of a scaled one
  // The blob at (100, 100) both ways flipped: W . M M / W . . R / W Y Y R.
  const uint16_t W = 0xFFFF, R = 0xF800, Y = 0xFFE0, M = 0xF81F, _ = check(100, 100);
  const uint16_t expected[3][4] = {{W, _, M, M}, {W, _, _, R}, {W, Y, Y, R}};
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(at(100 + x, 100 + y), expected[y][x]) << x << "," << y;
  }
  // The red band at rows 200-239 over the checks, at half alpha.
  for (int x : {0, 39, 40, 120, 239}) {
    EXPECT_EQ(at(x, 200), halfRedOver(check(x, 200))) << x;
    EXPECT_EQ(at(x, 239), halfRedOver(check(x, 239))) << x;
    EXPECT_EQ(at(x, 240), check(x, 240)) << x;
    EXPECT_EQ(at(x, 199), check(x, 199)) << x;
  }
}

}  // namespace
