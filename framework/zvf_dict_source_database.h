// CZVFDictSourceDatabase: word blocks from one DICT database (creator ZvED).
//
// A word list is only ever read, so the database is opened lazily: a lazy
// database is never written back, whatever happens at exit, and each block is
// read from the file the first time it is asked for. Blocks once read stay in
// memory until the source is deleted (nothing is handed back earlier, so the
// bytes of every block stay valid as long as the source). The source
// remembers where each (type, length) lies, so the lookup of a submitted word
// costs one hash probe rather than a walk over the database's entry list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "framework/zvf_dict_source.h"
#include "framework/zvf_rsrc_database.h"

class CZVFDictSourceDatabase : public CZVFDictSource {
 public:
  static constexpr uint32_t kCreator = 0x5A764544;  // 'ZvED'
  static constexpr uint32_t kType = 0x44494354;     // 'DICT'

  explicit CZVFDictSourceDatabase(CZVFDict* dict);
  // Closes the database; nothing is written.
  ~CZVFDictSourceDatabase() override;

  // Opens the DICT database of that name (its header name must match, case
  // ignored) for reading. 0, or the open's failure (-12 none, -1 unreadable).
  int open(std::u16string_view name);
  // The name it was opened with.
  const std::u16string& databaseName() const { return name_; }

  bool hasLanguage(uint32_t tag) override;
  const uint8_t* getBlock(uint32_t type, uint16_t length, uint32_t* outSize) override;

 private:
  struct Place {
    const uint8_t* data = nullptr;  // null: the database has no such entry
    uint32_t size = 0;
  };

  // How many places are remembered at most; far more than a word list has.
  static constexpr size_t kMaxPlaces = 1u << 16;

  Place find(uint32_t type, uint16_t id);

  CZVFRsrcDatabase database_;
  std::u16string name_;
  std::unordered_map<uint64_t, Place> places_;  // key: type << 16 | id
};
