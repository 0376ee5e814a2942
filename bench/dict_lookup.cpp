// isWord over the whole English word list, against its peer: a
// std::unordered_set of the same words, measured in the same run. Prints the
// time per lookup of each and their ratio (goal: within 2x of the hash set and
// under 300 ns per lookup).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "compat/registry.h"
#include "framework/zvf_dict.h"
#include "platform/zv_database_path.h"
#include "tools/lib/byte_writer.h"
#include "tools/lib/palm_database_writer.h"
#include "tools/lib/word_block_writer.h"
#include "tools/lib/word_list_builder.h"

namespace {

struct Fixture {
  std::string folder;
  std::vector<std::u16string> words;  // every word, in a fixed shuffled order
  std::unordered_set<std::u16string> set;
  CZVFDict dict{nullptr};
  bool ready = false;

  Fixture() {
    WordListBuilder builder;
    std::string error;
    if (!builder.addScowlFolder("/usr/share/dict/scowl", &error)) {
      std::fprintf(stderr, "bench_dict_lookup: %s\n", error.c_str());
      return;
    }
    WordBlockWriter blocks("en");
    for (const auto& w : builder.words()) {
      blocks.add(w.text, w.rating, w.wordClass);
      words.emplace_back(w.text.begin(), w.text.end());
    }
    // A folder of its own, so no other word list is found first.
    folder = std::filesystem::temp_directory_path().string() + "/qm-bench-dict-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder + "/program");
    ::setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    compat::registryReload();
    ZVSetContentFolder(folder + "/program");
    std::filesystem::current_path(folder);
    PalmDatabaseWriter db(PalmDatabaseWriter::Form::kResource, "BenchWords", fourCharCode("DICT"), fourCharCode("ZvED"));
    if (!blocks.addTo(&db, &error) || !db.writeTo(folder + "/program/BenchWords.pdb")) return;
    dict.setLanguage(1033);
    std::shuffle(words.begin(), words.end(), std::mt19937(12345));
    set.insert(words.begin(), words.end());
    // Every block read once, as in a long game.
    for (const auto& w : words) {
      if (!dict.isWord(w)) return;
    }
    ready = true;
  }
  ~Fixture() {
    dict.unload();
    if (!folder.empty()) std::filesystem::remove_all(folder);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_DictIsWord(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ready) {
    state.SkipWithError("no word list");
    return;
  }
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.dict.isWord(f.words[i]));
    if (++i == f.words.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DictIsWord);

void BM_UnorderedSetFind(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ready) {
    state.SkipWithError("no word list");
    return;
  }
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.set.find(f.words[i]) != f.set.end());
    if (++i == f.words.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UnorderedSetFind);

// Keeps the time per iteration of each benchmark for the summary.
class Recorder : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) nanoseconds[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> nanoseconds;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Recorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  const double dict = recorder.nanoseconds["BM_DictIsWord"];
  const double set = recorder.nanoseconds["BM_UnorderedSetFind"];
  if (dict > 0 && set > 0) {
    std::printf("isWord %.1f ns per lookup over %zu words; std::unordered_set %.1f ns; ratio %.2f "
                "(goal: ratio 2.00 or less, under 300 ns)\n",
                dict, fixture().words.size(), set, dict / set);
  }
  benchmark::Shutdown();
  return 0;
}
