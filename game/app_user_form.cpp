/*
 * Holds one player's settings with a saved game per mode, and moves them in and out of databases.
 * storeSavedGame() turns a form's state into bytes in a slot, and restoreSavedGame() feeds them
 * back to a form. serialize() passes the settings through the stream itself and leaves the games
 * to transferSlotRecords(), which gives each slot a record of its own. Reading works on local
 * copies, and the members change only after everything has been read. A slot's pointer and length
 * always change together.
 */
#include "game/app_user_form.h"

#include <cstring>
#include <new>

#include "framework/zvf_application.h"
#include "framework/zvf_form_handler.h"
#include "framework/zvf_rsrc_database.h"
#include "framework/zvf_stream.h"
#include "framework/zvf_utils.h"
#include "game/app_application.h"
#include "game/app_preferences.h"
#include "platform/zv_byte_order.h"
#include "platform/zv_settings.h"

namespace {

constexpr const char* kSource = "app_user_form";
const uint32_t kSavedGameType = zv::fourCC("kpSV");

// Measuring counts as not reading, so serializeSlot() takes the same path when it sizes a record
// as when it writes one.
bool isReading(const ZVFStream* s) { return s->mode == ZVFStream::kRecordRead || s->mode == ZVFStream::kMemoryRead; }

bool validSlot(int slot) { return slot >= 0 && slot < CAppUserForm::kSlotCount; }

// A memory stream of the saved games' version over a buffer.
ZVFStream memoryStream(uint32_t mode, uint8_t* buffer, uint32_t size) {
  ZVFStream s;
  s.version = CAppUserForm::kStreamVersion;
  s.mode = mode;
  s.buffer = buffer;
  s.size = size;
  return s;
}

}  // namespace

CAppUserForm::CAppUserForm() {
  setName("frmuser");
  // The player form comes back from a saved stack under any language.
  setLanguageIndependent(true);
}

CAppUserForm::~CAppUserForm() = default;

int32_t CAppUserForm::load(uint16_t formId, uint32_t userData) {
  const int32_t status = CZVFForm::load(formId, userData);
  if (status != 0) return status;
  // Both owners are kept for later calls: renameUser() and importUser() return kZVMissing as long
  // as m_pApp is null, while saveUser() can look the owners up itself.
  m_pApp = static_cast<CZVFApplication*>(findOwner(kZVFKindApplication));
  if (!m_pApp) {
    reportError(kSource, __LINE__, kZVMissing);
    return kZVMissing;
  }
  m_pFormHandler = static_cast<CZVFFormHandler*>(findOwner(kZVFKindFormHandler));
  if (!m_pFormHandler) {
    reportError(kSource, __LINE__, kZVMissing);
    return kZVMissing;
  }
  return kZVOk;
}

void CAppUserForm::activate(int32_t active) { CZVFForm::activate(active); }

int32_t CAppUserForm::onTick() { return 0; }

void CAppUserForm::setUserName(const char16_t* name) {
  std::memset(m_userName, 0, sizeof m_userName);
  if (!name) return;
  // The loop stops one short of kNameSize, so a longer name is cut and the last element keeps the
  // zero from the memset.
  for (int i = 0; i < kNameSize - 1 && name[i]; ++i) m_userName[i] = name[i];
}

void CAppUserForm::freeSavedGame(int slot) {
  if (!validSlot(slot)) return;
  m_savedGame[slot].reset();
  m_savedLength[slot] = 0;
}

bool CAppUserForm::hasSavedGame(int slot) const {
  return validSlot(slot) && m_savedGame[slot] && m_savedLength[slot] > 0;
}

uint16_t CAppUserForm::savedLength(int slot) const { return validSlot(slot) ? m_savedLength[slot] : 0; }

const uint8_t* CAppUserForm::savedGame(int slot) const {
  return validSlot(slot) ? m_savedGame[slot].get() : nullptr;
}

// The state is built in a new buffer, and the slot is replaced only when all of it has been
// written. Any failure before that leaves the earlier saved game in place.
int32_t CAppUserForm::storeSavedGame(int slot, CZVFForm* form) {
  if (!validSlot(slot) || !form) return kZVFailed;
  const uint32_t size = form->getStateSize();
  // The record keeps the length in 16 bits; a larger state could never be
  // read back.
  if (size == 0 || size > kMaxSavedLength) return kZVFailed;
  std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size]);
  if (!bytes) return kZVNoMemory;
  ZVFStream stream = memoryStream(ZVFStream::kMemoryWrite, bytes.get(), size);
  const int32_t status = form->saveStateToStream(&stream, nullptr);
  if (status != 0) return status;
  // A form that wrote fewer bytes than it measured is refused, because the slot would record a
  // length that includes bytes never filled.
  if (stream.position != size) return kZVFailed;
  m_savedGame[slot] = std::move(bytes);
  m_savedLength[slot] = static_cast<uint16_t>(size);
  return kZVOk;
}

