// The framework service (type id 14) through which the game makes sound:
// effects by id (4000 + n) with a pan, a note, a volume, a priority and a
// loop flag; the effect and music volumes and their mutes, kept in the
// platform's sound preferences and applied scaled by the platform's volume
// factor; songs at an order position; the per-frame update of the device.
// The device and the sample table belong to the platform layer and are only
// borrowed. Main thread only; every change of a voice takes the device lock.
#pragma once

#include <cstdint>
#include <memory>

#include "audio/tz_fwd.h"
#include "framework/zvf_object.h"

class ZVSample;
class TzSong;
class TzSongPlayer;

class CZVFAudioManager : public CZVFObject {
 public:
  static constexpr uint16_t kTypeId = kZVFKindAudioManager;

  // The owner is the application, whose quit and restart flags stop effects.
  explicit CZVFAudioManager(CZVFObject* owner);
  ~CZVFAudioManager() override;

  // Starts the platform's sound when it has not started yet (its error is
  // returned), enables the device, borrows the samples and applies both
  // volumes. 0, or -50 when there is no device.
  int32_t initialise();
  // Disables and forgets the device, then releases the platform's samples
  // and device. 0 or the release's negative result.
  int32_t terminate();
  // The device's update; 0 without a device.
  int32_t update();
  // Non-zero when audio output is available (the sound settings screen hides
  // its controls on 0).
  int32_t isAudioAvailable(int32_t a, int32_t b);

  // Plays effect id at pan 0-15 (others: 8), note -12 ... 11 semitones from
  // the sample's own pitch (held to that range), volume 256 = as set,
  // priority (a later sound of the same priority displaces an earlier one)
  // and looping or not. Writes the voice taken, or -1, to voiceOut when it
  // is given. Nothing plays while the loudness preference is 1, a restart
  // is pending, the application quits, or the id has no sample.
  void playSample(uint16_t id, int32_t pan, int32_t note, int32_t volume, uint16_t priority, bool loop,
                  int32_t* voiceOut);

  // Volumes 0 to 256 (full); a larger one is stored and played as 256.
  static constexpr uint16_t kFullVolume = 256;
  void setSoundEffectVolume(uint16_t volume);
  uint16_t getSoundEffectVolume() const;
  void setSoundEffectsMuted(bool muted);
  bool isSoundEffectsMuted() const;
  void setMusicVolume(uint16_t volume);
  uint16_t getMusicVolume() const;
  void setMusicMuted(bool muted);
  bool isMusicMuted() const;

  // Loads a module from the program folder, replacing the song and the
  // player there were. 0; -18 on the oldest sound level (nothing is loaded);
  // the load's -1 when the file cannot be read or is refused.
  int32_t loadScreamTrackerSong(const char* fileName);
  int32_t loadImpulseTrackerSong(const char* fileName);
  // Starts the loaded song at an order position on the voices after the
  // four effect voices (negative: stops the music, keeping the player);
  // without a song it only records the position.
  void playSong(int16_t position);
  int16_t songPosition() const { return songPosition_; }
  bool hasSongPlayer() const { return player_ != nullptr; }
  TzSong* song() const { return song_.get(); }
  TzSongPlayer* songPlayer() const { return player_.get(); }

  // Mixer voice index & 31 when it is below the mixer's voice count.
  TzVoice* getVoice(int32_t index);
  // Change one voice under the device lock; 0, or -18 when the device
  // refuses the voice or there is no such voice.
  int32_t setVoicePan(int32_t voice, int32_t value);
  int32_t setVoicePeriod(int32_t voice, int32_t value);
  // Effect voices are scaled by the device volume, music voices by the
  // music volume (0 while music is muted).
  int32_t setVoiceVolume(int32_t voice, int32_t value);
  int32_t setVoiceLoop(int32_t voice, int32_t value);
  int32_t stopVoice(int32_t voice, int32_t value);

  uint32_t sampleCount() const { return sampleCount_; }
  TzAudioDevice* device() const { return device_; }

 private:
  TzMultichannelAudioDevice* multichannel() const;
  // The voice that a voice operation may change, or null.
  TzVoice* voiceFor(int32_t voice, int32_t value);
  int32_t loadSong(std::unique_ptr<TzSong> song, const char* fileName);
  // Takes the player off the mixer and deletes it and the song.
  void releaseSong();
  // The music volume the player takes: 0 while muted, else factor-scaled.
  uint32_t playerVolume() const;

  uint32_t sampleCount_ = 64;
  TzAudioDevice* device_ = nullptr;  // borrowed
  ZVSample** samples_ = nullptr;     // borrowed
  int16_t songPosition_ = -1;
  std::unique_ptr<TzSongPlayer> player_;
  std::unique_ptr<TzSong> song_;
};
