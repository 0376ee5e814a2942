#include "audio/tz_impulse_tracker_song.h"

#include <algorithm>

#include "audio/tz_impulse_tracker_player.h"
#include "audio/tz_voice.h"

namespace {

// The header fields, offsets from the file start.
constexpr size_t kHeaderSize = 192;
constexpr size_t kOrderCount = 32, kInstrumentCount = 34, kSampleCount = 36, kPatternCount = 38, kFlags = 44,
                 kGlobalVolume = 48, kSpeed = 50, kTempo = 51, kChannelPans = 64, kOrders = 192;
constexpr uint8_t kPanSurround = 100;

// The instrument header: the note/sample pairs and the volume envelope (six
// bytes, then 25 nodes of a value byte and a u16 tick).
constexpr size_t kNoteSamples = 64, kEnvelope = 304, kEnvelopeNodes = 310;
constexpr size_t kInstrumentSize = kEnvelopeNodes + 3 * TzSongEnvelope::kMaxNodes;

// The sample header.
constexpr size_t kSampleSize = 80;
constexpr size_t kSampleFlags = 18, kVolume = 19, kConvert = 46, kLength = 48, kLoopBegin = 52, kC5Speed = 60, kPointer = 72;
constexpr uint8_t kHasData = 0x01, k16Bit = 0x02, kCompressed = 0x08, kLoop = 0x10;
// The conversion flags: bit 0 set for signed data (the early trackers wrote
// unsigned).
constexpr uint8_t kSigned = 0x01;

// The pattern header: u16 packed length, u16 rows, 4 reserved bytes.
constexpr size_t kPatternHeader = 8;

}  // namespace

std::unique_ptr<TzSongPlayer> TzImpulseTrackerSong::createPlayer() {
  return std::make_unique<TzImpulseTrackerPlayer>();
}

bool TzImpulseTrackerSong::parse() {
  const size_t size = data_.size();
  const uint8_t* d = data_.data();
  if (size < kHeaderSize) return false;
  orderCount_ = tzReadU16(d + kOrderCount);
  instrumentCount_ = tzReadU16(d + kInstrumentCount);
  sampleCount_ = tzReadU16(d + kSampleCount);
  patternCount_ = tzReadU16(d + kPatternCount);
  flags_ = tzReadU16(d + kFlags);
  globalVolume_ = d[kGlobalVolume];
  initialSpeed_ = d[kSpeed];
  initialTempo_ = d[kTempo];
  fastVolumeSlides_ = 1;
  if (sampleCount_ > kMaxSamples || patternCount_ > kMaxPatterns || instrumentCount_ > kMaxInstruments) {
    return false;
  }

  for (int c = 0; c < kMaxChannels; ++c) {
    const uint8_t pan = d[kChannelPans + c];
    channels_[c].enabled = pan <= 64 || pan == kPanSurround ? 1 : 0;
    channels_[c].pan = pan <= 64 ? pan >> 2 : 8;
  }

  const size_t instrumentOffsets = kOrders + orderCount_;
  const size_t sampleOffsets = instrumentOffsets + 4 * size_t{instrumentCount_};
  const size_t patternOffsets = sampleOffsets + 4 * size_t{sampleCount_};
  const size_t tablesEnd = patternOffsets + 4 * size_t{patternCount_};
  if (!tzInside(size, kOrders, tablesEnd - kOrders)) return false;
  orders_ = d + kOrders;

  if ((flags_ & kFlagInstruments) && instrumentCount_ != 0) {
    useInstruments_ = 1;
    instruments_.reset(new TzSongInstrument[instrumentCount_]);
    for (int i = 0; i < instrumentCount_; ++i) {
      if (!parseInstrument(i, tzReadU32(d + instrumentOffsets + 4 * i))) return false;
    }
  }
  for (int i = 0; i < sampleCount_; ++i) {
    if (!parseSample(i, tzReadU32(d + sampleOffsets + 4 * i))) return false;
  }
  for (int i = 0; i < patternCount_; ++i) {
    if (!parsePattern(i, tzReadU32(d + patternOffsets + 4 * i))) return false;
  }
  return true;
}

