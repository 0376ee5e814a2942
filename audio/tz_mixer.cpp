#include "audio/tz_mixer.h"

#include <algorithm>
#include <bit>
#include <cstring>

// One build serves every x86-64 processor; the loops that gain most from
// wider vectors and a 32-bit vector multiply get a copy for those too, chosen
// at load time. ThreadSanitizer's build goes without: the loader runs the
// choosing function before the sanitizer's runtime is up.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__linux__) && \
    !defined(__SANITIZE_THREAD__)
#define QM_MIXER_TARGET_CLONES [[gnu::target_clones("arch=x86-64-v4", "avx2", "default")]]
#define QM_MIXER_PERMUTED_WORDS 1
#include <immintrin.h>
#else
#define QM_MIXER_TARGET_CLONES
#endif

namespace {

// Mono output: (gain x entry) >> 6, stereo (gain x entry) >> 5, each held to
// +/-32767. The gain is 768 / voice count, 24 to 768: an entry beyond
// +/-2^21 saturates at every gain, so holding it there first changes no
// result and keeps the product within 32 bits (a loud voice at a high volume
// would wrap it otherwise).
inline int16_t outputSample(int32_t gain, int32_t entry, int shift) {
  const int32_t held = std::clamp(entry, -(1 << 21), 1 << 21);
  return static_cast<int16_t>(std::clamp((gain * held) >> shift, -32767, 32767));
}

// A stereo contribution packed as right x 2^32 + left.
inline int64_t packStereo(int32_t v, int32_t pan) {
  const int32_t left = (v * (15 - pan)) / 16;  // truncates toward zero
  const int32_t right = (v * pan) / 16;
  return static_cast<int64_t>(right) * 4294967296LL + left;
}

// A little-endian signed 16-bit sample.
inline int32_t readS16(const uint8_t* p) {
  if constexpr (std::endian::native == std::endian::little) {
    int16_t s;
    std::memcpy(&s, p, 2);
    return s;
  } else {
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
  }
}

// A packed contribution kept as two 32-bit halves: the left one, and the
// right one less the borrow that a negative left one takes from it, so that
// together they are the 64-bit value.
inline int64_t joinHalves(const int32_t* halves) {
  if constexpr (std::endian::native == std::endian::little) {
    int64_t packed;
    std::memcpy(&packed, halves, sizeof packed);
    return packed;
  } else {
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(halves[1])) << 32) |
                                static_cast<uint32_t>(halves[0]));
  }
}

inline int32_t leftOf(int64_t packed) { return static_cast<int32_t>(static_cast<uint32_t>(packed)); }
// The high half, with the borrow that a negative left half took from it
// given back.
inline int32_t rightOf(int64_t packed) {
  return static_cast<int32_t>(static_cast<uint64_t>(packed) >> 32) - (leftOf(packed) >> 31);
}

}  // namespace

// The per-voice loops. A voice is mixed in runs: each run covers the frames
// that read inside the data before the end is reached, so the end test and
// the loop restart happen once per run instead of once per frame. The source
// offset of frame j of a run is (fraction + j x step) >> 16, which is exactly
// what advancing frame by frame and keeping the low 16 bits gives.
struct TzMixerLoops {
  template <int8_t Format>
  static int32_t contribution(const uint8_t* p, int32_t volume) {
    if constexpr (Format == kTzFormatUnsigned8) {
      return (static_cast<int32_t>(p[0]) - 128) * volume;
    } else if constexpr (Format == kTzFormatSigned8) {
      return static_cast<int32_t>(static_cast<int8_t>(p[0])) * volume;
    } else {
      int32_t s = static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
      return (s * volume) / 256;  // truncates toward zero
    }
  }

  // Frames of a run that starts avail samples before the end: the smallest
  // r with (fraction + r x step) >> 16 >= avail; unbounded when step is 0.
  static uint64_t framesUntilEnd(uint64_t avail, uint32_t fraction, uint32_t step, int32_t wanted) {
    uint64_t limit = (avail << 16) - fraction;
    // Most runs fit the chunk whole; that needs no division.
    if (static_cast<uint64_t>(step) * static_cast<uint32_t>(wanted) < limit) return UINT64_MAX;
    return step ? (limit + step - 1) / step : UINT64_MAX;
  }

