/*
 * Turns the game's sound calls into operations on a borrowed audio device and on a tracker song it
 * owns. Volumes and mutes live in the platform's preferences; the setters store them there, then
 * push the scaled result to the device or the player. initialise must run before effects can
 * sound, since it fetches the device and the sample table, and terminate drops both. The main
 * thread shares the mixer's voices with the audio thread, so voice and player changes happen
 * inside the device lock. Mixer work needs the multichannel kind of device and is skipped or
 * refused for another kind.
 */
#include "framework/zvf_audio_manager.h"

#include "framework/zvf_application.h"

#include <algorithm>

#include "audio/tz_impulse_tracker_song.h"
#include "audio/tz_multichannel_audio_device.h"
#include "audio/tz_sample.h"
#include "audio/tz_scream_tracker_song.h"
#include "audio/tz_song_player.h"
#include "compat/wide_text.h"
#include "platform/zv_sound.h"
#include "platform/zv_sound_host.h"
#include "platform/zv_sound_sample.h"
#include "platform/zv_system.h"

namespace {

// Returns a reference into the sound host, so an assignment through it changes the stored
// preference itself.
ZVSoundPrefs& prefs() { return ZVGetSoundHost().prefs(); }

// The mixer voice of the first music channel: the effects keep 0 to 3.
constexpr int16_t kFirstMusicVoice = 4;
// The sound level on which music is refused.
constexpr uint16_t kOldestSoundLevel = 768;

// The factor is a fraction of 256: 256 leaves a volume as it is, while 128 turns 200 into 100.
int32_t scaledByFactor(uint16_t volume) { return (static_cast<int32_t>(ZVGetVolumeFactor()) * volume) >> 8; }

// Volumes run from 0 to 256 (full); a larger value, as a settings file
// written on another scale may hold, plays at full.
uint16_t heldToFull(uint16_t volume) {
  return volume > CZVFAudioManager::kFullVolume ? CZVFAudioManager::kFullVolume : volume;
}

}  // namespace

CZVFAudioManager::CZVFAudioManager(CZVFObject* owner) : CZVFObject(owner) {
  setTypeId(kTypeId, this);
  setName("audioMgr");
}

CZVFAudioManager::~CZVFAudioManager() { releaseSong(); }

TzMultichannelAudioDevice* CZVFAudioManager::multichannel() const {
  // The cast gives null both for no device and for a device of another kind, so one null test in
  // the callers covers both cases.
  return dynamic_cast<TzMultichannelAudioDevice*>(device_);
}

int32_t CZVFAudioManager::initialise() {
  // A device that already exists is reused; the platform's sound is started only when there is
  // none.
  if (!ZVGetAudioDevice()) {
    int32_t result = ZVStartSound();
    if (result < 0) return result;
  }
  device_ = ZVGetAudioDevice();
  if (!device_) return -50;
  device_->enable(true);
  samples_ = ZVGetSampleTable();
  // Passing the stored volumes back through the setters applies them and also cuts stored values
  // above 256. device_ must be set first, because the effect setter reaches only an existing
  // device.
  setSoundEffectVolume(prefs().trackerVolume1);
  setMusicVolume(prefs().trackerVolume0);
  return 0;
}

int32_t CZVFAudioManager::terminate() {
  // The song goes while device_ is still set: releaseSong finds the lock through it and needs that
  // lock to take the player off the mixer. The destructor's later call then finds nothing to
  // release.
  releaseSong();
  if (device_) {
    device_->enable(false);
    device_ = nullptr;
  }
  // The table belongs to the platform, so the pointer is dropped before the samples behind it are
  // unloaded.
  samples_ = nullptr;
  int32_t result = _UnloadSampleResources();
  return result < 0 ? result : 0;
}

int32_t CZVFAudioManager::update() { return device_ ? device_->update() : 0; }

int32_t CZVFAudioManager::isAudioAvailable(int32_t a, int32_t b) { return device_ ? device_->queryFeature(a, b) : 0; }

