// The parts of the content build: SVG rendering and its fits, the 16-bit
// pixel formats, glyph rasterising, sound synthesis and the Vorbis encoder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "compat/file_system.h"
#include "tools/lib/content/content_error.h"
#include "tools/lib/content/glyph_rasteriser.h"
#include "tools/lib/content/rgba_image.h"
#include "tools/lib/content/sound_synth.h"
#include "tools/lib/content/svg_renderer.h"
#include "tools/lib/content/vorbis_encoder.h"

namespace {

using qmcontent::RgbaImage;

std::string scratch(const std::string& name) {
  const std::string dir = std::string(QM_TEST_SCRATCH) + "/content-parts";
  compat::makeFolders(dir);
  return dir + "/" + name;
}

// A 20 x 10 document: a red left half and a half-transparent blue right half,
// and an element "dot" (a green square) drawn on top at (8, 3).
std::string twoHalves() {
  // One file per test: the tests run in parallel processes.
  const std::string path =
      scratch(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-halves.svg");
  std::ofstream(path) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" viewBox="0 0 20 10">
    <rect x="0" y="0" width="10" height="10" fill="#ff0000"/>
    <rect x="10" y="0" width="10" height="10" fill="#0000ff" fill-opacity="0.5"/>
    <rect id="dot" x="8" y="3" width="4" height="4" fill="#00ff00"/></svg>)";
  return path;
}

TEST(SvgRenderer, FitsStretchContainAndCover) {
  const std::string path = twoHalves();
  // Stretch: the view box fills 10 x 10; the left half is 5 wide.
  RgbaImage s = qmcontent::renderSvg(path, "t", "f", 10, 10, qmcontent::SvgFit::kStretch);
  EXPECT_EQ(s.at(1, 0)[0], 255);
  EXPECT_EQ(s.at(1, 9)[3], 255);
  EXPECT_EQ(s.at(8, 1)[2], 255);
  // Contain: 10 x 5 centred, rows 0-1 and 8-9 stay transparent.
  RgbaImage c = qmcontent::renderSvg(path, "t", "f", 10, 10, qmcontent::SvgFit::kContain);
  EXPECT_EQ(c.at(1, 1)[3], 0);
  EXPECT_EQ(c.at(1, 5)[3], 255);
  EXPECT_EQ(c.at(1, 8)[3], 0);
  // Cover: 20 x 10 scaled to height 20 is 40 wide, centred: the middle 20
  // columns show x 5 to 15 of the document, red then blue.
  RgbaImage v = qmcontent::renderSvg(path, "t", "f", 20, 20, qmcontent::SvgFit::kCover);
  EXPECT_EQ(v.at(0, 0)[0], 255);
  EXPECT_EQ(v.at(0, 19)[3], 255);
  EXPECT_EQ(v.at(19, 10)[2], 255);
}

TEST(SvgRenderer, AlphaComesOutStraightNotPremultiplied) {
  RgbaImage s = qmcontent::renderSvg(twoHalves(), "t", "f", 20, 10, qmcontent::SvgFit::kStretch);
  const uint8_t* p = s.at(18, 1);
  EXPECT_EQ(p[2], 255);
  EXPECT_NEAR(p[3], 128, 1);
}

TEST(SvgRenderer, AnElementIsDrawnAloneInItsPlace) {
  RgbaImage e = qmcontent::renderSvg(twoHalves(), "t", "f", 20, 10, qmcontent::SvgFit::kStretch, "dot");
  EXPECT_EQ(e.at(1, 1)[3], 0);
  EXPECT_EQ(e.at(9, 4)[1], 255);
  EXPECT_EQ(e.at(9, 4)[3], 255);
  EXPECT_EQ(e.at(13, 4)[3], 0);
  try {
    qmcontent::renderSvg(twoHalves(), "art/x.json", "images[0].element", 20, 10, qmcontent::SvgFit::kStretch, "nope");
    FAIL() << "no error";
  } catch (const qmcontent::ContentError& error) {
    EXPECT_EQ(error.file(), "art/x.json");
    EXPECT_EQ(error.field(), "images[0].element");
    EXPECT_NE(std::string(error.what()).find("no element with id \"nope\""), std::string::npos);
  }
}

RgbaImage flat(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  RgbaImage i(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = i.at(x, y);
      p[0] = r, p[1] = g, p[2] = b, p[3] = a;
    }
  }
  return i;
}

