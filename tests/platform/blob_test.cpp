// Blobs: drawing with flips, clip modes, formats 17 and 19 and weighted blobs, alpha and
// additive light, the draw plane's mask, and the hit test.
#include "platform/zv_blob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "graphics_fixture.h"
#include "platform/zv_blend.h"
#include "platform/zv_blob_set.h"
#include "tools/lib/bst_writer.h"

namespace {

using qmtest::GraphicsTest;

// Colours by letter, so expected images read as text; '.' is the background.
const std::map<char, uint16_t> kColours = {{'.', 0x0000}, {'a', 0x1111}, {'b', 0x2222},
                                           {'c', 0x3333}, {'d', 0x4444}, {'f', 0x6666},
                                           {'g', 0x7777}, {'h', 0x8888}, {'i', 0x9999},
                                           {'j', 0xAAAA}};

char letter(uint16_t c) {
  for (const auto& [l, v] : kColours) {
    if (v == c) return l;
  }
  return '?';
}

class BlobTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    // Blob 10: 3 x 2, masked, (1, 1) transparent. Blob 11: 2 x 2 unmasked.
    qmtools::BstBlob a{10, 3, 2, {0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666}, {1, 1, 1, 1, 0, 1}};
    qmtools::BstBlob b{11, 2, 2, {0x7777, 0x8888, 0x9999, 0xAAAA}, {}};
    content.add(kResourceBst, 1, qmtools::writeBst({a, b}, {}));
    ASSERT_EQ(ZVLoadBlobSet(1, 0, false), 0);
  }
  std::string image() const {
    std::string s;
    for (int y = 0; y < target.height; ++y) {
      for (int x = 0; x < target.width; ++x) s += letter(px(x, y));
      s += y + 1 < target.height ? "|" : "";
    }
    return s;
  }
};

struct DrawCase {
  const char* name;
  uint16_t id;
  int x, y;
  uint16_t flags;
  int mode;  // 0, 1, or 2 with the clip rectangle below
  ZVRect clip;
  const char* expected;
};

TEST_F(BlobTest, DrawTable) {
  const ZVRect cols23{2, 0, 2, 3};
  const DrawCase cases[] = {
      {"plain", 10, 1, 0, 0, 1, {}, ".abc.|.d.f.|....."},
      {"horizontal flip", 10, 1, 0, 0x1000, 1, {}, ".cba.|.f.d.|....."},
      {"vertical flip", 10, 1, 0, 0x0800, 1, {}, ".d.f.|.abc.|....."},
      {"both flips", 10, 1, 0, 0x1800, 1, {}, ".f.d.|.cba.|....."},
      {"cut on the left", 10, -1, 0, 0, 1, {}, "bc...|.f...|....."},
      // The rows above the plane make no pointer (UBSan sees one that wraps).
      {"cut at the top", 10, 1, -1, 0, 1, {}, ".d.f.|.....|....."},
      {"cut at the top and on the left", 10, -1, -1, 0, 1, {}, ".f...|.....|....."},
      // A flipped blob shows the pixels the whole flipped blob puts there.
      {"flipped, cut on the left", 10, -1, 0, 0x1000, 1, {}, "ba...|.d...|....."},
      {"flipped, cut on the right", 10, 3, 0, 0x1000, 1, {}, "...cb|...f.|....."},
      {"flipped, cut at the bottom", 10, 1, 2, 0x0800, 1, {}, ".....|.....|.d.f."},
      {"both flips, cut twice", 11, -1, -1, 0x1800, 1, {}, "g....|.....|....."},
      {"mode 2", 10, 1, 0, 0, 2, cols23, "..bc.|...f.|....."},
      {"mode 2 ignored by 0x2000", 10, 1, 0, 0x2000, 2, cols23, ".abc.|.d.f.|....."},
      {"mode 2, flipped", 10, 1, 0, 0x1000, 2, cols23, "..ba.|...d.|....."},
      {"mode 0 still keeps to the plane", 10, -1, 0, 0, 0, {}, "bc...|.f...|....."},
      {"outside", 10, 5, 0, 0, 1, {}, ".....|.....|....."},
      {"clip rectangle of width 0", 10, 1, 0, 0, 2, ZVRect{2, 0, 0, 3}, ".....|.....|....."},
      {"unmasked", 11, 3, 1, 0, 1, {}, ".....|...gh|...ij"},
      {"unmasked both flips", 11, 0, 0, 0x1800, 1, {}, "ji...|hg...|....."},
  };
  for (const DrawCase& c : cases) {
    drawInto(5, 3, 0);
    if (c.mode == 0) ZVClearBlobClipping();
    if (c.mode == 1) ZVClipBlobsToPlane();
    if (c.mode == 2) ZVClipBlobsToRectangle(c.clip);
    EXPECT_EQ(ZVDrawBlob(c.id, c.x, c.y, c.flags, 256), 0) << c.name;
    EXPECT_EQ(image(), c.expected) << c.name;
  }
  ZVClipBlobsToPlane();
}

