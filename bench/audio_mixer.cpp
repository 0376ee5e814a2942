// Rendering speed of the mixer, as a multiple of real time: one second of
// 22050 Hz stereo output with 32 music voices, and with the 4 effect voices.
// The music voices play low notes (slower than one sample a frame) or high
// ones (most of them one to four samples a frame). Floor: 2000x real time for
// 32 voices on one core.
#include "bench_ratios.h"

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

  // high: three voices in four play one to four samples a frame.
  Setup(int voices, int8_t format, bool music, bool high = false) {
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
      if (music && high) {
        // Three in four play high notes, one to four samples a frame; the
        // rest a low one.
        if (i % 4 == 3) {
          v->playNote(4, i % 12);
        } else {
          v->playAtRate(static_cast<uint32_t>(kRate + i * 3 * kRate / 32));
        }
      } else if (music) {
        v->playNote(3 + i % 3, i % 12);
      } else {
        v->playAtRate(8000);
      }
    }
  }
};

void renderOneSecond(benchmark::State& state, int voices, int8_t format, bool music, bool high = false) {
  Setup setup(voices, format, music, high);
  std::vector<int16_t> out(2 * kBufferFrames);
  for (auto _ : state) {
    for (int done = 0; done < kRate; done += kBufferFrames) {
      setup.mixer.render(out.data(), std::min(kBufferFrames, kRate - done));
    }
    benchmark::DoNotOptimize(out.data());
  }
  // Seconds of audio per second of work.
  state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Render32StereoVoices8Bit(benchmark::State& state) {
  renderOneSecond(state, 32, kTzFormatUnsigned8, true);
}
void BM_Render32StereoVoices16Bit(benchmark::State& state) {
  renderOneSecond(state, 32, kTzFormatSigned16, true);
}
void BM_Render32StereoFastVoices8Bit(benchmark::State& state) {
  renderOneSecond(state, 32, kTzFormatUnsigned8, true, true);
}
void BM_Render32StereoFastVoices16Bit(benchmark::State& state) {
  renderOneSecond(state, 32, kTzFormatSigned16, true, true);
}
void BM_Render4EffectVoices(benchmark::State& state) { renderOneSecond(state, 4, kTzFormatUnsigned8, false); }

BENCHMARK(BM_Render32StereoVoices8Bit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Render32StereoVoices16Bit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Render32StereoFastVoices8Bit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Render32StereoFastVoices16Bit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Render4EffectVoices)->Unit(benchmark::kMicrosecond);

const char* const kNames[] = {"BM_Render32StereoVoices8Bit", "BM_Render32StereoVoices16Bit",
                              "BM_Render32StereoFastVoices8Bit", "BM_Render32StereoFastVoices16Bit",
                              "BM_Render4EffectVoices"};

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args = benchratios::withRepetitions(argc, argv);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  benchratios::RepetitionReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Multiples of real time over all repetitions.
  std::printf("\nmultiples of real time (min and median over repetitions):\n");
  for (const char* name : kNames) {
    const benchratios::Spread x = reporter.counter(name, "x_realtime");
    if (!x.count) continue;
    std::printf("  %-36s min %6.0fx  median %6.0fx", name, x.min, x.median);
    if (std::string(name).find("32") != std::string::npos) {
      std::printf("  (median %.2f of the %.0fx floor)", x.median / kFloor32, kFloor32);
    }
    std::printf("\n");
  }
  benchmark::Shutdown();
  return 0;
}
