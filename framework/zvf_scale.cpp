/*
 * Builds a multiply and a divide function for each scale factor and finds them by factor at run
 * time. The templates mul and div do the arithmetic, ZVF_SCALE_PAIR wraps them in named functions,
 * and kPairs lists those for pairFor to search.
 */
#include "framework/zvf_scale.h"

namespace {

// Keeps 16 bits with their sign: 800000 / 20 is 40000, which comes back as -25536.
int32_t low16(int32_t v) { return static_cast<int16_t>(static_cast<uint32_t>(v) & 0xFFFF); }

template <int K>
int32_t mul(int32_t x) {
  // Multiplied as unsigned because signed overflow is undefined in C++.
  return static_cast<int32_t>(static_cast<uint32_t>(x) * static_cast<uint32_t>(K));
}

template <int K>
int32_t div(int32_t x) {
  // Shift and division differ for negative values: -1 gives -1 for factor 128 but 0 for 117.
  if constexpr (K == 128) return low16(x >> 7);
  else if constexpr (K == 64) return low16(x >> 6);
  else if constexpr (K == 32) return low16(x >> 5);
  else return low16(x / K);
}

struct Pair {
  int k;
  ZVFScaleFn mul;
  ZVFScaleFn div;
};

}  // namespace

#define ZVF_SCALE_PAIR(k)                                   \
  int32_t ZVFScaleMul##k(int32_t x) { return mul<k>(x); } \
  int32_t ZVFScaleDiv##k(int32_t x) { return div<k>(x); }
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

namespace {

// The pair of 128 must stay first, since pairFor returns entry 0 for an unknown factor. A new
// factor needs a row here as well as its ZVF_SCALE_PAIR lines, or lookups silently get 128.
constexpr Pair kPairs[] = {
    {128, ZVFScaleMul128, ZVFScaleDiv128}, {117, ZVFScaleMul117, ZVFScaleDiv117},
    {99, ZVFScaleMul99, ZVFScaleDiv99},    {94, ZVFScaleMul94, ZVFScaleDiv94},
    {86, ZVFScaleMul86, ZVFScaleDiv86},    {64, ZVFScaleMul64, ZVFScaleDiv64},
    {59, ZVFScaleMul59, ZVFScaleDiv59},    {57, ZVFScaleMul57, ZVFScaleDiv57},
    {52, ZVFScaleMul52, ZVFScaleDiv52},    {45, ZVFScaleMul45, ZVFScaleDiv45},
    {43, ZVFScaleMul43, ZVFScaleDiv43},    {35, ZVFScaleMul35, ZVFScaleDiv35},
    {32, ZVFScaleMul32, ZVFScaleDiv32},    {26, ZVFScaleMul26, ZVFScaleDiv26},
    {20, ZVFScaleMul20, ZVFScaleDiv20},
};

const Pair& pairFor(int k) {
  for (const Pair& p : kPairs) {
    if (p.k == k) return p;
  }
  return kPairs[0];
}

}  // namespace

ZVFScaleFn ZVFScaleMulFor(int k) { return pairFor(k).mul; }
ZVFScaleFn ZVFScaleDivFor(int k) { return pairFor(k).div; }