  // Where the output of one voice goes: the mono accumulator, or the packed
  // stereo one with the voice's byte table for 8-bit data.
  struct Target {
    int32_t* mono;
    int64_t* stereo;
    const int64_t* byteTable;
  };

  // Adds one run of frames; returns the summed offset (fraction included).
  template <int8_t Format, bool Stereo>
  static uint64_t addRun(const uint8_t* __restrict pos, uint32_t fraction, uint32_t step, int32_t volume,
                         int32_t pan, const Target& target, int32_t first, int32_t run) {
    constexpr int kBytes = Format == kTzFormatSigned16 || Format == kTzFormatVorbis ? 2 : 1;
    constexpr int8_t kRead = Format == kTzFormatVorbis ? kTzFormatSigned16 : Format;
    uint64_t acc = fraction;
    if constexpr (Stereo && kBytes == 1) {
      const int64_t* __restrict table = target.byteTable;
      int64_t* __restrict out = target.stereo + first;
#pragma GCC unroll 4
      for (int32_t j = 0; j < run; ++j) {
        out[j] += table[pos[acc >> 16]];
        acc += step;
      }
    } else if constexpr (Stereo) {
      // A stereo chunk is at most kChunkFrames / 2 frames, so a run fits
      // the gathering buffers whole.
      alignas(32) int32_t halves[2 * (TzMixer::kChunkFrames / 2)];
      acc = addWordFrames(pos, acc, step, static_cast<int16_t>(volume), static_cast<int16_t>(pan), halves,
                          target.stereo + first, run, TzMixer::kChunkFrames / 2 - first);
    } else {
      int32_t* __restrict out = target.mono + first;
      for (int32_t j = 0; j < run; ++j) {
        out[j] += contribution<kRead>(pos + (acc >> 16) * kBytes, volume);
        acc += step;
      }
    }
    return acc;
  }

  template <int8_t Format, bool Stereo>
  static void mixPcm(TzVoice& v, const Target& target, int32_t frames) {
    constexpr int kBytes = Format == kTzFormatSigned16 ? 2 : 1;
    const uint8_t* pos = v.position_;
    uint32_t fraction = v.fraction_ & 0xFFFF;
    const uint32_t step = v.step_;
    // A loop needs at least one whole sample before the end.
    const uint8_t* loop = v.loopStart_ && v.loopStart_ >= v.start_ && (v.end_ - v.loopStart_) >= kBytes
                              ? v.loopStart_
                              : nullptr;
    int32_t k = 0;
    while (k < frames) {
      uint64_t avail = pos < v.end_ ? static_cast<uint64_t>(v.end_ - pos) / kBytes : 0;
      if (avail == 0) {
        pos = loop;
        if (!pos) break;
        continue;
      }
      uint64_t untilEnd = framesUntilEnd(avail, fraction, step, frames - k);
      int32_t run = untilEnd < static_cast<uint64_t>(frames - k) ? static_cast<int32_t>(untilEnd) : frames - k;
      uint64_t acc = addRun<Format, Stereo>(pos, fraction, step, v.volume_, v.pan_, target, k, run);
      k += run;
      fraction = static_cast<uint32_t>(acc & 0xFFFF);
      if (static_cast<uint64_t>(run) == untilEnd) {
        // The overshoot is dropped: a loop restarts exactly at its start.
        pos = loop;
        if (!pos) break;
      } else {
        pos += (acc >> 16) * kBytes;
      }
    }
    v.position_ = pos;
    v.fraction_ = fraction;
  }

