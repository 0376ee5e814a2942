/*
 * Looks up scaling functions by factor and checks what they return at the edges. Division results
 * are cut to 16 signed bits and multiplication wraps in 32, so the tables hold extreme inputs, and
 * a last test runs each listed factor through both directions.
 */
#include "framework/zvf_scale.h"

#include <gtest/gtest.h>

namespace {

TEST(Scale, DivisionAtItsLimits) {
  struct Case {
    int k;
    int32_t x;
    int32_t expected;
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
    EXPECT_EQ(ZVFScaleDivFor(c.k)(c.x), c.expected) << c.k << " " << c.x;
  }
}

// The product keeps its low 32 bits: 128 x 0x7FFFFFFF is 2^38 - 128, which leaves 0xFFFFFF80, or
// -128.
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
    EXPECT_EQ(ZVFScaleMulFor(c.k)(c.x), c.expected) << c.k << " " << c.x;
  }
}

TEST(Scale, EveryFactorHasItsPair) {
  const int factors[] = {128, 117, 99, 94, 86, 64, 59, 57, 52, 45, 43, 35, 32, 26, 20};
  for (int k : factors) {
    EXPECT_EQ(ZVFScaleMulFor(k)(1), k);
    EXPECT_EQ(ZVFScaleDivFor(k)(k * 3), 3) << k;
    EXPECT_EQ(ZVFScaleDivFor(k)(-k * 3), -3) << k;
    EXPECT_EQ(ZVFScaleDivFor(k)(ZVFScaleMulFor(k)(100)), 100) << k;
  }
  // 7 is not among the factors above; the lookup then returns the division by 128.
  EXPECT_EQ(ZVFScaleDivFor(7), &ZVFScaleDiv128);
}

}  // namespace
