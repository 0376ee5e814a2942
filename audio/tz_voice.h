// One software voice of the mixer: a block of PCM data or an in-memory Ogg
// Vorbis stream, played at a pitch given as a rate or as a tracker period,
// with a volume and a pan.
//
// Every operation runs with the audio device's lock held (the audio thread
// mixes the voice under the same lock). The voice only points at its data; the
// owner of the data keeps it alive until the voice was stopped or started on
// other data under that lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "audio/tz_fwd.h"

// Sample formats of a voice.
constexpr int8_t kTzFormatUnsigned8 = 0;
constexpr int8_t kTzFormatSigned8 = 1;
constexpr int8_t kTzFormatSigned16 = 3;  // little-endian
constexpr int8_t kTzFormatVorbis = 4;    // an Ogg Vorbis file image, decoded to signed 16-bit

// The data's rate relative to 8363 Hz in 4.12 fixed point is this value
// divided by the rate (8363 x 4096).
constexpr uint32_t kTzRateFactorBase = 34254848;

// The ScreamTracker note periods of octave 0, C to B.
extern const uint16_t kTzPeriodTable[12];

struct TzVorbisStream;

class TzVoice {
 public:
  TzVoice();
  ~TzVoice();
  TzVoice(const TzVoice&) = delete;
  TzVoice& operator=(const TzVoice&) = delete;

  // Prepares data without sounding it. For formats 0, 1 and 3, data..end is
  // the block and loopStart (null: no loop) where mixing continues at the
  // end; a loop start outside the block is no loop. For format 4, data..end
  // is an Ogg Vorbis file image and any non-null loopStart makes the stream
  // loop. Null data forgets the voice's data. Returns 0, the decoder's
  // negative result for a Vorbis image it refuses, or -1 for an unknown
  // format (the voice then has no data).
  int32_t start(const uint8_t* data, const uint8_t* end, const uint8_t* loopStart,
                uint32_t rateFactor, int8_t format);

  void setVolume(int16_t volume) { volume_ = volume; }
  // 0 (left) to 15 (right); values outside are held to that range.
  void setPan(int32_t pan);
  // Moves the play position to this many samples after the start, at most to
  // the end (the voice then ends at once). Does nothing on a Vorbis voice.
  void setPosition(uint32_t offset);
  // Loops from this many samples after the start; an offset at or past the
  // end means no loop. On a Vorbis voice it only switches looping on.
  void setLoopStart(uint32_t offset);
  // Sets the pitch from a tracker period (twice the half period that the song
  // players keep); the position stays. A period that scales to nothing or
  // less is ignored.
  void setPeriod(int32_t period);
  // Sounds the data from its first sample at the period; a voice whose data
  // has no rate stops instead.
  void restartAtPeriod(int32_t period);
  // Plays a note: semitone 0-11 (larger values are held to 11), octave 0-31.
  void playNote(int32_t octave, int32_t semitone);
  // Sounds the data from its first sample at this rate in Hz. A Vorbis voice
  // rewinds its stream and plays at the stream's own rate.
  void playAtRate(uint32_t rate);
  void stop() { position_ = nullptr; }

  bool isIdle() const { return position_ == nullptr; }
  int32_t halfPeriod() const { return halfPeriod_; }
  uint32_t step() const { return step_; }
  uint32_t rateFactor() const { return rateFactor_; }
  int16_t volume() const { return volume_; }
  int16_t pan() const { return pan_; }
  uint32_t fraction() const { return fraction_; }
  int8_t format() const { return format_; }
  uint16_t outputRate() const { return outputRate_; }
  const uint8_t* startPointer() const { return start_; }
  const uint8_t* position() const { return position_; }
  const uint8_t* loopStart() const { return loopStart_; }
  const uint8_t* end() const { return end_; }
  bool hasVorbisStream() const { return vorbis_ != nullptr; }

 private:
  friend class TzMixer;
  friend struct TzMixerLoops;  // the mixing loops read and advance the fields

  // Closes an open Vorbis stream and zeroes every field.
  void clear();
  void closeVorbis();
  // Audio thread: decodes the next piece of a Vorbis voice into its PCM
  // buffer; overshoot is how many bytes the last advance went past the old
  // end, carried into the new data. Returns false when the stream ended (or
  // failed) and the voice stopped.
  bool refillVorbis(size_t overshoot);
  int bytesPerSample() const { return format_ == kTzFormatSigned16 || format_ == kTzFormatVorbis ? 2 : 1; }

  uint32_t rateFactor_ = 0;  // 4.12 fixed point against 8363 Hz; 0: no rate
  int32_t halfPeriod_ = 0;   // last period given to setPeriod, halved
  uint32_t step_ = 0;        // source advance per output frame, 16.16
  int16_t volume_ = 0;       // 256 is full scale
  int16_t pan_ = 0;          // 0 left ... 15 right
  uint32_t fraction_ = 0;    // fractional source position (low 16 bits)
  const uint8_t* start_ = nullptr;
  const uint8_t* position_ = nullptr;  // null: idle
  const uint8_t* loopStart_ = nullptr;
  const uint8_t* end_ = nullptr;
  uint16_t outputRate_ = 0;
  int8_t format_ = 0;
  const uint16_t* periodTable_ = nullptr;
  std::unique_ptr<TzVorbisStream> vorbis_;  // format 4 only
};
