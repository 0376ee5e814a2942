// The packed LZ encoder against the decoder: random round trips.
#include "tools/lib/packed_lz_encoder.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/zv_decompress.h"

namespace {

// Data with the structure images have: runs, repeated phrases near and far,
// long repeats from early offsets, and noise.
std::vector<uint8_t> sample(std::mt19937& random, size_t size) {
  std::vector<uint8_t> out;
  out.reserve(size);
  while (out.size() < size) {
    // Kind 0 is noise, 1 a run, 2 a copy from at most 600 bytes back, 3 and 4 a copy from anywhere
    // before; kind 3 alone reaches 700 bytes, the others 40.
    const int kind = static_cast<int>(random() % 5);
    const size_t length = 1 + random() % (kind == 3 ? 700 : 40);
    // Noise comes first until 16 bytes exist, so the copies below have a source and never take a
    // remainder by zero.
    if (kind == 0 || out.size() < 16) {
      for (size_t i = 0; i < length; ++i) out.push_back(static_cast<uint8_t>(random()));
    } else if (kind == 1) {
      out.insert(out.end(), length, static_cast<uint8_t>(random() % 4));
    } else {
      const size_t back = kind == 2 ? 1 + random() % std::min<size_t>(out.size(), 600)
                                    : 1 + random() % out.size();
      const size_t from = out.size() - back;
      // Byte by byte, because the source may run into bytes just added: 3 back with length 9
      // repeats the last three bytes three times.
      for (size_t i = 0; i < length; ++i) out.push_back(out[from + i]);
    }
  }
  // The last piece may run past the size asked for.
  out.resize(size);
  return out;
}

TEST(PackedLzEncoder, RandomRoundTrips) {
  // A fixed seed gives the same rounds on each run, so a failing round can be repeated.
  std::mt19937 random(2024);
  for (int round = 0; round < 60; ++round) {
    // Rounds 0 to 9 have just that many bytes, the empty input included; up to round 49 sizes stay
    // below 5000, then below 120000.
    const size_t size = round < 10 ? round : random() % (round < 50 ? 5000 : 120000);
    const std::vector<uint8_t> data = sample(random, size);
    const std::vector<uint8_t> packed = qmtools::packLz(data.data(), data.size());
    std::vector<uint8_t> out(data.size() + 1, 0xEE);
    ASSERT_EQ(ZVDecompress(packed.data(), packed.size(), out.data(), data.size()),
              static_cast<long long>(data.size()));
    out.pop_back();
    ASSERT_EQ(out, data) << "round " << round << " size " << size;
    // Short or noisy data may grow when packed, so only larger inputs must shrink.
    if (size > 1000) {
      EXPECT_LT(packed.size(), size) << "round " << round;
    }
  }
}

TEST(PackedLzEncoder, RunsAndCopiesCompress) {
  std::vector<uint8_t> flat(60000, 7);
  const auto packed = qmtools::packLz(flat.data(), flat.size());
  EXPECT_LT(packed.size(), 2000u);
  std::vector<uint8_t> out(flat.size());
  ASSERT_EQ(ZVDecompress(packed.data(), packed.size(), out.data(), out.size()), 60000);
  EXPECT_EQ(out, flat);
}

}  // namespace
