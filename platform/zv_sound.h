// The platform's sound: the one audio device and the table of sound-effect
// samples (effect ids 4000-4063), the effect and music volumes scaled by the
// volume factor, and the sound profile. All on the main thread.
#pragma once

#include <cstdint>

#include "audio/tz_fwd.h"

class ZVSample;

constexpr uint16_t kZVFirstSampleId = 4000;
constexpr int32_t kZVSampleCount = 64;

// Start level 3: creates the wave-out device (stereo unless on a SmartPhone),
// loads the samples, sets the volumes (first-run defaults 256) and the sound
// profile, and starts output. Returns 0, or -1 when the device cannot be
// made. A system without audio output is no failure: the device stays off,
// a line on stderr says that sound is off, and 0 is returned. Calling it
// again while the device exists does nothing.
int32_t ZVStartSound();
// The device's enable; -1 without a device.
int32_t ZVEnableSound(int32_t flag);
// The device's update (after every window message); 0 without a device.
int32_t ZVUpdateAudioDevice();
// The device's sound capability; 0 without a device.
int32_t ZVQuerySoundCapability();
// Stores the effect volume and gives the device (factor x v) >> 8; the
// audio manager applies its mute afterwards.
void ZVSetSoundEffectVolume(uint16_t volume);
// Stores the music volume (the audio manager's song player applies it).
void ZVSetMusicVolume(uint16_t volume);
// Reads the sound profile into the volume factor (Silent and Vibrate: 0,
// none: unchanged, others 64, or 32 on the "MotoQ") and applies both volumes.
void ZVApplySoundProfile();

// Fills the sample table; 0 when at least one sample loaded, else -18 (0
// without a device).
int32_t _LoadSampleResources();
// Deletes every sample, after the device's effect voices have let go of
// them; with _LoadSampleResources it reloads the samples.
void _FreeSampleObjects();
// Disables and deletes the device, then the samples and the table. Safe to
// call twice.
int32_t _UnloadSampleResources();

// The device (null before ZVStartSound and after _UnloadSampleResources).
TzAudioDevice* ZVGetAudioDevice();
// The sample table of kZVSampleCount entries (null where an id has no
// sample); null while there is none.
ZVSample** ZVGetSampleTable();
// 64 by default, 32 on the "MotoQ", 0 under the Silent and Vibrate profiles.
uint16_t ZVGetVolumeFactor();