TEST_F(BlobTest, DrawListTakesFlagsFromTheId) {
  drawInto(5, 3, 0);
  const ZVBlobDraw list[] = {{static_cast<uint16_t>(0x1800 | 10), 1, 0}};
  EXPECT_EQ(ZVDrawBlobs(1, list), 0);
  EXPECT_EQ(image(), ".f.d.|.cba.|.....");
  drawInto(5, 3, 0);
  EXPECT_EQ(ZVDrawBlob(uint16_t{0x1800 | 10}, 1, 0, 0, 256), 0);  // here the flags argument counts
  EXPECT_EQ(image(), ".abc.|.d.f.|.....");
  const ZVBlobDraw outside[] = {{11, 0, 0}, {1500, 0, 0}, {10, 2, 1}};
  drawInto(5, 3, 0);
  EXPECT_EQ(ZVDrawBlobs(3, outside), -1);  // 1500 lies outside the table; the rest is skipped
  EXPECT_EQ(image(), "gh...|ij...|.....");
  EXPECT_EQ(ZVDrawBlobs(0, outside), 0);
  EXPECT_EQ(ZVDrawBlob(uint16_t{1500}, 0, 0, 0, 256), -1);
  EXPECT_EQ(ZVDrawBlob(uint16_t{12}, 0, 0, 0, 256), -1);  // an empty entry
  EXPECT_EQ(ZVDrawBlob(nullptr, 0, 0, 0, 256), -1);
  ZVDrawToPlane(nullptr);
  ZVFreePlane(&target);
  EXPECT_EQ(ZVDrawBlob(uint16_t{10}, 0, 0, 0, 256), -1);  // no draw plane
  EXPECT_EQ(ZVDrawBlobs(1, list), -1);
}

TEST_F(BlobTest, AlphaAndAdditiveLight) {
  drawInto(3, 2, 0xFFFF);
  EXPECT_EQ(ZVDrawBlob(uint16_t{10}, 0, 0, 0, 0), 0);
  EXPECT_EQ(px(0, 0), 0xFFFF);  // alpha 0 draws nothing
  EXPECT_EQ(ZVDrawBlob(uint16_t{10}, 0, 0, 0x4000, 256), 0);
  EXPECT_EQ(px(0, 0), 0xFFFF);  // additive on white leaves white
  drawInto(3, 2, 0x0000);
  ZVDrawBlob(uint16_t{11}, 0, 0, 0, 128);  // 0x7777 at half over black
  EXPECT_EQ(px(0, 0), zv::blendPixel(0, 0x7777, 16));
  drawInto(3, 2, 0x0841);
  ZVDrawBlob(uint16_t{11}, 0, 0, 0x4000, 128);
  EXPECT_EQ(px(1, 1), zv::addPixel(0x0841, 0xAAAA, 8));
}

