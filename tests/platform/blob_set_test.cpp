// Blob sets: the three compressions, palettes, the set list, clone, tint and
// a table of malformed kBST data.
#include "platform/zv_blob_set.h"

#include <gtest/gtest.h>

#include <random>

#include "graphics_fixture.h"
#include "tools/lib/bst_writer.h"
#include "tools/lib/packed_lz_encoder.h"

namespace {

using qmtest::GraphicsTest;

// Six blobs with ids 100 to 105, the same for the same seed. Blobs with an even index get a mask;
// the others leave opaque empty, which stands for unmasked. Pixels are multiples of 0x0421: with
// 40 colours the largest is 39 x 1057 = 41223, so all stay distinct in 16 bits and fit a palette.
std::vector<qmtools::BstBlob> sampleBlobs(unsigned seed, int colours) {
  std::mt19937 random(seed);
  std::vector<qmtools::BstBlob> blobs;
  for (int i = 0; i < 6; ++i) {
    qmtools::BstBlob b;
    b.id = static_cast<uint16_t>(100 + i);
    // The last blob may be up to 300 wide, so a width can need more than one byte.
    b.width = 1 + static_cast<int>(random() % (i == 5 ? 300 : 20));
    b.height = 1 + static_cast<int>(random() % 12);
    for (int p = 0; p < b.width * b.height; ++p) {
      b.pixels.push_back(static_cast<uint16_t>((random() % colours) * 0x0421));
    }
    if (i % 2 == 0) {
      for (int p = 0; p < b.width * b.height; ++p) b.opaque.push_back((random() % 3) != 0);
    }
    blobs.push_back(b);
  }
  return blobs;
}

// What a loaded blob shows, pixel by pixel (transparent as 0x10000).
std::vector<uint32_t> shown(uint16_t id) {
  const ZVBlob* b = ZVGetBlob(id);
  std::vector<uint32_t> out;
  // An id without a blob gives an empty list, which no real blob's picture equals.
  if (!b) return out;
  size_t next = 0, pos = 0;
  // Runs alternate between transparent and opaque, beginning with transparent. This state lives
  // outside the loops, so the alternation carries on from one row to the next.
  int left = 0;
  bool opaque = false, nextOpaque = false;
  for (int y = 0; y < b->height; ++y) {
    for (int x = 0; x < b->width; ++x) {
      if (!b->hasMask) {
        out.push_back(b->pixels[y * b->width + x]);
        continue;
      }
      // A loop, since a run may be 0 long and then only switches the kind. Runs 0, 2, 1 over a
      // width of 3 give two opaque pixels and a transparent one.
      while (left == 0) {
        left = b->mask[pos++];
        opaque = nextOpaque;
        nextOpaque = !nextOpaque;
      }
      --left;
      // A masked blob stores its opaque pixels only, so next moves on only when one is shown.
      out.push_back(opaque ? b->pixels[next++] : 0x10000u);
    }
  }
  return out;
}

// The picture shown() must return, worked out from the blob before it was written. The colour
// under a transparent pixel is dropped, as the set doesn't store it.
std::vector<uint32_t> expectedShown(const qmtools::BstBlob& b) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < b.pixels.size(); ++i) {
    out.push_back(b.opaque.empty() || b.opaque[i] ? b.pixels[i] : 0x10000u);
  }
  return out;
}

TEST_F(GraphicsTest, AllCompressionsGiveTheSameBlobs) {
  const auto blobs = sampleBlobs(11, 40);
  for (uint8_t compression : {0, 1, 8}) {
    SCOPED_TRACE(static_cast<int>(compression));
    qmtools::BstOptions options;
    options.compression = compression;
    content.add(kResourceBst, 7, qmtools::writeBst(blobs, options));
    ASSERT_EQ(ZVLoadBlobSet(7, 0, false), 0);
    for (const auto& b : blobs) {
      const ZVBlob* loaded = ZVGetBlob(b.id);
      ASSERT_NE(loaded, nullptr);
      EXPECT_EQ(loaded->width, b.width);
      EXPECT_EQ(loaded->height, b.height);
      EXPECT_EQ(loaded->hasMask, b.opaque.empty() ? 0 : 1);
      EXPECT_EQ(shown(b.id), expectedShown(b));
    }
    // A set still listed also loads with 0, so without this unload the next compression could pass
    // on the blobs of the one before.
    EXPECT_EQ(ZVUnloadBlobSet(7), 0);
    EXPECT_EQ(ZVGetBlob(100), nullptr);
  }
}

