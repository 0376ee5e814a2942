// The channel-by-channel blend and add against the spread form they stand
// in for: every alpha step, every source and destination channel extreme,
// and many random pixels.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/zv_blend.h"

namespace {

std::vector<uint16_t> testPixels() {
  std::vector<uint16_t> p{0x0000, 0xFFFF, 0xF800, 0x07E0, 0x001F, 0x7BEF, 0x8410, 0x0821, 0xF7DE};
  std::mt19937 random(7);
  for (int i = 0; i < 300; ++i) p.push_back(static_cast<uint16_t>(random()));
  return p;
}

TEST(BlendChannels, BlendEqualsTheSpreadForm) {
  const std::vector<uint16_t> pixels = testPixels();
  int mismatches = 0;
  for (int16_t a = 0; a <= 31; ++a) {
    for (uint16_t d : pixels) {
      for (uint16_t s : pixels) mismatches += zv::blendPixelChannels(d, s, a) != zv::blendPixel(d, s, a);
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(BlendChannels, AddEqualsTheSpreadForm) {
  const std::vector<uint16_t> pixels = testPixels();
  int mismatches = 0;
  for (uint16_t k = 0; k <= 16; ++k) {
    for (uint16_t d : pixels) {
      for (uint16_t s : pixels) mismatches += zv::addPixelChannels(d, s, k) != zv::addPixel(d, s, k);
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
