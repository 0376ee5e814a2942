#include "platform/zv_blob.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

#include "platform/zv_blend.h"
#include "platform/zv_graphics.h"
#include "platform/zv_plane.h"

namespace {

ZVBlob** gTable = nullptr;
int gTableSize = 0;
int gClipMode = 1;
ZVRect gClipRect;

// Pixel operators of one draw, applied to each opaque source pixel.
struct CopyOp {
  void operator()(uint16_t& d, uint16_t s) const { d = s; }
};
struct BlendOp {
  int16_t a;  // 0-31
  void operator()(uint16_t& d, uint16_t s) const { d = zv::blendPixelChannels(d, s, a); }
};
struct AddOp {
  uint16_t k;  // 0-16
  void operator()(uint16_t& d, uint16_t s) const { d = zv::addPixelChannels(d, s, k); }
};
// Format 19: 4-bit channels with 4-bit alpha, scaled by the draw alpha.
struct Alpha4Op {
  int drawAlpha;  // 256 for an opaque or additive draw
  void operator()(uint16_t& d, uint16_t s) const {
    int a = s & 15;
    if (a == 0) return;
    const int r = s >> 12, g = (s >> 8) & 15, b = (s >> 4) & 15;
    const int g6 = (g << 2) | ((g >> 3) << 1);
    const int b5 = (b << 1) | (b >> 3);
    if (a == 15 && drawAlpha >= 255) {
      d = static_cast<uint16_t>((((r << 1) | (r >> 3)) << 11) | (g6 << 5) | b5);
      return;
    }
    if (drawAlpha < 256) a = (a * drawAlpha) >> 8;
    const int dr = d >> 11, dg = (d >> 5) & 63, db = d & 31;
    const int nr = dr + ((((r << 1) - dr) * a) >> 4);
    const int ng = dg + (((g6 - dg) * a) >> 4);
    const int nb = db + (((b5 - db) * a) >> 4);
    d = static_cast<uint16_t>((nr << 11) | (ng << 5) | nb);
  }
};

// Format 19 in a draw at alpha 256 or with additive light, as nearly all of
// the game's are.
struct Alpha4FullOp : Alpha4Op {
  Alpha4FullOp() : Alpha4Op{zv::kOpaque} {}
};

// Where one draw lands: the destination rectangle after clipping and the
// mapping from source pixels to it.
struct Placement {
  ZVPlane* dest;
  int x, y;           // the unclipped top-left corner
  int width, height;  // the blob's size
  int left, top, right, bottom;  // the visible destination rectangle
  bool flipX, flipY;
  int u0, u1, v0, v1;  // the visible source columns and rows, half-open
};

// Destination pointer of source pixel (u, v) and the step to the next u.
inline uint16_t* target(const Placement& p, int u, int v) {
  const int X = p.flipX ? p.x + p.width - 1 - u : p.x + u;
  const int Y = p.flipY ? p.y + p.height - 1 - v : p.y + v;
  return p.dest->imageBits + static_cast<size_t>(Y) * p.dest->stride + X;
}

// The operators that forward spans work a vector at a time.
template <class Op>
constexpr bool kVectorOp = std::is_same_v<Op, BlendOp> || std::is_same_v<Op, AddOp> || std::is_same_v<Op, Alpha4Op> ||
                           std::is_same_v<Op, Alpha4FullOp>;

// Every function that takes or returns a 32-byte vector is inlined into
// the one compiled for those vectors, so no call passes one.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

// The weights of a weighted blob that one vector of N bytes of pixels takes,
// a byte each (a dependent vector size would not convert).
template <int N>
struct WeightBytes;
template <>
struct WeightBytes<16> {
  typedef uint8_t Type __attribute__((vector_size(8)));
};
template <>
struct WeightBytes<32> {
  typedef uint8_t Type __attribute__((vector_size(16)));
};
template <>
struct WeightBytes<64> {
  typedef uint8_t Type __attribute__((vector_size(32)));
};

// Pixels in one vector of N bytes (8 or 16 pixels), worked channel by
// channel as in zv::blendPixelChannels and zv::addPixelChannels.
template <int N>
struct Lanes {
  typedef uint16_t Pixels __attribute__((vector_size(N)));
  typedef int16_t Signed __attribute__((vector_size(N)));

