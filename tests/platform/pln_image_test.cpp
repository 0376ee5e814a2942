// PLN images: every coding, the mask, loading through the content, and a
// table of malformed images.
#include "platform/zv_pln_image.h"

#include <gtest/gtest.h>

#include <random>

#include "graphics_fixture.h"
#include "jpeg_referee.h"
#include "platform/zv_graphics_content.h"
#include "tools/lib/jpeg_stream_writer.h"
#include "tools/lib/pln_writer.h"

namespace {

using qmtest::GraphicsTest;

// The seed fixes the sequence, so a failing run can be repeated with the same pixels. The cast
// keeps the low 16 bits of each draw.
std::vector<uint16_t> randomPixels(int count, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<uint16_t> p(count);
  for (auto& v : p) v = static_cast<uint16_t>(random());
  return p;
}

// Copies width * height values in one run and ignores the stride, so it suits only planes whose
// rows follow each other without padding. Call it before ZVFreePlane.
std::vector<uint16_t> planePixels(const ZVPlane& p) {
  return std::vector<uint16_t>(p.imageBits, p.imageBits + p.width * p.height);
}

TEST_F(GraphicsTest, PlnPackedTwoPixelsWithTransparency) {
  // 2 x 1, palette {0x001F, 0xF800}, transparent index 1, flag bit 0:
  // indices 0, 1 give pixels 0x001F, 0x0000 and mask 0, 0xFFFF.
  const auto pln = qmtools::writePlnPacked(2, 1, {0x001F, 0xF800}, {0, 1}, 1);
  ZVPlane plane;
  // The two trailing arguments matter throughout these tests: false for the last one lets the
  // loader build a mask, true suppresses it.
  ASSERT_EQ(ZVLoadPlaneFromPLNMemPtr(&plane, pln.data(), pln.size(), 0, false), 0);
  ASSERT_NE(plane.maskBits, nullptr);
  EXPECT_EQ(plane.transparentIndex, 1);
  EXPECT_EQ(plane.imageBits[0], 0x001F);
  EXPECT_EQ(plane.imageBits[1], 0x0000);
  EXPECT_EQ(plane.maskBits[0], 0);
  EXPECT_EQ(plane.maskBits[1], 0xFFFF);
  // Asked for no mask, the transparent index keeps its colour.
  ASSERT_EQ(ZVLoadPlaneFromPLNMemPtr(&plane, pln.data(), pln.size(), 0, true), 0);
  // The same plane is loaded again without being freed in between, so the mask of the first load
  // must not survive the second.
  EXPECT_EQ(plane.maskBits, nullptr);
  EXPECT_EQ(plane.imageBits[1], 0xF800);
  ZVFreePlane(&plane);
}

// The palette has 10 colours but the indices run from 0 to 11, so 10 and 11 have no colour and
// must come out as pixel 0 instead of reading beyond the palette.
TEST_F(GraphicsTest, PlnPackedLargeImageAndIndicesPastThePalette) {
  const int w = 97, h = 61;
  std::mt19937 random(5);
  std::vector<uint8_t> indices(w * h);
  // i / 7 stays the same for seven pixels and the random 0 to 2 disturbs it, so the packer gets
  // neighbouring indices that are close but seldom form long runs.
  for (int i = 0; i < w * h; ++i) indices[i] = static_cast<uint8_t>((i / 7 + (random() % 3)) % 12);
  std::vector<uint16_t> palette(10);
  // The colours run from 0x1111 to 0xAAAA and none is 0, so a 0 in the plane can only come from an
  // index past the palette.
  for (int i = 0; i < 10; ++i) palette[i] = static_cast<uint16_t>(0x1111 * (i + 1));
  const auto pln = qmtools::writePlnPacked(w, h, palette, indices, -1);
  ZVPlane plane;
  ASSERT_EQ(ZVLoadPlaneFromPLNMemPtr(&plane, pln.data(), pln.size(), 0, false), 0);
  EXPECT_EQ(plane.maskBits, nullptr);
  for (int i = 0; i < w * h; ++i) {
    ASSERT_EQ(plane.imageBits[i], indices[i] < 10 ? palette[indices[i]] : 0) << i;
  }
  ZVFreePlane(&plane);
}

TEST_F(GraphicsTest, PlnRawAndZlibRoundTrip) {
  // The odd width would expose rows padded to an even length: the second row would then start one
  // pixel late in the comparison.
  const int w = 31, h = 7;
  const auto pixels = randomPixels(w * h, 3);
  for (const auto& pln : {qmtools::writePlnRaw(w, h, pixels), qmtools::writePlnZlib(w, h, pixels)}) {
    ZVPlane plane;
    ASSERT_EQ(ZVLoadPlaneFromPLNMemPtr(&plane, pln.data(), pln.size(), 0, false), 0);
    EXPECT_EQ(plane.width, w);
    EXPECT_EQ(plane.height, h);
    EXPECT_EQ(planePixels(plane), pixels);
    ZVFreePlane(&plane);
  }
  // A transparency flag on another coding makes an all-opaque mask.
  auto pln = qmtools::writePlnRaw(w, h, pixels);
  // Byte 14 of the header holds the flags, and bit 0 is the transparency flag. Neither of these
  // codings has a transparent index, so no pixel can be masked out.
  pln[14] |= 1;
  ZVPlane plane;
  ASSERT_EQ(ZVLoadPlaneFromPLNMemPtr(&plane, pln.data(), pln.size(), 0, false), 0);
  ASSERT_NE(plane.maskBits, nullptr);
  for (int i = 0; i < w * h; ++i) ASSERT_EQ(plane.maskBits[i], 0);
  ZVFreePlane(&plane);
}

TEST_F(GraphicsTest, PlnRawFromFfmpeg) {
  if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ffmpeg";
  const int w = 40, h = 24;
  const std::string base = qmtest::jpegScratch("ffmpeg");
  qmtest::writePpm(base + ".ppm", w, h, qmtest::testPicture(w, h, 9));
  const std::string command = "ffmpeg -loglevel error -y -i '" + base +
                              ".ppm' -sws_flags neighbor+bitexact -f rawvideo -pix_fmt rgb565le '" + base + ".raw'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::vector<uint8_t> raw = qmtest::readFile(base + ".raw");
  ASSERT_EQ(raw.size(), static_cast<size_t>(w * h * 2));
  // The header is built by hand around ffmpeg's bytes, so this test does not depend on writePlnRaw
  // agreeing with the loader. The payload is 40 * 24 * 2 = 1920 bytes.
  std::vector<uint8_t> pln = qmtools::plnHeader(w, h, 0, 0, static_cast<uint32_t>(raw.size()), 0, 0);
  pln.insert(pln.end(), raw.begin(), raw.end());
  ZVPlane plane;
  ASSERT_EQ(ZVLoadPlaneFromPLNMemPtr(&plane, pln.data(), pln.size(), 0, false), 0);
  const std::vector<uint16_t> ours = qmtest::packRgb565(qmtest::testPicture(w, h, 9));
  for (int i = 0; i < w * h; ++i) {
    // Raw pixels are stored low byte first: the bytes 0x1F, 0x00 give 0x001F. The header's own
    // numbers are high byte first.
    ASSERT_EQ(plane.imageBits[i], raw[2 * i] | (raw[2 * i + 1] << 8));
    // Without dithering ffmpeg keeps the top bits of each channel, as we do.
    ASSERT_EQ(plane.imageBits[i], ours[i]);
  }
  ZVFreePlane(&plane);
}

TEST_F(GraphicsTest, PlnJpegCodingEqualsDjpeg) {
  if (!qmtest::haveJpegTools()) GTEST_SKIP() << "cjpeg/djpeg not installed";
  const qmtest::RefereeImage image = qmtest::refereeImage(50, 30, 80, 4);
  const qmtools::JpegStream js = qmtools::jpegStreamFromJfif(image.jfif, 80);
  ASSERT_TRUE(js.error.empty()) << js.error;
  const auto pln = qmtools::writePlnJpeg(50, 30, js.stream);
  ZVPlane plane;
  ASSERT_EQ(ZVLoadPlaneFromPLNMemPtr(&plane, pln.data(), pln.size(), 0, false), 0);
  // The comparison is exact, with no tolerance, so a rounding difference of one step in a single
  // channel fails the test.
  EXPECT_EQ(planePixels(plane), image.reference);
  ZVFreePlane(&plane);
}

TEST_F(GraphicsTest, LoadPlaneThroughTheContent) {
  const auto pln = qmtools::writePlnPacked(3, 2, {0x1234, 0x4321}, {0, 1, 0, 1, 1, 1}, 1);
  // Resource 6 is loaded as 2000 + 6 and lands in plane 6; adding 0x4000 asks for no mask. Index 1
  // is transparent here, so a mask appears whenever one is allowed.
  content.add(kResourcePln, 6, pln);
  EXPECT_EQ(ZVLoadPlane(0x4000 + 2006), 0);  // without mask
  const ZVPlane* p = ZVGetPlane(6);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->maskBits, nullptr);
  EXPECT_EQ(ZVLoadPlane(2006), 0);  // already active: nothing done
  EXPECT_EQ(p->maskBits, nullptr);
  // An active plane is not reloaded, even when the new request differs about the mask, so it has
  // to be deleted first. After this p must not be used, and the plane is looked up again.
  ZVDeletePlane(6);
  EXPECT_EQ(ZVLoadPlane(2006), 0);
  EXPECT_NE(ZVGetPlane(6)->maskBits, nullptr);
  EXPECT_EQ(ZVLoadAllPlanes(), 0);  // the others are missing (-5), which is no failure
  EXPECT_NE(ZVGetPlane(6), nullptr);
}

