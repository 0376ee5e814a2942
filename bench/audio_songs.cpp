// Rendering a 32-channel module for 60 s of 22050 Hz stereo output with our
// S3M player and mixer, against openmpt123 rendering the same module in the
// same run (and, for reference, libopenmpt in this process), both without
// interpolation or volume ramping as our mixer has none. Goal: at least as
// fast as libopenmpt (a ratio of 1 or more).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/tz_mixer.h"
#include "audio/tz_scream_tracker_song.h"
#include "audio/tz_song_player.h"
#include "compat/file_system.h"
#include "tools/lib/module_writer.h"

namespace {

constexpr int kRate = 22050;
constexpr int kSeconds = 60;
constexpr int kBufferFrames = 2560;  // one wave-out buffer

// 32 channels, every one busy: a note every two rows with slides, vibrato,
// portamento and arpeggio in turn, over four patterns.
std::string moduleText() {
  // Each cell line built below reads: row, channel, note, sample, volume, effect, with a dash for
  // an empty column.
  std::string t =
      "format s3m\nchannels 32\n"
      "sample 1 wave saw cycle 32 length 6000 loop 1000 volume 48\n"
      "sample 2 wave square cycle 24 length 5000 loop 0 volume 40\n"
      "sample 3 wave sine cycle 40 length 7000 loop 2000 volume 56 bits 16\n"
      "sample 4 wave noise length 3000 loop 0 volume 30\n"
      "orders 0 1 2 3\n";
  static const char* kNotes[] = {"C-3", "E-3", "G-3", "C-4", "D#4", "F-4", "A-4", "C-5"};
  static const char* kEffects[] = {"D04", "E02", "F02", "H46", "G08", "J37", "K02", "-"};
  for (int p = 0; p < 4; ++p) {
    t += "pattern " + std::to_string(p) + "\n";
    for (int row = 0; row < 64; ++row) {
      for (int c = 0; c < 32; ++c) {
        // One running number picks every column, so neighbouring channels, rows and patterns
        // differ. Pattern 1, row 2, channel 4 gives k = 7: note C-5, sample 4, volume 27 and
        // effect H46.
        const int k = row + c + p;
        // Even channels start notes on even rows and odd channels on odd rows, so 16 of the 32
        // channels start one on every row.
        if ((row + c) % 2 == 0) {
          t += std::to_string(row) + " " + std::to_string(c) + " " + kNotes[k % 8] + " " + std::to_string(1 + k % 4) +
               " " + std::to_string(20 + k % 40) + " " + kEffects[(k / 2) % 8] + "\n";
        } else {
          t += std::to_string(row) + " " + std::to_string(c) + " - - - " + kEffects[(k / 2) % 8] + "\n";
        }
      }
    }
  }
  return t;
}

const std::vector<uint8_t>& module() {
  // Built on the first call and kept, so every benchmark renders the same bytes.
  static const std::vector<uint8_t> m = moduleFromText(moduleText());
  return m;
}

const std::string& modulePath() {
  // The file is written once, on the first call. The process id in its name keeps runs at the same
  // time apart.
  static const std::string path = [] {
    std::string p = "/tmp/quillmoth_bench_" + std::to_string(getpid()) + ".s3m";
    compat::writeFileAtomic(p, module().data(), module().size());
    return p;
  }();
  return path;
}

void BM_OursRender60s(benchmark::State& state) {
  TzScreamTrackerSong song;
  // Loaded before the timed loop, so our time covers setting up the player and rendering, not
  // parsing.
  if (song.loadFromMemory(module().data(), module().size()) != 0) {
    state.SkipWithError("module refused");
    return;
  }
  std::vector<int16_t> out(2 * kBufferFrames);
  for (auto _ : state) {
    // A new mixer and player for each iteration, so that no playing position or voice carries over
    // from the last one.
    TzMixer mixer;
    mixer.setOutputRate(kRate);
    mixer.setStereo(1);
    std::unique_ptr<TzSongPlayer> player = song.createPlayer();
    player->setFirstVoice(0);  // all 32 channels on the 32 voices
    player->setSong(&song);
    player->attachMixer(&mixer);
    // 60 s is 1323000 frames: 516 full buffers and a last one of 2040, which the min cuts to size.
    for (int done = 0; done < kSeconds * kRate; done += kBufferFrames) {
      mixer.render(out.data(), std::min(kBufferFrames, kSeconds * kRate - done));
    }
    benchmark::DoNotOptimize(out.data());
    // Done while the mixer still exists; the player, declared after it, is also destroyed first.
    player->detach();
  }
}

void BM_Openmpt123Render60s(benchmark::State& state) {
  // Endless repeat with an end time gives 60 s of output even if the song is shorter. Without
  // float the output is 16-bit, so a stereo frame takes 4 bytes, which the size check below relies
  // on.
  const std::string command = "openmpt123 --batch --stdout --samplerate 22050 --channels 2 --no-float --filter 1 "
                              "--ramping 0 --repeat -1 --end-time 60 -q " +
                              modulePath() + " 2>/dev/null";
  std::vector<char> buffer(1 << 16);
  for (auto _ : state) {
    // Starting the shell and the program is part of the measured time.
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
      state.SkipWithError("openmpt123 did not start");
      return;
    }
    // The output is only counted, but it has to be read to the end: a full pipe would stall the
    // program.
    size_t bytes = 0;
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) bytes += n;
    // popen succeeds once the shell starts, so a missing program shows up only here, in the exit
    // status. The full output is 5292000 bytes, and one percent less is accepted.
    if (pclose(pipe) != 0 || bytes < static_cast<size_t>(kSeconds * kRate * 4 * 0.99)) {
      state.SkipWithError("openmpt123 failed");
      return;
    }
  }
}

