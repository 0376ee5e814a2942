// Rendering speed of the mixer, as a multiple of real time: one second of
// 22050 Hz stereo output with 32 music voices, and with the 4 effect voices.
// Floor: 2000x real time for 32 voices on one core.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "audio/tz_mixer.h"

namespace {

constexpr int kRate = 22050;
constexpr int kBufferFrames = 2560;  // one wave-out buffer
constexpr double kFloor32 = 2000.0;

// Looping samples of the kinds the game plays: music as 8-bit (or 16-bit)
// tracker samples at note pitches, effects as 8-bit PCM at 8000 Hz.
struct Setup {
  std::vector<std::vector<uint8_t>> data;
  TzMixer mixer;

  Setup(int voices, int8_t format, bool music) {
    mixer.setOutputRate(kRate);
    mixer.setVoiceCount(voices);
    mixer.setStereo(1);
    const int bytes = format == kTzFormatSigned16 ? 2 : 1;
    for (int i = 0; i < voices; ++i) {
      std::vector<uint8_t> d(static_cast<size_t>(bytes) * (3000 + 977 * i));
      uint32_t x = 12345u + static_cast<uint32_t>(i);
      for (uint8_t& b : d) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
      data.push_back(std::move(d));
      const std::vector<uint8_t>& s = data.back();
      TzVoice* v = mixer.voice(i);
      v->start(s.data(), s.data() + s.size(), s.data() + s.size() / 3, kTzRateFactorBase / 8363, format);
      v->setVolume(static_cast<int16_t>(40 + i));
      v->setPan(i % 16);
      if (music) {
        v->playNote(3 + i % 3, i % 12);
      } else {
        v->playAtRate(8000);
      }
    }
  }
};

void renderOneSecond(benchmark::State& state, int voices, int8_t format, bool music, double floor) {
  Setup setup(voices, format, music);
  std::vector<int16_t> out(2 * kBufferFrames);
  for (auto _ : state) {
    for (int done = 0; done < kRate; done += kBufferFrames) {
      setup.mixer.render(out.data(), std::min(kBufferFrames, kRate - done));
    }
    benchmark::DoNotOptimize(out.data());
  }
  // Seconds of audio per second of work.
  state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  if (floor > 0) {
    state.counters["floor"] = floor;
  }
}

void BM_Render32StereoVoices8Bit(benchmark::State& state) {
  renderOneSecond(state, 32, kTzFormatUnsigned8, true, kFloor32);
}
void BM_Render32StereoVoices16Bit(benchmark::State& state) {
  renderOneSecond(state, 32, kTzFormatSigned16, true, kFloor32);
}
void BM_Render4EffectVoices(benchmark::State& state) { renderOneSecond(state, 4, kTzFormatUnsigned8, false, 0); }

BENCHMARK(BM_Render32StereoVoices8Bit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Render32StereoVoices16Bit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Render4EffectVoices)->Unit(benchmark::kMicrosecond);

// Prints each benchmark's multiple of real time and, where it has one, its
// ratio against the floor; with repetitions, those of the median.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Aggregate ? r.aggregate_name != "median" : r.repetitions > 1) continue;
      auto x = r.counters.find("x_realtime");
      if (x == r.counters.end()) continue;
      auto f = r.counters.find("floor");
      if (f != r.counters.end()) {
        std::printf("%s: %.0fx real time, %.2f of the %.0fx floor\n", r.benchmark_name().c_str(), x->second.value,
                    x->second.value / f->second.value, f->second.value);
      } else {
        std::printf("%s: %.0fx real time\n", r.benchmark_name().c_str(), x->second.value);
      }
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Five repetitions unless asked otherwise: a shared machine is noisy.
  std::vector<char*> args(argv, argv + argc);
  static char repetitions[] = "--benchmark_repetitions=5";
  bool given = false;
  for (int i = 1; i < argc; ++i) given = given || std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
  if (!given) args.push_back(repetitions);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