void CZVFAudioManager::playSample(uint16_t id, int32_t pan, int32_t note, int32_t volume, uint16_t priority,
                                  bool loop, int32_t* voiceOut) {
  // Written before the first test, so each early return below reports that no voice was taken.
  if (voiceOut) *voiceOut = -1;
  if (prefs().loudness == 1) return;
  const auto* app = static_cast<const CZVFApplication*>(findOwner(kZVFKindApplication));
  if (app && (app->restartRequested() || app->isQuitting())) return;

  // Semitones from C-4: an octave down for a negative note.
  note = std::clamp(note, -12, 11);
  // Note 0 uses a shift of 4, which cancels the factor 16 and leaves the table entry itself as the
  // period. Note -12 takes the same entry with a shift of 3: twice the period, an octave lower.
  // Note -1 becomes semitone 11 of the lower octave.
  const int32_t octave = note < 0 ? 3 : 4;
  const int32_t semitone = note < 0 ? note + 12 : note;
  const int32_t periodOffset = ((static_cast<int32_t>(kTzPeriodTable[semitone]) * 16) >> octave) - 1712;
  if (pan < 0 || pan > 15) pan = 8;

  // With a sample count of 64 the accepted ids are 4000 to 4063, which index entries 0 to 63.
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
      // Both volumes are fractions of 256: a volume of 128 on a device set to 128 gives 64. The
      // clamp keeps a large product from wrapping in the cast to 16 bits.
      v->setVolume(static_cast<int16_t>(std::clamp((volume * device_->getVolume()) / 256, -32768, 32767)));
      if (loop) v->setLoopStart(0);
      v->playAtRate(sample->rate());
      // The offset is relative to 1712, so 0 means the sample's own pitch and the rate set just
      // before stays untouched.
      if (periodOffset != 0) v->setPeriod(periodOffset + 1712);
    }
    mc->unlock();
  }
  if (voiceOut) *voiceOut = voice;
}

void CZVFAudioManager::setSoundEffectVolume(uint16_t volume) {
  prefs().trackerVolume1 = heldToFull(volume);
  // Muting sends 0 to the device but leaves the stored volume alone, so unmuting can bring it
  // back.
  if (device_) device_->setVolume(prefs().trackerMuted1 ? 0 : scaledByFactor(prefs().trackerVolume1));
}

uint16_t CZVFAudioManager::getSoundEffectVolume() const { return prefs().trackerVolume1; }

void CZVFAudioManager::setSoundEffectsMuted(bool muted) {
  prefs().trackerMuted1 = muted ? 1 : 0;
  // Setting the stored volume again makes the setter recompute the output with the new mute flag.
  setSoundEffectVolume(prefs().trackerVolume1);
}

bool CZVFAudioManager::isSoundEffectsMuted() const { return prefs().trackerMuted1 != 0; }

uint32_t CZVFAudioManager::playerVolume() const {
  return prefs().trackerMuted0 ? 0 : static_cast<uint32_t>(scaledByFactor(prefs().trackerVolume0));
}

void CZVFAudioManager::setMusicVolume(uint16_t volume) {
  // Stored even without a player; loadSong hands the volume to the next player it creates.
  prefs().trackerVolume0 = heldToFull(volume);
  if (!player_) return;
  TzMultichannelAudioDevice* mc = multichannel();
  if (mc) mc->lock();
  player_->setVolume(playerVolume());
  if (mc) mc->unlock();
}

uint16_t CZVFAudioManager::getMusicVolume() const { return prefs().trackerVolume0; }

void CZVFAudioManager::setMusicMuted(bool muted) {
  prefs().trackerMuted0 = muted ? 1 : 0;
  setMusicVolume(prefs().trackerVolume0);
}

bool CZVFAudioManager::isMusicMuted() const { return prefs().trackerMuted0 != 0; }