// Runs of every length from 1 to 72 pixels, in rows up to 100 wide, so that
// spans shorter than a vector, a vector exactly, and vectors with an
// overlapping last one all occur at every vector width the processor offers;
// every pixel must equal the spread form applied to what lay under it.
// Unmasked rows of 100 are drawn as well.
TEST_F(BlobTest, LongSpansDrawEveryPixelLikeTheSpreadForm) {
  constexpr int kWidth = 100, kHeight = 24;
  qmtools::BstBlob masked{20, kWidth, kHeight, {}, {}};
  qmtools::BstBlob square{21, kWidth, kHeight, {}, {}};
  uint32_t x = 7;
  auto next = [&x] { return static_cast<uint16_t>((x = x * 1103515245u + 12345u) >> 16); };
  // The set holds at most 256 colours.
  std::vector<uint16_t> palette(256);
  for (uint16_t& c : palette) c = next();
  int run = 1;
  bool opaque = true;
  int left = run;
  for (int i = 0; i < kWidth * kHeight; ++i) {
    if (left == 0) {
      opaque = !opaque;
      run = run % 72 + 1;
      left = run;
    }
    --left;
    masked.opaque.push_back(opaque);
    masked.pixels.push_back(palette[next() & 255]);
    square.pixels.push_back(palette[next() & 255]);
  }
  const std::vector<uint8_t> bytes = qmtools::writeBst({masked, square}, {});
  ZVBlobSet set;
  ASSERT_GE(set.parse(bytes.data(), bytes.size()), 0);
  const int widest = ZVBlobSpanBytes();
  // Drawn whole, and cut on the left and at the top.
  const int positions[][2] = {{3, 0}, {-7, -3}};
  for (int vectorBytes = 16; vectorBytes <= widest; vectorBytes *= 2) {
    ASSERT_EQ(ZVSetBlobSpanBytes(vectorBytes), vectorBytes);
    for (uint16_t id : {uint16_t{20}, uint16_t{21}}) {
      for (uint16_t flags : {uint16_t{0}, kBlobAdditive, kBlobFlipHorizontal,
                             static_cast<uint16_t>(kBlobAdditive | kBlobFlipHorizontal)}) {
        // 256 without additive light: the opaque copy.
        for (int alpha : {8, 100, 128, 255, 256}) {
          for (const auto& [ox, oy] : positions) {
            drawInto(kWidth + 3, kHeight, 0);
            std::vector<uint16_t> before(static_cast<size_t>(target.stride) * kHeight);
            for (uint16_t& p : before) p = next();
            std::copy(before.begin(), before.end(), target.imageBits);
            ASSERT_EQ(ZVDrawBlob(id, ox, oy, flags, alpha), 0);
            const qmtools::BstBlob& b = id == 20 ? masked : square;
            std::vector<uint16_t> want = before;
            for (int v = 0; v < kHeight; ++v) {
              for (int u = 0; u < kWidth; ++u) {
                const int X = ox + ((flags & kBlobFlipHorizontal) ? kWidth - 1 - u : u);
                const int Y = oy + v;
                const size_t source = static_cast<size_t>(v) * kWidth + u;
                if (X < 0 || X >= target.width || Y < 0 || Y >= kHeight) continue;
                if (!b.opaque.empty() && !b.opaque[source]) continue;
                uint16_t& w = want[static_cast<size_t>(Y) * target.stride + X];
                w = zv::combinePixel(w, b.pixels[source], alpha, flags);
              }
            }
            for (size_t at = 0; at < want.size(); ++at) {
              ASSERT_EQ(target.imageBits[at], want[at])
                  << vectorBytes << "-byte vectors, blob " << id << " at " << ox << ", " << oy << " flags " << flags
                  << " alpha " << alpha << ": pixel " << at % target.stride << ", " << at / target.stride;
            }
          }
        }
      }
    }
  }
  ZVSetBlobSpanBytes(widest);
  EXPECT_EQ(ZVBlobSpanBytes(), widest);
}

TEST_F(BlobTest, MaskedBlobMarksTheDrawPlaneMaskOpaque) {
  drawInto(3, 2, 0, true);
  std::fill_n(target.maskBits, 3 * 3, 0xFFFF);
  ZVDrawBlob(uint16_t{10}, 0, 0, 0x1000, 256);
  // Flipped: row 1 is f . d, so only (1, 1) stays transparent.
  EXPECT_EQ(target.maskBits[0], 0);
  EXPECT_EQ(target.maskBits[3], 0);
  EXPECT_EQ(target.maskBits[4], 0xFFFF);
  EXPECT_EQ(target.maskBits[5], 0);
  EXPECT_EQ(target.maskBits[6], 0xFFFF);  // the spare row
}

