#include "framework/zvf_audio_manager.h"

#include "framework/zvf_application.h"

#include <algorithm>

#include "audio/tz_multichannel_audio_device.h"
#include "audio/tz_sample.h"
#include "platform/zv_sound.h"
#include "platform/zv_sound_host.h"
#include "platform/zv_sound_sample.h"

namespace {

ZVSoundPrefs& prefs() { return ZVGetSoundHost().prefs(); }

int32_t scaledByFactor(uint16_t volume) { return (static_cast<int32_t>(ZVGetVolumeFactor()) * volume) >> 8; }

}  // namespace

CZVFAudioManager::CZVFAudioManager(CZVFObject* owner) : CZVFObject(owner) {
  setTypeId(kTypeId, this);
  setName("audioMgr");
}

CZVFAudioManager::~CZVFAudioManager() = default;

TzMultichannelAudioDevice* CZVFAudioManager::multichannel() const {
  return dynamic_cast<TzMultichannelAudioDevice*>(device_);
}

int32_t CZVFAudioManager::initialise() {
  if (!ZVGetAudioDevice()) {
    int32_t result = ZVStartSound();
    if (result < 0) return result;
  }
  device_ = ZVGetAudioDevice();
  if (!device_) return -50;
  device_->enable(true);
  samples_ = ZVGetSampleTable();
  setSoundEffectVolume(prefs().trackerVolume1);
  setMusicVolume(prefs().trackerVolume0);
  return 0;
}

int32_t CZVFAudioManager::terminate() {
  if (device_) {
    device_->enable(false);
    device_ = nullptr;
  }
  samples_ = nullptr;
  int32_t result = _UnloadSampleResources();
  return result < 0 ? result : 0;
}

int32_t CZVFAudioManager::update() { return device_ ? device_->update() : 0; }

int32_t CZVFAudioManager::isAudioAvailable(int32_t a, int32_t b) { return device_ ? device_->queryFeature(a, b) : 0; }

void CZVFAudioManager::playSample(uint16_t id, int32_t pan, int32_t note, int32_t volume, uint16_t priority,
                                  bool loop, int32_t* voiceOut) {
  if (voiceOut) *voiceOut = -1;
  if (prefs().loudness == 1) return;
  const auto* app = static_cast<const CZVFApplication*>(findOwner(kZVFKindApplication));
  if (app && (app->restartRequested() || app->isQuitting())) return;

  // Semitones from C-4: an octave down for a negative note.
  note = std::clamp(note, -12, 11);
  const int32_t octave = note < 0 ? 3 : 4;
  const int32_t semitone = note < 0 ? note + 12 : note;
  const int32_t periodOffset = ((static_cast<int32_t>(kTzPeriodTable[semitone]) * 16) >> octave) - 1712;
  if (pan < 0 || pan > 15) pan = 8;

  if (id < 4000 || id >= 4000 + sampleCount_ || !samples_ || !device_) return;
  ZVSample* entry = samples_[id - 4000];
  if (!entry || !entry->sample()) return;
  TzSample* sample = entry->sample();
  int32_t voice = -1;
  if (device_->playSample(sample, kTzOwnRate, priority, &voice) < 0) return;

  TzMultichannelAudioDevice* mc = multichannel();
  if (voice >= 0 && mc) {
    mc->lock();
    if (TzVoice* v = mc->getMixer()->voice(voice)) {
      v->setPan(pan);
      v->setVolume(static_cast<int16_t>(std::clamp((volume * device_->getVolume()) / 256, -32768, 32767)));
      if (loop) v->setLoopStart(0);
      v->playAtRate(sample->rate());
      if (periodOffset != 0) v->setPeriod(periodOffset + 1712);
    }
    mc->unlock();
  }
  if (voiceOut) *voiceOut = voice;
}

void CZVFAudioManager::setSoundEffectVolume(uint16_t volume) {
  prefs().trackerVolume1 = volume;
  if (device_) device_->setVolume(prefs().trackerMuted1 ? 0 : scaledByFactor(volume));
}

