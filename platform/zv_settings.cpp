/*
 * Keeps the program's preferences in two in-memory records and moves them to and from sections of
 * one settings file. Opening comes first, then reading fills the records, and other code changes
 * them through the references handed out here. At shutdown the records must be written into the
 * file's tree before closing, because closing is what saves that tree and then frees it. One
 * transfer function per record serves both directions, so reading and writing use the same keys
 * and defaults.
 */
#include "platform/zv_settings.h"

#include <memory>

#include "compat/wide_text.h"
#include "platform/ctl_state.h"
#include "platform/zv_legacy_prefs.h"
#include "platform/zv_save_file.h"
#include "platform/zv_save_section.h"
#include "platform/zv_save_values.h"

namespace {

struct SettingsState {
  std::unique_ptr<ZVSaveFile> file;
  std::unique_ptr<ZVLegacyPrefsStore> legacy;
  ZVUPrefs uprefs;
  ZVSPrefs sprefs;
};

// The state is built on the first call, so it is ready however early another part asks for it.
SettingsState& state() {
  static SettingsState value;
  return value;
}

constexpr uint16_t kVersion = 0;

// One pass over zvUPrefs in the order of the file; the section's write flag
// gives the direction.
void transferUPrefs(ZVSaveSection* section, ZVUPrefs& r) {
  // A fresh record supplies each key's default, so the defaults are set only in the struct.
  const ZVUPrefs d;
  ZVSerializeI16(section, "eventTimeout", &r.eventTimeout, d.eventTimeout, kVersion);
  ZVSerializeI16(section, "timerTimeout", &r.timerTimeout, d.timerTimeout, kVersion);
  ZVSerializeI32Always(section, "currentState", &r.currentState, d.currentState, kVersion);
  ZVSerializeI32Always(section, "nextState", &r.nextState, d.nextState, kVersion);
}

void transferSPrefs(ZVSaveSection* section, ZVSPrefs& r) {
  const ZVSPrefs d;
  // The loudness lives in 32 bits and is stored in 8.
  uint8_t loudness = static_cast<uint8_t>(r.loudness);
  // The byte goes through a local in both directions. A loudness of 259 is narrowed to 3 before it
  // is stored.
  ZVSerializeU8(section, "loudness", &loudness, static_cast<uint8_t>(d.loudness), kVersion);
  r.loudness = loudness;
  ZVSerializeBool(section, "previouslyRun", &r.previouslyRun, d.previouslyRun, kVersion);
  ZVSerializeI8(section, "greyPalette0", &r.greyPalette0, d.greyPalette0, kVersion);
  ZVSerializeI8(section, "greyPalette1", &r.greyPalette1, d.greyPalette1, kVersion);
  ZVSerializeU8(section, "trackerVolumeSet", &r.trackerVolumeSet, d.trackerVolumeSet, kVersion);
  ZVSerializeU8(section, "enhancedEnable", &r.enhancedEnable, d.enhancedEnable, kVersion);
  ZVSerializeU16(section, "trackerVolume0", &r.trackerVolume0, d.trackerVolume0, kVersion);
  ZVSerializeU16(section, "trackerVolume1", &r.trackerVolume1, d.trackerVolume1, kVersion);
  ZVSerializeU8(section, "trackerMuted0", &r.trackerMuted0, d.trackerMuted0, kVersion);
  ZVSerializeU8(section, "trackerMuted1", &r.trackerMuted1, d.trackerMuted1, kVersion);
  ZVSerializeU16(section, "language", &r.language, d.language, kVersion);
  ZVSerializeI32Always(section, "defaultLandscapeOrientation", &r.defaultLandscapeOrientation,
                       d.defaultLandscapeOrientation, kVersion);
}

}  // namespace

// These refer to the live records. Reading assigns into them in place, so a reference kept by a
// caller stays valid but sees its values replaced.
ZVUPrefs& ZVGetUPrefs() { return state().uprefs; }
ZVSPrefs& ZVGetSPrefs() { return state().sprefs; }

int32_t ZVGetDefaultLandscapeOrientation() { return state().sprefs.defaultLandscapeOrientation; }
void ZVSetDefaultLandscapeOrientation(int32_t value) {
  state().sprefs.defaultLandscapeOrientation = value;
}

std::u16string ZVSettingsFileName(const std::u16string& title) { return title + u"-Settings"; }

