// What the platform's sound code needs from the rest of the platform layer:
// the resource set, the device queries and the sound preferences. The default
// host forwards to those services; tests install their own.
#pragma once

#include <cstdint>

#include "platform/zv_settings.h"

// A resource found for a sample, with its bytes locked until it is deleted
// (which releases it).
class ZVSoundResource {
 public:
  virtual ~ZVSoundResource() = default;
  // The bytes, or null when they cannot be locked.
  virtual const uint8_t* data() = 0;
  virtual uint32_t size() = 0;
};

// The sound preferences are the platform's stored preferences (the settings
// file's zvSPrefs: loudness, trackerVolumeSet, trackerVolume0/1,
// trackerMuted0/1).
using ZVSoundPrefs = ZVSPrefs;

class ZVSoundHost {
 public:
  virtual ~ZVSoundHost() = default;
  // The resource of this four-character type and id, or null when no source
  // has it. The caller owns the result.
  virtual ZVSoundResource* findResource(uint32_t type, uint16_t id) = 0;
  // The device family code (family in the high byte; 4 is the SmartPhone).
  virtual uint16_t deviceType() = 0;
  // True when the device's OEM name is exactly this text.
  virtual bool isOEMName(const char16_t* name) = 0;
  // The active sound profile: 0 none, 1 Normal, 2 Silent, 3 Vibrate, ...
  virtual int32_t soundProfile() = 0;
  virtual ZVSoundPrefs& prefs() = 0;
};

// Installs the host (not owned; null restores the default one).
void ZVSetSoundHost(ZVSoundHost* host);
ZVSoundHost& ZVGetSoundHost();
