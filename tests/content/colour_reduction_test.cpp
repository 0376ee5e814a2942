// Median-cut colour reduction for the palette codings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include "tools/lib/content/colour_reduction.h"

namespace {

using qmcontent::PixelFormat;

// Four distinct colours fit the palette, so nothing may be merged. The palette lists colours in
// order of first appearance, which is why the second 0xF800 gets index 0 again.
TEST(ColourReduction, FewColoursStayExact) {
  const std::vector<uint16_t> v = {0xF800, 0x07E0, 0x001F, 0xF800, 0xFFFF};
  EXPECT_EQ(qmcontent::reduceColours(v, PixelFormat::kRgb565), v);
  std::vector<uint16_t> palette;
  std::vector<uint8_t> indices;
  qmcontent::paletteOf(v, &palette, &indices);
  EXPECT_EQ(palette, (std::vector<uint16_t>{0xF800, 0x07E0, 0x001F, 0xFFFF}));
  EXPECT_EQ(indices, (std::vector<uint8_t>{0, 1, 2, 0, 3}));
}

TEST(ColourReduction, AGradientOfThousandsKeeps256ColoursCloseToTheOriginal) {
  // A two-way gradient: red across, green down, some blue: 4096 colours.
  std::vector<uint16_t> v;
  // Red takes 32 values and green 64, so at least 2048 colours must be squeezed into 256.
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) v.push_back(static_cast<uint16_t>((x / 2) << 11 | y << 5 | ((x + y) / 8)));
  }
  const std::vector<uint16_t> r = qmcontent::reduceColours(v, PixelFormat::kRgb565);
  ASSERT_EQ(r.size(), v.size());
  EXPECT_LE(std::set<uint16_t>(r.begin(), r.end()).size(), 256u);
  double error = 0;
  int worst = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    // Both channels are widened to 0 to 255 before comparing, because one step of 5-bit red is
    // about 8 there and one step of 6-bit green about 4.
    const int dr = std::abs(((v[i] >> 11) & 31) * 255 / 31 - ((r[i] >> 11) & 31) * 255 / 31);
    const int dg = std::abs(((v[i] >> 5) & 63) * 255 / 63 - ((r[i] >> 5) & 63) * 255 / 63);
    error += dr + dg;
    worst = std::max({worst, dr, dg});
  }
  EXPECT_LT(error / (2 * v.size()), 8.0) << "mean channel error";
  EXPECT_LT(worst, 40);
}

TEST(ColourReduction, FourBitAlphaKeepsOpaquePixelsOpaque) {
  std::vector<uint16_t> v;
  for (int i = 0; i < 4096; ++i) v.push_back(static_cast<uint16_t>(i << 4 | 0xF));  // every colour, opaque
  const std::vector<uint16_t> r = qmcontent::reduceColours(v, PixelFormat::kFormat19);
  EXPECT_LE(std::set<uint16_t>(r.begin(), r.end()).size(), 256u);
  // Alpha sits in the low four bits. A merged colour with alpha 14 would let the background show
  // through art that was solid.
  for (uint16_t p : r) ASSERT_EQ(p & 0xF, 0xF);
}

}  // namespace
