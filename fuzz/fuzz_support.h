// What every fuzz target shares: its seed corpus, its set-up and a scratch
// folder.
//
// A target is one .cpp that defines LLVMFuzzerTestOneInput and
// qmfuzz::seeds(), the inputs its corpus starts from, made with the writers
// of tools/lib. Started with QM_FUZZ_WRITE_SEEDS=<folder>, a target writes
// those seeds into the folder and exits; the build makes every seed corpus
// that way. qmfuzz::setUp, when a target defines it, runs once before the
// first input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qmfuzz {

using Bytes = std::vector<uint8_t>;

// The target's seed inputs.
std::vector<Bytes> seeds();

// Runs once before the first input (the default does nothing).
void setUp();

// A folder of this process's own below $TMPDIR (or /tmp), made on first use
// and removed when the process ends normally.
const std::string& scratchFolder();

// Writes bytes to a file (replacing it); false on failure.
bool writeFile(const std::string& path, const uint8_t* data, size_t size);

// Reads input bytes in order, giving zeros once they run out, so a harness
// can take its choices from the front of an input.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t u8() { return pos_ < size_ ? data_[pos_++] : 0; }
  uint16_t u16() { return static_cast<uint16_t>((u8() << 8) | u8()); }
  // The bytes not read yet.
  const uint8_t* rest() const { return data_ + pos_; }
  size_t restSize() const { return size_ - pos_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace qmfuzz
