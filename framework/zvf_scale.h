// Scale functions between device pixels and screen-layout units.
//
// For each factor k of {128, 117, 99, 94, 86, 64, 59, 57, 52, 45, 43, 35, 32,
// 26, 20}: ZVFScaleMul<k> turns pixels into layout units (x * k, wrapping in
// 32 bits) and ZVFScaleDiv<k> layout units into pixels (x / k as a signed
// 16-bit value: an arithmetic shift, so the floor, for 128, 64 and 32, and the
// quotient truncated toward zero for the others). The application holds one
// pair per axis as function pointers, chosen by the screen layout.
#pragma once

#include <cstdint>

using ZVFScaleMulFn = int32_t (*)(int32_t);
using ZVFScaleDivFn = int16_t (*)(int32_t);

#define ZVF_DECLARE_SCALE(k)        \
  int32_t ZVFScaleMul##k(int32_t x); \
  int16_t ZVFScaleDiv##k(int32_t x);
ZVF_DECLARE_SCALE(128)
ZVF_DECLARE_SCALE(117)
ZVF_DECLARE_SCALE(99)
ZVF_DECLARE_SCALE(94)
ZVF_DECLARE_SCALE(86)
ZVF_DECLARE_SCALE(64)
ZVF_DECLARE_SCALE(59)
ZVF_DECLARE_SCALE(57)
ZVF_DECLARE_SCALE(52)
ZVF_DECLARE_SCALE(45)
ZVF_DECLARE_SCALE(43)
ZVF_DECLARE_SCALE(35)
ZVF_DECLARE_SCALE(32)
ZVF_DECLARE_SCALE(26)
ZVF_DECLARE_SCALE(20)
#undef ZVF_DECLARE_SCALE

// One axis: pixels to layout units and back.
struct ZVFScalePair {
  ZVFScaleMulFn toLogical;
  ZVFScaleDivFn toPixels;
};

// The pair of factor k; a k outside the set gives the pair of 128.
ZVFScalePair ZVFScalePairFor(int k);

// Both axes of a screen layout.
struct ZVFScaleSet {
  ZVFScalePair x;
  ZVFScalePair y;
};

// The pairs a screen-layout code selects (the 128 pairs for codes without
// their own); what setScreenLayout stores before returning its table.
ZVFScaleSet ZVFScaleSetForLayout(int layoutCode);
