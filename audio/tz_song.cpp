/*
 * Loads a module image into memory and manages the model that a format's parse() builds from it.
 * Both ways in, load and loadFromMemory, fill data_ and end in finishLoad, which clears the model,
 * parses, and drops everything if the file is refused. The model's pointers aim into data_, so
 * they are valid only while that buffer stays as it is.
 */
#include "audio/tz_song.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "compat/file_system.h"
#include "compat/wide_text.h"

namespace {

// The c2spd of each MOD finetune nibble: 0 ... +7, then -8 ... -1.
constexpr uint32_t kFinetuneRates[16] = {8363, 8413, 8463, 8529, 8581, 8651, 8723, 8757,
                                         7895, 7941, 7985, 8046, 8107, 8169, 8232, 8280};

}  // namespace

TzSong::TzSong() : samples_(new TzSongSample[kMaxSamples]) {
  for (uint16_t& rows : patternRows_) rows = 64;
}

TzSong::~TzSong() = default;

void TzSong::clearModel() {
  orderCount_ = sampleCount_ = instrumentCount_ = patternCount_ = flags_ = 0;
  globalVolume_ = initialSpeed_ = initialTempo_ = fastVolumeSlides_ = useInstruments_ = 0;
  orders_ = nullptr;
  for (int i = 0; i < kMaxPatterns; ++i) {
    patterns_[i] = patternEnds_[i] = nullptr;
    patternRows_[i] = 64;
  }
  for (int i = 0; i < kMaxSamples; ++i) samples_[i] = TzSongSample{};
  for (TzSongChannel& c : channels_) c = TzSongChannel{};
  instruments_.reset();
}

int32_t TzSong::loadFile(const char16_t* path) {
  loaded_ = 0;
  data_.clear();
  if (!path) return 0;
  std::vector<uint8_t> bytes;
  const std::string utf8 = compat::wideToUtf8(path);
  compat::FileInfo info = compat::fileInfo(utf8);
  int result = compat::readWholeFile(utf8, &bytes);
  if (result == -9) {
    std::printf("Failed to allocate %ld bytes\n", static_cast<long>(info.size));
    return 0;
  }
  if (result != 0) return 0;
  data_ = std::move(bytes);
  loaded_ = 1;
  return 1;
}

int32_t TzSong::finishLoad() {
  // A parser may skip unused slots, so leftovers of an earlier song must go first.
  clearModel();
  if (!parse()) {
    clearModel();
    unload();
    return -1;
  }
  return 0;
}

int32_t TzSong::load(const char16_t* path) {
  if (!loadFile(path)) return -1;
  return finishLoad();
}

int32_t TzSong::loadFromMemory(const uint8_t* data, size_t size) {
  loaded_ = 0;
  data_.clear();
  try {
    data_.assign(data, data + size);
  } catch (const std::bad_alloc&) {
    std::printf("Failed to allocate %ld bytes\n", static_cast<long>(size));
    return -1;
  }
  loaded_ = 1;
  return finishLoad();
}

int32_t TzSong::unload() {
  loaded_ = 0;
  clearModel();
  // Swapping with an empty vector gives the memory back, which clear() need not do.
  std::vector<uint8_t>().swap(data_);
  return 0;
}

void TzSong::setSampleRate(TzSongSample* sample, uint16_t c2spd, int finetune) {
  sample->c2spd = c2spd;
  // Without a length or a rate the factor keeps its value, and nothing is divided by 0.
  if (sample->length != 0 && c2spd != 0) {
    const uint32_t t = kFinetuneRates[finetune & 15];
    // Finetune 0 with 16726 Hz gives 8363 x 4096 / 16726 = 2048; adding c2spd / 2 first rounds to
    // the nearest.
    sample->rateFactor = (t * 4096 + c2spd / 2) / c2spd;
  }
}

int16_t TzSong::getChannelCount() const {
  // Gaps count: with just channels 0 and 5 enabled the result is 6.
  for (int i = kMaxChannels - 1; i >= 0; --i) {
    if (channels_[i].enabled) return static_cast<int16_t>(i + 1);
  }
  return 0;
}
