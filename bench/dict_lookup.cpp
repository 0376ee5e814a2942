// isWord over the whole English word list, against its peer: a
// std::unordered_set of the same words, measured in the same run. Prints the
// time per lookup of each and their ratio (goal: within 2x of the hash set and
// under 300 ns per lookup).
#include "bench_ratios.h"
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <utility>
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

// Query texts laid out in one contiguous buffer, as views into it.
template <typename Char>
struct QueryList {
  std::basic_string<Char> buffer;
  std::vector<std::pair<uint32_t, uint32_t>> spans;  // offset and length
  void add(std::basic_string_view<Char> text) {
    spans.emplace_back(static_cast<uint32_t>(buffer.size()), static_cast<uint32_t>(text.size()));
    buffer += text;
  }
  std::basic_string_view<Char> operator[](size_t i) const {
    return std::basic_string_view<Char>(buffer).substr(spans[i].first, spans[i].second);
  }
  size_t size() const { return spans.size(); }
};

// The peer's set, looked up with the views themselves.
struct ViewHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using PeerSet = std::unordered_set<std::string, ViewHash, std::equal_to<>>;

std::string utf8Of(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

enum class Queries { kHits, kMisses, kMix };

struct Fixture {
  std::string folder;
  PeerSet set;
  // The same queries for both, in the same order: hits, misses, 50/50 mix.
  QueryList<char16_t> wide[3];
  QueryList<char> narrow[3];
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
    std::vector<std::u16string> words;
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
    std::mt19937 random(12345);
    std::shuffle(words.begin(), words.end(), random);
    for (const auto& w : words) set.insert(utf8Of(w));
    // Misses: each word with one letter changed, kept where neither the
    // word list nor the set holds the result.
    std::vector<std::u16string> misses;
    for (const auto& w : words) {
      std::u16string m = w;
      const size_t at = random() % m.size();
      m[at] = static_cast<char16_t>(u'a' + (m[at] - u'a' + 1 + random() % 25) % 26);
      if (!set.count(utf8Of(m))) misses.push_back(std::move(m));
    }
    const size_t n = std::min(words.size(), misses.size());
    for (size_t i = 0; i < n; ++i) {
      const std::u16string* mix = random() % 2 ? &words[i] : &misses[i];
      const std::u16string* texts[3] = {&words[i], &misses[i], mix};
      for (int kind = 0; kind < 3; ++kind) {
        wide[kind].add(*texts[kind]);
        narrow[kind].add(utf8Of(*texts[kind]));
      }
    }
    // Every block read once, as in a long game; the misses really miss.
    for (size_t i = 0; i < n; ++i) {
      if (!dict.isWord(wide[0][i]) || dict.isWord(wide[1][i])) return;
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
  const QueryList<char16_t>& q = f.wide[state.range(0)];
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.dict.isWord(q[i]));
    if (++i == q.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_UnorderedSetFind(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ready) {
    state.SkipWithError("no word list");
    return;
  }
  const QueryList<char>& q = f.narrow[state.range(0)];
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.set.find(q[i]) != f.set.end());
    if (++i == q.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

// Argument 0: hits, 1: misses, 2: half of each.
BENCHMARK(BM_DictIsWord)->ArgName("queries")->DenseRange(0, 2);
BENCHMARK(BM_UnorderedSetFind)->ArgName("queries")->DenseRange(0, 2);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args = benchratios::withRepetitions(argc, argv);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  benchratios::RepetitionReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nisWord against std::unordered_set<std::string> (ns per lookup, min and median over "
              "repetitions; goal: ratio 2.00 or less, under 300 ns):\n");
  const char* kinds[] = {"hits", "misses", "mix"};
  for (int k = 0; k < 3; ++k) {
    const std::string ours = "BM_DictIsWord/queries:" + std::to_string(k);
    const std::string peer = "BM_UnorderedSetFind/queries:" + std::to_string(k);
    const benchratios::Spread a = reporter.time(ours), b = reporter.time(peer), r = reporter.ratio(ours, peer);
    if (!a.count || !b.count) continue;
    std::printf("  %-6s isWord min %.1f median %.1f; set min %.1f median %.1f; ratio of medians %.2f "
                "(per repetition min %.2f, median %.2f) over %zu queries\n",
                kinds[k], a.min, a.median, b.min, b.median, reporter.medianRatio(ours, peer), r.min, r.median,
                fixture().wide[k].size());
  }
  benchmark::Shutdown();
  return 0;
}
