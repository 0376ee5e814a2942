/*
 * Searches a list of sources, newest at the front, and keeps three things derived from them: the
 * remapping list, the mode list and a cached word table. Adding a source appends its remappings
 * and modes; changing the mode or language rebuilds both lists, because remappings are filtered by
 * these two values when they are read. find consults the remapping list first and then the
 * sources, and the string and word table lookups build on it.
 */
#include "platform/zv_resource_manager.h"

#include <algorithm>
#include <new>

#include "platform/zv_byte_order.h"
#include "platform/zv_resource.h"
#include "platform/zv_resource_database_win32.h"
#include "platform/zv_resource_source_pdb.h"

namespace {

constexpr uint32_t kRIL = zv::fourCC("kRIL");
constexpr uint32_t kGML = zv::fourCC("kGML");
constexpr uint32_t kSCA = zv::fourCC("kSCA");
constexpr uint32_t kSTR = zv::fourCC("kSTR");
constexpr uint32_t tSTR = zv::fourCC("tSTR");

// One kRIL entry as read.
struct RemapRecord {
  uint16_t mode;
  uint32_t type;
  uint16_t language;
  uint16_t id;
  uint16_t newId;
};

// Calls visit for every whole entry of a kRIL resource:
//   0 u16 not read, 2 i16 entry count, 4 u16 entry size (>= 12), 6 entries:
//   0 u16 mode, 2 u32 type, 6 u16 language, 8 u16 id, 10 u16 new id.
template <typename Visit>
void forEachRemap(const ZVResource& r, Visit visit) {
  // Less than 6 bytes cannot hold the count and the entry size.
  if (!r.data || r.size < 6) return;
  const int16_t count = static_cast<int16_t>(zv::loadU16(r.data + 2));
  const uint16_t step = zv::loadU16(r.data + 4);
  // An entry size below 12 would make entries overlap; a larger one is accepted and the extra
  // bytes are skipped.
  if (count <= 0 || step < 12) return;
  for (int32_t i = 0; i < count; ++i) {
    // Computed in 64 bits so that it cannot wrap. For the third entry of size 12, at is 30 and the
    // resource needs at least 42 bytes; an entry cut off by the end stops the walk.
    const uint64_t at = 6 + static_cast<uint64_t>(i) * step;
    if (at + 12 > r.size) return;
    const uint8_t* e = r.data + at;
    // A visitor returns false to end the walk early.
    if (!visit(RemapRecord{zv::loadU16(e), zv::loadU32(e + 2), zv::loadU16(e + 6), zv::loadU16(e + 8),
                           zv::loadU16(e + 10)})) {
      return;
    }
  }
}

}  // namespace

CZVResourceManager::~CZVResourceManager() { destroy(); }

void CZVResourceManager::setSampleReloadHooks(void (*freeSamples)(), int (*loadSamples)()) {
  freeSamples_ = freeSamples;
  loadSamples_ = loadSamples;
}

int CZVResourceManager::addSource(std::unique_ptr<CZVResourceSource> source) {
  if (!source) return -1;
  // The parameter is empty after the move, so the loaders need this plain pointer; sources_ owns
  // the object.
  CZVResourceSource* s = source.get();
  sources_.insert(sources_.begin(), std::move(source));
  int result = loadRemapTable(s);
  if (result == 0) result = loadModeList(s);
  return result;
}

int CZVResourceManager::addSourceDatabases(uint32_t creator, uint32_t databaseType) {
  std::unique_ptr<CZVResourceDatabaseWin32> probe = ZVNewResourceDatabase();
  if (!probe) return -1;
  // Stays -1 when the enumeration finds no database at all.
  int result = -1;
  std::u16string name;
  for (bool restart = true; probe->core()->enumerateNext(creator, databaseType, restart, &name) == 0; restart = false) {
    auto source = std::unique_ptr<CZVResourceSource>(new (std::nothrow) CZVResourceSourcePDB(name, creator, databaseType, false));
    if (!source) return -1;
    CZVResourceSource* s = source.get();
    sources_.insert(sources_.begin(), std::move(source));
    result = loadRemapTable(s);
    if (result < 0) break;
    result = loadModeList(s);
    if (result < 0) break;
  }
  return result;
}

// Takes the first remapping that matches. With id 10 remapped to 20, every source is asked for 20
// before any is asked for 10.
std::unique_ptr<ZVResource> CZVResourceManager::find(uint32_t type, uint16_t id, bool noFallback) {
  uint16_t remapped = 0xFFFF;
  for (const ZVRemapEntry& e : remap_) {
    if (e.type == type && e.id == id) {
      remapped = e.newId;
      break;
    }
  }
  // 0xFFFF means no remapping, whether none matched or the matching entry names it as its new id.
  if (remapped != 0xFFFF) {
    for (const auto& s : sources_) {
      if (auto r = s->getResource(type, remapped)) return r;
    }
  }
  if (id == 0xFFFF || noFallback) return nullptr;
  for (const auto& s : sources_) {
    if (auto r = s->getResource(type, id)) return r;
  }
  return nullptr;
}

// The string tables are asked for the id as given; only the kSTR and tSTR lookups go through the
// remapping list.
std::unique_ptr<ZVResource> CZVResourceManager::findString(uint16_t id) {
  for (const auto& s : sources_) {
    if (!s->tablesOn()) continue;
    if (auto r = s->findString(id)) return r;
  }
  if (auto r = find(kSTR, id, false)) return r;
  return find(tSTR, id, false);
}

