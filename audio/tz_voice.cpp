#include "audio/tz_voice.h"

#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cstring>
#include <new>

const uint16_t kTzPeriodTable[12] = {1712, 1616, 1524, 1440, 1356, 1280, 1208, 1140, 1076, 1016, 960, 907};

// The decoder of a format-4 voice and the compressed file image it reads from.
struct TzVorbisStream {
  OggVorbis_File file;
  const uint8_t* sourceBase = nullptr;      // first byte of the file image
  const uint8_t* sourcePosition = nullptr;  // read position, never past sourceEnd
  const uint8_t* sourceEnd = nullptr;
  alignas(2) uint8_t pcmBuffer[1024];       // decoded signed 16-bit samples
};

namespace {

// The decoder's view of the file image: reads and seeks never leave it.
size_t MemStreamRead(void* buffer, size_t size, size_t count, void* source) {
  auto* s = static_cast<TzVorbisStream*>(source);
  if (size == 0 || count == 0) return 0;
  size_t left = static_cast<size_t>(s->sourceEnd - s->sourcePosition);
  size_t n = count > left / size ? left : size * count;
  if (n == 0) return 0;
  std::memcpy(buffer, s->sourcePosition, n);
  s->sourcePosition += n;
  return n;
}

int MemStreamSeek(void* source, ogg_int64_t offset, int whence) {
  auto* s = static_cast<TzVorbisStream*>(source);
  const int64_t size = s->sourceEnd - s->sourceBase;
  int64_t from;
  switch (whence) {
    case SEEK_SET: from = 0; break;
    case SEEK_CUR: from = s->sourcePosition - s->sourceBase; break;
    case SEEK_END: from = size; break;
    default: return -1;
  }
  // A target outside the image is refused rather than followed.
  if ((offset > 0 && offset > size - from) || (offset < 0 && -offset > from)) return -1;
  s->sourcePosition = s->sourceBase + (from + offset);
  return 0;
}

int MemStreamClose(void*) { return 0; }

long MemStreamTell(void* source) {
  auto* s = static_cast<TzVorbisStream*>(source);
  return static_cast<long>(s->sourcePosition - s->sourceBase);
}

const ov_callbacks kMemoryCallbacks = {MemStreamRead, MemStreamSeek, MemStreamClose, MemStreamTell};

uint32_t clampToU32(uint64_t v) { return v > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(v); }

}  // namespace

TzVoice::TzVoice() = default;

TzVoice::~TzVoice() { closeVorbis(); }

void TzVoice::closeVorbis() {
  if (!vorbis_) return;
  ov_clear(&vorbis_->file);
  vorbis_.reset();
  start_ = end_ = position_ = nullptr;
}

void TzVoice::clear() {
  closeVorbis();
  rateFactor_ = 0;
  halfPeriod_ = 0;
  step_ = 0;
  volume_ = 0;
  pan_ = 0;
  fraction_ = 0;
  start_ = position_ = loopStart_ = end_ = nullptr;
  outputRate_ = 0;
  format_ = 0;
  periodTable_ = nullptr;
}

int32_t TzVoice::start(const uint8_t* data, const uint8_t* end, const uint8_t* loopStart, uint32_t rateFactor,
                       int8_t format) {
  closeVorbis();
  if (!data || (format != kTzFormatUnsigned8 && format != kTzFormatSigned8 && format != kTzFormatSigned16 &&
                format != kTzFormatVorbis)) {
    // Forgetting the old data keeps a later restart from sounding a block
    // that its owner may already have freed.
    start_ = end_ = position_ = loopStart_ = nullptr;
    return data ? -1 : 0;
  }
  if (end < data) end = data;
  format_ = format;
  if (format != kTzFormatVorbis) {
    start_ = data;
    end_ = end;
    rateFactor_ = rateFactor;
    loopStart_ = loopStart && loopStart >= data && loopStart < end ? loopStart : nullptr;
    // A sounding position stays only where it lies inside the new block.
    if (position_ && (position_ < data || position_ >= end)) position_ = nullptr;
    return 0;
  }

  start_ = end_ = position_ = nullptr;
  loopStart_ = nullptr;
  vorbis_.reset(new (std::nothrow) TzVorbisStream);
  if (!vorbis_) return -1;
  vorbis_->sourceBase = vorbis_->sourcePosition = data;
  vorbis_->sourceEnd = end;
  int result = ov_open_callbacks(vorbis_.get(), &vorbis_->file, nullptr, 0, kMemoryCallbacks);
  if (result < 0) {
    // The decoder has released what it had taken when it refuses a stream.
    vorbis_.reset();
    return result;
  }
  if (loopStart) loopStart_ = data;  // only a flag for a stream
  vorbis_info* info = ov_info(&vorbis_->file, -1);
  rateFactor_ = info && info->rate > 0 ? static_cast<uint32_t>(kTzRateFactorBase / info->rate) : 0;
  return 0;
}