TEST_F(GraphicsTest, Format19Pixels) {
  // Blob 20, 7 x 1: colour nibbles red, green, blue, then alpha.
  qmtools::BstBlob b{20, 7, 1, {0xF00F, 0xFFFF, 0xF008, 0xF008, 0x0F00, 0xF00F, 0x00FF}, {}};
  qmtools::BstOptions options;
  options.format = 19;
  options.compression = 8;
  content.add(kResourceBst, 2, qmtools::writeBst({b}, options));
  ASSERT_EQ(ZVLoadBlobSet(2, 0, false), 0);
  drawInto(7, 1, 0);
  target.imageBits[3] = 0xFFFF;
  target.imageBits[4] = 0x1234;
  ZVDrawBlob(uint16_t{20}, 0, 0, 0, 256);
  EXPECT_EQ(px(0, 0), 0xF800);  // red 15 expands to 31
  EXPECT_EQ(px(1, 0), 0xFFDF);  // green 15 expands to 62
  EXPECT_EQ(px(2, 0), 0x7800);  // half of red 30 over black
  EXPECT_EQ(px(3, 0), 0xF3EF);  // half of red over white
  EXPECT_EQ(px(4, 0), 0x1234);  // alpha 0 writes nothing
  EXPECT_EQ(px(6, 0), 0x001F);

  drawInto(7, 1, 0);
  ZVDrawBlob(uint16_t{20}, 0, 0, 0, 128);
  EXPECT_EQ(px(0, 0), 0x6800);  // 15 x 128 >> 8 = 7 of 16
  drawInto(7, 1, 0);
  ZVDrawBlob(uint16_t{20}, 0, 0, 0, 255);
  EXPECT_EQ(px(0, 0), 0xF800);  // 255 counts as opaque for an opaque pixel
  drawInto(7, 1, 0);
  ZVDrawBlob(uint16_t{20}, 0, 0, 0x4000, 64);
  EXPECT_EQ(px(0, 0), 0xF800);  // additive draws format 19 like alpha 256
  EXPECT_EQ(px(2, 0), 0x7800);
}

TEST_F(GraphicsTest, Format19SpansMatchTheMirroredPixelByPixelDraw) {
  // A flipped draw works pixel by pixel; an unflipped one a span at a time.
  // Over a mirrored background the two must give mirrored pictures, for
  // every alpha nibble, opaque and blended draws and additive light, at
  // every vector width: whole rows of 67, and masked runs of 1 to 40 pixels
  // (shorter than a vector, exactly one, and longer than one).
  constexpr int kWidth = 67, kHeight = 12;
  uint32_t x = 19;
  auto next = [&x] { return static_cast<uint16_t>((x = x * 1103515245u + 12345u) >> 16); };
  qmtools::BstBlob whole{20, kWidth, kHeight, {}, {}};
  qmtools::BstBlob masked{21, kWidth, kHeight, {}, {}};
  int run = 1, left = 1;
  bool opaque = false;
  for (int i = 0; i < kWidth * kHeight; ++i) {
    whole.pixels.push_back(static_cast<uint16_t>((next() & 0xFFF0) | (i % 16)));
    masked.pixels.push_back(static_cast<uint16_t>((next() & 0xFFF0) | (i % 15 + 1)));
    if (left == 0) {
      opaque = !opaque;
      run = run % 40 + 1;
      left = run;
    }
    --left;
    masked.opaque.push_back(opaque);
  }
  qmtools::BstOptions options;
  options.format = 19;
  options.compression = 8;
  content.add(kResourceBst, 2, qmtools::writeBst({whole, masked}, options));
  ASSERT_EQ(ZVLoadBlobSet(2, 0, false), 0);
  std::vector<uint16_t> background(static_cast<size_t>(kWidth) * kHeight);
  for (uint16_t& p : background) p = next();
  const int widest = ZVBlobSpanBytes();
  for (int vectorBytes = 16; vectorBytes <= widest; vectorBytes *= 2) {
    ASSERT_EQ(ZVSetBlobSpanBytes(vectorBytes), vectorBytes);
    for (uint16_t id : {uint16_t{20}, uint16_t{21}}) {
      for (uint16_t flags : {uint16_t{0}, kBlobAdditive}) {
        for (int alpha : {1, 17, 128, 200, 254, 255, 256}) {
          std::vector<uint16_t> pictures[2];
          for (int flip = 0; flip < 2; ++flip) {
            drawInto(kWidth, kHeight, 0);
            for (int v = 0; v < kHeight; ++v) {
              for (int u = 0; u < kWidth; ++u) {
                const int from = flip ? kWidth - 1 - u : u;
                target.imageBits[v * target.stride + u] = background[v * kWidth + from];
              }
            }
            const uint16_t f = static_cast<uint16_t>(flags | (flip ? kBlobFlipHorizontal : 0));
            ASSERT_EQ(ZVDrawBlob(id, 0, 0, f, alpha), 0);
            for (int v = 0; v < kHeight; ++v) {
              for (int u = 0; u < kWidth; ++u) {
                const int at = flip ? kWidth - 1 - u : u;
                pictures[flip].push_back(target.imageBits[v * target.stride + at]);
              }
            }
          }
          ASSERT_EQ(pictures[0], pictures[1])
              << vectorBytes << "-byte vectors, blob " << id << " flags " << flags << " alpha " << alpha;
        }
      }
    }
  }
  ZVSetBlobSpanBytes(widest);
}