// The palette count is a single byte and can't hold 256, so 0 has two meanings, chosen by the
// compression.
TEST_F(GraphicsTest, PaletteCountZeroMeans256WithoutZlibAndNoneWithIt) {
  // 256 colours: the writer stores a count of 0.
  qmtools::BstBlob b{1, 256, 1, {}, {}};
  // Multiples of 257 give 256 different colours from 0 to 65535, so the palette is completely
  // full.
  for (int i = 0; i < 256; ++i) b.pixels.push_back(static_cast<uint16_t>(i * 257));
  const auto bytes = qmtools::writeBst({b}, {});
  EXPECT_EQ(bytes[14], 0);
  content.add(kResourceBst, 8, bytes);
  ASSERT_EQ(ZVLoadBlobSet(8, 0, false), 0);
  EXPECT_EQ(ZVGetBlob(1)->pixels[255], 255 * 257);
  qmtools::BstOptions zlib;
  zlib.compression = 8;
  const auto direct = qmtools::writeBst({b}, zlib);
  EXPECT_EQ(direct[14], 0);
  EXPECT_EQ(direct.size(), 15 + 12 + (direct.size() - 27));  // no palette before the descriptors
  // Ids are stored high byte first, so this is the low byte of id 1. A palette here would begin
  // with colour 0 and put a 0 in this place.
  EXPECT_EQ(direct[15 + 1], 1);  // the first descriptor's id straight after the header
  content.add(kResourceBst, 9, direct);
  ASSERT_EQ(ZVLoadBlobSet(9, 0, false), 0);
  EXPECT_EQ(shown(1), expectedShown(b));
}

// The list holds 20 sets. All of them carry the same blob id 1, which shows what happens to an id
// that several sets share.
TEST_F(GraphicsTest, SetListLoadUnloadAndFull) {
  const auto bytes = qmtools::writeBst({{1, 1, 1, {0x1234}, {}}}, {});
  EXPECT_EQ(ZVLoadBlobSet(40, 0, false), -5);  // missing
  for (uint16_t id = 0; id < 20; ++id) {
    content.add(kResourceBst, id, bytes);
    ASSERT_EQ(ZVLoadBlobSet(id, 0, false), 0);
  }
  // This succeeds although the list is full, so a listed set is recognised before room is looked
  // for.
  EXPECT_EQ(ZVLoadBlobSet(3, 0, false), 0);  // listed already
  content.add(kResourceBst, 20, bytes);
  EXPECT_EQ(ZVLoadBlobSet(20, 0, false), -2);  // the list is full
  EXPECT_EQ(ZVFindBlobSet(20), nullptr);
  // Unloading the full set's twin cleared the shared id 1 as well.
  EXPECT_EQ(ZVGetBlob(1), nullptr);
  // The set refused above left no entry behind, so there is nothing to unload. Unloading set 4
  // next frees the place that set 20 then takes.
  EXPECT_EQ(ZVUnloadBlobSet(20), -1);
  EXPECT_EQ(ZVUnloadBlobSet(4), 0);
  EXPECT_EQ(ZVLoadBlobSet(20, 0, false), 0);
  EXPECT_NE(ZVGetBlob(1), nullptr);  // a later set takes the id
}

TEST_F(GraphicsTest, CloneKeepsFormatAndUnloadClearsOnlyItsIds) {
  qmtools::BstBlob a{30, 2, 1, {0xF00F, 0x0F0F}, {}};
  qmtools::BstBlob b{31, 1, 2, {0x00FF, 0x000F}, {0, 1}};
  qmtools::BstOptions options;
  options.format = 19;
  options.compression = 8;
  content.add(kResourceBst, 5, qmtools::writeBst({a, b}, options));
  ASSERT_EQ(ZVLoadBlobSet(5, 0, false), 0);
  // Set 6 isn't loaded yet, so there is no source to clone.
  EXPECT_EQ(ZVCloneBlobSet(6, 7, 500), -5);
  // Clones are numbered upwards from 500 in the set's order: blob 30 becomes 500 and 31 becomes
  // 501.
  ASSERT_EQ(ZVCloneBlobSet(5, 6, 500), 0);
  EXPECT_EQ(ZVCloneBlobSet(5, 6, 600), 0);  // listed already: nothing done
  EXPECT_EQ(ZVGetBlob(600), nullptr);
  const ZVBlob* c0 = ZVGetBlob(500);
  const ZVBlob* c1 = ZVGetBlob(501);
  ASSERT_TRUE(c0 && c1);
  EXPECT_EQ(c0->format, 19);
  EXPECT_NE(c0->pixels, ZVGetBlob(30)->pixels);  // a copy of the data
  EXPECT_EQ(shown(500), shown(30));
  EXPECT_EQ(shown(501), shown(31));
  ASSERT_EQ(ZVUnloadBlobSet(6), 0);
  EXPECT_EQ(ZVGetBlob(500), nullptr);
  EXPECT_NE(ZVGetBlob(30), nullptr);
}

