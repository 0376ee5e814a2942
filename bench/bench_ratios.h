// Shared by every benchmark program: a reporter that keeps the time of every
// repetition of every benchmark, so a program prints its ratios against a
// floor or a peer from the medians over all repetitions (and the minima beside
// them), never from whichever repetition happened to run last.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace benchratios {

// Minimum and median of a set of figures; both 0 when there are none.
struct Spread {
  double min = 0;
  double median = 0;
  size_t count = 0;
};

inline Spread spreadOf(std::vector<double> v) {
  Spread s;
  s.count = v.size();
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  s.min = v.front();
  const size_t n = v.size();
  s.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  return s;
}

class RepetitionReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      const std::string name = r.benchmark_name();
      m_times[name].push_back(r.GetAdjustedRealTime());
      for (const auto& [counter, value] : r.counters) m_counters[name][counter].push_back(value.value);
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Time per iteration over all repetitions of a benchmark.
  Spread time(const std::string& name) const {
    auto it = m_times.find(name);
    return it == m_times.end() ? Spread{} : spreadOf(it->second);
  }
  // A counter (after the library's rate conversion) over all repetitions.
  Spread counter(const std::string& name, const std::string& counter) const {
    auto it = m_counters.find(name);
    if (it == m_counters.end()) return {};
    auto c = it->second.find(counter);
    return c == it->second.end() ? Spread{} : spreadOf(c->second);
  }
  // Ratio of `ours` to `reference` for each repetition paired by its order,
  // so the minimum and median describe ratios actually seen; with unequal
  // counts the shorter list sets how many pairs there are.
  Spread ratio(const std::string& ours, const std::string& reference) const {
    auto a = m_times.find(ours), b = m_times.find(reference);
    if (a == m_times.end() || b == m_times.end()) return {};
    std::vector<double> r;
    for (size_t i = 0; i < std::min(a->second.size(), b->second.size()); ++i) {
      if (b->second[i] > 0) r.push_back(a->second[i] / b->second[i]);
    }
    return spreadOf(r);
  }
  // Ratio of the medians, the figure the goals are stated in.
  double medianRatio(const std::string& ours, const std::string& reference) const {
    const Spread a = time(ours), b = time(reference);
    return b.median > 0 ? a.median / b.median : 0;
  }

 private:
  std::map<std::string, std::vector<double>> m_times;
  std::map<std::string, std::map<std::string, std::vector<double>>> m_counters;
};

// Adds "--benchmark_repetitions=5" unless the command line names a count: a
// shared machine is noisy, and one run says little.
inline std::vector<char*> withRepetitions(int argc, char** argv) {
  static char repetitions[] = "--benchmark_repetitions=5";
  std::vector<char*> args(argv, argv + argc);
  bool given = false;
  for (int i = 1; i < argc; ++i) given = given || std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
  if (!given) args.push_back(repetitions);
  return args;
}

// Prints one pair: the ratio of the medians, and the minimum and median of
// the per-repetition ratios.
inline void printRatio(const RepetitionReporter& reporter, const std::string& ours, const std::string& reference,
                       double goal = 0) {
  const Spread r = reporter.ratio(ours, reference);
  std::printf("  %-40s / %-26s = %.2f (median of %zu; per-repetition min %.2f, median %.2f)", ours.c_str(),
              reference.c_str(), reporter.medianRatio(ours, reference), r.count, r.min, r.median);
  if (goal > 0) std::printf(" goal <= %.1f", goal);
  const Spread a = reporter.time(ours), b = reporter.time(reference);
  std::printf("\n      time per iteration (the table's unit): ours min %.4g median %.4g, reference min %.4g "
              "median %.4g\n",
              a.min, a.median, b.min, b.median);
}

struct Pair {
  std::string ours;
  std::string reference;
  double goal = 0;  // at most this ratio; 0 for none
};

// Runs the benchmarks and prints "ours / reference" for each pair.
inline int runWithRatios(int argc, char** argv, const std::vector<Pair>& pairs) {
  std::vector<char*> args = withRepetitions(argc, argv);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  RepetitionReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nratios (time of ours / time of the floor or peer; below 1 is faster):\n");
  for (const Pair& p : pairs) printRatio(reporter, p.ours, p.reference, p.goal);
  benchmark::Shutdown();
  return 0;
}

}  // namespace benchratios