// A weighted blob made in memory: each pixel a random target with a weight
// drawn from runs, so that rows have soft edges, long runs of weight 32 to
// put, holes outside the picture, rows that draw nothing and rows shaped as
// a tile's.
struct WeightedBlob {
  std::vector<uint16_t> pixels;
  std::vector<uint8_t> weights;
  ZVBlob blob;

  WeightedBlob(int width, int height, uint32_t seed) {
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    const size_t n = static_cast<size_t>(width) * height;
    pixels.resize(n);
    weights.resize(n);
    for (int v = 0; v < height; ++v) {
      const int kind = static_cast<int>(next() % 7);
      if (kind >= 5) {
        // A tile's row: outside, a soft edge of 1 to 8, put, a soft edge,
        // outside (from the first column or to the last, some rows).
        const int edge = 1 + static_cast<int>(next() % 8), other = 1 + static_cast<int>(next() % 8);
        const int left = kind == 5 ? 0 : static_cast<int>(next() % 4);
        const int right = width - (kind == 6 ? 0 : static_cast<int>(next() % 4));
        for (int u = 0; u < width; ++u) {
          const size_t at = static_cast<size_t>(v) * width + u;
          pixels[at] = static_cast<uint16_t>(next());
          const bool soft = (u >= left && u < left + edge) || (u < right && u >= right - other);
          weights[at] = u < left || u >= right ? kBlobWeightNone
                        : soft                 ? static_cast<uint8_t>(next() % 33)
                                               : kBlobWeightFull;
        }
        continue;
      }
      for (int u = 0; u < width;) {
        int run = static_cast<int>(next() % 40) + 1;
        uint8_t w = static_cast<uint8_t>(next() % 33);
        if (kind == 0) w = kBlobWeightNone;                       // draws nothing
        if (kind >= 2 && next() % 3 != 0) w = kBlobWeightFull;    // mostly put
        if (kind == 4 && next() % 4 == 0) w = kBlobWeightNone;    // holes
        if (run % 3 == 0) run = 1 + static_cast<int>(next() % 3);  // soft edges
        for (int e = std::min(width, u + run); u < e; ++u) {
          const size_t at = static_cast<size_t>(v) * width + u;
          pixels[at] = static_cast<uint16_t>(next());
          weights[at] = w;
        }
      }
    }
    pixels.resize(n + 4 * static_cast<size_t>(height));
    ZVMakeWeightedBlob(&blob, pixels.data(), weights.data(), width, height);
  }
};

