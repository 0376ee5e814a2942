/*
 * Brings up one audio device, a table of effect samples and the effect volume, and takes them down
 * again. ZVStartSound builds the device, the table, the samples, the volumes and then the output;
 * a failure up to the table deletes the device, so a null gDevice means not started. The host's
 * preferences keep the unscaled volumes, and gVolumeFactor scales the effect volume on its way to
 * the device. _UnloadSampleResources deletes the device before the samples, because its voices
 * point into their bytes.
 */
#include "platform/zv_sound.h"

#include <cstdio>
#include <new>
#include <string>

#include "audio/tz_win32_audio_device.h"
#include "compat/wave_out.h"
#include "platform/zv_sound_host.h"
#include "platform/zv_sound_sample.h"

namespace {

TzAudioDevice* gDevice = nullptr;
ZVSample** gSamples = nullptr;
uint16_t gVolumeFactor = 64;

const char16_t kMotoQ[] = u"MotoQ";

uint16_t defaultFactor() { return ZVGetSoundHost().isOEMName(kMotoQ) ? 32 : 64; }

}  // namespace

int32_t ZVStartSound() {
  if (gDevice) return 0;
  ZVSoundHost& host = ZVGetSoundHost();
  gVolumeFactor = 64;
  gDevice = TzCreateWin32AudioDevice();
  if (!gDevice) return -1;
  if (gDevice->init() != 0) {
    delete gDevice;
    gDevice = nullptr;
    return -1;
  }
  // The high byte is the family: 0x305 / 256 = 3 gets stereo, 0x405 / 256 = 4 does not.
  if (host.deviceType() / 256 != 4) {
    if (auto* multichannel = dynamic_cast<TzMultichannelAudioDevice*>(gDevice)) multichannel->setStereo(1);
  }
  // The trailing () nulls every slot, which _LoadSampleResources needs because it deletes the old
  // entry first.
  gSamples = new (std::nothrow) ZVSample*[kZVSampleCount]();
  if (!gSamples) {
    delete gDevice;
    gDevice = nullptr;
    return -1;
  }
  _LoadSampleResources();

  ZVSoundPrefs& prefs = host.prefs();
  if (!prefs.trackerVolumeSet) {
    if (host.isOEMName(kMotoQ)) gVolumeFactor = 32;
    prefs.trackerVolume1 = prefs.trackerVolume0 = 256;
    prefs.trackerVolumeSet = 1;
  }
  ZVSetSoundEffectVolume(prefs.trackerVolume1);
  ZVSetMusicVolume(prefs.trackerVolume0);
  ZVApplySoundProfile();

  if (gDevice->enable(true) != 0) {
    // No audio output: everything else goes on, silently.
    std::string why = compat::waveOutLastError();
    std::fprintf(stderr, "Quillmoth: no audio device could be opened%s%s; sound is off\n",
                 why.empty() ? "" : ": ", why.c_str());
  }
  return 0;
}

int32_t ZVEnableSound(int32_t flag) { return gDevice ? gDevice->enable(flag != 0) : -1; }

int32_t ZVUpdateAudioDevice() { return gDevice ? gDevice->update() : 0; }

int32_t ZVQuerySoundCapability() { return gDevice ? gDevice->querySoundCapability() : 0; }

void ZVSetSoundEffectVolume(uint16_t volume) {
  ZVGetSoundHost().prefs().trackerVolume1 = volume;
  // Volume 256 passes the factor through: 64 * 256 >> 8 = 64, and volume 128 gives 32.
  if (gDevice) gDevice->setVolume((static_cast<int32_t>(gVolumeFactor) * volume) >> 8);
}

void ZVSetMusicVolume(uint16_t volume) { ZVGetSoundHost().prefs().trackerVolume0 = volume; }

void ZVApplySoundProfile() {
  ZVSoundHost& host = ZVGetSoundHost();
  switch (host.soundProfile()) {
    case 0: break;  // no profile reported
    case 2:         // Silent
    case 3:         // Vibrate or Meeting
      gVolumeFactor = 0;
      break;
    // Leaving Silent brings the factor back from 0, and the stored volume then gives the old
    // loudness again.
    default: gVolumeFactor = defaultFactor(); break;
  }
  ZVSetSoundEffectVolume(host.prefs().trackerVolume1);
  ZVSetMusicVolume(host.prefs().trackerVolume0);
}

int32_t _LoadSampleResources() {
  if (!gDevice || !gSamples) return 0;
  bool any = false;
  for (int32_t i = 0; i < kZVSampleCount; ++i) {
    // This delete does not make playing voices let go; before a reload, _FreeSampleObjects must
    // run. Slot i holds id 4000 + i, and a failed load leaves its slot null.
    delete gSamples[i];
    gSamples[i] = new (std::nothrow) ZVSample;
    if (!gSamples[i]) continue;
    if (gSamples[i]->load(static_cast<uint16_t>(kZVFirstSampleId + i)) < 0) {
      delete gSamples[i];
      gSamples[i] = nullptr;
    } else {
      any = true;
    }
  }
  return any ? 0 : -18;
}

void _FreeSampleObjects() {
  if (!gSamples) return;
  // The effect voices point into the samples' bytes, and the slots at the
  // samples: both let go under the device lock before anything is freed.
  if (auto* multichannel = dynamic_cast<TzMultichannelAudioDevice*>(gDevice)) multichannel->releaseEffectVoices();
  for (int32_t i = 0; i < kZVSampleCount; ++i) {
    delete gSamples[i];
    gSamples[i] = nullptr;
  }
}

int32_t _UnloadSampleResources() {
  if (gDevice) {
    gDevice->enable(false);
    delete gDevice;
    gDevice = nullptr;
  }
  // gDevice is null by now, so the cast in there yields null and the voice release is skipped.
  _FreeSampleObjects();
  delete[] gSamples;
  gSamples = nullptr;
  return 0;
}

TzAudioDevice* ZVGetAudioDevice() { return gDevice; }

ZVSample** ZVGetSampleTable() { return gSamples; }

uint16_t ZVGetVolumeFactor() { return gVolumeFactor; }
