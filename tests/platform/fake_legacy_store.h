// A legacy preferences store in memory for the settings and preferences
// tests: resources by type, and whether the file was deleted.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/zv_legacy_prefs.h"

namespace qmtest {

class FakeLegacyStore : public ZVLegacyPrefsStore {
 public:
  // deleted, when given, is set once the store's file is deleted.
  explicit FakeLegacyStore(std::map<uint32_t, std::vector<uint8_t>>* records, bool* deleted = nullptr)
      : records_(records), deleted_(deleted) {}
  size_t resourceSize(uint32_t type) override {
    auto it = records_->find(type);
    return it == records_->end() ? 0 : it->second.size();
  }
  bool readResource(uint32_t type, void* buffer, size_t size) override {
    auto it = records_->find(type);
    if (it == records_->end() || it->second.size() != size) return false;
    std::copy(it->second.begin(), it->second.end(), static_cast<uint8_t*>(buffer));
    return true;
  }
  bool deleteFile() override {
    if (deleted_) *deleted_ = true;
    return true;
  }

 private:
  std::map<uint32_t, std::vector<uint8_t>>* records_;
  bool* deleted_;
};

}  // namespace qmtest
