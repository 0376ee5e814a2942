// The legacy preference store: a resource database of type PREF named like
// the settings file, read for preference records that the settings file does
// not hold yet and deleted once the settings file has been written.
//
// Each record is the resource of id 0 whose type is (record id << 16) | "SA"
// for a saved record or | "UN" for an unsaved one; its first four bytes hold
// the record checksum as a little-endian u32.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class ZVLegacyPrefsStore {
 public:
  virtual ~ZVLegacyPrefsStore() = default;
  // Size of the resource of this type and id 0; 0 when there is none.
  virtual size_t resourceSize(uint32_t type) = 0;
  // Copies the resource when it holds exactly size bytes.
  virtual bool readResource(uint32_t type, void* buffer, size_t size) = 0;
  // Deletes the store's database file.
  virtual bool deleteFile() = 0;
};

// The resource type of a record.
uint32_t ZVLegacyPrefsType(uint16_t recordId, bool saved);

// Opens the store of that name (type PREF, the application's creator code,
// the name compared exactly) in the database folders; null when there is none.
std::unique_ptr<ZVLegacyPrefsStore> ZVOpenLegacyPrefsStore(const std::u16string& name);

// Test hook: replaces the opener (an empty function restores the default).
using ZVLegacyPrefsOpener = std::function<std::unique_ptr<ZVLegacyPrefsStore>(const std::u16string&)>;
void ZVSetLegacyPrefsOpenerForTest(ZVLegacyPrefsOpener opener);

// Queries on the store of the open settings file.
// Size of the record, 0 when the store or the record is missing.
size_t ZVGetLegacyPrefsSize(uint16_t recordId, bool saved);
// 0 and the record copied, or -1 when the store is missing or the record
// does not hold exactly size bytes.
int ZVGetLegacyPrefs(uint16_t recordId, bool saved, void* buffer, size_t size);
// As ZVGetLegacyPrefs; with verify, also -1 when the record's checksum
// (ZVComputePrefsChecksum) differs from its first four bytes.
int ZVGetLegacyPrefsChecked(uint16_t recordId, bool saved, void* buffer, size_t size, bool verify);
