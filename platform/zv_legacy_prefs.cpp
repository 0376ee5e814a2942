/*
 * Reads single records from the old preferences store. A record id and a saved flag form a
 * resource type, the store is asked for that type, and the data is accepted only at exactly the
 * size the caller expects, optionally with a matching checksum. The store is normally a resource
 * database behind DatabaseStore, but an installed opener can supply another.
 */
#include "platform/zv_legacy_prefs.h"

#include "platform/ctl_state.h"
#include "platform/zv_byte_order.h"
#include "platform/zv_resource_database_win32.h"
#include "platform/zv_settings.h"

namespace {

// The store over the platform's resource database. It is opened lazily: it
// is only read (each record once at most) and then deleted, and a lazy
// database is never written back, so a store that stays is left as it was.
class DatabaseStore : public ZVLegacyPrefsStore {
 public:
  // Takes ownership; the pointer must not be null, as no method checks it.
  explicit DatabaseStore(std::unique_ptr<CZVResourceDatabaseWin32> database)
      : database_(std::move(database)) {}
  ~DatabaseStore() override {
    if (database_->isOpen()) database_->close();
  }
  size_t resourceSize(uint32_t type) override { return database_->getResourceSize(type, 0); }
  bool readResource(uint32_t type, void* buffer, size_t size) override {
    // Sizes above 32 bits are refused before the cast below could cut them short.
    if (size > 0xFFFFFFFFu || database_->getResourceSize(type, 0) != size) return false;
    return database_->copyResource(type, 0, static_cast<uint32_t>(size), buffer) ==
           static_cast<int64_t>(size);
  }
  bool deleteFile() override { return database_->deleteFile() == 0; }

 private:
  std::unique_ptr<CZVResourceDatabaseWin32> database_;
};

// Created on first use, so it does not depend on the order of static initialisation.
ZVLegacyPrefsOpener& opener() {
  static ZVLegacyPrefsOpener value;
  return value;
}

}  // namespace

uint32_t ZVLegacyPrefsType(uint16_t recordId, bool saved) {
  // The id fills the upper 16 bits: record 3 gives 0x00035341 when saved and 0x0003554E otherwise.
  return (static_cast<uint32_t>(recordId) << 16) | (saved ? 0x5341u : 0x554Eu);
}

std::unique_ptr<ZVLegacyPrefsStore> ZVOpenLegacyPrefsStore(const std::u16string& name) {
  // An installed opener replaces the database entirely, and a null store from it is passed on as
  // it is.
  if (opener()) return opener()(name);
  std::unique_ptr<CZVResourceDatabaseWin32> database = ZVNewResourceDatabase();
  if (!database ||
      database->open(name, ZVGetCreatorCode(), zv::fourCC("PREF"), true, false) != 0) {
    return nullptr;
  }
  return std::make_unique<DatabaseStore>(std::move(database));
}

// An empty value brings the database back.
void ZVSetLegacyPrefsOpenerForTest(ZVLegacyPrefsOpener value) { opener() = std::move(value); }

size_t ZVGetLegacyPrefsSize(uint16_t recordId, bool saved) {
  ZVLegacyPrefsStore* store = ZVGetLegacyPrefsStore();
  return store ? store->resourceSize(ZVLegacyPrefsType(recordId, saved)) : 0;
}

int ZVGetLegacyPrefs(uint16_t recordId, bool saved, void* buffer, size_t size) {
  return ZVGetLegacyPrefsChecked(recordId, saved, buffer, size, false);
}

int ZVGetLegacyPrefsChecked(uint16_t recordId, bool saved, void* buffer, size_t size, bool verify) {
  ZVLegacyPrefsStore* store = ZVGetLegacyPrefsStore();
  if (!store || !buffer) return -1;
  const uint32_t type = ZVLegacyPrefsType(recordId, saved);
  // On a size mismatch the buffer is left untouched.
  if (store->resourceSize(type) != size || !store->readResource(type, buffer, size)) return -1;
  if (verify) {
    if (size < 4) return -1;
    const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
    // The first four bytes hold the checksum, lowest byte first: 01 02 03 04 reads as 0x04030201.
    const uint32_t stored = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                            (static_cast<uint32_t>(bytes[2]) << 16) |
                            (static_cast<uint32_t>(bytes[3]) << 24);
    // The record is already in the buffer here, so after -1 the caller must not use its contents.
    if (stored != ZVComputePrefsChecksum(bytes, size)) return -1;
  }
  return 0;
}
