// The software mixer: 32 voices rendered into signed 16-bit PCM, mono or
// interleaved stereo, with integer arithmetic only.
//
// A song player attaches through the tick callback: rendering is sliced so
// that the callback runs exactly when the frames of the current tick have
// been rendered, whatever the size of the output buffers. Sound effects use
// the first voices and the song player the voices after them; the audio
// device decides how many of each.
//
// The audio thread renders and the main thread changes voices, both with the
// audio device's lock held; the tick callback therefore runs inside it.
#pragma once

#include <cstdint>

#include "audio/tz_fwd.h"
#include "audio/tz_mixer_step_divider.h"
#include "audio/tz_voice.h"

// Called with the frames rendered since its previous call; returns how many
// frames to render before it is called again (values below 1 count as 1).
using TzTickCallback = int32_t (*)(TzMixer* mixer, void* user, int32_t framesSinceLastCall);

class TzMixer {
 public:
  static constexpr int32_t kMaxVoices = 32;
  static constexpr int32_t kChunkFrames = 256;

  TzMixer();
  ~TzMixer();
  TzMixer(const TzMixer&) = delete;
  TzMixer& operator=(const TzMixer&) = delete;

  // Output frames per second; copied into every voice with the period table.
  void setOutputRate(uint16_t rate);
  uint16_t outputRate() const { return outputRate_; }
  // Mixes voices 0 ... count - 1 (held to 0 ... 32). Every voice, also those
  // beyond the count, is cleared and silent afterwards; open Vorbis streams
  // are closed first.
  void setVoiceCount(int32_t count);
  int16_t voiceCount() const { return voiceCount_; }
  void setStereo(uint8_t stereo) { stereo_ = stereo ? 1 : 0; }
  uint8_t stereo() const { return stereo_; }
  // Installs the song player's tick function (or none) and restarts the
  // frame counts, so that the first render calls it at once.
  void setTickCallback(TzTickCallback callback, void* user);
  void resetTickCounters();
  TzTickCallback tickCallback() const { return tickCallback_; }
  void* tickUser() const { return tickUser_; }
  int32_t framesToTick() const { return framesToTick_; }
  int32_t framesSinceTick() const { return framesSinceTick_; }

  void stopAllVoices();
  // Voice 0 ... 31, or null outside that range.
  TzVoice* voice(int32_t index);
  const TzVoice* voice(int32_t index) const;

  // Fills out with that many frames (one sample a frame in mono, two in
  // stereo), calling the tick callback on its boundaries. With no voice to
  // mix the output is silence.
  void render(int16_t* out, int32_t frames);
  // The two inner loops of rendering, without the tick callback.
  void mixMono(int16_t* out, int32_t frames);
  void mixStereo(int16_t* out, int32_t frames);
  // True while some voice sounds (its position is set).
  bool anyVoiceSounding() const;

 private:
  // Stereo contributions of every byte value for an 8-bit voice at its
  // current volume and pan, rebuilt only when one of them changes.
  struct ByteTable {
    bool valid = false;
    int8_t format = 0;
    int16_t volume = 0;
    int16_t pan = 0;
    int64_t entry[256];  // packed as in the stereo accumulator
  };
  const int64_t* byteTable(int32_t index);
  // The divider of a voice's step (held to 1 ... 65535), rebuilt only when
  // the step changes.
  const TzMixerStepDivider& stepDivider(int32_t index);

  TzVoice voices_[kMaxVoices];
  int16_t voiceCount_ = 0;
  uint16_t outputRate_ = 0;
  uint8_t stereo_ = 0;
  TzTickCallback tickCallback_ = nullptr;
  void* tickUser_ = nullptr;
  int32_t framesToTick_ = 0;
  int32_t framesSinceTick_ = 0;
  // One chunk: 256 mono frames, or 128 stereo frames each packed into one
  // 64-bit entry as right x 2^32 + left. Sums of such entries stay exact:
  // the left sum always fits 32 bits, so both halves come back out
  // unchanged, and one add serves both channels.
  int32_t monoAccumulator_[kChunkFrames];
  int64_t stereoAccumulator_[kChunkFrames / 2];
  // The differences between consecutive contributions of the voices read
  // slower than one sample a frame, at the frames where they change, packed
  // the same way; its running sum adds to the stereo accumulator. Both are
  // zero between chunks.
  int64_t stereoSteps_[kChunkFrames / 2];
  // The left and right sums of the 16-bit voices read at a sample a frame or
  // faster, added to the stereo accumulator at the end of a chunk; zero
  // between chunks.
  int32_t fastLeft_[kChunkFrames / 2];
  int32_t fastRight_[kChunkFrames / 2];
  ByteTable byteTables_[kMaxVoices];
  TzMixerStepDivider stepDividers_[kMaxVoices];
  // The stereo contributions of one 16-bit voice's source window, each as
  // the two 32-bit halves of its packed value.
  int32_t wordHalves_[2 * 256];
};
