/*
 * Loads and saves one preferences record in its own section below ZVF / prefs. Each direction
 * tries serializeNode first and turns to a byte stream when that reports kZVUnsupported. The
 * stream starts with a 32-bit word, which save writes as zero and load skips, followed by whatever
 * serializeRecord transfers. Loading also falls back to the legacy preferences when the section
 * yields no bytes.
 */
#include "framework/zvf_preferences.h"

#include <cstdio>
#include <new>
#include <vector>

#include "framework/zvf_stream.h"
#include "platform/zv_legacy_prefs.h"
#include "platform/zv_save_section.h"
#include "platform/zv_save_section_draft.h"
#include "platform/zv_save_values.h"
#include "platform/zv_settings.h"

namespace {

constexpr const char* kSource = "zvf_preferences";
constexpr uint16_t kKeyVersion = 0;
constexpr uint16_t kStreamVersion = 4;

// ZVF / prefs, sealed; null without a settings file.
ZVSaveSectionPtr openPrefsSection() {
  ZVSaveSectionPtr root = ZVOpenRootSection(ZVGetSettingsFile());
  ZVSaveSectionPtr zvf = ZVOpenSaveSection(root.get(), "ZVF", kZVSectionOpen);
  ZVSaveSectionPtr prefs = ZVOpenSaveSection(zvf.get(), "prefs", kZVSectionOpen);
  ZVSetSectionSealed(prefs.get(), true);
  return prefs;
}

// A vector of size bytes, or false when memory runs out.
bool allocate(std::vector<uint8_t>* bytes, size_t size) {
  // Turns the exception into a result, so that load and save can report a lack of memory as a
  // status.
  try {
    bytes->assign(size, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace

CZVFPreferences::CZVFPreferences(CZVFObject* owner, uint16_t recordId, bool saved)
    : CZVFObject(owner), m_saved(saved ? 1 : 0), m_recordId(recordId) {
  setTypeId(kZVFKindPreferences, this);
}

CZVFPreferences::~CZVFPreferences() = default;

int32_t CZVFPreferences::serializeRecord(ZVFStream*) { return kZVOk; }

int32_t CZVFPreferences::setDefaults() { return kZVOk; }

std::string CZVFPreferences::sectionName() const {
  char name[16];
  // The id is in hexadecimal: record 31 gives SA_1f when saved is set and UN_1f otherwise. The
  // longest form, SA_ffff, fits the buffer easily.
  std::snprintf(name, sizeof name, "%s_%x", m_saved ? "SA" : "UN", unsigned{m_recordId});
  return name;
}

int32_t CZVFPreferences::load() {
  const std::string name = sectionName();
  ZVSaveSectionPtr prefs = openPrefsSection();
  ZVSaveSectionPtr record = ZVOpenSaveSection(prefs.get(), name.c_str(), kZVSectionOpen);
  if (record && serializeNode(record.get()) != kZVUnsupported) return kZVOk;
  // Defaults go in before the stream is read, so the object has usable values even when nothing is
  // stored.
  setDefaults();

  std::vector<uint8_t> data;
  if (record) ZVSerializeBytes(record.get(), "DataStream", &data, nullptr, 0, kKeyVersion);
  if (data.empty()) {
    const size_t size = ZVGetLegacyPrefsSize(m_recordId, m_saved != 0);
    if (size > 0) {
      if (!allocate(&data, size)) {
        reportError(kSource, __LINE__, kZVNoMemory);
        return kZVNoMemory;
      }
      if (ZVGetLegacyPrefsChecked(m_recordId, m_saved != 0, data.data(), size, true) != 0) {
        // Drops the buffer after a failed read, so its contents are not parsed and the result
        // stays kZVNothingStored.
        data.clear();
      }
    }
  }

  int32_t result = kZVNothingStored;
  if (!data.empty()) {
    ZVFStream stream;
    stream.version = kStreamVersion;
    stream.mode = ZVFStream::kMemoryRead;
    stream.buffer = data.data();
    stream.size = static_cast<uint32_t>(data.size());
    uint32_t skipped = 0;
    result = ZVFStream::transferU32(&stream, &skipped, 1, 0);
    if (result == kZVOk) result = serializeRecord(&stream);
  }
  // serializeRecord may have replaced some fields before it failed; setting the defaults again
  // avoids a half-loaded record.
  if (result < 0) setDefaults();
  return result;
}

int32_t CZVFPreferences::save() {
  const std::string name = sectionName();
  ZVSaveSectionPtr prefs = openPrefsSection();
  if (!prefs) return kZVFailed;
  // The record is built in a draft and reaches prefs at commit; the error returns before that
  // leave without committing.
  ZVSaveSectionDraft draft(name.c_str());
  if (!draft.section()) {
    reportError(kSource, __LINE__, kZVNoMemory);
    return kZVNoMemory;
  }
  const int32_t node = serializeNode(draft.section());
  if (node != kZVUnsupported) {
    if (node < 0) return node;
    draft.commit(prefs.get());
    return kZVOk;
  }

  uint32_t zero = 0;
  ZVFStream measure;
  measure.version = kStreamVersion;
  measure.mode = ZVFStream::kMeasure;
  // The measuring pass must include the leading word, or the buffer would be 4 bytes short for the
  // writing pass.
  ZVFStream::transferU32(&measure, &zero, 1, 0);
  int32_t result = serializeRecord(&measure);
  if (result < 0) return result;
  // The leading word alone measures 4, so serializeRecord had nothing to add; one more 32-bit
  // value would make it 8.
  if (measure.position <= 4) {
    draft.commit(prefs.get());
    return kZVNothingStored;
  }
  if (measure.position > kZVMaxBytesValue) return kZVFailed;

  std::vector<uint8_t> bytes;
  if (!allocate(&bytes, measure.position)) {
    reportError(kSource, __LINE__, kZVNoMemory);
    return kZVNoMemory;
  }
  ZVFStream write;
  write.version = kStreamVersion;
  write.mode = ZVFStream::kMemoryWrite;
  write.buffer = bytes.data();
  write.size = static_cast<uint32_t>(bytes.size());
  // Same order as in load: the word first, then the record. A failure in either returns before the
  // commit.
  result = ZVFStream::transferU32(&write, &zero, 1, 0);
  if (result == kZVOk) result = serializeRecord(&write);
  if (result != kZVOk) return result;
  result = ZVSerializeBytes(draft.section(), "DataStream", &bytes, nullptr, 0, kKeyVersion);
  if (result != 0) return result == -2 ? kZVNoMemory : kZVFailed;
  return draft.commit(prefs.get()) == 0 ? kZVOk : kZVFailed;
}
