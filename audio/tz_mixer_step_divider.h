// Division of a voice's frame offsets by its step, as the mixer's stepping
// path needs it once per source sample: a multiplication and a shift
// instead of a division.
//
// With shift = 25 + ceil(log2(step)) and multiplier = ceil(2^shift / step),
// n / step == (n x multiplier) >> shift for every n below 2^25: the
// multiplier exceeds 2^shift / step by e / step with 0 <= e < step, which
// adds less than n x e / (step x 2^shift) < 1 / step to the quotient, too
// little to reach the next integer.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

class TzMixerStepDivider {
 public:
  // Numerators must stay below this.
  static constexpr uint64_t kNumeratorLimit = uint64_t{1} << 25;

  // Prepares for a step, held to 1 ... 65535; nothing to do when it is the
  // step already prepared.
  void setStep(uint32_t step) {
    step = std::clamp<uint32_t>(step, 1, 65535);
    if (step == step_) return;
    step_ = step;
    shift_ = 25 + static_cast<int>(std::bit_width(step - 1));
    multiplier_ = ((uint64_t{1} << shift_) + step - 1) / step;
  }
  uint32_t step() const { return step_; }

  // n / step, for n below kNumeratorLimit.
  uint64_t operator()(uint64_t n) const { return (n * multiplier_) >> shift_; }

 private:
  uint32_t step_ = 0;  // 0: nothing prepared yet
  int shift_ = 0;
  uint64_t multiplier_ = 0;
};
