/*
 * Holds a resource database as a list of entries whose bytes may be absent until loadEntry reads
 * them from the file at path_. A successful open fills the list; lookups go through findEntry and
 * then loadEntry, and edits change memory only. save builds a whole new file from the list and
 * then corrects each entry's offset, so later loads match the new layout. The lazy flag decides
 * whether changes can reach the disk: while it is set, save refuses and close writes nothing.
 */
#include "platform/zv_resource_database_win32.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "compat/file_system.h"
#include "platform/zv_database_path.h"

namespace {

// Gives null instead of throwing when memory runs out. The bytes are not initialised, so a caller
// must fill all of them.
std::unique_ptr<uint8_t[]> allocate(uint32_t size) {
  // One byte at least, so that an entry of size 0 still has data to point at.
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[std::max<uint32_t>(size, 1)]);
}


}  // namespace

std::unique_ptr<CZVResourceDatabaseWin32> ZVNewResourceDatabase() {
  return std::unique_ptr<CZVResourceDatabaseWin32>(new (std::nothrow) CZVResourceDatabaseWin32());
}

CZVResourceDatabaseWin32::CZVResourceDatabaseWin32() : core_(std::make_unique<CZVCoreDatabaseWin32>()) {}

// In non-lazy mode this close saves, and its result is lost. Call close first to learn of a
// failure, or discard to leave the file alone.
CZVResourceDatabaseWin32::~CZVResourceDatabaseWin32() {
  if (open_) close();
}

// Searches linearly. The pointer leads into entries_, so adding or removing an entry can
// invalidate it.
CZVResourceDatabaseWin32::Entry* CZVResourceDatabaseWin32::findEntry(uint32_t type, uint16_t id) {
  for (Entry& e : entries_) {
    if (e.type == type && e.id == id) return &e;
  }
  return nullptr;
}

void CZVResourceDatabaseWin32::freeEverything() { entries_.clear(); }

// Writes an empty file but does not open it; a separate open must follow.
int CZVResourceDatabaseWin32::create(std::u16string_view name, uint32_t creator, uint32_t type) {
  ZVDatabaseHeader header;
  std::string path;
  if (!ZVNewDatabaseHeader(name, ZVDatabaseFile::Form::kResource, type, creator, &header) ||
      !ZVNewDatabasePath(name, &path)) {
    return -1;
  }
  // An open database still loads from and saves to path_, so creating another file must not
  // redirect it.
  if (!open_) path_ = path;
  return ZVWriteEmptyDatabase(path, header, ZVDatabaseFile::Form::kResource);
}

int CZVResourceDatabaseWin32::openReplacing(std::u16string_view name, uint32_t creator, uint32_t type) {
  if (open_) return -12;
  ZVDatabaseHeader header;
  if (!ZVNewDatabaseHeader(name, ZVDatabaseFile::Form::kResource, type, creator, &header)) return -1;
  std::string path;
  ZVDatabaseHeader old;
  // Only the path of the file found is used. Its header goes to a local, so header_ describes the
  // new database and not the one being replaced.
  if (!ZVFindDatabaseFile(name, creator, type, false, &path, &old) && !ZVNewDatabasePath(name, &path)) {
    return -1;
  }
  freeEverything();
  header_ = header;
  path_ = path;
  // save refuses a lazy database, so a flag left over from an earlier open has to be cleared here.
  lazy_ = false;
  open_ = true;
  return 0;
}

int CZVResourceDatabaseWin32::discard() {
  if (!open_) return -1;
  freeEverything();
  open_ = false;
  return 0;
}

// Returns -12 when a database is already open or no file can be found and opened, and -1 when the
// entry list or, in non-lazy mode, any entry's bytes cannot be read. Success in non-lazy mode
// therefore means that every entry is in memory.
int CZVResourceDatabaseWin32::open(std::u16string_view name, uint32_t creator, uint32_t type, bool lazy,
                                   bool anyName) {
  if (open_) return -12;
  lazy_ = lazy;
  header_ = ZVDatabaseHeader();
  std::string found;
  compat::ReadOnlyFile file;
  if (!ZVFindDatabaseFile(name, creator, type, anyName, &found, &header_) || !file.open(found)) {
    forgetFile();
    return -12;
  }
  path_ = found;
  open_ = true;

  std::vector<ZVDatabaseEntryPlace> places;
  int result = ZVDatabaseFile::readEntryList(file, ZVDatabaseFile::Form::kResource, header_.entryCount, &places);
  if (result == 0) {
    try {
      entries_.resize(places.size());
    } catch (const std::bad_alloc&) {
      result = -1;
    }
  }
  for (size_t i = 0; result == 0 && i < places.size(); ++i) {
    Entry& e = entries_[i];
    e.type = places[i].type;
    e.id = places[i].id;
    e.size = places[i].size;
    e.offset = places[i].offset;
    e.inFile = true;
    // All entries are read through the one file already open; the first failure ends the loop and
    // refuses the whole database.
    if (!lazy_) result = loadEntry(&e, &file);
  }
  if (result != 0) {
    // Nothing of the refused file stays: a later save or lookup would
    // otherwise take it for the open one.
    forgetFile();
    return -1;
  }
  return 0;
}