TEST_F(GraphicsTest, WeightedBlobsBlendEachPixelByItsOwnWeight) {
  // Every vector width, mirrored or not, whole and cut by the plane and a
  // clip rectangle, into planes with and without a mask: each pixel inside
  // the picture ends as the per-pixel arithmetic makes it and marks the
  // mask, and nothing else changes.
  uint32_t seed = 5;
  auto next = [&seed] { return static_cast<uint16_t>((seed = seed * 1103515245u + 12345u) >> 16); };
  const int sizes[][2] = {{100, 30}, {7, 5}, {56, 56}, {17, 3}};
  const int widest = ZVBlobSpanBytes();
  for (const auto& [w, h] : sizes) {
    const WeightedBlob b(w, h, static_cast<uint32_t>(w * 31 + h));
    const int planeW = w + 9, planeH = h + 4;
    struct Place {
      int x, y;
      uint16_t flags;
      bool clip;
    };
    const Place places[] = {{3, 2, 0, false},
                            {-5, -2, 0, false},
                            {6, 3, 0, false},
                            {2, 1, kBlobFlipHorizontal, false},
                            {1, 1, kBlobFlipVertical, true},
                            {-3, 0, kBlobFlipHorizontal | kBlobFlipVertical, true},
                            {4, 2, 0, true}};
    for (int vectorBytes = 16; vectorBytes <= widest; vectorBytes *= 2) {
      ASSERT_EQ(ZVSetBlobSpanBytes(vectorBytes), vectorBytes);
      for (const Place& place : places) {
        for (bool withMask : {true, false}) {
          drawInto(planeW, planeH, 0, withMask);
          if (withMask) std::fill_n(target.maskBits, static_cast<size_t>(target.stride) * planeH, 0xFFFF);
          std::vector<uint16_t> want(static_cast<size_t>(target.stride) * planeH);
          for (uint16_t& p : want) p = next();
          std::copy(want.begin(), want.end(), target.imageBits);
          std::vector<uint16_t> wantMask(want.size(), 0xFFFF);
          const ZVRect clip{static_cast<int16_t>(place.x + 2), 1, static_cast<int16_t>(w / 2 + 1),
                            static_cast<int16_t>(h)};
          if (place.clip) ZVClipBlobsToRectangle(clip);
          ASSERT_EQ(ZVDrawBlob(&b.blob, place.x, place.y, place.flags, 256), 0);
          ZVClipBlobsToPlane();
          for (int v = 0; v < h; ++v) {
            for (int u = 0; u < w; ++u) {
              const int X = place.x + ((place.flags & kBlobFlipHorizontal) ? w - 1 - u : u);
              const int Y = place.y + ((place.flags & kBlobFlipVertical) ? h - 1 - v : v);
              if (X < 0 || X >= planeW || Y < 0 || Y >= planeH) continue;
              if (place.clip && (X < clip.x || X >= clip.x + clip.width || Y < clip.y || Y >= clip.y + clip.height)) {
                continue;
              }
              const size_t from = static_cast<size_t>(v) * w + u;
              if (b.weights[from] == kBlobWeightNone) continue;
              const size_t at = static_cast<size_t>(Y) * target.stride + X;
              want[at] = zv::blendPixelChannels(want[at], b.pixels[from], b.weights[from]);
              wantMask[at] = 0;
            }
          }
          for (size_t at = 0; at < want.size(); ++at) {
            ASSERT_EQ(target.imageBits[at], want[at]) << w << " x " << h << ", " << vectorBytes << "-byte vectors at "
                                                      << place.x << ", " << place.y << " flags " << place.flags
                                                      << ": pixel " << at % target.stride << ", " << at / target.stride;
            if (withMask) {
              ASSERT_EQ(target.maskBits[at], wantMask[at]) << "mask pixel " << at;
            }
          }
          ZVFreePlane(&target);
        }
      }
    }
  }
  ZVSetBlobSpanBytes(widest);
}

