// Shared by the graphics benchmarks: a reporter that remembers each run's
// time, so a program can print its ratio against a floor or a peer, and a
// window image in memory to present into.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "compat/gdi_window.h"

namespace graphicsbench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) m_times[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // Time of `ours` over time of `reference`; 0 when either did not run.
  double ratio(const std::string& ours, const std::string& reference) const {
    auto a = m_times.find(ours), b = m_times.find(reference);
    return a == m_times.end() || b == m_times.end() || b->second == 0 ? 0 : a->second / b->second;
  }

 private:
  std::map<std::string, double> m_times;
};

// Runs the benchmarks and prints "ours / reference" for each pair.
inline int runWithRatios(int argc, char** argv,
                         const std::vector<std::pair<std::string, std::string>>& pairs) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nratios (time of ours / time of the floor or peer; below 1 is faster):\n");
  for (const auto& [ours, reference] : pairs) {
    std::printf("  %-44s / %-28s = %.2f\n", ours.c_str(), reference.c_str(),
                reporter.ratio(ours, reference));
  }
  benchmark::Shutdown();
  return 0;
}

// A window whose client area is an image in memory.
struct MemoryWindow {
  static HWND handle() { return reinterpret_cast<HWND>(uintptr_t{0xB3}); }
  static std::vector<uint16_t>& pixels() {
    static std::vector<uint16_t> p;
    return p;
  }
  static int& width() {
    static int w = 0;
    return w;
  }
  static int& height() {
    static int h = 0;
    return h;
  }
  static void install(int w, int h) {
    width() = w;
    height() = h;
    pixels().assign(static_cast<size_t>(w) * h, 0);
    static const compat::GdiWindowBackend backend{
        [](HWND hwnd, int* pw, int* ph) -> uint16_t* {
          if (hwnd != handle()) return nullptr;
          *pw = width();
          *ph = height();
          return pixels().data();
        },
        [](HWND, const RECT*, int) {}};
    compat::setGdiWindowBackend(&backend);
  }
};

}  // namespace graphicsbench