bool TzImpulseTrackerSong::parseInstrument(int index, size_t offset) {
  TzSongInstrument& ins = instruments_[index];
  // Offset 0 is an unused instrument: no samples, no envelope.
  if (offset == 0) return true;
  if (!tzInside(data_.size(), offset, kInstrumentSize)) return false;
  const uint8_t* h = data_.data() + offset;
  for (int n = 0; n < 120; ++n) {
    const uint8_t s = h[kNoteSamples + 2 * n + 1];
    ins.noteSample[n] = s <= sampleCount_ ? s : 0;
  }
  TzSongEnvelope& env = ins.volumeEnvelope;
  const uint8_t* e = h + kEnvelope;
  env.flags = e[0];
  env.nodeCount = std::min<uint8_t>(e[1], TzSongEnvelope::kMaxNodes);
  env.loopBegin = e[2];
  env.loopEnd = e[3];
  env.sustainBegin = e[4];
  env.sustainEnd = e[5];
  for (int n = 0; n < TzSongEnvelope::kMaxNodes; ++n) {
    const uint8_t* node = h + kEnvelopeNodes + 3 * n;
    env.nodes[n].value = std::min<uint8_t>(node[0], 64);
    env.nodes[n].tick = tzReadU16(node + 1);
  }
  if (env.nodeCount == 0) env.flags &= static_cast<uint8_t>(~TzSongEnvelope::kOn);
  // A sustain loop must name nodes that exist, in order.
  if (env.sustainBegin > env.sustainEnd || env.sustainEnd >= env.nodeCount) {
    env.flags &= static_cast<uint8_t>(~TzSongEnvelope::kSustain);
  }
  return true;
}

bool TzImpulseTrackerSong::parseSample(int index, size_t offset) {
  if (offset == 0) return true;
  const size_t size = data_.size();
  if (!tzInside(size, offset, kSampleSize)) return false;
  const uint8_t* h = data_.data() + offset;
  TzSongSample& s = samples_[index];
  // h stays valid: the image is only changed in place, never moved.
  const uint8_t flags = h[kSampleFlags];
  const bool wide = flags & k16Bit;
  s.volume = std::min<uint8_t>(h[kVolume], 64);
  s.format = wide ? kTzFormatSigned16 : kTzFormatSigned8;
  s.dataOffset = tzReadU32(h + kPointer);
  const uint64_t bytesPerSample = wide ? 2 : 1;
  uint64_t length = tzReadU32(h + kLength) * bytesPerSample;
  const uint64_t loopStart = tzReadU32(h + kLoopBegin) * bytesPerSample;
  // Compressed data cannot be mixed as it stands, and a header without data
  // has none: both stay silent rather than sound the bytes at the pointer.
  if (!(flags & kHasData) || (flags & kCompressed)) length = 0;
  if (length != 0 && !tzInside(size, s.dataOffset, length)) return false;
  s.length = static_cast<uint32_t>(length);
  if (!(h[kConvert] & kSigned)) {
    if (wide) {
      // The voices mix only signed 16-bit: flip each sample's top bit.
      for (uint64_t k = 1; k < length; k += 2) data_[s.dataOffset + k] ^= 0x80;
    } else {
      s.format = kTzFormatUnsigned8;
    }
  }
  s.start = data_.data() + (length ? s.dataOffset : 0);
  s.end = s.start + s.length;
  s.loopStart = (flags & kLoop) && loopStart < length ? s.start + loopStart : nullptr;
  setSampleRate(&s, static_cast<uint16_t>(tzReadU32(h + kC5Speed)), 0);
  return true;
}

bool TzImpulseTrackerSong::parsePattern(int index, size_t offset) {
  // Offset 0 is an empty pattern of 64 rows, not the file header.
  if (offset == 0) return true;
  const size_t size = data_.size();
  if (!tzInside(size, offset, kPatternHeader)) return false;
  const uint8_t* h = data_.data() + offset;
  const size_t packed = tzReadU16(h);
  const uint16_t rows = tzReadU16(h + 2);
  if (rows == 0 || !tzInside(size, offset + kPatternHeader, packed)) return false;
  patterns_[index] = h + kPatternHeader;
  patternEnds_[index] = h + kPatternHeader + packed;
  patternRows_[index] = rows;
  return true;
}
