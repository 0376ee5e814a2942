// A tracker module held whole in memory with the small common model that the
// song players read: the order list, where each packed pattern starts, a
// table of samples pointing into the file image, the default pan of the
// first 32 channels and, for Impulse Tracker songs with instruments, each
// instrument's note-to-sample map and volume envelope.
//
// Every count, offset and length in the model has been checked against the
// file image and the tables when a load succeeds: a file that lies about
// them is refused. All pointers point into the image and are valid only
// while the song is loaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/tz_fwd.h"

class TzSongPlayer;

struct TzSongSample {
  uint32_t dataOffset = 0;  // from the file start
  uint32_t length = 0;      // bytes
  uint8_t volume = 0;       // 0-64
  int8_t format = 0;        // a mixer format: 0 unsigned 8-bit, 1 signed 8-bit, 3 signed 16-bit LE
  uint16_t c2spd = 0;       // the rate that sounds at C-4 (S3M terms)
  uint32_t rateFactor = 0;  // 4.12 fixed point against 8363 Hz, as the voices take it
  const uint8_t* start = nullptr;
  const uint8_t* loopStart = nullptr;  // null: no loop
  const uint8_t* end = nullptr;
};

struct TzSongEnvelopeNode {
  uint8_t value = 0;  // 0-64
  uint16_t tick = 0;
};

struct TzSongEnvelope {
  static constexpr uint8_t kOn = 0x01;
  static constexpr uint8_t kSustain = 0x04;
  static constexpr int kMaxNodes = 25;
  uint8_t flags = 0;
  uint8_t nodeCount = 0;  // at most kMaxNodes; an envelope without nodes is off
  uint8_t loopBegin = 0, loopEnd = 0;
  uint8_t sustainBegin = 0, sustainEnd = 0;  // below nodeCount while kSustain is set
  TzSongEnvelopeNode nodes[kMaxNodes];
};

struct TzSongInstrument {
  uint8_t noteSample[120] = {};  // 1-based sample of each note, 0 none; never above the sample count
  TzSongEnvelope volumeEnvelope;
};

struct TzSongChannel {
  uint8_t enabled = 0;
  uint8_t pan = 0;  // 0 left ... 15 right (an IT pan of 64 reads 16; the voice holds it to 15)
};

class TzSong {
 public:
  static constexpr int kMaxSamples = 100;
  static constexpr int kMaxPatterns = 256;
  static constexpr int kMaxChannels = 32;
  static constexpr uint8_t kOrderSkip = 254;
  static constexpr uint8_t kOrderEnd = 255;

  virtual ~TzSong();
  TzSong(const TzSong&) = delete;
  TzSong& operator=(const TzSong&) = delete;

  // Reads the file whole and parses it: 0, or -1 when it cannot be read or
  // is refused (the song then stays unloaded).
  virtual int32_t load(const char16_t* path);
  // The same from bytes already in memory (copied), for tests and fuzzing.
  int32_t loadFromMemory(const uint8_t* data, size_t size);
  // Frees the file image; 0.
  virtual int32_t unload();
  // A new player of the song's format, not yet bound to the song.
  virtual std::unique_ptr<TzSongPlayer> createPlayer() = 0;

  // 1 when the file was read whole, else 0 (a missing file, or no memory:
  // then "Failed to allocate %ld bytes" is printed).
  int32_t loadFile(const char16_t* path);
  // Stores c2spd and, for a sample with a length and a rate, the rate
  // factor: the nearest integer to T[finetune] x 4096 / c2spd with T the
  // rates of the 16 MOD finetunes (nibble 0-7: 0 ... +7, 8-15: -8 ... -1).
  static void setSampleRate(TzSongSample* sample, uint16_t c2spd, int finetune);
  // The highest enabled channel among the first 32, plus 1; 0 when none.
  int16_t getChannelCount() const;

  bool isLoaded() const { return loaded_ != 0; }
  // The packed rows of pattern n and where they end (S3M: after the length
  // word; IT: after the 8-byte header); null for an empty pattern, which
  // plays 64 empty rows.
  const uint8_t* patternData(int n) const { return n >= 0 && n < kMaxPatterns ? patterns_[n] : nullptr; }
  const uint8_t* patternEnd(int n) const { return n >= 0 && n < kMaxPatterns ? patternEnds_[n] : nullptr; }
  // Rows of pattern n (IT: from its header; 64 otherwise).
  uint16_t patternRows(int n) const { return n >= 0 && n < kMaxPatterns ? patternRows_[n] : 64; }
  const TzSongSample& sample(int index) const { return samples_[index]; }
  const TzSongInstrument* instrument(int index) const {
    return index >= 0 && index < instrumentCount_ && instruments_ ? &instruments_[index] : nullptr;
  }
  const TzSongChannel& channel(int index) const { return channels_[index]; }
  const uint8_t* orders() const { return orders_; }
  const uint8_t* data() const { return data_.data(); }
  size_t dataSize() const { return data_.size(); }

  uint16_t orderCount() const { return orderCount_; }
  uint16_t sampleCount() const { return sampleCount_; }
  uint16_t instrumentCount() const { return instrumentCount_; }
  uint16_t patternCount() const { return patternCount_; }
  uint16_t flags() const { return flags_; }
  uint8_t globalVolume() const { return globalVolume_; }
  uint8_t initialSpeed() const { return initialSpeed_; }
  uint8_t initialTempo() const { return initialTempo_; }
  uint8_t fastVolumeSlides() const { return fastVolumeSlides_; }
  uint8_t useInstruments() const { return useInstruments_; }

 protected:
  TzSong();
  // Fills the model from the file image; false refuses the file.
  virtual bool parse() = 0;
  // Forgets the model (not the image).
  void clearModel();

  uint16_t orderCount_ = 0;
  uint16_t sampleCount_ = 0;
  uint16_t instrumentCount_ = 0;
  uint16_t patternCount_ = 0;
  uint16_t flags_ = 0;
  uint8_t globalVolume_ = 0;
  uint8_t initialSpeed_ = 0;
  uint8_t initialTempo_ = 0;
  uint8_t fastVolumeSlides_ = 0;
  uint8_t loaded_ = 0;
  uint8_t useInstruments_ = 0;
  const uint8_t* orders_ = nullptr;
  const uint8_t* patterns_[kMaxPatterns] = {};
  const uint8_t* patternEnds_[kMaxPatterns] = {};
  uint16_t patternRows_[kMaxPatterns] = {};
  std::vector<uint8_t> data_;
  std::unique_ptr<TzSongSample[]> samples_;
  TzSongChannel channels_[kMaxChannels];
  std::unique_ptr<TzSongInstrument[]> instruments_;

 private:
  int32_t finishLoad();
};

// Little-endian reads from the file image; the caller has checked the range.
inline uint16_t tzReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t tzReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
// True when [offset, offset + count) lies inside a file of this size.
inline bool tzInside(size_t size, uint64_t offset, uint64_t count) {
  return offset <= size && count <= size - offset;
}
