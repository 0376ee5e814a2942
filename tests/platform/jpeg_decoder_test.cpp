// The JPEG-stream decoder: bit-exact against djpeg of the same cjpeg file,
// its quantisers, and hostile streams.
#include "platform/zv_jpeg_decoder.h"

#include <gtest/gtest.h>

#include <tuple>

#include <random>

#include "jpeg_referee.h"
#include "tools/lib/jpeg_stream_writer.h"

namespace {

TEST(JpegDecoder, QuantisersFollowTheQuality) {
  const uint8_t stream[6] = {16, 0, 16, 0, 75, 0};
  ZVJpegDecoder d;
  ASSERT_TRUE(d.readHeader(stream, sizeof stream, nullptr, nullptr, nullptr));
  EXPECT_EQ(d.quantiser(0, 0), 8);   // quality 75 scales by 50 %: 16 becomes 8
  EXPECT_EQ(d.quantiser(1, 0), 9);   // (17 x 50 + 50) / 100
  const uint8_t zero[6] = {16, 0, 16, 0, 0, 0};
  ASSERT_TRUE(d.readHeader(zero, sizeof zero, nullptr, nullptr, nullptr));
  EXPECT_EQ(d.quality(), 1);  // scale 5000: every entry clamps to 255
  for (int i = 0; i < 64; ++i) EXPECT_EQ(d.quantiser(0, i), 255);
  const uint8_t high[6] = {16, 0, 16, 0, 0xE8, 0x03};  // 1000 counts as 100
  ASSERT_TRUE(d.readHeader(high, sizeof high, nullptr, nullptr, nullptr));
  EXPECT_EQ(d.quality(), 100);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(d.quantiser(1, i), 1);
}

struct Size {
  int width, height;
};

TEST(JpegDecoder, BitExactAgainstDjpeg) {
  if (!qmtest::haveJpegTools()) GTEST_SKIP() << "cjpeg/djpeg not installed";
  const Size sizes[] = {{17, 9}, {240, 320}, {16, 16}, {1, 1}, {33, 47}};
  const int qualities[] = {10, 50, 75, 100};
  for (const Size& s : sizes) {
    for (int q : qualities) {
      SCOPED_TRACE(testing::Message() << s.width << "x" << s.height << " q" << q);
      const qmtest::RefereeImage image = qmtest::refereeImage(s.width, s.height, q, 1);
      ASSERT_FALSE(image.jfif.empty());
      const qmtools::JpegStream js = qmtools::jpegStreamFromJfif(image.jfif, q);
      ASSERT_TRUE(js.error.empty()) << js.error;
      ZVJpegDecoder d;
      int w = 0, h = 0, header = 0;
      ASSERT_TRUE(d.readHeader(js.stream.data(), js.stream.size(), &w, &h, &header));
      EXPECT_EQ(w, s.width);
      EXPECT_EQ(h, s.height);
      EXPECT_EQ(header, 6);
      for (int t = 0; t < 2; ++t) {
        for (int i = 0; i < 64; ++i) ASSERT_EQ(d.quantiser(t, i), js.quant[t][i]);
      }
      std::vector<uint16_t> out(static_cast<size_t>(w) * h, 0xABCD);
      ASSERT_TRUE(d.decode(out.data(), out.size()));
      int differing = 0;
      for (size_t i = 0; i < out.size(); ++i) differing += out[i] != image.reference[i];
      EXPECT_EQ(differing, 0);
    }
  }
}

TEST(JpegDecoder, RefusesWhatItCannotDecode) {
  ZVJpegDecoder d;
  const uint8_t noWidth[6] = {0, 0, 8, 0, 50, 0};
  const uint8_t noHeight[6] = {8, 0, 0, 0, 50, 0};
  int w = -1, h = -1;
  EXPECT_FALSE(d.readHeader(noWidth, 6, &w, &h, nullptr));
  EXPECT_EQ(w, 0);
  EXPECT_FALSE(d.readHeader(noHeight, 6, nullptr, nullptr, nullptr));
  std::vector<uint16_t> out(64);
  EXPECT_FALSE(d.decode(out.data(), out.size()));  // no tables were built
  EXPECT_FALSE(d.readHeader(noWidth, 5, nullptr, nullptr, nullptr));
  const uint8_t ok[6] = {8, 0, 8, 0, 50, 0};
  ASSERT_TRUE(d.readHeader(ok, 6, nullptr, nullptr, nullptr));
  EXPECT_FALSE(d.decode(out.data(), 63));  // too small for 8 x 8
  EXPECT_FALSE(d.decode(nullptr, 64));
  EXPECT_TRUE(d.decode(out.data(), 64));   // no data: zero bits all the way
}

TEST(JpegDecoder, HostileDataStaysInside) {
  std::mt19937 random(99);
  for (int round = 0; round < 40; ++round) {
    const int w = 1 + static_cast<int>(random() % 70), h = 1 + static_cast<int>(random() % 70);
    std::vector<uint8_t> stream = {static_cast<uint8_t>(w), 0, static_cast<uint8_t>(h), 0,
                                   static_cast<uint8_t>(random() % 101), 0};
    const size_t length = random() % 3000;
    for (size_t i = 0; i < length; ++i) {
      // All ones gives the longest codes and the largest coefficients.
      stream.push_back(round % 4 == 0 ? 0xFF : static_cast<uint8_t>(random()));
    }
    ZVJpegDecoder d;
    ASSERT_TRUE(d.readHeader(stream.data(), stream.size(), nullptr, nullptr, nullptr));
    std::vector<uint16_t> out(static_cast<size_t>(w) * h);
    // Data that runs out early is refused; either way nothing is touched
    // outside (ASan watches).
    d.decode(out.data(), out.size());
  }
}

// A stream whose data runs out long before the image is complete is refused
// at once instead of decoding the rest from zero bits; one that runs out in
// its last row of units decodes.
TEST(JpegDecoder, DataThatRunsOutEarlyIsRefused) {
  const struct {
    int width, height;
    size_t dataBytes;
    bool decodes;
  } cases[] = {
      {800, 800, 3, false},  // 50 rows of units from three bytes
      {64, 48, 0, false},    // three rows, no data
      {64, 32, 0, true},     // two rows: the one where it ran out and one more
      {16, 16, 0, true},
      {8, 8, 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " " << c.dataBytes);
    std::vector<uint8_t> stream = {static_cast<uint8_t>(c.width & 0xFF), static_cast<uint8_t>(c.width >> 8),
                                   static_cast<uint8_t>(c.height & 0xFF), static_cast<uint8_t>(c.height >> 8),
                                   75, 0};
    stream.resize(stream.size() + c.dataBytes, 0x5A);
    ZVJpegDecoder d;
    ASSERT_TRUE(d.readHeader(stream.data(), stream.size(), nullptr, nullptr, nullptr));
    std::vector<uint16_t> out(static_cast<size_t>(c.width) * c.height);
    EXPECT_EQ(d.decode(out.data(), out.size()), c.decodes);
  }
}

// No screen mode is wider or taller than 800: larger sizes are refused.
TEST(JpegDecoder, SizesBeyondEveryScreenModeAreRefused) {
  for (auto [w, h, ok] : {std::tuple{800, 800, true}, std::tuple{801, 8, false},
                          std::tuple{8, 801, false}, std::tuple{5140, 5140, false}}) {
    const uint8_t header[6] = {static_cast<uint8_t>(w & 0xFF), static_cast<uint8_t>(w >> 8),
                               static_cast<uint8_t>(h & 0xFF), static_cast<uint8_t>(h >> 8), 50, 0};
    ZVJpegDecoder d;
    int width = 0, height = 0;
    EXPECT_EQ(d.readHeader(header, 6, &width, &height, nullptr), ok) << w << "x" << h;
  }
}

TEST(JpegStreamWriter, RefusesFilesTheStreamCannotHold) {
  if (!qmtest::haveJpegTools()) GTEST_SKIP() << "cjpeg/djpeg not installed";
  const qmtest::RefereeImage image = qmtest::refereeImage(20, 20, 60, 2);
  ASSERT_FALSE(image.jfif.empty());
  EXPECT_TRUE(qmtools::jpegStreamFromJfif(image.jfif, 60).error.empty());
  EXPECT_FALSE(qmtools::jpegStreamFromJfif(image.jfif, 61).error.empty());  // other quantisers
  const std::string base = qmtest::jpegScratch("progressive");
  qmtest::writePpm(base + ".ppm", 20, 20, qmtest::testPicture(20, 20, 3));
  ASSERT_EQ(std::system(("cjpeg -quality 60 -progressive -outfile '" + base + ".jpg' '" + base +
                         ".ppm'").c_str()), 0);
  EXPECT_FALSE(qmtools::jpegStreamFromJfif(qmtest::readFile(base + ".jpg"), 60).error.empty());
  ASSERT_EQ(std::system(("cjpeg -quality 60 -baseline -sample 1x1 -outfile '" + base +
                         "-444.jpg' '" + base + ".ppm'").c_str()), 0);
  EXPECT_FALSE(qmtools::jpegStreamFromJfif(qmtest::readFile(base + "-444.jpg"), 60).error.empty());
  // Optimised Huffman tables: the stream has only the standard ones.
  ASSERT_EQ(std::system(("cjpeg -quality 60 -baseline -optimize -outfile '" + base + "-opt.jpg' '" +
                         base + ".ppm'").c_str()), 0);
  const std::string error = qmtools::jpegStreamFromJfif(qmtest::readFile(base + "-opt.jpg"), 60).error;
  EXPECT_NE(error.find("Huffman table"), std::string::npos) << error;
}

}  // namespace