void CZVResourceDatabaseWin32::forgetFile() {
  freeEverything();
  header_ = ZVDatabaseHeader();
  path_.clear();
  lazy_ = false;
  open_ = false;
}

// Does nothing for an entry whose bytes are present, so callers may call it before every use. The
// entry changes only after a complete read: on failure its data stay null and a later call can try
// again.
int CZVResourceDatabaseWin32::loadEntry(Entry* entry, const compat::ReadOnlyFile* file) {
  if (entry->data) return 0;
  // An entry added or resized since the file was written has no bytes there.
  if (!entry->inFile) return -1;
  compat::ReadOnlyFile own;
  if (!file) {
    if (!own.open(path_)) return -1;
    file = &own;
  }
  std::unique_ptr<uint8_t[]> data = allocate(entry->size);
  if (!data) return -1;
  // An entry of size 0 skips the read but still gets a non-null pointer, which marks it as loaded.
  if (entry->size && !file->readAt(entry->offset, data.get(), entry->size)) return -1;
  entry->data = std::move(data);
  return 0;
}

// Returns -1 when closed or lazy. Offsets and inFile change only after the write has succeeded, so
// a failed save leaves them describing the old file.
int CZVResourceDatabaseWin32::save() {
  if (!open_ || lazy_) return -1;
  std::vector<ZVDatabaseImageEntry> list;
  list.reserve(entries_.size());
  for (Entry& e : entries_) {
    if (loadEntry(&e, nullptr) != 0) return -1;
    // The list borrows the entries' buffers, so no entry may be resized, released or removed until
    // the image is built.
    list.push_back({e.type, e.id, 0, e.data.get(), e.size});
  }
  std::vector<uint8_t> image;
  if (ZVDatabaseFile::buildImage(header_, ZVDatabaseFile::Form::kResource, list, &image) != 0) return -1;
  if (compat::writeFileAtomic(path_, image.data(), image.size()) != 0) return -1;
  // The file now holds every entry at its new place.
  uint64_t offset = ZVDatabaseFile::dataStart(ZVDatabaseFile::Form::kResource, static_cast<uint32_t>(entries_.size()));
  // Data follow each other in list order without gaps: with sizes 10, 0 and 6 and a data start of
  // D, the offsets become D, D + 10 and D + 10.
  for (Entry& e : entries_) {
    e.offset = static_cast<uint32_t>(offset);
    e.inFile = true;
    offset += e.size;
  }
  header_.appInfoOffset = 0;
  header_.sortInfoOffset = 0;
  header_.entryCount = static_cast<uint16_t>(entries_.size());
  return 0;
}

// Entries are dropped even when the save fails, so -1 from an open database means that unsaved
// changes are gone. A closed object can also hold entries, since addResource does not ask for an
// open one; they are freed here too.
int CZVResourceDatabaseWin32::close() {
  if (!open_) {
    freeEverything();
    return -1;
  }
  const int result = lazy_ ? 0 : save();
  open_ = false;
  freeEverything();
  return result;
}

// On a closed object this returns 0 and removes nothing, even if path_ still names a file.
int CZVResourceDatabaseWin32::deleteFile() {
  if (!open_) return 0;
  freeEverything();
  // The object closes either way; the caller learns whether the file went.
  const bool removed = compat::removeFile(path_);
  path_.clear();
  header_ = ZVDatabaseHeader();
  open_ = false;
  return removed ? 0 : -1;
}

