#include "audio/tz_scream_tracker_song.h"

#include "audio/tz_scream_tracker_player.h"
#include "audio/tz_voice.h"

// The header fields, offsets from the file start.
namespace {

constexpr size_t kHeaderSize = 96;
constexpr size_t kOrderCount = 32, kSampleCount = 34, kPatternCount = 36, kFlags = 38, kTrackerVersion = 40,
                 kSampleFormat = 42, kGlobalVolume = 48, kSpeed = 49, kTempo = 50, kPanMarker = 53,
                 kChannelSettings = 64, kOrders = 96;
constexpr uint16_t kFlagFastSlides = 0x40;
constexpr uint8_t kPanTableFollows = 252;
// File-wide sample format: 2 stores every sample unsigned, 1 signed.
constexpr uint16_t kSignedSamples = 1;

// The instrument header.
constexpr size_t kInstrumentSize = 80;
constexpr size_t kMemSegHigh = 13, kMemSeg = 14, kLength = 16, kLoopBegin = 20, kVolume = 28, kSampleFlags = 31, kC2spd = 32;
constexpr uint8_t kLoop = 0x01, k16Bit = 0x04;

}  // namespace

std::unique_ptr<TzSongPlayer> TzScreamTrackerSong::createPlayer() {
  return std::make_unique<TzScreamTrackerPlayer>();
}

bool TzScreamTrackerSong::parse() {
  const size_t size = data_.size();
  uint8_t* d = data_.data();
  if (size < kHeaderSize) return false;
  orderCount_ = tzReadU16(d + kOrderCount);
  sampleCount_ = tzReadU16(d + kSampleCount);
  patternCount_ = tzReadU16(d + kPatternCount);
  flags_ = tzReadU16(d + kFlags);
  const uint16_t version = tzReadU16(d + kTrackerVersion);
  const bool signedSamples = tzReadU16(d + kSampleFormat) == kSignedSamples;
  globalVolume_ = d[kGlobalVolume];
  initialSpeed_ = d[kSpeed];
  initialTempo_ = d[kTempo];
  fastVolumeSlides_ = version == 0x1300 || (flags_ & kFlagFastSlides) ? 1 : 0;
  if (sampleCount_ > kMaxSamples || patternCount_ > kMaxPatterns) return false;

  for (int c = 0; c < kMaxChannels; ++c) {
    const uint8_t setting = d[kChannelSettings + c];
    channels_[c].enabled = setting < 16 ? 1 : 0;
    channels_[c].pan = setting >= 8 && setting < 16 ? 15 : 0;
  }

  const size_t samplePointers = kOrders + orderCount_;
  const size_t patternPointers = samplePointers + 2 * size_t{sampleCount_};
  const size_t panTable = patternPointers + 2 * size_t{patternCount_};
  const bool hasPanTable = d[kPanMarker] == kPanTableFollows;
  if (!tzInside(size, kOrders, panTable - kOrders + (hasPanTable ? kMaxChannels : 0))) return false;
  orders_ = d + kOrders;
  if (hasPanTable) {
    for (int c = 0; c < kMaxChannels; ++c) channels_[c].pan = d[panTable + c] & 15;
  }

  for (int i = 0; i < sampleCount_; ++i) {
    const size_t header = 16 * size_t{tzReadU16(d + samplePointers + 2 * i)};
    // A pointer of 0 is an unused instrument slot.
    if (header == 0) continue;
    if (!tzInside(size, header, kInstrumentSize)) return false;
    const uint8_t* h = d + header;
    TzSongSample& s = samples_[i];
    const uint8_t sampleFlags = h[kSampleFlags];
    const bool wide = sampleFlags & k16Bit;
    const uint32_t bytesPerSample = wide ? 2 : 1;
    // Lengths and loop points count samples, so a 16-bit sample spans twice
    // as many bytes.
    // The data pointer is 24 bits in units of 16 bytes: its high byte comes
    // first, so modules past 1 MB find their later samples.
    s.dataOffset = 16 * ((uint32_t{h[kMemSegHigh]} << 16) | tzReadU16(h + kMemSeg));
    s.length = uint32_t{tzReadU16(h + kLength)} * bytesPerSample;
    const uint32_t loopStart = uint32_t{tzReadU16(h + kLoopBegin)} * bytesPerSample;
    s.volume = h[kVolume];
    if (s.length != 0 && !tzInside(size, s.dataOffset, s.length)) return false;
    s.start = d + (s.length ? s.dataOffset : 0);
    s.end = s.start + s.length;
    s.loopStart = (sampleFlags & kLoop) && loopStart < s.length ? s.start + loopStart : nullptr;
    if (wide) {
      s.format = kTzFormatSigned16;
      // Unsigned 16-bit data becomes signed in the image by flipping each
      // sample's top bit, as the voices only mix signed 16-bit.
      if (!signedSamples) {
        for (uint32_t k = 1; k < s.length; k += 2) d[s.dataOffset + k] ^= 0x80;
      }
    } else {
      s.format = signedSamples ? kTzFormatSigned8 : kTzFormatUnsigned8;
    }
    setSampleRate(&s, tzReadU16(h + kC2spd), 0);
  }

  for (int i = 0; i < patternCount_; ++i) {
    const size_t start = 16 * size_t{tzReadU16(d + patternPointers + 2 * i)};
    // Offset 0 is an empty pattern, not the file header.
    if (start == 0) continue;
    if (!tzInside(size, start, 2)) return false;
    const size_t packed = tzReadU16(d + start);
    // The length word counts itself; the rows never read past it.
    if (packed < 2 || !tzInside(size, start, packed)) return false;
    patterns_[i] = d + start + 2;
    patternEnds_[i] = d + start + packed;
    patternRows_[i] = 64;
  }
  return true;
}
