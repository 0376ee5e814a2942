// The audio device: the one object through which the rest of the program
// makes sound. The platform layer creates exactly one at start-up; the
// framework's audio manager plays effects and drives voices through it, and a
// song player attaches to it to play music on the voices after the effect
// voices.
#pragma once

#include <cstdint>

#include "audio/tz_fwd.h"

// Play a sample at its own rate rather than at a tracker period.
constexpr uint16_t kTzOwnRate = 65535;

class TzAudioDevice {
 public:
  virtual ~TzAudioDevice();
  // Prepares the mixer and its voices; 0 on success.
  virtual int32_t init() = 0;
  // Stops output, as enable(false); 0.
  virtual int32_t close() = 0;
  // true starts output, false stops it; 0, or -1 when no output device could
  // be opened (sound is then silent; everything else works).
  virtual int32_t enable(bool flag) = 0;
  // Starts a sound effect on a free or lower-priority effect voice and writes
  // that voice (-1 when none was taken) to voiceOut when it is given. Returns
  // 0 (also when no voice was free), -5 without a sample, -18 when the sample
  // cannot be converted to PCM.
  virtual int32_t playSample(TzSample* sample, uint16_t period, uint16_t priority, int32_t* voiceOut) = 0;
  // Silences every voice; 0.
  virtual int32_t stopAll() = 0;
  // Sets the sound-effect volume (256 = full); 0.
  virtual int32_t setVolume(int32_t volume) = 0;
  virtual int16_t getVolume() = 0;
  // Starts effect slots marked pending; 0.
  virtual int32_t update() = 0;
  // A capability code; the wave-out device returns 3.
  virtual int32_t querySoundCapability() = 0;
  // Non-zero when the voice may be changed.
  virtual int32_t queryVoiceCapability(int32_t voice, int32_t value) = 0;
  // Non-zero when audio output is available.
  virtual int32_t queryFeature(int32_t a, int32_t b) = 0;
  virtual int32_t queryOption() = 0;
};
