// Scale functions between screen-layout units and device pixels: for each
// factor k, ZVFScaleMul<k> multiplies (32 bits, wrapping) and ZVFScaleDiv<k>
// divides, keeping the low 16 bits sign-extended. Division by 128, 64 and 32
// is an arithmetic shift (floor); by the other factors it truncates toward
// zero.
#pragma once

#include <cstdint>

using ZVFScaleFn = int32_t (*)(int32_t);

#define ZVF_SCALE_PAIR(k)            \
  int32_t ZVFScaleMul##k(int32_t x); \
  int32_t ZVFScaleDiv##k(int32_t x);
ZVF_SCALE_PAIR(128)
ZVF_SCALE_PAIR(117)
ZVF_SCALE_PAIR(99)
ZVF_SCALE_PAIR(94)
ZVF_SCALE_PAIR(86)
ZVF_SCALE_PAIR(64)
ZVF_SCALE_PAIR(59)
ZVF_SCALE_PAIR(57)
ZVF_SCALE_PAIR(52)
ZVF_SCALE_PAIR(45)
ZVF_SCALE_PAIR(43)
ZVF_SCALE_PAIR(35)
ZVF_SCALE_PAIR(32)
ZVF_SCALE_PAIR(26)
ZVF_SCALE_PAIR(20)
#undef ZVF_SCALE_PAIR

// The pair of factor k, or the pair of 128 when k has none.
ZVFScaleFn ZVFScaleMulFor(int k);
ZVFScaleFn ZVFScaleDivFor(int k);
