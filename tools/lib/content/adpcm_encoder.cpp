/*
 * Carries one decoder State from sample to sample: encodeYamahaAdpcm tries the codes on copies and
 * applies the winner to the real State, so later codes make up for earlier rounding errors.
 */
#include "tools/lib/content/adpcm_encoder.h"

#include <algorithm>
#include <cstdlib>

namespace qmcontent {
namespace {

// Step factors in 256ths, picked by a code's low three bits: 230 shrinks the step to about 0.9,
// 614 widens it to about 2.4.
constexpr int kFactors[8] = {230, 230, 230, 230, 307, 409, 512, 614};

struct State {
  int predictor = 0;
  int step = 127;
  // Applies code n as the decoder does.
  void apply(int n) {
    // Code 7 at step 127 moves by (63 + 127 + 254 + 508) >> 2 = 238, and the step becomes 304.
    const int d = ((step >> 1) + ((n & 1) ? step : 0) + ((n & 2) ? 2 * step : 0) + ((n & 4) ? 4 * step : 0)) >> 2;
    predictor = (n & 8) ? std::max(-32768, predictor - d) : std::min(32767, predictor + d);
    step = std::clamp((step * kFactors[n & 7]) >> 8, 127, 24576);
  }
};

}  // namespace

std::vector<uint8_t> encodeYamahaAdpcm(const std::vector<int16_t>& samples, std::vector<int16_t>* decoded) {
  if (decoded) decoded->clear();
  State state;
  std::vector<uint8_t> out((samples.size() + 1) / 2, 0);
  for (size_t i = 0; i < out.size() * 2; ++i) {
    const int target = i < samples.size() ? samples[i] : state.predictor;
    int best = 0;
    long bestError = -1;
    for (int n = 0; n < 16; ++n) {
      State trial = state;
      trial.apply(n);
      const long error = std::labs(static_cast<long>(trial.predictor) - target);
      // On a tie the first (smaller) code wins, which keeps the step finer.
      if (bestError < 0 || error < bestError) {
        bestError = error;
        best = n;
      }
    }
    state.apply(best);
    if (decoded) decoded->push_back(static_cast<int16_t>(state.predictor));
    out[i / 2] |= static_cast<uint8_t>((i & 1) ? best << 4 : best);
  }
  return out;
}

}  // namespace qmcontent
