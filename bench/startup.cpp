// Start-up cost of the game.
// - BM_FirstFrame: exec to the first frame of the message loop (its script's
//   shot at tick 0 appears), after the start-up behind the load screen.
//   Goal: under 150 ms.
// - BM_StartWithContent against BM_StopBeforeContent: exec to exit of a run
//   whose script closes the window at tick 1, and of the same program stopped
//   before it loads any content (a copy of the executable in a folder without
//   content databases, whose start-up ends at the screen set-up). Both hold
//   the process, window, settings and sound device costs; the ratio shows
//   the content's own cost.
//   bench_startup [--program=PATH]   (default: the game beside this build)
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string g_program = std::string(QM_BINARY_DIR) + "/quillmoth";
std::string g_work;

// Runs the program headless once; its exit status, or -1.
// With a shot path, returns as soon as the shot file appears (the process is
// then waited for untimed through *pidOut).
int runOnce(const std::string& program, const std::string& home, const std::string& script,
            const std::string& shot = {}, pid_t* pidOut = nullptr) {
  std::vector<std::string> env = {
      "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "QUILLMOTH_CLOCK=virtual",
      "QUILLMOTH_SCRIPT=" + g_work + "/" + script, "XDG_RUNTIME_DIR=" + g_work + "/run",
      "XDG_CONFIG_HOME=" + home + "/config", "XDG_DATA_HOME=" + home + "/data"};
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string path = program;
  char* argv[] = {path.data(), nullptr};
  pid_t pid = 0;
  if (const int e = posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()); e != 0) {
    std::fprintf(stderr, "cannot start %s: %s\n", path.c_str(), std::strerror(e));
    return -1;
  }
  if (!shot.empty()) {
    while (!fs::exists(shot)) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) return -1;  // ended without a frame
      usleep(200);
    }
    *pidOut = pid;
    return 0;
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  if (WIFSIGNALED(status)) std::fprintf(stderr, "%s: signal %d\n", path.c_str(), WTERMSIG(status));
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void measure(benchmark::State& state, const std::string& program, const char* tag) {
  // Every run starts as a first run, with nothing stored.
  const std::string home = g_work + "/home-" + tag;
  for (auto _ : state) {
    fs::remove_all(home);
    const auto start = std::chrono::steady_clock::now();
    const int status = runOnce(program, home, "close.script");
    const auto end = std::chrono::steady_clock::now();
    if (status != 0) {
      const std::string message = program + " exited with " + std::to_string(status);
      state.SkipWithError(message.c_str());
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}

void BM_FirstFrame(benchmark::State& state) {
  const std::string home = g_work + "/home-first";
  const std::string shot = g_work + "/first.bmp";
  for (auto _ : state) {
    fs::remove_all(home);
    fs::remove(shot);
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    const int status = runOnce(g_program, home, "shot.script", shot, &pid);
    const auto end = std::chrono::steady_clock::now();
    if (status != 0) {
      state.SkipWithError("the program ended before its first frame");
      return;
    }
    int ignored = 0;
    waitpid(pid, &ignored, 0);
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}

void BM_StartWithContent(benchmark::State& state) { measure(state, g_program, "full"); }
void BM_StopBeforeContent(benchmark::State& state) {
  measure(state, g_work + "/bare/quillmoth", "bare");
}

BENCHMARK(BM_FirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)
    ->Repetitions(9)->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
BENCHMARK(BM_StopBeforeContent)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)
    ->Repetitions(9)->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
BENCHMARK(BM_StartWithContent)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)
    ->Repetitions(9)->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

// Keeps the aggregates so that main can print the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Aggregate) {
        times[r.run_name.function_name + "/" + r.aggregate_name] = r.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--program=", 10) == 0) g_program = argv[i] + 10;
  }
  char pattern[] = "/tmp/quillmoth-startup-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  g_work = pattern;
  fs::create_directories(g_work + "/run");
  fs::create_directories(g_work + "/bare");
  std::ofstream(g_work + "/close.script") << "1 close\n";
  std::ofstream(g_work + "/shot.script") << "0 shot " << g_work << "/first.bmp\n1 close\n";
  std::error_code ec;
  fs::copy_file(g_program, g_work + "/bare/quillmoth", ec);
  if (!ec) fs::permissions(g_work + "/bare/quillmoth", fs::perms::owner_all, fs::perm_options::add, ec);
  if (ec) {
    std::fprintf(stderr, "cannot copy %s\n", g_program.c_str());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* stat : {"min", "median"}) {
    std::printf("%s: exec to first frame %.1f ms (goal: under 150 ms)\n", stat,
                reporter.times[std::string("BM_FirstFrame/") + stat]);
  }
  for (const char* stat : {"min", "median"}) {
    const double full = reporter.times[std::string("BM_StartWithContent/") + stat];
    const double bare = reporter.times[std::string("BM_StopBeforeContent/") + stat];
    if (bare > 0) {
      std::printf("%s: start with content %.1f ms, stopped before content %.1f ms, ratio %.2f\n", stat, full, bare, full / bare);
    }
  }
  benchmark::Shutdown();
  fs::remove_all(g_work);
  return 0;
}