void TzVoice::setPan(int32_t pan) { pan_ = static_cast<int16_t>(std::clamp(pan, 0, 15)); }

void TzVoice::setPosition(uint32_t offset) {
  if (format_ == kTzFormatVorbis || !start_) return;
  uint64_t bytes = static_cast<uint64_t>(offset) * bytesPerSample();
  uint64_t size = static_cast<uint64_t>(end_ - start_);
  position_ = start_ + std::min(bytes, size);
}

void TzVoice::setLoopStart(uint32_t offset) {
  if (format_ == kTzFormatVorbis) {
    if (vorbis_) loopStart_ = vorbis_->sourceBase;
    return;
  }
  if (!start_) return;
  uint64_t bytes = static_cast<uint64_t>(offset) * bytesPerSample();
  loopStart_ = bytes < static_cast<uint64_t>(end_ - start_) ? start_ + bytes : nullptr;
}

void TzVoice::setPeriod(int32_t period) {
  int64_t h = period >> 1;
  int64_t x = (static_cast<int64_t>(rateFactor_) * h) >> 12;
  if (x <= 0) return;
  halfPeriod_ = static_cast<int32_t>(h);
  uint32_t rateUnits = outputRate_ >> 5;
  if (rateUnits == 0) return;
  int64_t f = 14143864 / x;
  step_ = clampToU32(static_cast<uint64_t>(f << 10) / rateUnits);
}

void TzVoice::restartAtPeriod(int32_t period) {
  if (rateFactor_ == 0) {
    position_ = nullptr;
    return;
  }
  setPeriod(period);
  fraction_ = 0;
  position_ = start_;
}

void TzVoice::playNote(int32_t octave, int32_t semitone) {
  const uint16_t* table = periodTable_ ? periodTable_ : kTzPeriodTable;
  semitone = std::clamp(semitone, 0, 11);
  octave = std::clamp(octave, 0, 31);
  int32_t period = ((static_cast<int32_t>(table[semitone]) * 16) >> octave) * 2;
  restartAtPeriod(period);
}

void TzVoice::playAtRate(uint32_t rate) {
  if (format_ == kTzFormatVorbis && vorbis_) {
    ov_pcm_seek(&vorbis_->file, 0);
    // An empty buffer: the first mixed frame decodes.
    start_ = end_ = position_ = vorbis_->pcmBuffer;
    vorbis_info* info = ov_info(&vorbis_->file, -1);
    rate = info && info->rate > 0 ? static_cast<uint32_t>(info->rate) : 0;
  } else {
    position_ = start_;
  }
  fraction_ = 0;
  step_ = outputRate_ ? clampToU32((static_cast<uint64_t>(rate) << 16) / outputRate_) : 0;
}

bool TzVoice::refillVorbis(size_t overshoot) {
  TzVorbisStream& s = *vorbis_;
  // The overshoot may span several pieces of a stream played fast.
  bool rewound = false;
  int holes = 0;
  for (;;) {
    int bitstream = 0;
    long n = ov_read(&s.file, reinterpret_cast<char*>(s.pcmBuffer), sizeof s.pcmBuffer, &bitstream);
    if (n == OV_HOLE && holes < 8) {
      // A gap in the pages: the decoder resynchronises on the next read.
      ++holes;
      continue;
    }
    if (n == 0 && loopStart_ && !rewound) {
      rewound = true;
      if (ov_pcm_seek(&s.file, 0) == 0) continue;
    }
    n &= ~1L;
    if (n <= 0) {
      position_ = nullptr;
      start_ = end_ = s.pcmBuffer;
      return false;
    }
    rewound = false;
    holes = 0;
    if (overshoot >= static_cast<size_t>(n)) {
      overshoot -= static_cast<size_t>(n);
      continue;
    }
    start_ = s.pcmBuffer;
    end_ = s.pcmBuffer + n;
    position_ = s.pcmBuffer + overshoot;
    return true;
  }
}
