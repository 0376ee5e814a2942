// The settings file: the one save file the program keeps, named after the
// window title with "-Settings", opened at start level 1, held in memory
// while the program runs and written once at shutdown. Its tree holds the
// platform preferences below, the key map, the high-score tables and the
// framework's preference records:
//
//   <root> / CTL / zvUPrefs                   the shell's four values, rewritten each time
//   <root> / CTL / zvSPrefs                   the platform's preferences, sealed
//   <root> / CTL / ZVWindowsControlsManager   the key map
//   <root> / CTL / hsTable-<id>               one high-score table each
//   <root> / ZVF / prefs / <SA|UN>_<id>       framework preference records, sealed
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class ZVLegacyPrefsStore;
class ZVSaveFile;

// The shell's record, section zvUPrefs (every key version 0).
struct ZVUPrefs {
  int16_t eventTimeout = 10;   // kept and written back
  int16_t timerTimeout = -1;   // frame period in ticks; 0 or less: no frames
  int32_t currentState = 512;  // always written
  int32_t nextState = 512;     // always written; 256 ends the message loop
};

// The platform's preferences, section zvSPrefs (every key version 0).
struct ZVSPrefs {
  uint32_t loudness = 3;            // stored as a u8
  bool previouslyRun = false;       // the first start completed its first-run steps
  int8_t greyPalette0 = 0;
  int8_t greyPalette1 = 0;
  uint8_t trackerVolumeSet = 0;     // music and effect volumes had their first-run values
  uint8_t enhancedEnable = 0;
  uint16_t trackerVolume0 = 0;      // music volume
  uint16_t trackerVolume1 = 0;      // sound-effect volume
  uint8_t trackerMuted0 = 0;
  uint8_t trackerMuted1 = 0;
  uint16_t language = 0;            // Windows language id
  int32_t defaultLandscapeOrientation = 0;  // always written
};

ZVUPrefs& ZVGetUPrefs();
ZVSPrefs& ZVGetSPrefs();

int32_t ZVGetDefaultLandscapeOrientation();
void ZVSetDefaultLandscapeOrientation(int32_t value);

// Start level 1. Opens the settings file (a new document when it cannot be
// loaded) and the legacy store. 0, or the negative result of creating the
// document when even that fails; start-up goes on either way.
int ZVOpenSettingsFile();
// Writes the settings file's backup, which opening it only keeps in memory
// so that start-up does not wait for the disk; the shell calls this after
// the first frame. 0 when written or nothing was pending.
int ZVRefreshSettingsBackup();
// Reads both preference sections; a missing file, section or key leaves its
// default. Returns 0.
int ZVReadCTLPrefs();
// Shutdown, before ZVCloseSettingsFile: writes both sections into the tree.
// Returns 0 (nothing to do without a settings file).
int ZVWriteCTLPrefs();
// Shutdown: writes and frees the settings file, then deletes the legacy
// store, but only when the file was written. 0, or -1 when writing failed (the
// previous file and the store then stay as they were).
int ZVCloseSettingsFile();

// The open settings file, for every part that keeps a section in it (through
// ZVOpenRootSection); null outside ZVOpenSettingsFile ... ZVCloseSettingsFile.
ZVSaveFile* ZVGetSettingsFile();
// The legacy store of the open settings file, or null.
ZVLegacyPrefsStore* ZVGetLegacyPrefsStore();

// The settings file's name for a window title: "<title>-Settings".
std::u16string ZVSettingsFileName(const std::u16string& title);

// The record checksum: FNV-1a over bytes 4 to size - 1 (0x811C9DC5 for a
// record of 4 bytes or fewer). Stored in a record's first four bytes.
uint32_t ZVComputePrefsChecksum(const void* record, size_t size);
