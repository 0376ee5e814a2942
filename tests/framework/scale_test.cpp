#include "framework/zvf_scale.h"

#include <gtest/gtest.h>

namespace {

TEST(Scale, DivisionAtItsLimits) {
  struct Case {
    int k;
    int32_t x;
    int16_t expected;
  };
  const Case cases[] = {
      {128, -1, -1},   // shifts floor
      {117, -1, 0},    // the others truncate
      {20, -39, -1},
      {20, 39, 1},
      {64, 0x7FFFFFFF, -1},  // only the low 16 bits of 0x1FFFFFF stay
      {32, -33, -2},
      {128, 384, 3},
      {128, 0x7FFFFFFF, -1},
      {128, static_cast<int32_t>(0x80000000u), 0},  // -2^31 >> 7 = -2^24: low 16 bits 0
      {86, -172, -2},
      {86, -171, -1},
      {26, 2000000, static_cast<int16_t>(76923)},  // wraps into 16 bits
      {99, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZVFScalePairFor(c.k).toPixels(c.x), c.expected) << c.k << " " << c.x;
  }
}

TEST(Scale, MultiplicationWraps) {
  struct Case {
    int k;
    int32_t x;
    int32_t expected;
  };
  const Case cases[] = {
      {52, 10, 520},
      {128, 3, 384},
      {20, -7, -140},
      {128, 0x7FFFFFFF, static_cast<int32_t>(0xFFFFFF80u)},
      {117, static_cast<int32_t>(0x80000000u), static_cast<int32_t>(0x80000000u)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZVFScalePairFor(c.k).toLogical(c.x), c.expected) << c.k << " " << c.x;
  }
}

TEST(Scale, EveryFactorHasItsPair) {
  const int factors[] = {128, 117, 99, 94, 86, 64, 59, 57, 52, 45, 43, 35, 32, 26, 20};
  for (int k : factors) {
    const ZVFScalePair pair = ZVFScalePairFor(k);
    EXPECT_EQ(pair.toLogical(1), k);
    EXPECT_EQ(pair.toPixels(k * 3), 3) << k;
    EXPECT_EQ(pair.toPixels(pair.toLogical(100)), 100) << k;
  }
  EXPECT_EQ(ZVFScalePairFor(7).toLogical, &ZVFScaleMul128);
  EXPECT_EQ(ZVFScalePairFor(7).toPixels, &ZVFScaleDiv128);
}

TEST(Scale, LayoutCodesChooseThePairs) {
  struct Case {
    int code;
    int x;
    int y;
  };
  const Case cases[] = {{65, 117, 94}, {67, 86, 86}, {68, 86, 64}, {69, 64, 86}, {70, 64, 64},
                        {71, 64, 43},  {72, 43, 64}, {74, 43, 32}, {75, 32, 43}, {81, 20, 35},
                        {86, 117, 99}, {87, 99, 117}, {88, 59, 45}, {89, 45, 59}, {90, 43, 26},
                        {91, 26, 43},  {92, 86, 52}, {93, 52, 86}, {66, 128, 128}, {0, 128, 128}};
  for (const Case& c : cases) {
    const ZVFScaleSet set = ZVFScaleSetForLayout(c.code);
    EXPECT_EQ(set.x.toLogical(1), c.x) << c.code;
    EXPECT_EQ(set.y.toLogical(1), c.y) << c.code;
    EXPECT_EQ(set.x.toPixels, ZVFScalePairFor(c.x).toPixels) << c.code;
    EXPECT_EQ(set.y.toPixels, ZVFScalePairFor(c.y).toPixels) << c.code;
  }
}

}  // namespace