  template <bool Stereo>
  static void mixVorbis(TzVoice& v, const Target& target, int32_t frames) {
    if (!v.vorbis_) {
      v.position_ = nullptr;
      return;
    }
    uint32_t fraction = v.fraction_ & 0xFFFF;
    const uint32_t step = v.step_;
    int32_t k = 0;
    while (k < frames) {
      if (v.position_ >= v.end_ && !v.refillVorbis(0)) break;
      const uint8_t* pos = v.position_;
      uint64_t avail = static_cast<uint64_t>(v.end_ - pos) / 2;
      uint64_t untilEnd = framesUntilEnd(avail, fraction, step, frames - k);
      int32_t run = untilEnd < static_cast<uint64_t>(frames - k) ? static_cast<int32_t>(untilEnd) : frames - k;
      uint64_t acc = addRun<kTzFormatVorbis, Stereo>(pos, fraction, step, v.volume_, v.pan_, target, k, run);
      k += run;
      fraction = static_cast<uint32_t>(acc & 0xFFFF);
      uint64_t advanced = acc >> 16;
      if (static_cast<uint64_t>(run) == untilEnd) {
        // Decoding at once keeps the position inside the buffer; the
        // overshoot carries into the new data.
        if (!v.refillVorbis(static_cast<size_t>((advanced - avail) * 2))) break;
      } else {
        v.position_ = pos + advanced * 2;
      }
    }
    v.fraction_ = fraction;
  }

  template <bool Stereo>
  static void mixVoice(TzVoice& v, const Target& target, int32_t frames) {
    switch (v.format_) {
      case kTzFormatUnsigned8: mixPcm<kTzFormatUnsigned8, Stereo>(v, target, frames); break;
      case kTzFormatSigned8: mixPcm<kTzFormatSigned8, Stereo>(v, target, frames); break;
      case kTzFormatSigned16: mixPcm<kTzFormatSigned16, Stereo>(v, target, frames); break;
      case kTzFormatVorbis: mixVorbis<Stereo>(v, target, frames); break;
      default: v.position_ = nullptr; break;
    }
  }

  // The samples that a PCM voice reads in a chunk that it plays through
  // without reaching its end: its frames read samples 0 ... count - 1 after
  // the position, and need no end test. 0 when the voice reaches its end in
  // the chunk, or holds no PCM data.
  static uint32_t samplesThrough(const TzVoice& v, int32_t frames) {
    if (v.format_ == kTzFormatVorbis || v.position_ >= v.end_) return 0;
    const uint64_t avail = static_cast<uint64_t>(v.end_ - v.position_) >> (v.format_ == kTzFormatSigned16 ? 1 : 0);
    const uint64_t fraction = v.fraction_ & 0xFFFF;
    const uint64_t step = v.step_;
    if (fraction + step * static_cast<uint32_t>(frames) >= (avail << 16)) return 0;
    return static_cast<uint32_t>(((fraction + step * static_cast<uint32_t>(frames - 1)) >> 16) + 1);
  }

  // Moves a voice that played a chunk through on by the chunk's frames.
  static void advanceThrough(TzVoice& v, int32_t frames) {
    const uint64_t acc = (v.fraction_ & 0xFFFF) + static_cast<uint64_t>(v.step_) * static_cast<uint32_t>(frames);
    v.position_ += (acc >> 16) << (v.format_ == kTzFormatSigned16 ? 1 : 0);
    v.fraction_ = static_cast<uint32_t>(acc & 0xFFFF);
  }

  // A voice read slower than one sample a frame (step below 65536) reads
  // sample i from frame ceil((i x 65536 - fraction) / step) on. So instead
  // of adding a contribution to every frame, the difference between
  // consecutive contributions is added at those frames to the chunk's step
  // accumulator, whose running sum then gives every frame the contribution
  // of the sample it reads: one addition per sample rather than per frame.
  // contributionOf(i) is the packed stereo contribution of sample i.
  template <typename ContributionOf>
  static void addSteps(const TzVoice& v, const TzMixerStepDivider& divider, uint32_t samples,
                       int64_t* __restrict steps, ContributionOf contributionOf) {
    const TzMixerStepDivider divide = divider;  // a copy the stores below cannot touch
    int64_t previous = contributionOf(0);
    steps[0] += previous;
    // i x 65536 - fraction + step - 1, divided by the step, is the ceiling;
    // with at most 128 samples it stays below the divider's limit of 2^25.
    uint64_t numerator = static_cast<uint64_t>(v.step_) - 1 - (v.fraction_ & 0xFFFF);
#pragma GCC unroll 4
    for (uint32_t i = 1; i < samples; ++i) {
      numerator += 65536;
      const int64_t entry = contributionOf(i);
      steps[divide(numerator)] += entry - previous;
      previous = entry;
    }
  }

