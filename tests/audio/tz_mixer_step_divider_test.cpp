#include "audio/tz_mixer_step_divider.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace {

constexpr uint64_t kLimit = TzMixerStepDivider::kNumeratorLimit;

// Every step: the quotient just below and at multiples of the step, at the
// bottom and at the top of the numerator range, where the rounding of the
// multiplier weighs most.
TEST(TzMixerStepDivider, DividesExactlyForEveryStep) {
  std::mt19937_64 rng(5101);
  TzMixerStepDivider divide;
  for (uint32_t step = 1; step <= 65535; ++step) {
    divide.setStep(step);
    ASSERT_EQ(divide.step(), step);
    const uint64_t top = (kLimit - 1) / step * step;  // the largest multiple in range
    const uint64_t numerators[] = {0,        1,       step - 1, step,      step + 1,           top - 1,
                                   top,      kLimit - 1,        kLimit - 2, top - step - 1, rng() % kLimit};
    for (uint64_t n : numerators) {
      ASSERT_EQ(divide(n), n / step) << "n " << n << " step " << step;
    }
  }
}

TEST(TzMixerStepDivider, HoldsTheStepToItsRange) {
  struct Case {
    uint32_t given, held;
  } cases[] = {{0, 1}, {1, 1}, {65535, 65535}, {65536, 65535}, {UINT32_MAX, 65535}};
  for (const Case& c : cases) {
    TzMixerStepDivider divide;
    divide.setStep(c.given);
    EXPECT_EQ(divide.step(), c.held) << c.given;
    EXPECT_EQ(divide(kLimit - 1), (kLimit - 1) / c.held) << c.given;
  }
}

TEST(TzMixerStepDivider, FollowsAChangedStep) {
  TzMixerStepDivider divide;
  divide.setStep(3);
  EXPECT_EQ(divide(300), 100u);
  divide.setStep(7);
  EXPECT_EQ(divide(300), 42u);
  divide.setStep(7);  // the same step again keeps what was prepared
  EXPECT_EQ(divide(300), 42u);
}

}  // namespace
