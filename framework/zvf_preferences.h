// CZVFPreferences: the base of a record of user preferences that survives
// from run to run in the settings file, as ZVF / prefs / <SA|UN>_<id>.
//
// A derived class names its fields in serializeRecord and their defaults in
// setDefaults. The record is stored as the key "DataStream": the hexadecimal
// text of a version-4 data stream that holds a u32 0 (skipped when reading)
// and then the fields. A derived class may store itself as typed values
// instead by overriding serializeNode. When the settings file holds no
// record, the legacy preference store is asked (its first four bytes hold the
// record checksum), then the defaults stand.
#pragma once

#include <cstdint>
#include <string>

#include "framework/zvf_object.h"

class CZVFPreferences : public CZVFObject {
 public:
  CZVFPreferences(CZVFObject* owner, uint16_t recordId, bool saved);
  ~CZVFPreferences() override;

  // Transfers the record's fields in their fixed order (reading, writing or
  // measuring, by the stream's mode); the base has none: 0.
  virtual int32_t serializeRecord(ZVFStream* stream);
  // Resets every field; the base has none: 0.
  virtual int32_t setDefaults();

  // At start-up. 0 when the record was loaded (or serializeNode stored it);
  // -4 when nothing is stored (the defaults stand); -9 when memory runs out;
  // or the negative result of serializeRecord, after which the defaults are
  // set again.
  int32_t load();
  // At shutdown, before the settings file is written. The new record is built
  // whole before it replaces the stored one, so a failure leaves the stored
  // record as it was. 0; -4 when the fields measure nothing (an empty section
  // then replaces the stored one); -9 when memory runs out; -1 without a
  // settings file or for a record too large for one key; or the negative
  // result of serializeRecord.
  int32_t save();

  uint16_t recordId() const { return m_recordId; }
  bool isSaved() const { return m_saved != 0; }
  // "SA_7072" for the saved record 0x7072, "UN_7072" for an unsaved one.
  std::string sectionName() const;

 protected:
  uint8_t m_saved;
  uint16_t m_recordId;
};
