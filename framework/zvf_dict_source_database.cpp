#include "framework/zvf_dict_source_database.h"

#include <new>

#include "framework/zvf_dict_block.h"

CZVFDictSourceDatabase::CZVFDictSourceDatabase(CZVFDict* dict) : CZVFDictSource(dict, Kind::kDatabase) {}

CZVFDictSourceDatabase::~CZVFDictSourceDatabase() {
  // The database is lazy, so closing frees it without writing the file.
  database_.close();
}

int CZVFDictSourceDatabase::open(std::u16string_view name) {
  if (!database_.isValid()) return kZVNoMemory;
  const int result = database_.open(name, kCreator, kType, false, true);
  if (result == 0) name_ = name;
  return result;
}

CZVFDictSourceDatabase::Place CZVFDictSourceDatabase::find(uint32_t type, uint16_t id) {
  const uint64_t key = (static_cast<uint64_t>(type) << 16) | id;
  auto it = places_.find(key);
  if (it != places_.end()) return it->second;
  Place place;
  place.data = database_.getResource(type, id);
  if (place.data) place.size = database_.getResourceSize(type, id);
  // Odd texts could name any of billions of (type, length) pairs; past the
  // bound the database answers them directly.
  if (places_.size() < kMaxPlaces) {
    try {
      places_.emplace(key, place);
    } catch (const std::bad_alloc&) {
    }
  }
  return place;
}

bool CZVFDictSourceDatabase::hasLanguage(uint32_t tag) {
  return find(ZVFDictProbeType(tag), 0).data != nullptr;
}

const uint8_t* CZVFDictSourceDatabase::getBlock(uint32_t type, uint16_t length, uint32_t* outSize) {
  const Place place = find(type, length);
  *outSize = place.size;
  return place.data;
}