  [[gnu::always_inline]] static inline Pixels load(const uint16_t* p) {
    Pixels v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  [[gnu::always_inline]] static inline void store(uint16_t* p, Pixels v) { std::memcpy(p, &v, sizeof v); }

  // Each channel ends as d + floor((s - d) x a / 32): weighted with one
  // weight for every lane.
  [[gnu::always_inline]] static inline Pixels blend(Pixels d, Pixels s, int16_t a) {
    return weighted(d, s, Pixels{} + static_cast<uint16_t>(a));
  }

  // Each channel held to its maximum, lane by lane; the maximum is a
  // vector so that this is one minimum instruction.
  [[gnu::always_inline]] static inline Pixels atMost(Pixels v, Pixels top) { return v > top ? top : v; }

  // Each channel ends as min(d + floor(s x k / 16), its maximum); green is
  // worked in place, its step rounded down to whole green units.
  [[gnu::always_inline]] static inline Pixels add(Pixels d, Pixels s, uint16_t k) {
    const Pixels r = (d >> 11) + (((s >> 11) * k) >> 4);
    const Pixels g = (d & 0x07E0) + ((((s & 0x07E0) * k) >> 4) & 0xFFE0);
    const Pixels b = (d & 31) + (((s & 31) * k) >> 4);
    return (atMost(r, Pixels{} + 31) << 11) | atMost(g, Pixels{} + 0x07E0) | atMost(b, Pixels{} + 31);
  }

  [[gnu::always_inline]] static inline Pixels apply(const BlendOp& op, Pixels d, Pixels s) {
    return blend(d, s, op.a);
  }
  [[gnu::always_inline]] static inline Pixels apply(const AddOp& op, Pixels d, Pixels s) {
    return add(d, s, op.k);
  }

  // Format 19 as Alpha4Op works a pixel: the 4-bit channels widened where
  // they lie in an RGB565 pixel, the pixel's alpha scaled by the draw's
  // (Full: a draw at alpha 256, which leaves it as it is), a fully opaque
  // pixel of an opaque draw written as its widened colour.
  template <bool Full>
  [[gnu::always_inline]] static inline Pixels alpha4(Pixels d, Pixels s, int drawAlpha) {
    const Pixels a0 = s & 15;
    const Pixels a = Full ? a0 : (a0 * static_cast<uint16_t>(drawAlpha)) >> 8;
    const uint16_t fullNibble = Full || drawAlpha >= 255 ? 15 : 16;
    // The source channels: red R << 1 to blend and (R << 1) | (R >> 3)
    // written, green (G << 2) | ((G >> 3) << 1), blue (B << 1) | (B >> 3).
    const Pixels red = s & 0xF000;
    const Pixels green = ((s >> 1) & 0x0780) | ((s >> 5) & 0x0040);
    const Pixels blue = ((s >> 3) & 0x001E) | ((s >> 7) & 1);
    const Pixels widened = red | ((s >> 4) & 0x0800) | green | blue;
    // Each channel ends as d + floor((s - d) x a / 16): red's step lands in
    // bits 11-15 of (s - d) x a x 128, green's in bits 5-10 of the in-place
    // (s - d) x a / 16 (the bits below are what gets masked off); blue is
    // signed, low in the pixel.
    const Pixels dr = d & 0xF800;
    const Pixels r = dr + ((red >> 11) - (d >> 11)) * (a << 7);
    const Pixels dg = d & 0x07E0;
    const Pixels g = dg + (((green - dg) * a) >> 4);
    const Signed db = (Signed)(d & 31);
    const Signed b = db + ((((Signed)blue - db) * (Signed)a) >> 4);
    const Pixels blended = (r & 0xF800) | (g & 0x07E0) | (Pixels)b;
    return a0 == fullNibble ? widened : blended;
  }
  [[gnu::always_inline]] static inline Pixels apply(const Alpha4Op& op, Pixels d, Pixels s) {
    return alpha4<false>(d, s, op.drawAlpha);
  }
  [[gnu::always_inline]] static inline Pixels apply(const Alpha4FullOp&, Pixels d, Pixels s) {
    return alpha4<true>(d, s, zv::kOpaque);
  }

  // The channel masks, which a caller may make once for a loop.
  struct Channels {
    Pixels red, green, blue;
  };
  // Each channel ends as d + floor((t - d) x w / 32), the weight w (0-32)
  // a lane's own, worked where it lies in the pixel as far as 16 bits allow:
  // a channel's new value is taken from the low bits of a sum that may wrap,
  // then masked out of it.
  [[gnu::always_inline]] static inline Pixels weighted(Pixels d, Pixels t, Pixels w, const Channels& c) {
    // Red: (t - d) x w x 64 holds the red step in bits 11-15, the fraction
    // below them.
    const Pixels r = (d & c.red) + (((t >> 11) - (d >> 11)) * (w << 6));
    // Green in place: (t - d) x w x 32 wraps, but its bits 10-15 are the
    // step modulo 64, which is all that bits 5-10 of the sum need.
    const Pixels dg = d & c.green;
    const Pixels g = dg + ((((t & c.green) - dg) * w) >> 5);
    // Blue: signed, as the channel is low in the pixel.
    const Signed db = (Signed)(d & c.blue);
    const Signed b = db + ((((Signed)(t & c.blue) - db) * (Signed)w) >> 5);
    return (r & c.red) | (g & c.green) | (Pixels)b;
  }
  [[gnu::always_inline]] static inline Pixels weighted(Pixels d, Pixels t, Pixels w) {
    return weighted(d, t, w, Channels{Pixels{} + 0xF800, Pixels{} + 0x07E0, Pixels{} + 31});
  }
  // A vector's weights, widened to its lanes; kBlobWeightNone reads as 0.
  typedef typename WeightBytes<N>::Type Weights;
  [[gnu::always_inline]] static inline Pixels loadWeights(const uint8_t* p) {
    Weights v;
    std::memcpy(&v, p, sizeof v);
    return __builtin_convertvector(v, Pixels) & (kBlobWeightNone - 1);
  }

  // Spans of a weighted blob's row, of at least N / 2 pixels, the last
  // vector worked first as in span below.
  [[gnu::always_inline]] static inline void weightedSpan(uint16_t* __restrict d, const uint16_t* __restrict t,
                                                         const uint8_t* __restrict w, int n) {
    constexpr int kWidth = N / 2;
    const Pixels last = weighted(load(d + n - kWidth), load(t + n - kWidth), loadWeights(w + n - kWidth));
    for (int i = 0; i < n - kWidth; i += kWidth) store(d + i, weighted(load(d + i), load(t + i), loadWeights(w + i)));
    store(d + n - kWidth, last);
  }
  [[gnu::always_inline]] static inline void copySpan(uint16_t* __restrict d, const uint16_t* __restrict t, int n) {
    constexpr int kWidth = N / 2;
    const Pixels last = load(t + n - kWidth);
    for (int i = 0; i < n - kWidth; i += kWidth) store(d + i, load(t + i));
    store(d + n - kWidth, last);
  }

  // A forward span of at least N / 2 pixels, a vector at a time. The last
  // vector is worked out first, from the destination as it was, and stored
  // last: where it overlaps the one before, both hold the same results, so
  // no pixel is left to a scalar remainder.
  template <class Op>
  [[gnu::always_inline]] static inline void span(uint16_t* __restrict d, const uint16_t* __restrict s, int n,
                                                 const Op& op) {
    constexpr int kWidth = N / 2;
    const Pixels last = apply(op, load(d + n - kWidth), load(s + n - kWidth));
    for (int i = 0; i < n - kWidth; i += kWidth) store(d + i, apply(op, load(d + i), load(s + i)));
    store(d + n - kWidth, last);
  }
};

template <class Op>
[[gnu::always_inline]] inline void vectorSpan(uint16_t* __restrict d, const uint16_t* __restrict s, int n,
                                              const Op& op) {
  if (n < 8) {
    for (int i = 0; i < n; ++i) op(d[i], s[i]);
  } else {
    Lanes<16>::span(d, s, n, op);
  }
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define QM_BLOB_WIDE_SPANS 1
#endif

#ifdef QM_BLOB_WIDE_SPANS
// AVX-512 masked moves of a vector's first pixels, for the last vector of
// a span: the other lanes are neither read (they read as 0) nor written, so
// no pixel is worked twice and nothing past the span is touched. Written as
// single instructions, since the intrinsics cannot be inlined into the
// templates below; they run only in the copy compiled for AVX-512.
typedef Lanes<64>::Pixels Pixels64;
[[gnu::always_inline]] inline Pixels64 loadFirst(const uint16_t* p, uint32_t keep) {
  Pixels64 v;
  asm("vmovdqu16 %1, %0%{%2%}%{z%}" : "=v"(v) : "m"(*reinterpret_cast<const Pixels64*>(p)), "Yk"(keep));
  return v;
}
[[gnu::always_inline]] inline void storeFirst(uint16_t* p, Pixels64 v, uint32_t keep) {
  asm("vmovdqu16 %1, %0%{%2%}" : "+m"(*reinterpret_cast<Pixels64*>(p)) : "v"(v), "Yk"(keep));
}

// A forward span in 64-byte vectors, the last one moving only the span's
// own pixels: no branch on the length but the loop's.
template <class Op>
[[gnu::always_inline]] inline void maskedSpan(uint16_t* __restrict d, const uint16_t* __restrict s, int n,
                                              const Op& op) {
  typedef Lanes<64> L;
  for (; n > 32; n -= 32, d += 32, s += 32) L::store(d, L::apply(op, L::load(d), L::load(s)));
  const uint32_t keep = ~0u >> (32 - n);  // n is 1 to 32 here
  storeFirst(d, L::apply(op, loadFirst(d, keep), loadFirst(s, keep)), keep);
}
#endif

// A forward span with vectors of up to Bytes bytes.
template <int Bytes, class Op>
[[gnu::always_inline]] inline void forwardSpan(uint16_t* __restrict d, const uint16_t* __restrict s, int n,
                                               const Op& op) {
#ifdef QM_BLOB_WIDE_SPANS
  if constexpr (Bytes >= 64) return maskedSpan(d, s, n, op);
#endif
  if (Bytes >= 32 && n >= 16) {
    Lanes<32>::span(d, s, n, op);
  } else {
    vectorSpan(d, s, n, op);
  }
}

// The blob's pixels never overlap the plane drawn into, which lets the
// compiler vectorise these loops without checks. Blends, additive light and
// the game art's format 19 go forward a vector at a time; the rest pixel by
// pixel.
template <int Bytes, class Op>
[[gnu::always_inline]] inline void span(uint16_t* __restrict d, int step, const uint16_t* __restrict s, int n,
                                        const Op& op) {
  if constexpr (kVectorOp<Op>) {
    if (step > 0) return forwardSpan<Bytes>(d, s, n, op);
  }
  if (step > 0) {
    for (int i = 0; i < n; ++i) op(d[i], s[i]);
  } else {
    for (int i = 0; i < n; ++i) op(*(d - i), s[i]);
  }
}

template <int Bytes, class Op>
[[gnu::always_inline]] inline void drawUnmasked(const ZVBlob& blob, const Placement& p, const Op& op) {
  const int step = p.flipX ? -1 : 1;
  const int n = p.u1 - p.u0;
  for (int v = p.v0; v < p.v1; ++v) {
    const uint16_t* s = blob.pixels + static_cast<size_t>(v) * p.width + p.u0;
    span<Bytes>(target(p, p.u0, v), step, s, n, op);
  }
}

// The rows of a masked blob, from the first visible one: Clipped when the
// visible columns are not the whole width, FlipX when mirrored (each a copy
// of its own, so that a run's loop has no step to work out). The pixel
// stores could alias the plane's and the blob's fields (all are 16-bit), so
// what the loop needs of them is read into locals once.
template <int Bytes, bool Clipped, bool FlipX, class Op>
[[gnu::always_inline]] inline void drawMaskedRows(const ZVBlob& blob, const Placement& p, const Op& op,
                                                  const uint8_t* runs, size_t pixel, bool opaque) {
  constexpr int step = FlipX ? -1 : 1;
  uint16_t* const image = p.dest->imageBits;
  uint16_t* const mask = p.dest->maskBits;
  const ptrdiff_t stride = p.dest->stride;
  const uint16_t* const pixels = blob.pixels;
  const uint8_t* const runsEnd = blob.mask + blob.maskLength;
  const int width = p.width, u0 = p.u0, u1 = p.u1;
  // Destination of source pixel (u, v): row + step x u, with row moving on
  // by rowStep from the first visible row.
  const ptrdiff_t rowStep = p.flipY ? -stride : stride;
  const int firstY = p.flipY ? p.y + p.height - 1 - p.v0 : p.y + p.v0;
  ptrdiff_t row = static_cast<ptrdiff_t>(firstY) * stride + (FlipX ? p.x + p.width - 1 : p.x);
  // Runs come in pairs, a transparent one then an opaque one; a row may end
  // after either, and the next row goes on with the other kind.
  for (int v = p.v0; v < p.v1; ++v, row += rowStep) {
    int u = 0;
    bool transparentFirst = !opaque;
    for (;;) {
      if (transparentFirst) {
        if (u >= width || runs >= runsEnd) {
          opaque = false;
          break;
        }
        u += *runs++;
      }
      transparentFirst = true;
      if (u >= width || runs >= runsEnd) {
        opaque = true;
        break;
      }
      const int length = *runs++;
      int a = u, b = u + length;
      if constexpr (Clipped) {
        a = std::max(a, u0);
        b = std::min(b, u1);
      }
      if (a < b) {
        // Only columns inside the plane make a pointer.
        const ptrdiff_t at = row + step * a;
        span<Bytes>(image + at, step, pixels + pixel + (a - u), b - a, op);
        if (mask) std::fill_n(mask + (step > 0 ? at : at - (b - a - 1)), b - a, 0);
      }
      pixel += length;
      u += length;
    }
  }
}

template <int Bytes, class Op>
[[gnu::always_inline]] inline void drawMasked(const ZVBlob& blob, const Placement& p, const Op& op) {
  // The runs of the rows above the visible ones are only counted.
  const uint8_t* runs = blob.mask;
  const uint8_t* const runsEnd = runs + blob.maskLength;
  size_t pixel = 0;
  bool opaque = false;
  for (int v = 0; v < p.v0; ++v) {
    int u = 0;
    while (u < p.width && runs < runsEnd) {
      const int length = *runs++;
      if (opaque) pixel += length;
      u += length;
      opaque = !opaque;
    }
  }
  if (p.u0 == 0 && p.u1 == p.width) {
    if (p.flipX) return drawMaskedRows<Bytes, false, true>(blob, p, op, runs, pixel, opaque);
    drawMaskedRows<Bytes, false, false>(blob, p, op, runs, pixel, opaque);
  } else {
    if (p.flipX) return drawMaskedRows<Bytes, true, true>(blob, p, op, runs, pixel, opaque);
    drawMaskedRows<Bytes, true, false>(blob, p, op, runs, pixel, opaque);
  }
}

// The operator is copied first: pixel stores could alias the caller's,
// and a local one stays in registers across them.
template <int Bytes, class Op>
[[gnu::always_inline]] inline void drawWithin(const ZVBlob& blob, const Placement& p, const Op& callerOp) {
  const Op op = callerOp;
  if (blob.hasMask) {
    drawMasked<Bytes>(blob, p, op);
  } else {
    drawUnmasked<Bytes>(blob, p, op);
  }
}

// A stretch of a visible row of a weighted blob, unmirrored: blended, or put
// when every weight is 32, with the widest vectors that fit, and short parts
// pixel by pixel.
template <int Bytes>
[[gnu::always_inline]] inline void weightedPart(uint16_t* __restrict d, const uint16_t* __restrict t,
                                                const uint8_t* __restrict w, int n, bool put) {
  if constexpr (Bytes > 16) {
    if (n >= Bytes / 2) {
      return put ? Lanes<Bytes>::copySpan(d, t, n) : Lanes<Bytes>::weightedSpan(d, t, w, n);
    }
    return weightedPart<Bytes / 2>(d, t, w, n, put);
  }
  if (n >= 8) {
    put ? Lanes<16>::copySpan(d, t, n) : Lanes<16>::weightedSpan(d, t, w, n);
  } else {
    for (int i = 0; i < n; ++i) {
      d[i] = zv::blendPixelChannels(d[i], t[i], static_cast<int16_t>(w[i] & (kBlobWeightNone - 1)));
    }
  }
}

// A run of at least 8 pixels put, with the widest vectors that fit.
template <int Bytes>
[[gnu::always_inline]] inline void copyRun(uint16_t* __restrict d, const uint16_t* __restrict t, int n) {
  if (Bytes > 16 && n >= Bytes / 2) {
    Lanes<Bytes>::copySpan(d, t, n);
  } else {
    Lanes<16>::copySpan(d, t, n);
  }
}

// The channel masks of a 16-pixel vector, made once before a loop of rows.
// GCC would make each again for every row; an empty asm hides their values
// from it, so that it keeps them instead. (Clang keeps them unasked, and
// takes no 32-byte asm operand in a function not built for such vectors.)
struct EdgeMasks {
  Lanes<32>::Channels channels;
  Lanes<32>::Pixels weight;
};
[[gnu::always_inline, maybe_unused]] inline EdgeMasks edgeMasks() {
  typedef Lanes<32>::Pixels Pixels;
  EdgeMasks m{{Pixels{} + 0xF800, Pixels{} + 0x07E0, Pixels{} + 31}, Pixels{} + (kBlobWeightNone - 1)};
#ifndef __clang__
  asm("" : "+x"(m.channels.red), "+x"(m.channels.green), "+x"(m.channels.blue), "+x"(m.weight));
#endif
  return m;
}

// Two soft edges of 8 pixels each, blended as the halves of one vector of
// 16; they must not overlap.
[[gnu::always_inline, maybe_unused]] inline void twoEdges(uint16_t* __restrict d0, const uint16_t* __restrict t0,
                                            const uint8_t* __restrict w0, uint16_t* __restrict d1,
                                            const uint16_t* __restrict t1, const uint8_t* __restrict w1,
                                            const EdgeMasks& m) {
  typedef Lanes<16>::Pixels Half;
  typedef Lanes<16>::Weights HalfWeights;
  typedef Lanes<32> L;
  // No helper function here: one compiled without the wide vectors would
  // pass them differently from its caller.
  const Half d0v = Lanes<16>::load(d0), d1v = Lanes<16>::load(d1);
  const Half t0v = Lanes<16>::load(t0), t1v = Lanes<16>::load(t1);
  HalfWeights wl, wh;
  std::memcpy(&wl, w0, sizeof wl);
  std::memcpy(&wh, w1, sizeof wh);
  const L::Weights weights = __builtin_shufflevector(wl, wh, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const L::Pixels w = __builtin_convertvector(weights, L::Pixels) & m.weight;
  const L::Pixels out =
      L::weighted(__builtin_shufflevector(d0v, d1v, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                  __builtin_shufflevector(t0v, t1v, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15), w,
                  m.channels);
  Lanes<16>::store(d0, __builtin_shufflevector(out, out, 0, 1, 2, 3, 4, 5, 6, 7));
  Lanes<16>::store(d1, __builtin_shufflevector(out, out, 8, 9, 10, 11, 12, 13, 14, 15));
}

// The visible columns [a, b) of a row with the run [from, to) in it, of
// weight 32 or (skip) outside the picture: the run put or passed over, and
// the parts either side blended, a soft edge of up to 8 pixels with one
// vector of 8 that reaches into the run (a pixel blended at weight 32 ends
// as put, one outside the picture as it was). Both parts are read and
// written before the run is put, and only a row wide enough that they
// cannot overlap is split: a read of pixels that a store just before
// partly covered waits for that store. Other rows are blended whole.
template <int Bytes>
[[gnu::always_inline]] inline void weightedRow(uint16_t* __restrict d, const uint16_t* __restrict t,
                                               const uint8_t* __restrict w, int a, int b, int from, int to,
                                               bool skip, const EdgeMasks* masks) {
  constexpr int kEdge = 8;
  from = std::clamp(from, a, b);
  to = std::clamp(to, from, b);
  if (to - from < kEdge || b - a < 2 * kEdge) {
    weightedPart<Bytes>(d + a, t + a, w + a, b - a, false);
    return;
  }
  if constexpr (Bytes >= 32) {
    // Both soft edges short, as a tile's are: one vector of 16 holds them.
    if (from > a && from - a <= kEdge && to < b && b - to <= kEdge) {
      twoEdges(d + a, t + a, w + a, d + b - kEdge, t + b - kEdge, w + b - kEdge, *masks);
      if (!skip) copyRun<Bytes>(d + from, t + from, to - from);
      return;
    }
  }
  if (from - a > kEdge) {
    weightedPart<Bytes>(d + a, t + a, w + a, from - a, false);
  } else if (from > a) {
    Lanes<16>::store(d + a, Lanes<16>::weighted(Lanes<16>::load(d + a), Lanes<16>::load(t + a),
                                                Lanes<16>::loadWeights(w + a)));
  }
  if (b - to > kEdge) {
    weightedPart<Bytes>(d + to, t + to, w + to, b - to, false);
  } else if (to < b) {
    const int e = b - kEdge;
    Lanes<16>::store(d + e, Lanes<16>::weighted(Lanes<16>::load(d + e), Lanes<16>::load(t + e),
                                                Lanes<16>::loadWeights(w + e)));
  }
  if (!skip) copyRun<Bytes>(d + from, t + from, to - from);
}

// A weighted blob seen across its whole width, unmirrored, into a plane
// without a mask, as a tile nearly always is: the rows walked by pointers,
// and a row with two short soft edges straight to them and its run.
template <int Bytes>
[[gnu::always_inline]] inline void drawWeightedWhole(const ZVBlob& blob, const Placement& p) {
  const int width = p.width, rowsLeft = p.v1 - p.v0;
  const size_t first = static_cast<size_t>(p.v0) * width;
  const uint16_t* t = blob.pixels + first;
  const uint8_t* w = blob.mask + first;
  const uint16_t* r = blob.pixels + static_cast<size_t>(width) * p.height + 4 * static_cast<size_t>(p.v0);
  const ptrdiff_t stride = p.dest->stride;
  const ptrdiff_t step = p.flipY ? -stride : stride;
  const int Y = p.flipY ? p.y + p.height - 1 - p.v0 : p.y + p.v0;
  uint16_t* d = p.dest->imageBits + static_cast<ptrdiff_t>(Y) * stride + p.x;
  const EdgeMasks masks = edgeMasks();
  for (int i = 0; i < rowsLeft; ++i, t += width, w += width, d += step, r += 4) {
    const int a = r[0], b = std::min(static_cast<int>(r[1]), width);
    const int from = r[2] & ~kBlobWeightedEdges, to = r[3] & ~kBlobWeightedSkip;
    const bool skip = (r[3] & kBlobWeightedSkip) != 0;
    if (r[2] & kBlobWeightedEdges) {
      if (a + 8 <= b && from + 8 <= to && to <= b) {
        twoEdges(d + a, t + a, w + a, d + b - 8, t + b - 8, w + b - 8, masks);
        if (!skip) copyRun<Bytes>(d + from, t + from, to - from);
        continue;
      }
    }
    if (a < b) weightedRow<Bytes>(d, t, w, a, b, from, to, skip, &masks);
  }
}

// The pixel stores could alias the placement's and the blob's fields (all
// are 16-bit), so what the rows need of them is read into locals once.
template <int Bytes>
[[gnu::always_inline]] inline void drawWeightedWithin(const ZVBlob& blob, const Placement& p) {
  const int width = p.width, height = p.height, x = p.x, y = p.y, u0 = p.u0, u1 = p.u1, v1 = p.v1;
  const bool flipX = p.flipX, flipY = p.flipY;
  const uint16_t* const targets = blob.pixels;
  const uint16_t* const rows = targets + static_cast<size_t>(width) * height;
  const uint8_t* const weights = blob.mask;
  uint16_t* const image = p.dest->imageBits;
  uint16_t* const mask = p.dest->maskBits;
  const ptrdiff_t stride = p.dest->stride;
  EdgeMasks wide;
  const EdgeMasks* masks = nullptr;
  if constexpr (Bytes >= 32) {
    wide = edgeMasks();
    masks = &wide;
  }
  for (int v = p.v0; v < v1; ++v) {
    const uint16_t* const r = rows + 4 * static_cast<size_t>(v);
    const int a = std::max(static_cast<int>(r[0]), u0);
    const int b = std::min(static_cast<int>(r[1]), u1);
    if (a >= b) continue;
    const int from = r[2] & ~kBlobWeightedEdges, to = r[3];
    const int Y = flipY ? y + height - 1 - v : y + v;
    const ptrdiff_t row = static_cast<ptrdiff_t>(Y) * stride;
    const size_t at = static_cast<size_t>(v) * width;
    if (flipX) {
      for (int u = a; u < b; ++u) {
        uint16_t& d = image[row + x + width - 1 - u];
        d = zv::blendPixelChannels(d, targets[at + u], static_cast<int16_t>(weights[at + u] & (kBlobWeightNone - 1)));
      }
    } else {
      weightedRow<Bytes>(image + row + x, targets + at, weights + at, a, b, from, to & ~kBlobWeightedSkip,
                         (to & kBlobWeightedSkip) != 0, masks);
    }
    if (mask) {
      for (int u = a; u < b; ++u) {
        if (weights[at + u] < kBlobWeightNone) mask[row + (flipX ? x + width - 1 - u : x + u)] = 0;
      }
    }
  }
}

// The widest vectors of the processor, in bytes, as the blended, additive
// and format 19 draws use them; the processor's features are read first,
// since this may run before the runtime's own constructors.
int widestSpanBytes() {
#ifdef QM_BLOB_WIDE_SPANS
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512bw")) return 64;
  if (__builtin_cpu_supports("avx2")) return 32;
#endif
  return 16;
}
const int gWidestSpanBytes = widestSpanBytes();
int gSpanBytes = gWidestSpanBytes;

// Each width's copy of a draw; every function that takes or returns a wide
// vector is inlined into it, so no call passes one.
template <class Op>
[[gnu::noinline]] void draw16(const ZVBlob& blob, const Placement& p, const Op& op) {
  drawWithin<16>(blob, p, op);
}
#ifdef QM_BLOB_WIDE_SPANS
template <class Op>
[[gnu::target("avx2"), gnu::noinline]] void draw32(const ZVBlob& blob, const Placement& p, const Op& op) {
  drawWithin<32>(blob, p, op);
}
template <class Op>
[[gnu::target("avx2,avx512f,avx512bw"), gnu::noinline]] void draw64(const ZVBlob& blob, const Placement& p,
                                                                    const Op& op) {
  drawWithin<64>(blob, p, op);
}
#endif

// Each width's copy of a weighted draw. The copies of runs stay vector
// moves in the loop rather than becoming calls to memmove, a call a row.
#define QM_WEIGHTED_COPY gnu::noinline, gnu::optimize("no-tree-loop-distribute-patterns")
[[QM_WEIGHTED_COPY]] void drawWeighted16(const ZVBlob& blob, const Placement& p) { drawWeightedWithin<16>(blob, p); }
#ifdef QM_BLOB_WIDE_SPANS
[[gnu::target("avx2"), QM_WEIGHTED_COPY]] void drawWeighted32(const ZVBlob& blob, const Placement& p) {
  drawWeightedWithin<32>(blob, p);
}
[[gnu::target("avx2,avx512f,avx512bw"), QM_WEIGHTED_COPY]] void drawWeighted64(const ZVBlob& blob,
                                                                              const Placement& p) {
  drawWeightedWithin<64>(blob, p);
}
// The walk of a blob seen across its whole width, compiled on its own: the
// loop then has the registers to itself.
[[gnu::target("avx2"), QM_WEIGHTED_COPY]] void drawWeightedWhole32(const ZVBlob& blob, const Placement& p) {
  drawWeightedWhole<32>(blob, p);
}
[[gnu::target("avx2,avx512f,avx512bw"), QM_WEIGHTED_COPY]] void drawWeightedWhole64(const ZVBlob& blob,
                                                                                   const Placement& p) {
  drawWeightedWhole<64>(blob, p);
}
#endif
#undef QM_WEIGHTED_COPY

void drawWeighted(const ZVBlob& blob, const Placement& p) {
#ifdef QM_BLOB_WIDE_SPANS
  // Unmirrored, unclipped sideways, into a plane without a mask: a tile.
  if (!p.flipX && !p.dest->maskBits && p.u0 == 0 && p.u1 == p.width && gSpanBytes >= 32) {
    return gSpanBytes >= 64 ? drawWeightedWhole64(blob, p) : drawWeightedWhole32(blob, p);
  }
  if (gSpanBytes >= 64) return drawWeighted64(blob, p);
  if (gSpanBytes >= 32) return drawWeighted32(blob, p);
#endif
  drawWeighted16(blob, p);
}

template <class Op>
void drawWith(const ZVBlob& blob, const Placement& p, const Op& op) {
  if constexpr (kVectorOp<Op>) {
#ifdef QM_BLOB_WIDE_SPANS
    if (gSpanBytes >= 64) return draw64(blob, p, op);
    if (gSpanBytes >= 32) return draw32(blob, p, op);
#endif
    draw16(blob, p, op);
  } else {
    drawWithin<16>(blob, p, op);
  }
}

// The fast path: an opaque, unflipped masked blob copies run by run.
void copyMasked(const ZVBlob& blob, const Placement& p) {
  const bool touchMask = p.dest->maskBits != nullptr;
  size_t pos = 0;
  size_t pixel = 0;
  bool opaque = false;
  for (int v = 0; v < p.v1; ++v) {
    int u = 0;
    while (u < p.width && pos < blob.maskLength) {
      const int length = blob.mask[pos++];
      if (opaque) {
        if (v >= p.v0) {
          const int a = std::max(u, p.u0);
          const int b = std::min(u + length, p.u1);
          if (a < b) {
            // Only rows and columns inside the plane make a pointer: a row
            // above it or a column left of it has none.
            uint16_t* d = target(p, a, v);
            std::memcpy(d, blob.pixels + pixel + (a - u), static_cast<size_t>(b - a) * 2);
            if (touchMask) std::fill_n(p.dest->maskBits + (d - p.dest->imageBits), b - a, 0);
          }
        }
        pixel += length;
      }
      u += length;
      opaque = !opaque;
    }
  }
}

}  // namespace

void ZVWeightedRows(const uint8_t* weights, int width, int height, uint16_t* rows) {
  for (int v = 0; v < height; ++v, rows += 4) {
    const uint8_t* row = weights + static_cast<size_t>(v) * width;
    int first = 0, end = width;
    while (first < width && row[first] == kBlobWeightNone) ++first;
    while (end > first && row[end - 1] == kBlobWeightNone) --end;
    int from = 0, to = 0;
    bool skip = false;
    for (int u = first; u < end;) {
      int e = u + 1;
      while (e < end && row[e] == row[u]) ++e;
      if ((row[u] == kBlobWeightFull || row[u] == kBlobWeightNone) && e - u > to - from) {
        from = u;
        to = e;
        skip = row[u] == kBlobWeightNone;
      }
      u = e;
    }
    if (first == end) first = end = 0;
    rows[0] = static_cast<uint16_t>(first);
    rows[1] = static_cast<uint16_t>(end);
    // Soft edges of 1 to 8 pixels either side of a run of 8 or more.
    const bool edges = from > first && from - first <= 8 && to < end && end - to <= 8 && to - from >= 8;
    rows[2] = static_cast<uint16_t>(from | (edges ? kBlobWeightedEdges : 0));
    rows[3] = static_cast<uint16_t>(to | (skip ? kBlobWeightedSkip : 0));
  }
}

void ZVMakeWeightedBlob(ZVBlob* blob, uint16_t* pixels, const uint8_t* weights, int width, int height) {
  const size_t n = static_cast<size_t>(width) * height;
  ZVWeightedRows(weights, width, height, pixels + n);
  blob->active = 1;
  blob->width = static_cast<int16_t>(width);
  blob->height = static_cast<int16_t>(height);
  blob->format = kBlobWeighted;
  blob->hasMask = 1;
  blob->pixels = pixels;
  blob->mask = weights;
  blob->pixelBytes = static_cast<uint32_t>((n + 4 * static_cast<size_t>(height)) * 2);
  blob->maskLength = static_cast<uint32_t>(n);
}

int ZVBlobSpanBytes() { return gSpanBytes; }

int ZVSetBlobSpanBytes(int bytes) {
  gSpanBytes = bytes >= 64 ? 64 : bytes >= 32 ? 32 : 16;
  gSpanBytes = std::min(gSpanBytes, gWidestSpanBytes);
  return gSpanBytes;
}

long ZVCheckBlobMask(const uint8_t* mask, size_t length, int width, int height,
                     size_t pixelCount) {
  if (width < 0 || height < 0 || (!mask && length)) return -1;
  size_t pos = 0;
  size_t opaqueCount = 0;
  bool opaque = false;
  for (int v = 0; v < height; ++v) {
    int u = 0;
    while (u < width) {
      if (pos >= length) return -1;
      const int run = mask[pos++];
      if (opaque) opaqueCount += run;
      u += run;
      opaque = !opaque;
    }
    if (u != width) return -1;
  }
  if (opaqueCount > pixelCount) return -1;
  return static_cast<long>(opaqueCount);
}

int ZVCreateBlobTable(uint16_t size) {
  ZVFreeBlobTable();
  const int count = size ? size : 64;
  gTable = new (std::nothrow) ZVBlob*[count]();
  if (!gTable) return -1;
  gTableSize = count;
  gClipMode = 1;
  return 0;
}

void ZVFreeBlobTable() {
  delete[] gTable;
  gTable = nullptr;
  gTableSize = 0;
}

int ZVBlobTableSize() { return gTableSize; }

void ZVRegisterBlob(ZVBlob* blob) {
  if (blob && blob->id < gTableSize) gTable[blob->id] = blob;
}

void ZVClearBlobEntry(uint16_t id) {
  if (id < gTableSize) gTable[id] = nullptr;
}

ZVBlob* ZVGetBlob(uint16_t id) {
  const int index = id & kBlobIndexMask;
  return index < gTableSize ? gTable[index] : nullptr;
}

void ZVClipBlobsToPlane() { gClipMode = 1; }

void ZVClipBlobsToRectangle(const ZVRect& rect) {
  gClipMode = 2;
  gClipRect = rect;
}

void ZVClipBlobsToRectangle(int x, int y, int width, int height) {
  ZVClipBlobsToRectangle(ZVRect{static_cast<int16_t>(x), static_cast<int16_t>(y),
                                static_cast<int16_t>(width), static_cast<int16_t>(height)});
}

void ZVClearBlobClipping() { gClipMode = 0; }

int ZVGetBlobClip(ZVRect* rect) {
  if (rect) *rect = gClipRect;
  return gClipMode;
}

int ZVDrawBlob(const ZVBlob* blob, int x, int y, uint16_t flags, int alpha) {
  if (!blob || !blob->active) return -1;
  ZVPlane* dest = ZVGetDrawPlane();
  if (!dest || !dest->active || !dest->imageBits) return -1;

  Placement p{};
  p.dest = dest;
  p.x = x;
  p.y = y;
  p.width = blob->width;
  p.height = blob->height;
  p.left = x;
  p.top = y;
  p.right = x + blob->width;
  p.bottom = y + blob->height;
  if (!(flags & kBlobIgnoreClip) && gClipMode == 2) {
    p.left = std::max(p.left, static_cast<int>(gClipRect.x));
    p.top = std::max(p.top, static_cast<int>(gClipRect.y));
    p.right = std::min(p.right, gClipRect.x + gClipRect.width);
    p.bottom = std::min(p.bottom, gClipRect.y + gClipRect.height);
  }
  // Whatever the mode and flags, only the draw plane is written.
  p.left = std::max(p.left, 0);
  p.top = std::max(p.top, 0);
  p.right = std::min(p.right, static_cast<int>(dest->width));
  p.bottom = std::min(p.bottom, static_cast<int>(dest->height));
  if (p.right <= p.left || p.bottom <= p.top || alpha <= 0) return 0;

  p.flipX = (flags & kBlobFlipHorizontal) != 0;
  p.flipY = (flags & kBlobFlipVertical) != 0;
  // The source columns and rows whose destination lies inside the rectangle.
  if (p.flipX) {
    p.u0 = x + p.width - p.right;
    p.u1 = x + p.width - p.left;
  } else {
    p.u0 = p.left - x;
    p.u1 = p.right - x;
  }
  if (p.flipY) {
    p.v0 = y + p.height - p.bottom;
    p.v1 = y + p.height - p.top;
  } else {
    p.v0 = p.top - y;
    p.v1 = p.bottom - y;
  }

  alpha = std::min(alpha, zv::kOpaque);
  if (blob->format == kBlobWeighted) {
    if ((flags & kBlobAdditive) || alpha < zv::kOpaque) return -8;
    // Its targets, row values and weights must all be there.
    const size_t n = static_cast<size_t>(blob->width) * blob->height;
    const size_t rows = 4 * static_cast<size_t>(blob->height);
    if (!blob->pixels || !blob->mask || blob->maskLength < n || blob->pixelBytes / 2 < n + rows) return -8;
    drawWeighted(*blob, p);
  } else if (blob->format == kBlobAlpha4) {
    if ((flags & kBlobAdditive) || alpha >= zv::kOpaque) {
      drawWith(*blob, p, Alpha4FullOp{});
    } else {
      drawWith(*blob, p, Alpha4Op{alpha});
    }
  } else if (blob->format != kBlobRgb565) {
    return -8;
  } else if (flags & kBlobAdditive) {
    drawWith(*blob, p, AddOp{static_cast<uint16_t>(alpha >> 4)});
  } else if (alpha < zv::kOpaque) {
    drawWith(*blob, p, BlendOp{static_cast<int16_t>(alpha >> 3)});
  } else if (blob->hasMask && !p.flipX && !p.flipY) {
    copyMasked(*blob, p);
  } else {
    drawWith(*blob, p, CopyOp{});
  }
  return 0;
}

int ZVDrawBlob(uint16_t id, int x, int y, uint16_t flags, int alpha) {
  const int index = id & kBlobIndexMask;
  if (index >= gTableSize) return -1;
  return ZVDrawBlob(gTable[index], x, y, flags, alpha);
}

int ZVDrawBlobs(int count, const ZVBlobDraw* list) {
  ZVPlane* dest = ZVGetDrawPlane();
  if (!dest || !dest->active || !dest->imageBits) return -1;
  if (count < 1 || !list) return 0;
  for (int i = 0; i < count; ++i) {
    const int index = list[i].id & kBlobIndexMask;
    if (index >= gTableSize) return -1;
    const ZVBlob* blob = gTable[index];
    if (blob) {
      ZVDrawBlob(blob, list[i].x, list[i].y, static_cast<uint16_t>(list[i].id & ~kBlobIndexMask),
                 zv::kOpaque);
    }
  }
  return 0;
}

int ZVCheckForPointInBlob(uint16_t id, int bx, int by, int px, int py) {
  const ZVBlob* blob = ZVGetBlob(id);
  if (!blob || !blob->active) return 0;
  if (px < bx || py < by || px >= bx + blob->width || py >= by + blob->height) return 0;
  if (!blob->hasMask) return 1;
  const int tu = px - bx;
  const int tv = py - by;
  size_t pos = 0;
  bool opaque = false;
  for (int v = 0; v <= tv; ++v) {
    int u = 0;
    while (u < blob->width && pos < blob->maskLength) {
      const int length = blob->mask[pos++];
      if (v == tv && tu >= u && tu < u + length) return opaque ? 1 : 0;
      u += length;
      opaque = !opaque;
    }
  }
  return 0;
}