// The panel's walnut, #442211, is exactly representable at 4 bits a channel
// and the blob drawer widens it to the RGB565 value of the panel fill
// rgb(66, 32, 16): edge slices and the filled centre meet without a seam.
TEST(PixelFormats, WalnutAtFourBitsIsThePanelFillExactly) {
  std::vector<uint16_t> pixels;
  std::vector<uint8_t> opaque;
  qmcontent::toFormat19(flat(4, 4, 0x44, 0x22, 0x11, 255), &pixels, &opaque);
  for (size_t i = 0; i < pixels.size(); ++i) {
    ASSERT_EQ(pixels[i], 0x421F) << i;  // no dither on a colour that sits on a level
    ASSERT_EQ(opaque[i], 1);
  }
  // The drawer's widening of format 19 to RGB565 (red R<<1 | R>>3, green
  // G<<2 | (G>>3)<<1, blue B<<1 | B>>3).
  const int R = 4, G = 2, B = 1;
  const uint16_t widened = static_cast<uint16_t>(((R << 1) | (R >> 3)) << 11 | ((G << 2) | ((G >> 3) << 1)) << 5 |
                                                 ((B << 1) | (B >> 3)));
  EXPECT_EQ(widened, (66 >> 3) << 11 | (32 >> 2) << 5 | (16 >> 3));
}

TEST(PixelFormats, AlphaBecomesMaskAndFourBitAlpha) {
  std::vector<uint16_t> pixels;
  std::vector<uint8_t> opaque;
  RgbaImage i = flat(3, 1, 255, 255, 255, 255);
  i.at(1, 0)[3] = 8;    // rounds to alpha 0: transparent
  i.at(2, 0)[3] = 128;  // about half
  qmcontent::toFormat19(i, &pixels, &opaque);
  EXPECT_EQ(opaque, (std::vector<uint8_t>{1, 0, 1}));
  EXPECT_EQ(pixels[0], 0xFFFF);
  EXPECT_EQ(pixels[2] & 0xF, 8);
  // RGB565 with a matte: a half-transparent white over black is mid grey.
  qmcontent::toRgb565Masked(flat(1, 1, 255, 255, 255, 128), 0, 0, 0, &pixels, &opaque);
  EXPECT_EQ(opaque[0], 1);
  EXPECT_NEAR(pixels[0] >> 11, 16, 1);
}

TEST(PixelFormats, DitherKeepsTheMeanOfAGradientStep) {
  // 0x84 lies between two 5-bit levels: the dither mixes them so that the
  // average of a 4 x 4 tile is the input.
  const std::vector<uint16_t> px = qmcontent::toRgb565(flat(4, 4, 0x84, 0, 0, 255));
  double sum = 0;
  for (uint16_t p : px) sum += (p >> 11) * 255.0 / 31;
  EXPECT_NEAR(sum / px.size(), 0x84, 4);
}

TEST(GlyphRasteriser, OneHeightAndAdvancesWithOutline) {
  qmcontent::GlyphStyle style;
  style.pixelSize = 12;
  style.outline = 1;
  const std::string face = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  if (!compat::fileInfo(face).exists) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  const std::vector<RgbaImage> g = qmcontent::rasteriseGlyphs(face, U"WiQ", style, "fonts/f.json", "fonts[0]");
  ASSERT_EQ(g.size(), 3u);
  EXPECT_EQ(g[0].height, g[1].height);
  EXPECT_EQ(g[0].height, g[2].height);
  EXPECT_GT(g[0].width, g[1].width);
  // The outline adds a pixel on each side of the advance.
  qmcontent::GlyphStyle plain = style;
  plain.outline = 0;
  const std::vector<RgbaImage> p = qmcontent::rasteriseGlyphs(face, U"W", plain, "fonts/f.json", "fonts[0]");
  EXPECT_EQ(g[0].width, p[0].width + 2);
  EXPECT_EQ(g[0].height, p[0].height + 2);
  // Ink reaches the image: some pixel is opaque.
  int opaque = 0;
  for (size_t i = 3; i < g[0].pixels.size(); i += 4) opaque += g[0].pixels[i] > 200;
  EXPECT_GT(opaque, 10);
  try {
    qmcontent::rasteriseGlyphs(face, U"\u4E00", style, "fonts/f.json", "fonts[0]");
    FAIL() << "no error";
  } catch (const qmcontent::ContentError& error) {
    EXPECT_EQ(error.field(), "fonts[0]");
  }
}