TEST_F(GraphicsTest, MalformedPlnFailCleanly) {
  const auto good = qmtools::writePlnPacked(4, 4, {1, 2, 3}, std::vector<uint8_t>(16, 1), -1);
  // Each edit works on its own copy of the good image, so a case differs from a loadable one only
  // by its own change.
  auto edit = [&](auto change) {
    auto bytes = good;
    change(bytes);
    return bytes;
  };
  const std::vector<uint16_t> pixels(16, 0x5555);
  const auto rawGood = qmtools::writePlnRaw(4, 4, pixels);
  // The JPEG stream starts with its own width and height, low byte first: 4, 0, 4, 0 is 4 x 4.
  // They must equal the size in the PLN header, which is why the 5 x 4 stream below is refused.
  std::vector<uint8_t> jpeg6 = {4, 0, 4, 0, 50, 0};
  std::vector<uint8_t> jpegOtherSize = {5, 0, 4, 0, 50, 0};
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int expected;
  };
  std::vector<Case> cases = {
      {"empty", {}, -1},
      {"header short", std::vector<uint8_t>(good.begin(), good.begin() + 15), -1},
      {"width 0", edit([](auto& b) { b[10] = b[11] = 0; }), -1},
      {"height above 32766", edit([](auto& b) { b[12] = 0xFF; }), -1},
      {"data offset past the end", edit([](auto& b) { b[0] = 0x7F; }), -1},
      {"palette past the end", edit([](auto& b) { b[16] = 0; b.resize(17 + 40); }), -1},
      {"packed stream cut short", std::vector<uint8_t>(good.begin(), good.end() - 3), -1},
      {"packed stream header only", std::vector<uint8_t>(good.begin(), good.begin() + 17 + 6 + 10), -1},
      {"packed command past its stream", edit([](auto& b) { b[17 + 6 + 28] = 9; }), -1},
      {"zlib garbage", edit([](auto& b) { b[14] = 8; }), -1},
      {"jpeg stored size below 6", qmtools::writePlnJpeg(4, 4, {4, 0, 4, 0, 50}), -1},
      {"jpeg of another size", qmtools::writePlnJpeg(4, 4, jpegOtherSize), -1},
      {"jpeg of width 0", qmtools::writePlnJpeg(4, 4, {0, 0, 4, 0, 50, 0}), -1},
      {"jpeg without data decodes", qmtools::writePlnJpeg(4, 4, jpeg6), 0},
      // Three data bytes for the whole image: zero bits would decode it.
      {"jpeg 5140 x 5140 from three bytes",
       qmtools::writePlnJpeg(5140, 5140, {0x14, 0x14, 0x14, 0x14, 50, 0, 0xA5, 0x5A, 0xFF}), -1},
      {"jpeg 800 x 800 from three bytes",
       qmtools::writePlnJpeg(800, 800, {0x20, 0x03, 0x20, 0x03, 50, 0, 0xA5, 0x5A, 0xFF}), -1},
      // Seventeen bytes must not make a plane of gigabytes.
      {"raw 32767 x 32766 from no data", [&] {
         auto b = std::vector<uint8_t>(rawGood.begin(), rawGood.begin() + 17);
         // High byte first, 0x7FFF is 32767 and 0x7FFE is 32766. The pixels would take about 2.1
         // GB, while only the 17 header bytes are present.
         b[10] = 0x7F, b[11] = 0xFF, b[12] = 0x7F, b[13] = 0xFE;
         return b;
       }(), -1},
      {"raw 2049 wide", [&] {
         auto b = rawGood;
         // 0x0801 is 2049, so the image claims 2049 * 4 = 8196 pixels and has data for 16. Compare
         // the case that lacks only 9 bytes, which still loads.
         b[10] = 0x08, b[11] = 0x01;
         return b;
       }(), -1},
      {"zlib 2000 x 2000 from a few bytes", [&] {
         auto b = qmtools::writePlnZlib(4, 4, pixels);
         // 0x07D0 is 2000, so the header claims 8,000,000 bytes of pixels, but the stream inflates
         // to the 32 bytes of a 4 x 4 image.
         b[10] = 0x07, b[11] = 0xD0, b[12] = 0x07, b[13] = 0xD0;
         return b;
       }(), -1},
      {"raw shorter than the image", std::vector<uint8_t>(rawGood.begin(), rawGood.end() - 9), 0},
      {"raw stored size past the end", [&] {
         auto b = rawGood;
         // Byte 6 is the top byte of the stored size, which now far exceeds the buffer. All the
         // pixels are still there, so the load succeeds.
         b[6] = 0x7F;
         return b;
       }(), 0},
      {"raw longer than the image", [&] {
         auto b = rawGood;
         b.insert(b.end(), 100, 0xAA);
         // Byte 9 is the lowest byte of the stored size. 32 + 100 = 132 still fits in it, so no
         // carry into byte 8 is needed.
         b[9] = static_cast<uint8_t>(b[9] + 100);
         return b;
       }(), 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> exact = c.bytes;  // exactly this long, for ASan
    ZVPlane plane;
    const int status = ZVLoadPlaneFromPLNMemPtr(&plane, exact.empty() ? nullptr : exact.data(),
                                                exact.size(), 0, false);
    EXPECT_EQ(status, c.expected) << c.name;
    // A plane must be active exactly when its load succeeded, so a refused image may not leave a
    // half-built plane marked as usable.
    EXPECT_EQ(plane.active != 0, c.expected == 0) << c.name;
    ZVFreePlane(&plane);
  }
}

}  // namespace