void CZVFAudioManager::releaseSong() {
  if (!player_ && !song_) return;
  TzMultichannelAudioDevice* mc = multichannel();
  // The audio thread runs the tick callback inside the device lock, so once
  // the lock is held it has left the callback; taking the player off the
  // mixer under it means no later render calls into the deleted player or
  // mixes the deleted song's samples. No pause is needed.
  if (mc) mc->lock();
  if (player_) {
    player_->setSong(nullptr);
    player_->detach();
  }
  if (mc) mc->unlock();
  // The player is deleted before the song it was created from.
  player_.reset();
  song_.reset();
}

int32_t CZVFAudioManager::loadSong(std::unique_ptr<TzSong> song, const char* fileName) {
  // The old song goes before any check, so a refused or failed load leaves no song at all.
  releaseSong();
  if (ZVGetSoundCapability() == kOldestSoundLevel) return -18;
  if (!fileName) return -1;
  char16_t folder[260];
  // When the folder is unknown the path is just the file name, which the system resolves against
  // the current directory.
  if (ZVGetProgramFolder(folder, 260) != 0) folder[0] = 0;
  // The folder ends with its separator.
  const std::u16string path = std::u16string(folder) + compat::utf8ToWide(fileName);
  const int32_t result = song->load(path.c_str());
  // Until the load succeeds only the local pointer owns the song, so returning here deletes it and
  // leaves the members empty.
  if (result != 0) return result;
  song_ = std::move(song);
  player_ = song_->createPlayer();
  TzMultichannelAudioDevice* mc = multichannel();
  if (mc) mc->lock();
  player_->setVolume(playerVolume());
  if (mc) mc->unlock();
  return 0;
}

int32_t CZVFAudioManager::loadScreamTrackerSong(const char* fileName) {
  return loadSong(std::make_unique<TzScreamTrackerSong>(), fileName);
}

int32_t CZVFAudioManager::loadImpulseTrackerSong(const char* fileName) {
  return loadSong(std::make_unique<TzImpulseTrackerSong>(), fileName);
}

void CZVFAudioManager::playSong(int16_t position) {
  // Recorded before the checks, so songPosition reports the request even when nothing can play.
  songPosition_ = position;
  TzMultichannelAudioDevice* mc = multichannel();
  if (!song_ || !player_ || !mc) return;
  mc->lock();
  if (position >= 0) {
    // Under the device lock the audio thread is outside the tick callback:
    // the song changes without a pause.
    player_->setSong(nullptr);
    player_->setSong(song_.get());
    mc->stopAll();
    // The order position is set only after a successful attach and after the reset.
    if (player_->attach(mc, kFirstMusicVoice) == 0) {
      player_->reset();
      player_->setOrderPosition(position);
    }
  } else {
    // The player and the song stay loaded, so a later call with a position of 0 or more starts the
    // music again without reading the file.
    player_->setSong(nullptr);
    player_->reset();
  }
  mc->unlock();
}

TzVoice* CZVFAudioManager::getVoice(int32_t index) {
  TzMultichannelAudioDevice* mc = multichannel();
  if (!mc) return nullptr;
  // The mask wraps the index: 33 becomes 1 and -1 becomes 31, which still gives null if the mixer
  // has fewer than 32 voices.
  const int32_t i = index & 31;
  return i < mc->getMixer()->voiceCount() ? mc->getMixer()->voice(i) : nullptr;
}

// A non-null result proves that the device is multichannel and the voice is in range. The voice
// setters rely on this when they use multichannel() without a test of their own.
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
    // With a factor of 256 and a music volume of 128, a value of 128 comes out as 64.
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
  // Negative values are held to 0, since -1 cast to unsigned would become a huge loop start.
  v->setLoopStart(static_cast<uint32_t>(std::max(value, 0)));
  multichannel()->unlock();
  return 0;
}

int32_t CZVFAudioManager::stopVoice(int32_t voice, int32_t value) {
  // The value serves only the device's capability query here; stopping needs none.
  TzVoice* v = voiceFor(voice, value);
  if (!v) return -18;
  multichannel()->lock();
  v->stop();
  multichannel()->unlock();
  return 0;
}