void BM_LibopenmptRender60s(benchmark::State& state) {
  std::vector<int16_t> out(2 * kBufferFrames);
  for (auto _ : state) {
    // Constructed from the module's bytes in each iteration, so parsing is part of this time.
    openmpt::module mod(module());
    mod.set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, 1);
    mod.set_render_param(openmpt::module::RENDER_VOLUMERAMPING_STRENGTH, 0);
    // Repeats without end, so the reads do not run dry before 60 s.
    mod.set_repeat_count(-1);
    for (int done = 0; done < kSeconds * kRate; done += kBufferFrames) {
      mod.read_interleaved_stereo(kRate, std::min(kBufferFrames, kSeconds * kRate - done), out.data());
    }
    benchmark::DoNotOptimize(out.data());
  }
}

BENCHMARK(BM_OursRender60s)->Unit(benchmark::kMillisecond)->UseRealTime();
// Real time is needed here: the rendering happens in a child process, whose work this process's
// CPU time would leave out.
BENCHMARK(BM_Openmpt123Render60s)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibopenmptRender60s)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints, after the runs, the min and median time of each and the ratio of
// each peer's time to ours (above 1: ours is faster).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      // Aggregate rows such as mean and median are left out, as they would count as extra
      // repetitions. The key is the bare function name, without suffixes like the real-time one,
      // so that Finalize finds it.
      if (r.run_type == Run::RT_Iteration && !r.error_occurred) times_[r.run_name.function_name].push_back(r.GetAdjustedRealTime());
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto stats = [&](const std::string& name, double* min, double* median) {
      // Sorted as a copy, leaving the recorded order alone. Of five repetitions the median is the
      // third; an even number takes the upper of the middle two.
      std::vector<double> t = times_[name];
      if (t.empty()) return false;
      std::sort(t.begin(), t.end());
      *min = t.front();
      *median = t[t.size() / 2];
      return true;
    };
    double oursMin, oursMedian;
    // Without a time of our own, as when a filter leaves it out, there is nothing to compare with.
    if (!stats("BM_OursRender60s", &oursMin, &oursMedian)) return;
    std::printf("ours: 60 s of 32-channel audio in %.1f ms (min), %.1f ms (median)\n", oursMin, oursMedian);
    for (const char* peer : {"BM_Openmpt123Render60s", "BM_LibopenmptRender60s"}) {
      double min, median;
      // A peer that was skipped or failed has no times and gets no line.
      if (!stats(peer, &min, &median)) continue;
      std::printf("%s: %.1f ms (min), %.1f ms (median); ratio to ours %.2f (min), %.2f (median)\n", peer, min,
                  median, min / oursMin, median / oursMedian);
    }
  }

 private:
  std::map<std::string, std::vector<double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  // A static writable array, because the argument list holds char pointers that must stay valid
  // while the library uses them.
  static char repetitions[] = "--benchmark_repetitions=5";
  bool given = false;
  // Matches by prefix, so any repetition count on the command line replaces the default of five.
  for (int i = 1; i < argc; ++i) given = given || std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
  if (!given) args.push_back(repetitions);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // Comes after the runs, since openmpt123 opens the file anew in each iteration.
  std::remove(modulePath().c_str());
  return 0;
}