uint16_t CZVFAudioManager::getSoundEffectVolume() const { return prefs().trackerVolume1; }

void CZVFAudioManager::setSoundEffectsMuted(bool muted) {
  prefs().trackerMuted1 = muted ? 1 : 0;
  setSoundEffectVolume(prefs().trackerVolume1);
}

bool CZVFAudioManager::isSoundEffectsMuted() const { return prefs().trackerMuted1 != 0; }

void CZVFAudioManager::setMusicVolume(uint16_t volume) {
  // FIXME: hand (muted ? 0 : factor-scaled volume) to the song player once
  // there is one.
  prefs().trackerVolume0 = volume;
}

uint16_t CZVFAudioManager::getMusicVolume() const { return prefs().trackerVolume0; }

void CZVFAudioManager::setMusicMuted(bool muted) {
  prefs().trackerMuted0 = muted ? 1 : 0;
  setMusicVolume(prefs().trackerVolume0);
}

bool CZVFAudioManager::isMusicMuted() const { return prefs().trackerMuted0 != 0; }

int32_t CZVFAudioManager::loadScreamTrackerSong(const char*) { return -18; }

int32_t CZVFAudioManager::loadImpulseTrackerSong(const char*) { return -18; }

void CZVFAudioManager::playSong(int16_t position) {
  // Without a song and a player there is nothing more to do.
  songPosition_ = position;
}

TzVoice* CZVFAudioManager::getVoice(int32_t index) {
  TzMultichannelAudioDevice* mc = multichannel();
  if (!mc) return nullptr;
  const int32_t i = index & 31;
  return i < mc->getMixer()->voiceCount() ? mc->getMixer()->voice(i) : nullptr;
}

TzVoice* CZVFAudioManager::voiceFor(int32_t voice, int32_t value) {
  if (!device_ || voice < 0 || device_->queryVoiceCapability(voice, value) == 0) return nullptr;
  TzMultichannelAudioDevice* mc = multichannel();
  if (!mc || voice >= mc->getMixer()->voiceCount()) return nullptr;
  return mc->getMixer()->voice(voice);
}

int32_t CZVFAudioManager::setVoicePan(int32_t voice, int32_t value) {
  TzVoice* v = voiceFor(voice, value);
  if (!v) return -18;
  multichannel()->lock();
  v->setPan(value);
  multichannel()->unlock();
  return 0;
}

int32_t CZVFAudioManager::setVoicePeriod(int32_t voice, int32_t value) {
  TzVoice* v = voiceFor(voice, value);
  if (!v) return -18;
  multichannel()->lock();
  v->setPeriod(value);
  multichannel()->unlock();
  return 0;
}

int32_t CZVFAudioManager::setVoiceVolume(int32_t voice, int32_t value) {
  TzVoice* v = voiceFor(voice, value);
  if (!v) return -18;
  TzMultichannelAudioDevice* mc = multichannel();
  int32_t volume;
  if (voice < mc->effectChannels()) {
    volume = (value * device_->getVolume()) / 256;
  } else {
    volume = prefs().trackerMuted0 ? 0 : (value * scaledByFactor(prefs().trackerVolume0)) / 256;
  }
  mc->lock();
  v->setVolume(static_cast<int16_t>(std::clamp(volume, -32768, 32767)));
  mc->unlock();
  return 0;
}

int32_t CZVFAudioManager::setVoiceLoop(int32_t voice, int32_t value) {
  TzVoice* v = voiceFor(voice, value);
  if (!v) return -18;
  multichannel()->lock();
  v->setLoopStart(static_cast<uint32_t>(std::max(value, 0)));
  multichannel()->unlock();
  return 0;
}

int32_t CZVFAudioManager::stopVoice(int32_t voice, int32_t value) {
  TzVoice* v = voiceFor(voice, value);
  if (!v) return -18;
  multichannel()->lock();
  v->stop();
  multichannel()->unlock();
  return 0;
}