int ZVOpenSettingsFile() {
  SettingsState& s = state();
  const size_t titleLength = compat::wideLength(g_ctlState.title);
  // Takes at most 127 characters, which bounds the name even if no terminator is found within 128.
  const std::u16string title(g_ctlState.title, titleLength < 128 ? titleLength : 127);
  const std::u16string name = ZVSettingsFileName(title);
  const uint8_t compress = g_ctlConfig.compressSettingsFile ? 1 : 0;
  s.file = std::make_unique<ZVSaveFile>();
  // Set before opening, since the open is the step that would otherwise write the backup.
  s.file->setBackupDeferred(true);
  if (ZVOpenSaveFile(s.file.get(), name.c_str(), compress) != 0) {
    const int created = ZVCreateSaveFile(s.file.get(), name.c_str(), compress);
    if (created != 0) {
      // With the pointer null, the later backup, write and close steps skip the file.
      s.file.reset();
      return created;
    }
  }
  s.legacy = ZVOpenLegacyPrefsStore(name);
  return 0;
}

int ZVRefreshSettingsBackup() {
  SettingsState& s = state();
  return s.file ? s.file->refreshBackup() : 0;
}

int ZVReadCTLPrefs() {
  SettingsState& s = state();
  // Both records are reset first, so a section that does not open leaves defaults, not values from
  // an earlier read.
  s.uprefs = ZVUPrefs();
  s.sprefs = ZVSPrefs();
  // Locals are destroyed in reverse order, so each child section is released before its parent.
  ZVSaveSectionPtr root = ZVOpenRootSection(s.file.get());
  ZVSaveSectionPtr ctl = ZVOpenSaveSection(root.get(), "CTL", kZVSectionOpen);
  ZVSaveSectionPtr user = ZVOpenSaveSection(ctl.get(), "zvUPrefs", kZVSectionOpen);
  if (user) transferUPrefs(user.get(), s.uprefs);
  ZVSaveSectionPtr stored = ZVOpenSaveSection(ctl.get(), "zvSPrefs", kZVSectionOpen);
  if (stored) transferSPrefs(stored.get(), s.sprefs);
  return 0;
}

int ZVWriteCTLPrefs() {
  SettingsState& s = state();
  if (!s.file) return 0;
  ZVSaveSectionPtr root = ZVOpenRootSection(s.file.get());
  ZVSaveSectionPtr ctl = ZVOpenSaveSection(root.get(), "CTL", kZVSectionOpen);
  ZVSaveSectionPtr user = ZVOpenSaveSection(ctl.get(), "zvUPrefs", kZVSectionRecreate);
  if (user) {
    // Sets the direction before the transfer; without it the call would not store the record.
    user->setWriting(true);
    transferUPrefs(user.get(), s.uprefs);
  }
  ZVSaveSectionPtr stored = ZVOpenSaveSection(ctl.get(), "zvSPrefs", kZVSectionOpen);
  if (stored) {
    ZVSetSectionSealed(stored.get(), true);
    stored->setWriting(true);
    transferSPrefs(stored.get(), s.sprefs);
  }
  return 0;
}

int ZVCloseSettingsFile() {
  SettingsState& s = state();
  int result = 0;
  if (s.file) {
    result = ZVWriteSaveFile(s.file.get(), 0) == 0 ? 0 : -1;
    // The file is freed even when writing failed, so a second close cannot retry it.
    s.file.reset();
  }
  if (s.legacy) {
    // The store is the only copy of older records until the settings that
    // replace them are safely on disk.
    if (result == 0) s.legacy->deleteFile();
    s.legacy.reset();
  }
  return result;
}

// The pointer is borrowed and dangles once the settings file is closed.
ZVSaveFile* ZVGetSettingsFile() { return state().file.get(); }

ZVLegacyPrefsStore* ZVGetLegacyPrefsStore() { return state().legacy.get(); }

uint32_t ZVComputePrefsChecksum(const void* record, size_t size) {
  uint32_t hash = 0x811C9DC5u;
  const uint8_t* bytes = static_cast<const uint8_t*>(record);
  if (!bytes) return hash;
  // Starting at byte 4 keeps the stored checksum out of its own input. The product wraps at 32
  // bits: a 5-byte record whose last byte is 0 gives 0x050C5D1F. Padding inside a record counts
  // too, so it must hold the same bytes each time.
  for (size_t i = 4; i < size; ++i) hash = (hash ^ bytes[i]) * 0x01000193u;
  return hash;
}
