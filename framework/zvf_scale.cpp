#include "framework/zvf_scale.h"

namespace {

template <int K>
int32_t mul(int32_t x) {
  return static_cast<int32_t>(static_cast<uint32_t>(x) * static_cast<uint32_t>(K));
}

template <int K>
int16_t div(int32_t x) {
  int32_t q;
  if constexpr (K == 128) {
    q = x >> 7;
  } else if constexpr (K == 64) {
    q = x >> 6;
  } else if constexpr (K == 32) {
    q = x >> 5;
  } else {
    q = x / K;
  }
  // Keep the low 16 bits, sign-extended.
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(q)));
}

}  // namespace

#define ZVF_DEFINE_SCALE(k)                                 \
  int32_t ZVFScaleMul##k(int32_t x) { return mul<k>(x); } \
  int16_t ZVFScaleDiv##k(int32_t x) { return div<k>(x); }
ZVF_DEFINE_SCALE(128)
ZVF_DEFINE_SCALE(117)
ZVF_DEFINE_SCALE(99)
ZVF_DEFINE_SCALE(94)
ZVF_DEFINE_SCALE(86)
ZVF_DEFINE_SCALE(64)
ZVF_DEFINE_SCALE(59)
ZVF_DEFINE_SCALE(57)
ZVF_DEFINE_SCALE(52)
ZVF_DEFINE_SCALE(45)
ZVF_DEFINE_SCALE(43)
ZVF_DEFINE_SCALE(35)
ZVF_DEFINE_SCALE(32)
ZVF_DEFINE_SCALE(26)
ZVF_DEFINE_SCALE(20)
#undef ZVF_DEFINE_SCALE

ZVFScalePair ZVFScalePairFor(int k) {
  switch (k) {
    case 117: return {ZVFScaleMul117, ZVFScaleDiv117};
    case 99: return {ZVFScaleMul99, ZVFScaleDiv99};
    case 94: return {ZVFScaleMul94, ZVFScaleDiv94};
    case 86: return {ZVFScaleMul86, ZVFScaleDiv86};
    case 64: return {ZVFScaleMul64, ZVFScaleDiv64};
    case 59: return {ZVFScaleMul59, ZVFScaleDiv59};
    case 57: return {ZVFScaleMul57, ZVFScaleDiv57};
    case 52: return {ZVFScaleMul52, ZVFScaleDiv52};
    case 45: return {ZVFScaleMul45, ZVFScaleDiv45};
    case 43: return {ZVFScaleMul43, ZVFScaleDiv43};
    case 35: return {ZVFScaleMul35, ZVFScaleDiv35};
    case 32: return {ZVFScaleMul32, ZVFScaleDiv32};
    case 26: return {ZVFScaleMul26, ZVFScaleDiv26};
    case 20: return {ZVFScaleMul20, ZVFScaleDiv20};
    default: return {ZVFScaleMul128, ZVFScaleDiv128};
  }
}

ZVFScaleSet ZVFScaleSetForLayout(int layoutCode) {
  struct Row {
    int code;
    int x;
    int y;
  };
  static const Row kRows[] = {
      {65, 117, 94}, {67, 86, 86}, {68, 86, 64}, {69, 64, 86},  {70, 64, 64},
      {71, 64, 43},  {72, 43, 64}, {74, 43, 32}, {75, 32, 43},  {81, 20, 35},
      {86, 117, 99}, {87, 99, 117}, {88, 59, 45}, {89, 45, 59}, {90, 43, 26},
      {91, 26, 43},  {92, 86, 52}, {93, 52, 86},
  };
  for (const Row& row : kRows) {
    if (row.code == layoutCode) return {ZVFScalePairFor(row.x), ZVFScalePairFor(row.y)};
  }
  return {ZVFScalePairFor(128), ZVFScalePairFor(128)};
}
