/*
 * Starts a fuzz target before its first input. LLVMFuzzerInitialize either writes the seeds and
 * exits, or calls setUp and lets fuzzing begin. The seed run never reaches that call, so seeds()
 * has to prepare whatever it needs by itself. The scratch folder hangs on one static object, whose
 * destructor removes it when the process exits.
 */
#include "fuzz/fuzz_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace qmfuzz {

// Weak, so that a target's own definition replaces it at link time instead of clashing with it.
__attribute__((weak)) void setUp() {}

namespace {

struct Scratch {
  std::string path;
  ~Scratch() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

Scratch& scratch() {
  static Scratch s;
  return s;
}

// Writes the seeds as seed-000, seed-001, ...; the exit status of the run.
int writeSeeds(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const std::vector<Bytes> all = seeds();
  for (size_t i = 0; i < all.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/seed-%03zu", i);
    if (!writeFile(folder + name, all[i].data(), all[i].size())) {
      std::fprintf(stderr, "cannot write the seed %s%s\n", folder.c_str(), name);
      return 1;
    }
  }
  std::printf("%zu seeds in %s\n", all.size(), folder.c_str());
  return all.empty() ? 1 : 0;
}

}  // namespace

const std::string& scratchFolder() {
  Scratch& s = scratch();
  if (s.path.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qm-fuzz-XXXXXX";
    // mkdtemp fills in the X's in place, so it needs the string's writable buffer. After a failure
    // the path stays empty and the next call tries again.
    if (::mkdtemp(pattern.data())) s.path = pattern;
  }
  return s.path;
}

bool writeFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = (size == 0 || std::fwrite(data, 1, size, f) == size);
  return std::fclose(f) == 0 && ok;
}

}  // namespace qmfuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* folder = std::getenv("QM_FUZZ_WRITE_SEEDS")) std::exit(qmfuzz::writeSeeds(folder));
  qmfuzz::setUp();
  return 0;
}