  // Two 8-bit voices that play the chunk through at a step of 65536 or more
  // share one pass over the accumulator.
  static void mixBytePair(TzVoice& a, const int64_t* __restrict tableA, TzVoice& b,
                          const int64_t* __restrict tableB, int64_t* __restrict out, int32_t frames) {
    const uint8_t* __restrict pa = a.position_;
    const uint8_t* __restrict pb = b.position_;
    const uint32_t sa = a.step_;
    const uint32_t sb = b.step_;
    uint64_t accA = a.fraction_ & 0xFFFF;
    uint64_t accB = b.fraction_ & 0xFFFF;
#pragma GCC unroll 4
    for (int32_t j = 0; j < frames; ++j) {
      out[j] += tableA[pa[accA >> 16]] + tableB[pb[accB >> 16]];
      accA += sa;
      accB += sb;
    }
    a.position_ = pa + (accA >> 16);
    a.fraction_ = static_cast<uint32_t>(accA & 0xFFFF);
    b.position_ = pb + (accB >> 16);
    b.fraction_ = static_cast<uint32_t>(accB & 0xFFFF);
  }

  // The stereo contributions of the samples that a 16-bit voice reads in a
  // chunk that it plays through, each worked out once, in a loop without
  // lookups. The loop runs over whole blocks of samples so that it needs no
  // scalar remainder; false (nothing worked out) when the last block would
  // pass the end of the data or the window.
  static constexpr uint32_t kWordWindow = 256;
  static constexpr uint32_t kWordBlock = 8;
  static bool fillWordEntries(const TzVoice& v, uint32_t samples, int32_t* halves) {
    const uint64_t filled = (static_cast<uint64_t>(samples) + kWordBlock - 1) / kWordBlock * kWordBlock;
    if (filled > kWordWindow || filled > static_cast<uint64_t>(v.end_ - v.position_) / 2) return false;
    fillWordBlocks(v.position_, halves, static_cast<size_t>(filled), v.volume_, v.pan_);
    return true;
  }

  // Kept out of line so that the compiler vectorises this loop on its own
  // terms, whatever the caller around it looks like. The contributions are
  // worked on magnitudes, where truncation toward zero is a plain shift, and
  // the sign is put back at the end; one product serves both channels. Each
  // packed contribution is stored as its two 32-bit halves (see joinHalves),
  // which the loop writes without widening.
  // Where the processor has them, the wider vector units do it.
  QM_MIXER_TARGET_CLONES [[gnu::noinline]] static void fillWordBlocks(const uint8_t* __restrict pos, int32_t* __restrict halves,
                                               size_t count, int16_t volume, int16_t pan) {
    const uint32_t right = static_cast<uint32_t>(pan);
    for (size_t i = 0; i < count; ++i) {
      const int32_t product = readS16(pos + 2 * i) * volume;
      const int32_t sign = product >> 31;
      const uint32_t c = static_cast<uint32_t>((product ^ sign) - sign) >> 8;
      const uint32_t r = c * right;
      const int32_t leftSum = (static_cast<int32_t>((c * 15 - r) >> 4) ^ sign) - sign;
      const int32_t rightSum = (static_cast<int32_t>(r >> 4) ^ sign) - sign;
      halves[2 * i] = leftSum;
      halves[2 * i + 1] = rightSum + (leftSum >> 31);
    }
  }

  // fillWordBlocks with each packed contribution added to its frame of the
  // accumulator at once.
  QM_MIXER_TARGET_CLONES [[gnu::noinline]] static void addWordBlocks(const uint8_t* __restrict pos,
                                                                     int64_t* __restrict out, size_t count,
                                                                     int16_t volume, int16_t pan) {
    const uint32_t right = static_cast<uint32_t>(pan);
    const uint32_t left = 15 - right;
    for (size_t i = 0; i < count; ++i) {
      const int32_t product = readS16(pos + 2 * i) * volume;
      const int32_t sign = product >> 31;
      const uint32_t c = static_cast<uint32_t>((product ^ sign) - sign) >> 8;
      const uint32_t r = c * right;
      const int32_t leftSum = (static_cast<int32_t>((c * left) >> 4) ^ sign) - sign;
      const int32_t rightSum = (static_cast<int32_t>(r >> 4) ^ sign) - sign;
      out[i] += static_cast<int64_t>(rightSum) * 4294967296LL + leftSum;
    }
  }