// Tracking tightens the advance but never cuts ink: a glyph whose ink is
// wider than its tracked advance keeps every pixel.
TEST(GlyphRasteriser, TrackingKeepsEveryInkPixel) {
  const std::string face = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  if (!compat::fileInfo(face).exists) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  qmcontent::GlyphStyle loose;
  loose.pixelSize = 14;
  qmcontent::GlyphStyle tight = loose;
  tight.tracking = -3;
  auto ink = [](const RgbaImage& g) {
    long sum = 0;
    for (size_t i = 3; i < g.pixels.size(); i += 4) sum += g.pixels[i];
    return sum;
  };
  const std::vector<RgbaImage> a = qmcontent::rasteriseGlyphs(face, U"Wi", loose, "f", "x");
  const std::vector<RgbaImage> b = qmcontent::rasteriseGlyphs(face, U"Wi", tight, "f", "x");
  EXPECT_EQ(ink(a[0]), ink(b[0]));
  EXPECT_EQ(ink(a[1]), ink(b[1]));
  EXPECT_LT(b[1].width, a[1].width) << "a narrow glyph still tightens";
}

qmcontent::SynthSound chirp(int rate) {
  qmcontent::SynthSound s;
  s.rate = rate;
  qmcontent::SynthLayer l;
  l.from = 300;
  l.to = 1200;
  l.length = 0.25;
  qmcontent::SynthLayer n;
  n.wave = qmcontent::SynthLayer::Wave::kNoise;
  n.from = 2000;
  n.length = 0.1;
  s.layers = {l, n};
  return s;
}

TEST(SoundSynth, MixIsReproducibleAndScaledToItsPeak) {
  const std::vector<float> a = qmcontent::synthesise(chirp(22050));
  const std::vector<float> b = qmcontent::synthesise(chirp(22050));
  EXPECT_EQ(a, b);
  ASSERT_EQ(a.size(), static_cast<size_t>(0.25 * 22050 + 0.5));
  float peak = 0;
  for (float v : a) peak = std::max(peak, std::fabs(v));
  EXPECT_NEAR(peak, 0.8, 1e-4);
}

TEST(SoundSynth, WavImageHasTheRateBitsAndData) {
  const std::vector<float> samples = qmcontent::synthesise(chirp(11025));
  for (int bits : {8, 16}) {
    const std::vector<uint8_t> wav = qmcontent::writeWav(samples, 11025, bits);
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(wav[24] | wav[25] << 8, 11025);
    EXPECT_EQ(wav[34], bits);
    EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
    const uint32_t size = wav[40] | wav[41] << 8 | wav[42] << 16 | static_cast<uint32_t>(wav[43]) << 24;
    EXPECT_EQ(size, samples.size() * bits / 8);
  }
}

TEST(VorbisEncoder, OggdecReadsTheStreamBackAtItsLength) {
  if (std::system("command -v oggdec >/dev/null 2>&1") != 0) GTEST_SKIP() << "oggdec is not installed";
  const std::vector<float> samples = qmcontent::synthesise(chirp(22050));
  const std::vector<uint8_t> ogg = qmcontent::encodeVorbis(samples, 22050, 0.4f);
  ASSERT_GT(ogg.size(), 100u);
  EXPECT_EQ(std::string(ogg.begin(), ogg.begin() + 4), "OggS");
  EXPECT_EQ(qmcontent::encodeVorbis(samples, 22050, 0.4f), ogg) << "the build is not reproducible";
  const std::string path = scratch("chirp.ogg");
  ASSERT_EQ(compat::writeFileAtomic(path, ogg.data(), ogg.size()), 0);
  ASSERT_EQ(std::system(("oggdec -Q -R -o " + path + ".raw " + path).c_str()), 0);
  std::vector<uint8_t> pcm;
  ASSERT_EQ(compat::readWholeFile(path + ".raw", &pcm), 0);
  EXPECT_EQ(pcm.size(), samples.size() * 2) << "one channel of 16-bit samples, as long as the input";
}

}  // namespace