int32_t CAppUserForm::restoreSavedGame(int slot, CZVFForm* form, bool freeAfterwards) {
  if (!hasSavedGame(slot) || !form) return kZVFailed;
  ZVFStream stream = memoryStream(ZVFStream::kMemoryRead, m_savedGame[slot].get(), m_savedLength[slot]);
  const int32_t status = form->loadStateFromStream(&stream, nullptr);
  // A failed load returns before the slot is freed, so the saved game is kept even when
  // freeAfterwards is set.
  if (status != 0) return status;
  if (freeAfterwards) freeSavedGame(slot);
  return kZVOk;
}

void CAppUserForm::reset() {
  std::memset(m_userName, 0, sizeof m_userName);
  m_mode = 0;
  m_tutorial = 1;
  m_resume = 0;
  m_hints = 1;
  for (int slot = 0; slot < kSlotCount; ++slot) freeSavedGame(slot);
}

int32_t CAppUserForm::saveUser(int index) {
  // The cast gives null for a missing application as well as for one of another type, so the check
  // below covers both.
  auto* app = dynamic_cast<CAppApplication*>(m_pApp ? m_pApp : static_cast<CZVFApplication*>(
                                                                   findOwner(kZVFKindApplication)));
  CZVFFormHandler* handler =
      m_pFormHandler ? m_pFormHandler : static_cast<CZVFFormHandler*>(findOwner(kZVFKindFormHandler));
  if (!app || !app->preferences() || !handler) return kZVMissing;
  char16_t name[kAppUserDatabaseNameSize] = {};
  // An empty database name counts as a failure, so saveForms() is never called without a name.
  if (!app->preferences()->getUserDatabaseName(index, name, kAppUserDatabaseNameSize) || !name[0]) {
    return kZVFailed;
  }
  return handler->saveForms(ZVFGetCreatorCode(), name);
}

int32_t CAppUserForm::renameUser(int index, const char16_t* name) {
  auto* app = dynamic_cast<CAppApplication*>(m_pApp);
  if (!app || !app->preferences()) return kZVMissing;
  // The preferences take the name first; if they refuse it, neither the form nor the database is
  // touched.
  if (!name || !app->preferences()->setUserName(index, name)) return kZVFailed;
  setUserName(name);
  return saveUser(index);
}

int32_t CAppUserForm::importUser(int index) {
  auto* app = dynamic_cast<CAppApplication*>(m_pApp);
  if (!app || !app->preferences()) return kZVMissing;
  char16_t name[kNameSize] = {};
  // The name is fetched before reset(), so an index without a name leaves the current settings and
  // games alone. After that the form starts from defaults under the fetched name and is saved at
  // once.
  if (!app->preferences()->getUserName(index, name, kNameSize)) return kZVFailed;
  reset();
  setUserName(name);
  return saveUser(index);
}

int32_t CAppUserForm::readSlot(ZVFStream* stream, SlotData* out) {
  uint16_t length = 0;
  int32_t status = ZVFStream::transferU16(stream, &length, 1, 1);
  if (status != 0) return status;
  // The length comes from the file: it must lie inside the stream before
  // anything is allocated.
  if (stream->position > stream->size || length > stream->size - stream->position) return kZVStreamEnd;
  out->length = length;
  out->bytes.reset();
  // Zero is how an empty slot is stored: it is valid and leaves no buffer.
  if (length == 0) return kZVOk;
  out->bytes.reset(new (std::nothrow) uint8_t[length]);
  if (!out->bytes) {
    reportError(kSource, __LINE__, kZVNoMemory);
    return kZVNoMemory;
  }
  return ZVFStream::transferBytes(stream, length, out->bytes.get(), 1);
}

void CAppUserForm::takeSlot(int slot, SlotData* data) {
  m_savedGame[slot] = std::move(data->bytes);
  // The length follows the pointer, so a slot without bytes never reports a size.
  m_savedLength[slot] = m_savedGame[slot] ? data->length : 0;
}

int32_t CAppUserForm::serializeSlot(int slot, ZVFStream* stream) {
  if (!validSlot(slot) || !stream) return kZVFailed;
  if (isReading(stream)) {
    SlotData data;
    const int32_t status = readSlot(stream, &data);
    if (status == 0) takeSlot(slot, &data);
    return status;
  }
  uint16_t length = m_savedLength[slot];
  const int32_t status = ZVFStream::transferU16(stream, &length, 1, 1);
  // An empty slot writes its zero length and nothing more, which readSlot() accepts as a complete
  // slot.
  if (status != 0 || length == 0) return status;
  return ZVFStream::transferBytes(stream, length, m_savedGame[slot].get(), 1);
}