  // A 16-bit voice read at one sample a frame or faster that plays the chunk
  // through: each frame's sample is gathered, then its contributions are
  // added to the left and right sums of such voices, 32 bits a channel (the
  // sums fit: see the stereo accumulator). They join the packed accumulator
  // once a chunk.
  QM_MIXER_TARGET_CLONES [[gnu::noinline]] static void addFastWords(const uint8_t* __restrict pos, uint64_t acc,
                                                                    uint32_t step, int16_t volume, int16_t pan,
                                                                    int32_t* __restrict leftOut,
                                                                    int32_t* __restrict rightOut, int32_t frames) {
    alignas(64) int16_t gathered[TzMixer::kChunkFrames / 2];
#pragma GCC unroll 4
    for (int32_t j = 0; j < frames; ++j) {
      gathered[j] = static_cast<int16_t>(readS16(pos + 2 * (acc >> 16)));
      acc += step;
    }
    const uint32_t right = static_cast<uint32_t>(pan);
    const uint32_t left = 15 - right;
    for (int32_t i = 0; i < frames; ++i) {
      const int32_t product = gathered[i] * volume;
      const int32_t sign = product >> 31;
      const uint32_t c = static_cast<uint32_t>((product ^ sign) - sign) >> 8;
      leftOut[i] += (static_cast<int32_t>((c * left) >> 4) ^ sign) - sign;
      rightOut[i] += (static_cast<int32_t>((c * right) >> 4) ^ sign) - sign;
    }
  }

#ifdef QM_MIXER_PERMUTED_WORDS
  // addFastWords for a step of at most four samples a frame, with 64-byte
  // vectors: sixteen frames read at most 61 samples from the first one's,
  // so two vector loads from there hold them all and one permute picks each
  // frame's. The caller checks that those loads stay inside the data and
  // that the offsets fit 32 bits.
  static constexpr uint32_t kPermutedStepLimit = 4 * 65536;
  static bool permutedWordsFit(const uint8_t* pos, const uint8_t* end, uint64_t acc, uint32_t step, int32_t frames) {
    if (step > kPermutedStepLimit || frames <= 0) return false;
    const uint64_t lastOffset = acc + static_cast<uint64_t>(step) * static_cast<uint32_t>(frames);
    if (lastOffset > UINT32_MAX) return false;
    // The loads of the last group start at most at the last frame's sample.
    return static_cast<uint64_t>(end - pos) / 2 >= (lastOffset >> 16) + 64;
  }
// GCC's own vector headers leave parts of their values undefined on purpose,
// which its flow analysis reports as used before being set.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
  [[gnu::target("avx2,avx512f,avx512bw"), gnu::noinline]] static void addPermutedWords(
      const uint8_t* __restrict pos, uint32_t acc, uint32_t step, int16_t volume, int16_t pan,
      int32_t* __restrict leftOut, int32_t* __restrict rightOut, int32_t frames) {
    typedef int32_t Lanes __attribute__((vector_size(64)));
    typedef uint32_t ULanes __attribute__((vector_size(64)));
    const ULanes lane = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    const uint32_t right = static_cast<uint32_t>(pan);
    const uint32_t left = 15 - right;
    for (int32_t j = 0; j < frames; j += 16) {
      const uint32_t groupAcc = acc + static_cast<uint32_t>(j) * step;
      const uint32_t base = groupAcc >> 16;
      const ULanes index = ((groupAcc + lane * step) >> 16) - base;
      const __m512i words = _mm512_zextsi256_si512(_mm512_cvtepi32_epi16((__m512i)index));
      const uint8_t* from = pos + 2 * static_cast<size_t>(base);
      const __m512i low = _mm512_loadu_si512(from);
      const __m512i high = _mm512_loadu_si512(from + 64);
      const __m512i picked = _mm512_permutex2var_epi16(low, words, high);
      const Lanes sample = (Lanes)_mm512_cvtepi16_epi32(_mm512_castsi512_si256(picked));
      const Lanes product = sample * volume;
      const Lanes sign = product >> 31;
      const ULanes c = (ULanes)((product ^ sign) - sign) >> 8;
      const Lanes l = ((Lanes)((c * left) >> 4) ^ sign) - sign;
      const Lanes r = ((Lanes)((c * right) >> 4) ^ sign) - sign;
      const __mmask16 keep = frames - j >= 16 ? 0xFFFF : static_cast<__mmask16>((1u << (frames - j)) - 1u);
      const Lanes heldLeft = (Lanes)_mm512_maskz_loadu_epi32(keep, leftOut + j);
      const Lanes heldRight = (Lanes)_mm512_maskz_loadu_epi32(keep, rightOut + j);
      _mm512_mask_storeu_epi32(leftOut + j, keep, (__m512i)(heldLeft + l));
      _mm512_mask_storeu_epi32(rightOut + j, keep, (__m512i)(heldRight + r));
    }
  }
#pragma GCC diagnostic pop
#endif