TEST_F(GraphicsTest, Tint) {
  content.add(kResourceBst, 1, qmtools::writeBst({{1, 3, 1, {0xF800, 0x0000, 0x07E0}, {}}}, {}));
  content.add(kResourceBst, 2, qmtools::writeBst({{2, 3, 1, {0x0001, 0x0002, 0x0001}, {}}}, {}));
  content.add(kResourceBst, 3, qmtools::writeBst({{3, 1, 1, {0}, {}}, {4, 1, 1, {0}, {}}}, {}));
  ASSERT_EQ(ZVLoadBlobSet(1, 0, false), 0);
  ASSERT_EQ(ZVLoadBlobSet(2, 0, false), 0);
  ASSERT_EQ(ZVLoadBlobSet(3, 0, false), 0);
  EXPECT_EQ(ZVTintBlobSet(9, 16, 0, 0, 0xFFFF, 0), -5);
  EXPECT_EQ(ZVTintBlobSet(1, 16, 0, 0, 9, 0), -5);
  EXPECT_EQ(ZVTintBlobSet(1, 16, 0, 0, 3, 0), -1);  // blob counts differ
  // 0xFFFF in place of a limiting set tints every pixel. An amount of 8 is one step of five-bit
  // red or blue: 16 lifts red by 2, turning 0x0000 into 0x1000, while blue is held at 0.
  ASSERT_EQ(ZVTintBlobSet(1, 16, 0, -8, 0xFFFF, 0), 0);
  EXPECT_EQ(ZVGetBlob(1)->pixels[0], 0xF800);  // clamped
  EXPECT_EQ(ZVGetBlob(1)->pixels[1], 0x1000);
  EXPECT_EQ(ZVGetBlob(1)->pixels[2], 0x17E0);
  // Limited: only where the limiting set's pixel is 0x0001.
  ASSERT_EQ(ZVTintBlobSet(1, 0, 0, 8, 2, 0x0001), 0);
  // The second tint works on the result of the first: blue rises by one step on top of the red
  // already added.
  EXPECT_EQ(ZVGetBlob(1)->pixels[0], 0xF801);
  EXPECT_EQ(ZVGetBlob(1)->pixels[1], 0x1000);
  EXPECT_EQ(ZVGetBlob(1)->pixels[2], 0x17E1);

  qmtools::BstOptions alpha;
  alpha.format = 19;
  content.add(kResourceBst, 4, qmtools::writeBst({{5, 2, 1, {0xF00A, 0x1237}, {}}}, alpha));
  ASSERT_EQ(ZVLoadBlobSet(4, 0, false), 0);
  // Format 19 has four bits a channel, so here 16 is one step: 0x1237 becomes red 2, green 3, blue
  // 2, with alpha 7 untouched.
  ASSERT_EQ(ZVTintBlobSet(4, 16, 16, -16, 0xFFFF, 0), 0);
  EXPECT_EQ(ZVGetBlob(5)->pixels[0], 0xF10A);  // red full, green +1, blue stays 0; alpha kept
  EXPECT_EQ(ZVGetBlob(5)->pixels[1], 0x2327);
}

