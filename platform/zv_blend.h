// The blend arithmetic every drawer shares, on RGB565 pixels.
//
// The spread form puts the three channels of a pixel apart in one 32-bit word
// (blue in bits 0-4, red in 11-15, green in 21-26), so one multiply scales all
// three at once; the gaps catch carries and borrows.
#pragma once

#include <algorithm>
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
  // A channel's carry bit, less itself shifted down past the channel, is
  // the channel full: no branch, so that loops of it vectorise.
  const uint32_t blue = r & 0x00000020u, red = r & 0x00010000u, green = r & 0x08000000u;
  r |= (blue - (blue >> 5)) | (red - (red >> 5)) | (green - (green >> 6));
  return fold(r & kSpreadMask);
}

// The same two operations worked channel by channel in 16-bit arithmetic,
// with the same results: in the spread form each channel ends as
// d + floor((s - d) x a / 32), and as min(d + floor(s x k / 16), its
// maximum), since the gaps hold the fractions and carries apart. Loops of
// these vectorise eight pixels to a 16-byte register.
inline uint16_t blendPixelChannels(uint16_t d, uint16_t s, int16_t a) {
  const int16_t dr = static_cast<int16_t>(d >> 11), dg = static_cast<int16_t>((d >> 5) & 63),
                db = static_cast<int16_t>(d & 31);
  const int16_t sr = static_cast<int16_t>(s >> 11), sg = static_cast<int16_t>((s >> 5) & 63),
                sb = static_cast<int16_t>(s & 31);
  const int16_t r = static_cast<int16_t>(dr + (static_cast<int16_t>((sr - dr) * a) >> 5));
  const int16_t g = static_cast<int16_t>(dg + (static_cast<int16_t>((sg - dg) * a) >> 5));
  const int16_t b = static_cast<int16_t>(db + (static_cast<int16_t>((sb - db) * a) >> 5));
  return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

inline uint16_t addPixelChannels(uint16_t d, uint16_t s, uint16_t k) {
  const uint16_t r = static_cast<uint16_t>((d >> 11) + (((s >> 11) * k) >> 4));
  const uint16_t g = static_cast<uint16_t>(((d >> 5) & 63) + ((((s >> 5) & 63) * k) >> 4));
  const uint16_t b = static_cast<uint16_t>((d & 31) + (((s & 31) * k) >> 4));
  return static_cast<uint16_t>((std::min<uint16_t>(r, 31) << 11) | (std::min<uint16_t>(g, 63) << 5) |
                               std::min<uint16_t>(b, 31));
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
