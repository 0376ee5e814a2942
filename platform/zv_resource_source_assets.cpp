/*
 * Serves resources from loose files that an index lists. The constructor parses the index into
 * assets_ and asks the file system for each file's length; load reads the bytes, either on the
 * first getResource or earlier through preload and loadAll. The resources handed out do not own
 * their bytes but point into the asset's buffer, so they must not be read after unloadAll or once
 * the source is gone.
 */
#include "platform/zv_resource_source_assets.h"

#include <new>

#include "compat/file_system.h"
#include "platform/zv_database_path.h"
#include "platform/zv_resource.h"

namespace {

// atoi's reading of a decimal, kept within 32 bits.
int32_t parseDecimal(const std::string& field) {
  size_t i = 0;
  while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  int64_t value = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    value = value * 10 + (field[i] - '0');
    // Clamping after each digit keeps value * 10 within 64 bits however long the number is.
    if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

// A relative path that stays inside the assets folder.
bool isSafeFileName(const std::string& name) {
  if (name.empty() || name.front() == '/') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(start, end - start);
    // Only whole parts are compared, so "a/../b" is refused while "a..b" passes.
    if (part == "..") return false;
    start = end + 1;
  }
  return name.find('\0') == std::string::npos;
}

}  // namespace

std::vector<CZVResourceSourceAssets::Asset> CZVResourceSourceAssets::parseIndex(const std::string& text) {
  std::vector<Asset> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    const size_t first = line.find(',');
    if (first == std::string::npos) continue;
    const size_t second = line.find(',', first + 1);
    if (second == std::string::npos) continue;
    if (first < 4) continue;
    Asset a;
    // The first character ends up in the highest byte: "tSTR" becomes 0x74535452.
    for (size_t i = 0; i < 4; ++i) a.type = (a.type << 8) | static_cast<uint8_t>(line[i]);
    // "-1" becomes 0xFFFF, an id that getResource refuses, and "65537" wraps to 1.
    a.id = static_cast<uint16_t>(static_cast<uint32_t>(parseDecimal(line.substr(first + 1, second - first - 1))));
    a.fileName = line.substr(second + 1);
    // Index files written on the handheld separate folders with "\".
    for (char& c : a.fileName) {
      if (c == '\\') c = '/';
    }
    // Must follow the replacement above, so that "..\x" is seen as "../x" and refused.
    if (!isSafeFileName(a.fileName)) continue;
    out.push_back(std::move(a));
  }
  return out;
}

CZVResourceSourceAssets::CZVResourceSourceAssets(bool loadAllNow)
    : folder_(compat::joinPath(ZVGetContentFolder(), "assets")) {
  std::vector<uint8_t> bytes;
  if (compat::readWholeFile(compat::joinPath(folder_, "index.csv"), &bytes) != 0) return;
  assets_ = parseIndex(std::string(bytes.begin(), bytes.end()));
  for (Asset& a : assets_) {
    const compat::FileInfo info = compat::fileInfo(compat::joinPath(folder_, a.fileName));
    // A size of 0 makes load fail without opening the file; it stands for a missing file, a
    // folder, an empty file or a length beyond 32 bits.
    a.size = info.exists && !info.isFolder && info.size <= 0xFFFFFFFFull ? static_cast<uint32_t>(info.size) : 0;
  }
  if (loadAllNow) loadAll();
}

int CZVResourceSourceAssets::load(Asset* a) {
  if (a->loaded) return 0;
  if (a->size == 0) return -1;
  std::vector<uint8_t> bytes;
  if (compat::readWholeFile(compat::joinPath(folder_, a->fileName), &bytes) != 0 || bytes.empty() ||
      bytes.size() > 0xFFFFFFFFull) {
    return -1;
  }
  a->data = std::move(bytes);
  // The file may have changed since the constructor measured it, so the bytes actually read decide
  // the size.
  a->size = static_cast<uint32_t>(a->data.size());
  a->loaded = true;
  return 0;
}

std::unique_ptr<ZVResource> CZVResourceSourceAssets::getResource(uint32_t type, uint16_t id) {
  if (id == 0xFFFF) return nullptr;
  for (Asset& a : assets_) {
    if (a.type != type || a.id != id) continue;
    // The first entry with this type and id decides: if its file cannot be read, a later duplicate
    // is not tried.
    if (load(&a) != 0) return nullptr;
    auto r = std::unique_ptr<ZVResource>(new (std::nothrow) ZVResource());
    if (!r) return nullptr;
    r->source = this;
    r->data = a.data.data();
    r->size = a.size;
    r->type = type;
    r->id = id;
    return r;
  }
  return nullptr;
}

int CZVResourceSourceAssets::releaseResource(ZVResource* resource) {
  resource->source = nullptr;
  resource->data = nullptr;
  resource->size = 0;
  resource->type = 0;
  resource->id = 0;
  return 0;
}

int CZVResourceSourceAssets::preload(const std::vector<ZVRemapEntry>& remap) {
  for (const ZVRemapEntry& e : remap) {
    for (Asset& a : assets_) {
      if (a.type == e.type && a.id == e.newId) {
        // A failure is ignored here, since getResource calls load again for an asset that is not
        // loaded.
        load(&a);
        break;
      }
    }
  }
  return 0;
}

int CZVResourceSourceAssets::loadAll() {
  for (Asset& a : assets_) load(&a);
  return 0;
}

int CZVResourceSourceAssets::unloadAll() {
  for (Asset& a : assets_) {
    a.data.clear();
    // clear alone would keep the memory reserved. The size is left as it is, because load needs it
    // to read the file again.
    a.data.shrink_to_fit();
    a.loaded = false;
  }
  return 0;
}
