// A resource source over resources held in memory, for tests and fuzz
// targets: each resource served as an exact-size copy, so that a read past
// it trips ASan, and kept until it is released.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/zv_resource.h"
#include "platform/zv_resource_source.h"

namespace qmtest {

class MemoryResourceSource : public CZVResourceSource {
 public:
  void put(uint32_t type, uint16_t id, std::vector<uint8_t> bytes) { m_resources[{type, id}] = std::move(bytes); }
  void erase(uint32_t type, uint16_t id) { m_resources.erase({type, id}); }
  // The bytes held for a resource, or null.
  const std::map<std::pair<uint32_t, uint16_t>, std::vector<uint8_t>>& resources() const { return m_resources; }
  const std::vector<uint8_t>* find(uint32_t type, uint16_t id) const {
    auto it = m_resources.find({type, id});
    return it == m_resources.end() ? nullptr : &it->second;
  }

  std::unique_ptr<ZVResource> getResource(uint32_t type, uint16_t id) override {
    const std::vector<uint8_t>* bytes = find(type, id);
    if (!bytes) return nullptr;
    auto copy = std::make_unique<uint8_t[]>(std::max<size_t>(bytes->size(), 1));
    std::copy(bytes->begin(), bytes->end(), copy.get());
    auto r = std::make_unique<ZVResource>();
    r->source = this;
    r->data = copy.get();
    r->size = static_cast<uint32_t>(bytes->size());
    r->type = type;
    r->id = id;
    m_held[copy.get()] = std::move(copy);
    ++outstanding;
    return r;
  }
  int releaseResource(ZVResource* r) override {
    m_held.erase(r->data);
    --outstanding;
    r->source = nullptr;
    r->data = nullptr;
    return 0;
  }
  int preload(const std::vector<ZVRemapEntry>&) override { return 0; }
  int loadAll() override { return 0; }
  int unloadAll() override { return 0; }

  // Resources served and not yet released.
  int outstanding = 0;

 private:
  std::map<std::pair<uint32_t, uint16_t>, std::vector<uint8_t>> m_resources;
  std::map<const uint8_t*, std::unique_ptr<uint8_t[]>> m_held;
};

}  // namespace qmtest