TEST_F(GraphicsTest, WeightedBlobsRefuseAlphaLightAndShortLengthsAndStayInsideTheirRows) {
  WeightedBlob b(12, 4, 9);
  drawInto(20, 8, 0x1234);
  EXPECT_EQ(ZVDrawBlob(&b.blob, 0, 0, 0, 200), -8);
  EXPECT_EQ(ZVDrawBlob(&b.blob, 0, 0, kBlobAdditive, 256), -8);
  ZVBlob shortWeights = b.blob, shortRows = b.blob;
  shortWeights.maskLength -= 1;
  shortRows.pixelBytes -= 2;
  EXPECT_EQ(ZVDrawBlob(&shortWeights, 0, 0, 0, 256), -8);
  EXPECT_EQ(ZVDrawBlob(&shortRows, 0, 0, 0, 256), -8);
  for (int i = 0; i < 20 * 8; ++i) EXPECT_EQ(target.imageBits[i], 0x1234);
  // Row values past the blob are cut to it: nothing is written outside the
  // blob's own rectangle.
  uint16_t* rows = b.pixels.data() + 12 * 4;
  for (int v = 0; v < 4; ++v) {
    rows[4 * v] = 0;
    rows[4 * v + 1] = 9999;
    rows[4 * v + 2] = 3;
    rows[4 * v + 3] = 9000;
  }
  std::fill(b.weights.begin(), b.weights.end(), kBlobWeightFull);
  EXPECT_EQ(ZVDrawBlob(&b.blob, 4, 2, 0, 256), 0);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 20; ++x) {
      const bool inside = x >= 4 && x < 16 && y >= 2 && y < 6;
      const uint16_t want = inside ? b.pixels[(y - 2) * 12 + (x - 4)] : 0x1234;
      EXPECT_EQ(px(x, y), want) << x << ", " << y;
    }
  }
  // Rows that claim two short edges around a run too short, or a run that
  // starts before the row: drawn as plain rows, inside the blob.
  const uint16_t odd[][4] = {{0, 12, 5 | kBlobWeightedEdges, 7}, {3, 12, 1 | kBlobWeightedEdges, 11},
                             {0, 9999, 2 | kBlobWeightedEdges, 9000}, {4, 2, 3 | kBlobWeightedEdges, 3}};
  for (int v = 0; v < 4; ++v) std::copy(odd[v], odd[v] + 4, rows + 4 * v);
  for (int i = 0; i < 20 * 8; ++i) target.imageBits[i] = 0x1234;
  EXPECT_EQ(ZVDrawBlob(&b.blob, 4, 2, 0, 256), 0);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 20; ++x) {
      if (x < 4 || x >= 16 || y < 2 || y >= 6) {
        EXPECT_EQ(px(x, y), 0x1234) << x << ", " << y;
      }
    }
  }
}

TEST_F(GraphicsTest, HitTestAndHandMadeSet) {
  // A kBST in its bytes: compression 0, a palette of 3, one 2 x 2 blob with
  // mask runs 1, 1, 0, 2 (transparent 1, opaque 1; transparent 0, opaque 2).
  const std::vector<uint8_t> bst = {
      0x00, 0x0F,              // palette offset 15
      0x00, 0x00, 0x00, 0x00,  // unpacked size (unused without compression)
      0x00, 0x00, 0x00, 0x00,  // stored size
      0x00, 0x01,              // one blob
      17,                      // RGB565
      0,                       // no compression
      3,                       // palette entries
      0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00,  // palette: red, green, blue (little-endian)
      0x00, 0x05,              // id 5
      0x00, 0x02, 0x00, 0x02,  // 2 x 2
      1, 0,                    // masked, reserved
      0x00, 0x04,              // mask length 4
      0x00, 0x03,              // three opaque pixels
      1, 1, 0, 2,              // the mask
      0, 1, 2,                 // the pixels as palette indices
  };
  content.add(kResourceBst, 3, bst);
  ASSERT_EQ(ZVLoadBlobSet(3, 0, false), 0);
  const ZVBlob* blob = ZVGetBlob(5);
  ASSERT_NE(blob, nullptr);
  EXPECT_EQ(blob->pixelBytes, 6u);
  EXPECT_EQ(blob->maskOffset, 6u);
  const struct {
    int x, y, hit;
  } points[] = {{10, 20, 0}, {11, 20, 1}, {10, 21, 1}, {11, 21, 1}, {12, 20, 0}, {9, 20, 0}, {10, 22, 0}};
  for (auto p : points) EXPECT_EQ(ZVCheckForPointInBlob(5, 10, 20, p.x, p.y), p.hit) << p.x << "," << p.y;
  EXPECT_EQ(ZVCheckForPointInBlob(0x1805, 10, 20, 11, 20), 1);  // flags bits are ignored
  EXPECT_EQ(ZVCheckForPointInBlob(6, 0, 0, 0, 0), 0);
  drawInto(2, 2, 0xFFFF);
  ZVDrawBlob(uint16_t{5}, 0, 0, 0, 256);
  EXPECT_EQ((std::vector<uint16_t>(target.imageBits, target.imageBits + 4)),
            (std::vector<uint16_t>{0xFFFF, 0xF800, 0x07E0, 0x001F}));
}

}  // namespace