// Copies the caller's bytes, so data may be freed afterwards. A second entry with the same type
// and id is refused; use resizeResource to change an existing one.
int CZVResourceDatabaseWin32::addResource(uint32_t type, uint16_t id, uint32_t size, const void* data) {
  if (findEntry(type, id) || entries_.size() >= ZVDatabaseFile::kMaxEntries) return -1;
  if (size && !data) return -1;
  Entry e;
  e.type = type;
  e.id = id;
  e.size = size;
  // Allocated even for size 0: with inFile false, loadEntry would fail on an entry whose data are
  // null.
  e.data = allocate(size);
  if (!e.data) return -1;
  if (size) std::memcpy(e.data.get(), data, size);
  try {
    // Growing the vector moves the entries but not their buffers, so pointers from getResource
    // survive an addition.
    entries_.push_back(std::move(e));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return 0;
}

// Keeps the common front part and zeroes any growth: from 10 to 16 bytes, 10 are copied and 6
// cleared; from 10 to 4, only 4 are copied. The old buffer is freed, so earlier pointers from
// getResource become invalid.
int CZVResourceDatabaseWin32::resizeResource(uint32_t type, uint16_t id, uint32_t newSize) {
  Entry* e = findEntry(type, id);
  if (!e || loadEntry(e, nullptr) != 0) return -1;
  std::unique_ptr<uint8_t[]> data = allocate(newSize);
  if (!data) return -1;
  const uint32_t keep = std::min(e->size, newSize);
  if (keep) std::memcpy(data.get(), e->data.get(), keep);
  if (newSize > keep) std::memset(data.get() + keep, 0, newSize - keep);
  e->data = std::move(data);
  e->size = newSize;
  // The file still has the bytes of the old size, so loadEntry must not read them for this entry.
  e->inFile = false;
  return 0;
}

int CZVResourceDatabaseWin32::removeResource(uint32_t type, uint16_t id) {
  Entry* e = findEntry(type, id);
  if (!e) return -1;
  // The pointer difference gives the index to erase. The other entries keep their offsets, because
  // the file itself has not changed.
  entries_.erase(entries_.begin() + (e - entries_.data()));
  return 0;
}

// The entry keeps ownership: the pointer is good until that entry is resized, released or removed,
// or the database is closed. Id 0xFFFF is refused without a search.
uint8_t* CZVResourceDatabaseWin32::getResource(uint32_t type, uint16_t id) {
  if (id == 0xFFFF) return nullptr;
  Entry* e = findEntry(type, id);
  if (!e || loadEntry(e, nullptr) != 0) return nullptr;
  return e->data.get();
}

// Returns the number of bytes copied: 64 for a 100-byte entry with a maximum of 64. 0 stands for a
// missing entry as well as an empty one, and -1 for bytes that could not be loaded.
int64_t CZVResourceDatabaseWin32::copyResource(uint32_t type, uint16_t id, uint32_t maximum, void* destination) {
  Entry* e = findEntry(type, id);
  if (!e) return 0;
  if (loadEntry(e, nullptr) != 0) return -1;
  const uint32_t count = std::min(e->size, maximum);
  if (count) std::memcpy(destination, e->data.get(), count);
  return count;
}

// The size comes from the list, so nothing is read from disk; 0 can mean missing or empty.
uint32_t CZVResourceDatabaseWin32::getResourceSize(uint32_t type, uint16_t id) {
  Entry* e = findEntry(type, id);
  return e ? e->size : 0;
}

int CZVResourceDatabaseWin32::unsupportedOperation(uint32_t, uint16_t) { return -1; }

// Returns -5 when there is no such entry, but -1 when it exists and cannot be read.
int CZVResourceDatabaseWin32::loadResource(uint32_t type, uint16_t id) {
  Entry* e = findEntry(type, id);
  if (!e) return -5;
  return loadEntry(e, nullptr) == 0 ? 0 : -1;
}

int CZVResourceDatabaseWin32::releaseResource(uint32_t type, uint16_t id) {
  // Set before the lookup, so even an unknown id turns lazy mode on; from then on save refuses and
  // close writes nothing.
  lazy_ = true;
  Entry* e = findEntry(type, id);
  if (!e) return -5;
  e->data.reset();
  return 0;
}

// Opens the file at the first entry without data and shares it with the rest, so a fully loaded
// database succeeds without touching the disk.
int CZVResourceDatabaseWin32::loadAll() {
  compat::ReadOnlyFile file;
  bool fileOpen = false;
  for (Entry& e : entries_) {
    if (e.data) continue;
    if (!fileOpen) {
      if (!file.open(path_)) return -1;
      fileOpen = true;
    }
    if (loadEntry(&e, &file) != 0) return -1;
  }
  return 0;
}

// Frees only the bytes; type, id, size and offset stay, so a later lookup can read an entry again
// from the file.
int CZVResourceDatabaseWin32::releaseAll() {
  for (Entry& e : entries_) e.data.reset();
  lazy_ = true;
  return 0;
}
