// The blend arithmetic every drawer shares, on RGB565 pixels.
//
// The spread form puts the three channels of a pixel apart in one 32-bit word
// (blue in bits 0-4, red in 11-15, green in 21-26), so one multiply scales all
// three at once; the gaps catch carries and borrows.
#pragma once

#include <cstdint>

namespace zv {

// Alpha of an opaque draw.
constexpr int kOpaque = 256;
// The flag that makes a draw add light instead of covering.
constexpr uint16_t kAdditive = 0x4000;

constexpr uint32_t kSpreadMask = 0x07E0F81F;

inline uint32_t spread(uint16_t p) { return (static_cast<uint32_t>(p) * 0x10001u) & kSpreadMask; }
inline uint16_t fold(uint32_t r) { return static_cast<uint16_t>(r | (r >> 16)); }

// Source over destination by a = alpha >> 3 (alpha 0-255).
inline uint16_t blendPixel(uint16_t d, uint16_t s, uint32_t a32) {
  const uint32_t ed = spread(d);
  const uint32_t r = (ed + (((spread(s) - ed) * a32) >> 5)) & kSpreadMask;
  return fold(r);
}

// Source added to destination scaled by k = alpha >> 4 (0-16), each channel
// saturating at its maximum.
inline uint16_t addPixel(uint16_t d, uint16_t s, uint32_t k) {
  uint32_t r = spread(d) + ((spread(s) * k) >> 4);
  if (r & 0x00000020u) r |= 0x0000001Fu;
  if (r & 0x00010000u) r |= 0x0000F800u;
  if (r & 0x08000000u) r |= 0x07E00000u;
  return fold(r & kSpreadMask);
}

// One pixel by the rules of a draw with this alpha (0-256) and flags.
inline uint16_t combinePixel(uint16_t d, uint16_t s, int alpha, uint16_t flags) {
  if (alpha <= 0) return d;
  if (alpha > kOpaque) alpha = kOpaque;
  if (flags & kAdditive) return addPixel(d, s, static_cast<uint32_t>(alpha) >> 4);
  if (alpha >= kOpaque) return s;
  return blendPixel(d, s, static_cast<uint32_t>(alpha) >> 3);
}

}  // namespace zv
