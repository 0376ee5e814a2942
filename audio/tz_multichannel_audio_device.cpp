/*
 * Starts one-shot samples on the mixer's leading voices and keeps a slot for each with its sample,
 * period and priority. A play request picks a slot, fills it and starts the voice at once through
 * startSlot and _StartMixerSound. Every change to slots or voices happens under the one device
 * lock, which these methods take again while already holding it, so it has to be recursive.
 */
#include "audio/tz_multichannel_audio_device.h"

#include <algorithm>

#include "audio/tz_sample.h"

TzAudioDevice::~TzAudioDevice() = default;

TzMultichannelAudioDevice::TzMultichannelAudioDevice() { InitializeCriticalSection(&lock_); }

TzMultichannelAudioDevice::~TzMultichannelAudioDevice() { DeleteCriticalSection(&lock_); }

void TzMultichannelAudioDevice::lock() { EnterCriticalSection(&lock_); }

void TzMultichannelAudioDevice::unlock() { LeaveCriticalSection(&lock_); }

void TzMultichannelAudioDevice::setEffectChannels(uint16_t count) {
  lock();
  effectChannels_ = std::min(count, kMaxEffectChannels);
  unlock();
}

int32_t TzMultichannelAudioDevice::playSample(TzSample* sample, uint16_t period, uint16_t priority,
                                              int32_t* voiceOut) {
  // Set before any exit, so a caller that gets 0 back still has to check for -1: a request that
  // finds no slot is dropped without an error code.
  if (voiceOut) *voiceOut = -1;
  if (!sample) return -5;
  // The voices' idle state changes on the audio thread; choose under the lock.
  lock();
  int32_t chosen = -1;
  for (int32_t i = 0; i < effectChannels_ && chosen < 0; ++i) {
    const TzVoice* v = mixer_.voice(i);
    if (!slots_[i].pending && v->isIdle()) chosen = i;
  }
  // With no idle voice, the first slot of strictly lower priority is taken, not the lowest one:
  // with slots at 4 and 2, a request of 5 replaces the 4.
  for (int32_t i = 0; i < effectChannels_ && chosen < 0; ++i) {
    if (slots_[i].priority < priority) chosen = i;
  }
  if (chosen >= 0) {
    TzSoundSlot& s = slots_[chosen];
    s.pending = 1;
    s.sample = sample;
    s.period = period;
    s.priority = priority;
    startSlot(chosen);
    if (voiceOut) *voiceOut = chosen;
  }
  unlock();
  return 0;
}

void TzMultichannelAudioDevice::startSlot(int32_t index) {
  TzSoundSlot& s = slots_[index];
  _StartMixerSound(s.sample, s.period, index);
  s.pending = 0;
  // A later sound of the same priority displaces this one.
  s.priority = static_cast<uint16_t>(s.priority - 1);
}

void TzMultichannelAudioDevice::_StartMixerSound(TzSample* sample, uint16_t period, int32_t index) {
  if (!sample || index < 0 || index >= mixer_.voiceCount()) return;
  TzVoice* v = mixer_.voice(index);
  // A rate of 0 gives a factor of 0 instead of a division by zero.
  uint32_t rateFactor = sample->rate() ? kTzRateFactorBase / sample->rate() : 0;
  int8_t format = sample->type() == kTzSampleVorbis ? kTzFormatVorbis
                  : sample->bits() == 8             ? kTzFormatUnsigned8
                                                    : kTzFormatSigned16;
  lock();
  if (!sample->playData()) {
    // Nothing to play (an ADPCM sample not converted, or a cleared one):
    // restarting would sound whatever the voice held before.
    v->start(nullptr, nullptr, nullptr, 0, format);
  } else {
    v->start(sample->playData(), sample->playData() + sample->playSize(), nullptr, rateFactor, format);
    v->setVolume(static_cast<int16_t>(std::min<uint32_t>(effectsVolume_, 32767)));
    v->setPan(8);
    if (period != kTzOwnRate) {
      v->restartAtPeriod(period);
    } else {
      v->playAtRate(sample->rate());
    }
  }
  unlock();
}

int32_t TzMultichannelAudioDevice::stopAll() {
  lock();
  mixer_.stopAllVoices();
  unlock();
  return 0;
}

int32_t TzMultichannelAudioDevice::setVolume(int32_t volume) {
  lock();
  effectsVolume_ = static_cast<uint16_t>(volume);
  const int32_t v = effectsVolume_;
  const int32_t voices = mixer_.voiceCount();
  // More voices share the output when music plays, so the effects are raised
  // to keep their loudness.
  int32_t voiceVolume = voices > effectChannels_ ? ((voices / 2) * v) / 4 : (voices * v) / 4;
  // The cap keeps the cast to int16_t from wrapping: 32 voices at volume 8192 give 16 * 8192 / 4 =
  // 32768, one too many.
  voiceVolume = std::min(voiceVolume, 32767);
  for (int32_t i = 0; i < effectChannels_ && i < voices; ++i) {
    mixer_.voice(i)->setVolume(static_cast<int16_t>(voiceVolume));
  }
  unlock();
  return 0;
}

int32_t TzMultichannelAudioDevice::update() {
  lock();
  for (int32_t i = 0; i < effectChannels_; ++i) {
    if (slots_[i].pending) startSlot(i);
  }
  unlock();
  return 0;
}

void TzMultichannelAudioDevice::releaseEffectVoices() {
  lock();
  // Goes over all four slots, not just effectChannels_, because a slot used before the count was
  // lowered can still point to its sample.
  for (int32_t i = 0; i < kMaxEffectChannels; ++i) {
    if (TzVoice* v = mixer_.voice(i)) v->start(nullptr, nullptr, nullptr, 0, kTzFormatUnsigned8);
    slots_[i] = TzSoundSlot{};
  }
  unlock();
}