  // A 16-bit voice read at one sample a frame or faster: each frame picks up
  // its sample's contribution.
  // The samples are gathered first, one per frame (high notes skip most of
  // the data, so working out a contribution for every sample would waste
  // most of the work), then turned into contributions by the vectorised
  // loop, then added. halves holds at least 2 x frames rounded up to a block.
  static uint64_t addWordFrames(const uint8_t* __restrict pos, uint64_t acc, uint32_t step, int16_t volume,
                                int16_t pan, int32_t* __restrict halves, int64_t* __restrict out, int32_t frames,
                                int32_t outRoom) {
    alignas(32) uint8_t gathered[2 * (TzMixer::kChunkFrames / 2)];
#pragma GCC unroll 4
    for (int32_t j = 0; j < frames; ++j) {
      std::memcpy(gathered + 2 * j, pos + 2 * (acc >> 16), 2);
      acc += step;
    }
    const size_t filled = (static_cast<size_t>(frames) + kWordBlock - 1) / kWordBlock * kWordBlock;
    std::memset(gathered + 2 * frames, 0, 2 * (filled - static_cast<size_t>(frames)));
    if (filled <= static_cast<size_t>(outRoom)) {
      // The padding's contributions are zero.
      addWordBlocks(gathered, out, filled, volume, pan);
    } else {
      fillWordBlocks(gathered, halves, filled, volume, pan);
      for (int32_t j = 0; j < frames; ++j) out[j] += joinHalves(halves + 2 * j);
    }
    return acc;
  }

  static void fillByteTable(int64_t* entry, int8_t format, int32_t volume, int32_t pan) {
    for (int32_t b = 0; b < 256; ++b) {
      const uint8_t byte = static_cast<uint8_t>(b);
      const int32_t v = format == kTzFormatUnsigned8 ? contribution<kTzFormatUnsigned8>(&byte, volume)
                                                     : contribution<kTzFormatSigned8>(&byte, volume);
      entry[b] = packStereo(v, pan);
    }
  }
};

#ifdef QM_MIXER_PERMUTED_WORDS
namespace {
// Asked once, at start; the processor's features are read first, since this
// may run before the runtime's own constructors.
const bool gPermutedWords = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
}();
}  // namespace
#endif

TzMixer::TzMixer() {
  std::memset(monoAccumulator_, 0, sizeof monoAccumulator_);
  std::memset(stereoAccumulator_, 0, sizeof stereoAccumulator_);
  std::memset(stereoSteps_, 0, sizeof stereoSteps_);
  std::memset(fastLeft_, 0, sizeof fastLeft_);
  std::memset(fastRight_, 0, sizeof fastRight_);
}

TzMixer::~TzMixer() = default;

void TzMixer::setOutputRate(uint16_t rate) {
  outputRate_ = rate;
  for (TzVoice& v : voices_) {
    v.outputRate_ = rate;
    v.periodTable_ = kTzPeriodTable;
  }
}