// A record is a 32-bit checksum, a 16-bit length and the game's bytes. The first pass goes through
// the same transfers on a measuring stream to learn the size: a 100-byte game needs 4 + 2 + 100 =
// 106 bytes. The second pass fills the record.
int32_t CAppUserForm::writeSlotRecord(int slot, ZVFStream* stream) {
  auto* db = dynamic_cast<CZVFRsrcDatabase*>(stream->database);
  if (!db) return kZVMissing;
  ZVFStream measure;
  measure.version = kStreamVersion;
  uint32_t placeholder = 0;
  int32_t status = ZVFStream::transferU32(&measure, &placeholder, 1, 1);
  if (status == 0) status = serializeSlot(slot, &measure);
  if (status != 0) return status;
  const uint32_t size = measure.position;
  const auto id = static_cast<uint16_t>(slot);
  const uint8_t zero = 0;
  // A record left from an earlier save of this database is replaced.
  db->removeResource(kSavedGameType, id);
  if (db->addResource(kSavedGameType, id, 1, &zero) != 0) return kZVFailed;
  if (db->resizeResource(kSavedGameType, id, size) != 0) return kZVFailed;
  uint8_t* bytes = db->getResource(kSavedGameType, id);
  if (!bytes) return kZVFailed;
  ZVFStream w;
  w.version = kStreamVersion;
  w.mode = ZVFStream::kRecordWrite;
  w.buffer = bytes;
  w.size = size;
  w.database = db;
  status = ZVFStream::transferU32(&w, &placeholder, 1, 1);
  if (status == 0) status = serializeSlot(slot, &w);
  // The checksum comes last because it is computed from the finished record; it overwrites the
  // placeholder at offset 0.
  if (status == 0) db->writeU32(bytes, 0, ZVComputePrefsChecksum(bytes, size));
  db->releaseResource(kSavedGameType, id);
  return status;
}

int32_t CAppUserForm::readSlotRecord(int slot, ZVFStream* stream, SlotData* out) {
  auto* db = dynamic_cast<CZVFRsrcDatabase*>(stream->database);
  if (!db) return kZVMissing;
  const auto id = static_cast<uint16_t>(slot);
  const uint32_t size = db->getResourceSize(kSavedGameType, id);
  // A record too short for its header is not even fetched, so nothing has to be released on that
  // path.
  uint8_t* bytes = size >= kSlotHeaderSize ? db->getResource(kSavedGameType, id) : nullptr;
  if (!bytes) return kZVFailed;
  ZVFStream r;
  r.version = kStreamVersion;
  r.mode = ZVFStream::kRecordRead;
  r.buffer = bytes;
  r.size = size;
  r.database = db;
  // This check also moves the stream past the checksum, so readSlot() starts at the length.
  int32_t status = ZVFStream::verifyChecksum(&r, ZVComputePrefsChecksum(bytes, size));
  if (status == 0) status = readSlot(&r, out);
  // The record holds exactly the length and the game.
  if (status == 0 && r.position != size) status = kZVFailed;
  db->releaseResource(kSavedGameType, id);
  return status == 0 ? kZVOk : kZVFailed;
}

int32_t CAppUserForm::serialize(ZVFStream* stream) {
  if (!stream) return kZVFailed;
  const bool reading = isReading(stream);
  // The copies serve both directions: writing sends them, and reading fills them, so a failure
  // further down leaves the members unchanged.
  uint8_t mode = m_mode;
  uint8_t tutorial = m_tutorial;
  uint8_t hints = m_hints;
  int32_t status = ZVFStream::transferU8(stream, &mode, 1, 1);
  if (status == 0) status = ZVFStream::transferU8(stream, &tutorial, 1, 1);
  if (status == 0) status = ZVFStream::transferU8(stream, &hints, 1, 1);
  if (status != 0) return status;
  if (reading) {
    // The mode picks a slot: a value that names none is refused.
    if (mode >= kSlotCount) return kZVFailed;
  }
  // A measuring stream, or one without a database, carries just the three setting bytes. The games
  // lie in separate records and add nothing to the measured size.
  if (stream->database && stream->mode != ZVFStream::kMeasure) {
    status = transferSlotRecords(stream, reading);
    if (status != 0) return status;
  }
  if (reading) {
    m_mode = mode;
    m_tutorial = tutorial;
    m_hints = hints;
  }
  return kZVOk;
}

int32_t CAppUserForm::transferSlotRecords(ZVFStream* stream, bool reading) {
  int32_t status = kZVOk;
  if (!reading) {
    for (int slot = 0; slot < kSlotCount; ++slot) {
      status = writeSlotRecord(slot, stream);
      // Writing stops at the first failure, and records already written for lower slots stay in
      // the database.
      if (status != 0) return status;
    }
    return kZVOk;
  }
  // Both records are read before either slot changes, so a damaged one
  // leaves the form's games as they were.
  SlotData read[kSlotCount];
  for (int slot = 0; slot < kSlotCount; ++slot) {
    if (readSlotRecord(slot, stream, &read[slot]) != 0) return kZVFailed;
  }
  // Nothing can fail from here on: takeSlot() just moves the buffers over, so the slots change
  // together.
  for (int slot = 0; slot < kSlotCount; ++slot) takeSlot(slot, &read[slot]);
  return kZVOk;
}
