// Writes Palm-format database files (".pdb"), in the resource form (entries
// by type and id) or the record form (entries by position).
//
// It is written apart from the platform's reader on purpose, so that a
// mistake shared by both cannot hide; Palm::PDB referees both in the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

class PalmDatabaseWriter {
 public:
  enum class Form { kResource, kRecord };

  // The entry count is a u16.
  static constexpr size_t kMaxEntries = 65535;

  // name holds the header's name bytes as they are to be stored (at most 31,
  // zero-filled to 32; a longer name throws std::invalid_argument naming it).
  PalmDatabaseWriter(Form form, std::string name, uint32_t type, uint32_t creator);

  // Header fields other than name, type and creator. Attributes default to 9
  // for the resource form and 8 for the record form, the version to 1.
  PalmDatabaseWriter& setAttributes(uint16_t attributes);
  PalmDatabaseWriter& setVersion(uint16_t version);
  PalmDatabaseWriter& setDates(uint32_t created, uint32_t modified, uint32_t backedUp);
  PalmDatabaseWriter& setModificationNumber(uint32_t number);
  PalmDatabaseWriter& setUniqueIdSeed(uint32_t seed);
  // An application-info block, placed between the list and the data.
  PalmDatabaseWriter& setAppInfo(std::vector<uint8_t> block);

  // A (type, id) given twice throws std::invalid_argument, and an entry past
  // kMaxEntries std::length_error, each naming the value: readers would
  // find only one of the two, or none past a count that wrapped to 0.
  PalmDatabaseWriter& addResource(uint32_t type, uint16_t id, std::vector<uint8_t> data);
  PalmDatabaseWriter& addRecord(uint8_t attributes, std::vector<uint8_t> data, uint32_t uniqueId = 0);

  std::vector<uint8_t> bytes() const;
  // Writes the file (atomically); false on failure.
  bool writeTo(const std::string& path) const;

 private:
  void checkRoomForOneMore() const;

  struct Entry {
    uint32_t type = 0;
    uint16_t id = 0;
    uint8_t attributes = 0;
    uint32_t uniqueId = 0;
    std::vector<uint8_t> data;
  };

  Form form_;
  std::string name_;
  uint32_t type_;
  uint32_t creator_;
  uint16_t attributes_;
  uint16_t version_ = 1;
  uint32_t created_ = 0;
  uint32_t modified_ = 0;
  uint32_t backedUp_ = 0;
  uint32_t modificationNumber_ = 0;
  uint32_t uniqueIdSeed_ = 0;
  std::vector<uint8_t> appInfo_;
  std::vector<Entry> entries_;
  std::set<uint64_t> keys_;  // (type << 16) | id of every resource
};
