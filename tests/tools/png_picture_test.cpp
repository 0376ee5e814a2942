// The PNG pictures of the reference tests, refereed by ImageMagick: what we
// write it reads pixel for pixel, and what it writes we read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "compat/file_system.h"
#include "tools/lib/png_picture.h"

namespace {

bool haveConvert() { return std::system("command -v convert >/dev/null 2>&1") == 0; }

qmtools::RgbPicture testPicture() {
  // RGB565 extremes and a ramp: the widening must give 0 and 255 at the ends.
  std::vector<uint16_t> px;
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 32; ++x) px.push_back(static_cast<uint16_t>(y == 0 ? x << 11 : y == 1 ? (2 * x) << 5 : x));
  }
  return qmtools::pictureFromRgb565(px.data(), 32, 3, 32);
}

TEST(PngPicture, WidensRgb565ToFullRange) {
  const qmtools::RgbPicture p = testPicture();
  EXPECT_EQ(p.rgb[0], 0);
  EXPECT_EQ(p.rgb[31 * 3], 255);                // red 31
  EXPECT_EQ(p.rgb[(32 + 31) * 3 + 1], 251);     // green 62 of 63
  EXPECT_EQ(p.rgb[(64 + 31) * 3 + 2], 255);     // blue 31
}

TEST(PngPicture, ImageMagickReadsWhatWeWriteAndWeReadWhatItWrites) {
  if (!haveConvert()) GTEST_SKIP() << "ImageMagick is not installed";
  const std::string dir = std::string(QM_TEST_SCRATCH) + "/png-picture";
  compat::makeFolders(dir);
  const qmtools::RgbPicture p = testPicture();
  ASSERT_TRUE(qmtools::writePng(dir + "/ours.png", p));
  ASSERT_EQ(std::system(("convert " + dir + "/ours.png -depth 8 rgb:" + dir + "/ours.rgb").c_str()), 0);
  std::vector<uint8_t> raw;
  ASSERT_EQ(compat::readWholeFile(dir + "/ours.rgb", &raw), 0);
  EXPECT_EQ(raw, p.rgb);

  // ImageMagick's own PNG of the same pixels, in its palette or RGB layout.
  ASSERT_EQ(compat::writeFileAtomic(dir + "/in.rgb", p.rgb.data(), p.rgb.size()), 0);
  ASSERT_EQ(std::system(("convert -size 32x3 -depth 8 rgb:" + dir + "/in.rgb " + dir + "/theirs.png").c_str()), 0);
  qmtools::RgbPicture back;
  ASSERT_TRUE(qmtools::readPng(dir + "/theirs.png", &back));
  EXPECT_EQ(back.width, 32);
  EXPECT_EQ(back.height, 3);
  EXPECT_EQ(back.rgb, p.rgb);
  const qmtools::PictureDifference same = qmtools::comparePictures(back, p, 0);
  EXPECT_TRUE(same.sameSize);
  EXPECT_EQ(same.maxChannelDelta, 0);
}

TEST(PngPicture, ComparisonCountsPixelsBeyondTheTolerance) {
  qmtools::RgbPicture a = testPicture(), b = a;
  b.rgb[0] = static_cast<uint8_t>(b.rgb[0] + 10);  // one pixel off by 10
  b.rgb[3 * 5 + 1] = static_cast<uint8_t>(b.rgb[3 * 5 + 1] + 30);  // another by 30
  const qmtools::PictureDifference d = qmtools::comparePictures(a, b, 20);
  EXPECT_EQ(d.maxChannelDelta, 30);
  EXPECT_DOUBLE_EQ(d.differingShare, 1.0 / 96);
  b.width = 16;
  EXPECT_FALSE(qmtools::comparePictures(a, b, 20).sameSize);
}

}  // namespace
