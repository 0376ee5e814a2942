// The device-independent part of the audio device over the software mixer:
// sound-effect slots with priorities, the effect volume and the lock that
// guards the mixer.
//
// Threads: the output's callback renders the mixer on the audio thread with
// the lock held; the main thread takes the same lock (lock/unlock, or inside
// the operations here) around every change of a voice. A song player's own
// lock is always taken after this one.
#pragma once

#include <cstdint>

#include "audio/tz_audio_device.h"
#include "audio/tz_mixer.h"
#include "compat/critical_section.h"

// One effect voice's slot.
struct TzSoundSlot {
  uint8_t pending = 0;          // a start is in progress
  TzSample* sample = nullptr;   // the effect last started here
  uint16_t period = 0;          // kTzOwnRate: at the sample's own rate
  uint16_t priority = 0;        // lowered by one when the sound starts
};

class TzMultichannelAudioDevice : public TzAudioDevice {
 public:
  static constexpr uint16_t kMaxEffectChannels = 4;

  TzMultichannelAudioDevice();
  ~TzMultichannelAudioDevice() override;

  int32_t playSample(TzSample* sample, uint16_t period, uint16_t priority, int32_t* voiceOut) override;
  int32_t stopAll() override;
  int32_t setVolume(int32_t volume) override;
  int16_t getVolume() override { return static_cast<int16_t>(effectsVolume_); }
  int32_t update() override;
  int32_t queryVoiceCapability(int32_t, int32_t) override { return 1; }
  int32_t queryFeature(int32_t, int32_t) override { return 1; }
  int32_t queryOption() override { return 1; }

  // The lock that the audio thread mixes under; recursive. It lives as long
  // as the device, so a lock taken while output is off needs no care when
  // output starts meanwhile.
  void lock();
  void unlock();
  TzMixer* getMixer() { return &mixer_; }
  // Number of leading voices reserved for effects (held to 1 ... 4).
  void setEffectChannels(uint16_t count);
  uint16_t effectChannels() const { return effectChannels_; }
  // The mixer's stereo flag for the next start of output.
  void setStereo(uint8_t stereo) { stereo_ = stereo ? 1 : 0; }
  uint8_t stereo() const { return stereo_; }
  const TzSoundSlot& slot(int32_t index) const { return slots_[index & 3]; }

  // Before the samples are freed: under the lock, stops the effect voices,
  // makes them forget their data and empties the slots, so that neither the
  // audio thread nor a later update touches the freed bytes.
  void releaseEffectVoices();

  // Starts a sample on effect voice i (nothing when i is not a mixed voice).
  void _StartMixerSound(TzSample* sample, uint16_t period, int32_t index);

 protected:
  CRITICAL_SECTION* criticalSection() { return &lock_; }
  uint16_t effectsVolume_ = 256;
  uint16_t effectChannels_ = 1;
  uint8_t stereo_ = 0;
  TzSoundSlot slots_[kMaxEffectChannels];
  CRITICAL_SECTION lock_;
  TzMixer mixer_;

 private:
  void startSlot(int32_t index);
};