void TzMixer::setVoiceCount(int32_t count) {
  voiceCount_ = static_cast<int16_t>(std::clamp<int32_t>(count, 0, kMaxVoices));
  for (TzVoice& v : voices_) {
    v.clear();
    v.periodTable_ = kTzPeriodTable;
    if (outputRate_) v.outputRate_ = outputRate_;
  }
}

void TzMixer::setTickCallback(TzTickCallback callback, void* user) {
  tickCallback_ = callback;
  tickUser_ = user;
  resetTickCounters();
}

void TzMixer::resetTickCounters() {
  framesToTick_ = 0;
  framesSinceTick_ = 0;
}

void TzMixer::stopAllVoices() {
  for (TzVoice& v : voices_) v.stop();
}

TzVoice* TzMixer::voice(int32_t index) {
  return index >= 0 && index < kMaxVoices ? &voices_[index] : nullptr;
}

const TzVoice* TzMixer::voice(int32_t index) const {
  return index >= 0 && index < kMaxVoices ? &voices_[index] : nullptr;
}

void TzMixer::render(int16_t* out, int32_t frames) {
  const int32_t channels = stereo_ ? 2 : 1;
  while (frames > 0) {
    int32_t n = frames;
    if (tickCallback_) {
      if (framesToTick_ <= 0) {
        int32_t next = tickCallback_(this, tickUser_, framesSinceTick_);
        // A callback that asks for no frames would stop the stream.
        framesToTick_ = std::max(next, 1);
        framesSinceTick_ = 0;
        // The callback may have removed itself.
        if (!tickCallback_) continue;
      }
      n = std::min(frames, framesToTick_);
    }
    if (stereo_) {
      mixStereo(out, n);
    } else {
      mixMono(out, n);
    }
    if (tickCallback_) {
      framesSinceTick_ += n;
      framesToTick_ -= n;
    }
    out += static_cast<ptrdiff_t>(n) * channels;
    frames -= n;
  }
}

bool TzMixer::anyVoiceSounding() const {
  for (int32_t i = 0; i < voiceCount_; ++i) {
    if (voices_[i].position_) return true;
  }
  return false;
}

void TzMixer::mixMono(int16_t* out, int32_t frames) {
  // With every voice silent each output sample is 0 (outputSample of an
  // empty accumulator): an idle game mixes nothing.
  if (voiceCount_ <= 0 || !anyVoiceSounding()) {
    if (frames > 0) std::memset(out, 0, static_cast<size_t>(frames) * sizeof(int16_t));
    return;
  }
  const int32_t gain = 768 / voiceCount_;
  const TzMixerLoops::Target target{monoAccumulator_, nullptr, nullptr};
  while (frames > 0) {
    int32_t n = std::min(frames, kChunkFrames);
    std::memset(monoAccumulator_, 0, static_cast<size_t>(n) * sizeof(int32_t));
    for (int32_t i = 0; i < voiceCount_; ++i) {
      if (voices_[i].position_) TzMixerLoops::mixVoice<false>(voices_[i], target, n);
    }
    for (int32_t j = 0; j < n; ++j) out[j] = outputSample(gain, monoAccumulator_[j], 6);
    out += n;
    frames -= n;
  }
}