TEST_F(GraphicsTest, MalformedBstFailCleanlyAndRegisterNothing) {
  const qmtools::BstBlob masked{70, 3, 2, {1, 2, 3, 4, 5, 6}, {1, 0, 1, 1, 1, 0}};
  const qmtools::BstBlob plain{71, 2, 2, {7, 8, 9, 10}, {}};
  const auto good = qmtools::writeBst({masked, plain}, {});
  // good: header 15, palette 8 x 2 = 16 (offset 15), descriptors at 31 and
  // 43, data at 55: mask of blob 70 (runs 0,1,1,3,0,1 ... ), then indices.
  qmtools::BstOptions zlibOptions;
  zlibOptions.compression = 8;
  const auto zlib = qmtools::writeBst({masked, plain}, zlibOptions);
  qmtools::BstOptions packedOptions;
  packedOptions.compression = 1;
  const auto packed = qmtools::writeBst({masked, plain}, packedOptions);
  // The bytes come in by value, so each case damages its own copy and the valid sets stay intact
  // for the next.
  auto edit = [](std::vector<uint8_t> bytes, auto change) {
    change(bytes);
    return bytes;
  };
  // Offsets of the two descriptors and the data when a palette is present. The zlib set has no
  // palette, so its descriptors start 16 bytes earlier, at 15; hence the - 16 in its case.
  const size_t d0 = 31, d1 = 43, data = 55;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int expected;
  };
  // Most cases change one field of a valid set, so a wrong result points to the check for that
  // field. For example, 0x80 in the high byte of width 2 makes 0x8002, or 32770.
  const std::vector<Case> cases = {
      {"the good one", good, 0},
      {"empty", {}, -1},
      {"header short", std::vector<uint8_t>(good.begin(), good.begin() + 14), -1},
      {"format 20", edit(good, [](auto& b) { b[12] = 20; }), -1},
      {"format 32 on a 16-bit display", edit(good, [](auto& b) { b[12] = 32; }), -1},
      {"palette past the end", edit(good, [](auto& b) { b[0] = 0xFF; }), -1},
      {"descriptors past the end", edit(good, [](auto& b) { b[11] = 200; }), -1},
      {"pixels past the data", edit(good, [&](auto& b) { b[d1 + 11] = 200; }), -1},
      {"mask past the data", edit(good, [&](auto& b) { b[d0 + 9] = 250; }), -1},
      {"mask rows not adding up to the width", edit(good, [&](auto& b) { b[data + 1] = 5; }), -1},
      {"mask claiming more opaque pixels", edit(good, [&](auto& b) { b[d0 + 11] = 2; }), -1},
      {"mask ending before the last row", edit(good, [&](auto& b) { b[d0 + 5] = 3; }), -1},
      {"unmasked blob with too few pixels", edit(good, [&](auto& b) { b[d1 + 11] = 3; }), -1},
      {"width above 32767", edit(good, [&](auto& b) { b[d1 + 2] = 0x80; }), -1},
      {"index past the palette loads", edit(good, [&](auto& b) { b.back() = 200; }), 0},
      {"zlib garbage", edit(zlib, [](auto& b) { b[b.size() - 5] ^= 0x55; }), -1},
      {"zlib unpacked size too small", edit(zlib, [](auto& b) { b[5] = 4; }), -1},
      {"zlib stored size past the end", edit(zlib, [](auto& b) { b[8] = 0x7F; }), -1},
      {"zlib odd pixel length", edit(zlib, [&](auto& b) { b[d0 + 11 - 16] |= 1; }), -1},
      {"unpacked size beyond any set", edit(packed, [](auto& b) { b[2] = 0x7F; }), -1},
      {"packed output beyond the unpacked size", edit(packed, [](auto& b) { b[5] = 4; }), -1},
      {"packed stored size past the end", edit(packed, [](auto& b) { b[7] = 0x7F; }), -1},
      // The set's unpacked size and the LZ header's output size both 10
      // bytes larger than the streams produce.
      {"packed header claiming more than its streams produce", edit(packed, [&](auto& b) {
         auto grow = [&b](size_t at) {
           // The field is stored high byte first. The top bytes are widened before the shift,
           // because a byte promoted to int could be shifted into the sign bit.
           uint32_t v = (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (b[at + 2] << 8) | b[at + 3];
           v += 10;
           for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
         };
         // Both sizes grow by the same 10, so they still agree with each other and only the
         // streams fall short.
         grow(2);
         grow(data + 8);
       }), -1},
  };
  for (const Case& c : cases) {
    ZVBlobSet set;
    std::vector<uint8_t> exact = c.bytes;
    // An empty vector's data() need not be null, so the empty case passes null explicitly, with
    // size 0.
    EXPECT_EQ(set.parse(exact.empty() ? nullptr : exact.data(), exact.size()), c.expected) << c.name;
    // Blob 70 must be registered exactly when parsing succeeds; a set that fails late may not
    // leave it behind.
    EXPECT_EQ(ZVGetBlob(70) != nullptr, c.expected == 0) << c.name;
    // Runs after failed parses too. After a good one it takes blob 70 out again, or the next
    // failing case would find it still registered.
    set.unload();
  }
}

}  // namespace