int CZVResourceManager::hasMode(uint16_t mode) const {
  return std::find(modes_.begin(), modes_.end(), mode) != modes_.end() ? 1 : 0;
}

int CZVResourceManager::setModeAndLanguage(uint16_t mode, uint16_t language) {
  graphicsMode_ = mode;
  // Resolved while the sources are unchanged, and before reload, which filters remappings by the
  // stored mode and language.
  language_ = resolveLanguage(language);
  // Samples hold resources, and reload frees what the sources keep in memory, so they have to go
  // first and come back last.
  if (freeSamples_) freeSamples_();
  reload();
  if (loadSamples_) loadSamples_();
  // The new remappings may lead to another kSCA resource, so the next getWordTable must read it
  // again. Pointers it returned before are now invalid.
  wordTable_.reset();
  wordTableSize_ = 0;
  return 0;
}

// Walks the sources oldest first and stops at an exact match. The low 10 bits are the primary
// language: 2057 (0x809) and 1033 (0x409) both give 9, so a request for 2057 yields 1033 when that
// is the only related language named.
uint16_t CZVResourceManager::resolveLanguage(uint16_t language) {
  // A separate flag is needed because 0 can itself be a matching language.
  bool remembered = false;
  uint16_t best = 0;
  for (auto it = sources_.rbegin(); it != sources_.rend(); ++it) {
    std::unique_ptr<ZVResource> r = (*it)->getResource(kRIL, 1);
    if (!r) continue;
    bool exact = false;
    forEachRemap(*r, [&](const RemapRecord& e) {
      if (e.language == language) {
        exact = true;
        return false;
      }
      if ((e.language & 0x3FF) == (language & 0x3FF)) {
        best = e.language;
        remembered = true;
      }
      return true;
    });
    if (exact) return language;
  }
  return remembered ? best : language;
}

int CZVResourceManager::loadRemapTable(CZVResourceSource* source) {
  if (std::unique_ptr<ZVResource> r = source->getResource(kRIL, 1)) {
    forEachRemap(*r, [&](const RemapRecord& e) {
      if ((e.mode == graphicsMode_ || e.mode == 0) && (e.language == language_ || e.language == 0)) {
        // Appended without a check for duplicates. As find takes the first match, an entry read
        // earlier wins over a later one for the same type and id.
        remap_.push_back({e.type, e.id, e.newId});
      }
      return true;
    });
  }
  // Done even without a kRIL resource. Only the low byte of the mode is passed: 0x0102 becomes
  // 0x02.
  source->selectStringTable(language_, static_cast<uint8_t>(graphicsMode_ & 0xFF));
  return 0;
}

int CZVResourceManager::loadModeList(CZVResourceSource* source) {
  std::unique_ptr<ZVResource> r = source->getResource(kGML, 0);
  if (!r || !r->data) return 0;
  // 10-byte entries whose first u16 is a mode; the other 8 bytes are not read here.
  for (uint32_t i = 0; i < r->size / 10; ++i) {
    const uint16_t mode = zv::loadU16(r->data + 10 * i);
    if (!hasMode(mode)) modes_.push_back(mode);
  }
  return 0;
}

int CZVResourceManager::reload() {
  remap_.clear();
  modes_.clear();
  // Oldest first repeats the order in which sources are added, so the same remapping wins as
  // before. Each source is unloaded only after its own lists have been read.
  for (auto it = sources_.rbegin(); it != sources_.rend(); ++it) {
    loadRemapTable(it->get());
    loadModeList(it->get());
    (*it)->unloadAll();
  }
  return 0;
}

const uint16_t* CZVResourceManager::getWordTable() {
  if (wordTable_) return wordTable_.get();
  std::unique_ptr<ZVResource> r = find(kSCA, 1, false);
  if (!r || !r->data) return nullptr;
  // An odd last byte is dropped: 7 bytes give 2 * 3 used and a count of 3. An empty resource is
  // cached as a table of size 0, while a failure is not cached and the next call tries again.
  const size_t count = r->size / 2;
  std::unique_ptr<uint16_t[]> table(new (std::nothrow) uint16_t[std::max<size_t>(count, 1)]);
  if (!table) return nullptr;
  for (size_t i = 0; i < count; ++i) table[i] = zv::loadU16(r->data + 2 * i);
  wordTable_ = std::move(table);
  wordTableSize_ = count;
  return wordTable_.get();
}

int CZVResourceManager::removeSource(CZVResourceSource* source) {
  auto it = std::find_if(sources_.begin(), sources_.end(), [source](const auto& s) { return s.get() == source; });
  if (it == sources_.end()) return -1;
  // The sound samples hold resources that the source handed out: they let go
  // of them while it still exists.
  if (freeSamples_) freeSamples_();
  sources_.erase(it);
  // This calls the free hook a second time, so the hook must cope with samples already released.
  // The language is resolved again from the sources that remain.
  return setModeAndLanguage(graphicsMode_, language_);
}

// Does not call the sample hooks; the mode, language and hooks keep their values.
void CZVResourceManager::destroy() {
  sources_.clear();
  remap_.clear();
  modes_.clear();
  wordTable_.reset();
  wordTableSize_ = 0;
}