void TzMixer::mixStereo(int16_t* out, int32_t frames) {
  if (voiceCount_ <= 0 || !anyVoiceSounding()) {
    if (frames > 0) std::memset(out, 0, static_cast<size_t>(frames) * 2 * sizeof(int16_t));
    return;
  }
  constexpr int32_t kStereoChunk = kChunkFrames / 2;
  const int32_t gain = 768 / voiceCount_;
  while (frames > 0) {
    int32_t n = std::min(frames, kStereoChunk);
    // Both accumulators are left zeroed by the chunk before.
    bool stepped = false;  // some voice added to stereoSteps_
    bool fast = false;     // some voice added to fastLeft_ and fastRight_
    int32_t waiting = -1;  // a through-playing 8-bit voice without its partner yet
    for (int32_t i = 0; i < voiceCount_; ++i) {
      TzVoice& v = voices_[i];
      if (!v.position_) continue;
      const bool bytes = v.format_ == kTzFormatUnsigned8 || v.format_ == kTzFormatSigned8;
      // A voice that plays the chunk through needs no end test; one read
      // slower than a sample a frame adds only where its sample changes.
      if (const uint32_t samples = TzMixerLoops::samplesThrough(v, n)) {
        if (bytes) {
          if (v.step_ < 65536) {
            const int64_t* table = byteTable(i);
            const uint8_t* pos = v.position_;
            TzMixerLoops::addSteps(v, stepDivider(i), samples, stereoSteps_,
                                   [table, pos](uint32_t k) { return table[pos[k]]; });
            TzMixerLoops::advanceThrough(v, n);
            stepped = true;
          } else if (waiting < 0) {
            waiting = i;
          } else {
            TzMixerLoops::mixBytePair(voices_[waiting], byteTable(waiting), v, byteTable(i), stereoAccumulator_, n);
            waiting = -1;
          }
          continue;
        }
        // 16-bit data read at one sample a frame or faster: each frame's
        // sample. Slower: the window of samples, which then fits.
        if (v.step_ >= 65536) {
#ifdef QM_MIXER_PERMUTED_WORDS
          if (gPermutedWords && TzMixerLoops::permutedWordsFit(v.position_, v.end_, v.fraction_ & 0xFFFF, v.step_, n)) {
            TzMixerLoops::addPermutedWords(v.position_, v.fraction_ & 0xFFFF, v.step_, v.volume_, v.pan_, fastLeft_,
                                           fastRight_, n);
          } else
#endif
          {
            TzMixerLoops::addFastWords(v.position_, v.fraction_ & 0xFFFF, v.step_, v.volume_, v.pan_, fastLeft_,
                                       fastRight_, n);
          }
          TzMixerLoops::advanceThrough(v, n);
          fast = true;
          continue;
        }
        if (TzMixerLoops::fillWordEntries(v, samples, wordHalves_)) {
          const int32_t* halves = wordHalves_;
          TzMixerLoops::addSteps(v, stepDivider(i), samples, stereoSteps_,
                                 [halves](uint32_t k) { return joinHalves(halves + 2 * k); });
          stepped = true;
          TzMixerLoops::advanceThrough(v, n);
          continue;
        }
      }
      const TzMixerLoops::Target target{nullptr, stereoAccumulator_, bytes ? byteTable(i) : nullptr};
      TzMixerLoops::mixVoice<true>(v, target, n);
    }
    if (waiting >= 0) {
      const TzMixerLoops::Target target{nullptr, stereoAccumulator_, byteTable(waiting)};
      TzMixerLoops::mixVoice<true>(voices_[waiting], target, n);
    }
    if (stepped) {
      int64_t sum = 0;
      for (int32_t j = 0; j < n; ++j) {
        sum += stereoSteps_[j];
        stereoSteps_[j] = sum;
      }
    }
    if (fast) {
      for (int32_t j = 0; j < n; ++j) {
        stereoAccumulator_[j] += static_cast<int64_t>(fastRight_[j]) * 4294967296LL + fastLeft_[j];
        fastLeft_[j] = 0;
        fastRight_[j] = 0;
      }
    }
    for (int32_t j = 0; j < n; ++j) {
      const int64_t entry = stereoAccumulator_[j] + stereoSteps_[j];
      out[2 * j] = outputSample(gain, leftOf(entry), 5);
      out[2 * j + 1] = outputSample(gain, rightOf(entry), 5);
      stereoAccumulator_[j] = 0;
      stereoSteps_[j] = 0;
    }
    out += 2 * n;
    frames -= n;
  }
}

const TzMixerStepDivider& TzMixer::stepDivider(int32_t index) {
  stepDividers_[index].setStep(voices_[index].step_);
  return stepDividers_[index];
}

const int64_t* TzMixer::byteTable(int32_t index) {
  const TzVoice& v = voices_[index];
  ByteTable& t = byteTables_[index];
  if (!t.valid || t.format != v.format_ || t.volume != v.volume_ || t.pan != v.pan_) {
    TzMixerLoops::fillByteTable(t.entry, v.format_, v.volume_, v.pan_);
    t.valid = true;
    t.format = v.format_;
    t.volume = v.volume_;
    t.pan = v.pan_;
  }
  return t.entry;
}
