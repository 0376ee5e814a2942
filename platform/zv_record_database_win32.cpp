/*
 * Holds a record database in memory between open and close, one heap buffer per record. Opening
 * finds the file, reads its entry list and then each record; edits through the returned pointers
 * and appended records reach the disk only when save builds a new image and replaces the file.
 * Creating a database just writes an empty file and does not open it.
 */
#include "platform/zv_record_database_win32.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "compat/file_system.h"
#include "platform/zv_database_path.h"

namespace {

std::unique_ptr<uint8_t[]> allocate(uint32_t size) {
  // At least one byte is requested, so a record of size 0 still has a buffer and null can only
  // mean that memory ran out.
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[std::max<uint32_t>(size, 1)]);
}


}  // namespace

std::unique_ptr<CZVRecordDatabaseWin32> ZVNewRecordDatabase() {
  return std::unique_ptr<CZVRecordDatabaseWin32>(new (std::nothrow) CZVRecordDatabaseWin32());
}

CZVRecordDatabaseWin32::CZVRecordDatabaseWin32() : core_(std::make_unique<CZVCoreDatabaseWin32>()) {}

CZVRecordDatabaseWin32::~CZVRecordDatabaseWin32() {
  if (open_) close();
}

int CZVRecordDatabaseWin32::create(std::u16string_view name, uint32_t creator, uint32_t type) {
  ZVDatabaseHeader header;
  std::string path;
  if (!ZVNewDatabaseHeader(name, ZVDatabaseFile::Form::kRecord, type, creator, &header) ||
      !ZVNewDatabasePath(name, &path)) {
    return -1;
  }
  // An open object keeps its own path, since a later save must go to the file it was opened from.
  if (!open_) path_ = path;
  return ZVWriteEmptyDatabase(path, header, ZVDatabaseFile::Form::kRecord);
}

int CZVRecordDatabaseWin32::open(std::u16string_view name, uint32_t creator, uint32_t type, bool anyName) {
  if (open_) return -12;
  header_ = ZVDatabaseHeader();
  compat::ReadOnlyFile file;
  std::string found;
  if (!ZVFindDatabaseFile(name, creator, type, anyName, &found, &header_) || !file.open(found)) {
    found.clear();
  }
  if (found.empty()) {
    header_ = ZVDatabaseHeader();
    records_.clear();
    return -12;
  }
  std::vector<ZVDatabaseEntryPlace> places;
  int result = ZVDatabaseFile::readEntryList(file, ZVDatabaseFile::Form::kRecord, header_.entryCount, &places);
  if (result == 0) {
    try {
      records_.resize(places.size());
    } catch (const std::bad_alloc&) {
      result = -1;
    }
  }
  for (size_t i = 0; result == 0 && i < places.size(); ++i) {
    Record& r = records_[i];
    r.attributes = places[i].attributes;
    r.size = places[i].size;
    r.data = allocate(r.size);
    // The first failure ends the loop through result. A record of size 0 needs no read.
    if (!r.data || (r.size && !file.readAt(places[i].offset, r.data.get(), r.size))) result = -1;
  }
  if (result != 0) {
    // Opening is all or nothing: records read before the failure are dropped and the object stays
    // closed.
    records_.clear();
    header_ = ZVDatabaseHeader();
    return -1;
  }
  path_ = found;
  open_ = true;
  return 0;
}

int CZVRecordDatabaseWin32::save() {
  if (!open_) return -1;
  std::vector<ZVDatabaseImageEntry> list;
  list.reserve(records_.size());
  // The list borrows the record buffers, so records_ must not change until the image is built.
  for (const Record& r : records_) list.push_back({0, 0, r.attributes, r.data.get(), r.size});
  std::vector<uint8_t> image;
  if (ZVDatabaseFile::buildImage(header_, ZVDatabaseFile::Form::kRecord, list, &image) != 0) return -1;
  if (compat::writeFileAtomic(path_, image.data(), image.size()) != 0) return -1;
  // Reached only after the write succeeded; a failed save leaves the header as it was.
  header_.appInfoOffset = 0;
  header_.sortInfoOffset = 0;
  return 0;
}

int CZVRecordDatabaseWin32::close() {
  if (!open_) {
    records_.clear();
    return -1;
  }
  // Saving must come before open_ is cleared, because save refuses a closed object. The records
  // are freed even if it fails, so the result is the only sign of lost changes.
  const int result = save();
  open_ = false;
  records_.clear();
  return result;
}

int CZVRecordDatabaseWin32::deleteFile() {
  if (!open_) return 0;
  records_.clear();
  compat::removeFile(path_);
  path_.clear();
  header_ = ZVDatabaseHeader();
  // With open_ cleared, the destructor does not save and so does not bring the removed file back.
  open_ = false;
  return 0;
}

uint16_t CZVRecordDatabaseWin32::getRecordCount() { return static_cast<uint16_t>(records_.size()); }

uint8_t* CZVRecordDatabaseWin32::getRecord(uint16_t index) {
  return index < records_.size() ? records_[index].data.get() : nullptr;
}

uint32_t CZVRecordDatabaseWin32::getRecordSize(uint16_t index) {
  return index < records_.size() ? records_[index].size : 0;
}

uint8_t CZVRecordDatabaseWin32::getRecordAttributes(uint16_t index) {
  return index < records_.size() ? records_[index].attributes : 0;
}

uint8_t* CZVRecordDatabaseWin32::appendRecord(uint32_t size, uint16_t* outIndex) {
  // The limit keeps each index within 16 bits: with 65,534 records one more fits and gets index
  // 65,534, and the next call returns null.
  if (records_.size() >= ZVDatabaseFile::kMaxEntries) return nullptr;
  Record r;
  r.size = size;
  r.data = allocate(size);
  if (!r.data) return nullptr;
  std::memset(r.data.get(), 0, std::max<uint32_t>(size, 1));
  try {
    records_.push_back(std::move(r));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  if (outIndex) *outIndex = static_cast<uint16_t>(records_.size() - 1);
  // Growth of the vector moves the Record objects but not their heap buffers, so pointers handed
  // out earlier stay valid.
  return records_.back().data.get();
}
