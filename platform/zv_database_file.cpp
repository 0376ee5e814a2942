/*
 * Converts between database files and their parts in memory: names, the fixed header, and the list
 * that says where each entry's data lie. Reading takes the header first, because its entry count
 * is needed to check the list; the places that result hold offsets and sizes, not data. Writing
 * goes the other way and lays out header, list and data in a single buffer. The functions keep no
 * state between calls.
 */
#include "platform/zv_database_file.h"

#include <cstring>
#include <new>

#include "compat/file_system.h"
#include "platform/zv_byte_order.h"

namespace {

char16_t foldCase(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
  // In Latin-1 the accented capitals also lie 32 below their small letters, so 0xC9 becomes 0xE9.
  // 0xD7 is the multiplication sign and has no small form.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
  return c;
}

}  // namespace

bool ZVDatabaseFile::encodeName(std::u16string_view name, uint8_t out[32]) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  for (char16_t c : name) {
    // A zero would end the name early when it is decoded, and a character above 0xFF does not fit
    // in one byte.
    if (c == 0 || c > 0xFF) return false;
  }
  // With at most 31 characters copied over the zeros, the last byte stays zero and terminates the
  // name.
  std::memset(out, 0, kNameBytes);
  for (size_t i = 0; i < name.size(); ++i) out[i] = static_cast<uint8_t>(name[i]);
  return true;
}

bool ZVDatabaseFile::namesEqualIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (foldCase(a[i]) != foldCase(b[i])) return false;
  }
  return true;
}

void ZVDatabaseFile::decodeHeader(const uint8_t* bytes, ZVDatabaseHeader* out) {
  std::memcpy(out->rawName, bytes, kNameBytes);
  out->name.clear();
  // The bound matters for a file whose name field holds no zero: all 32 bytes then become the
  // name, one more than encodeName accepts.
  for (uint32_t i = 0; i < kNameBytes && bytes[i] != 0; ++i) out->name.push_back(bytes[i]);
  out->attributes = zv::loadU16(bytes + 32);
  out->version = zv::loadU16(bytes + 34);
  out->creationDate = zv::loadU32(bytes + 36);
  out->modificationDate = zv::loadU32(bytes + 40);
  out->backupDate = zv::loadU32(bytes + 44);
  out->modificationNumber = zv::loadU32(bytes + 48);
  out->appInfoOffset = zv::loadU32(bytes + 52);
  out->sortInfoOffset = zv::loadU32(bytes + 56);
  out->type = zv::loadU32(bytes + 60);
  out->creator = zv::loadU32(bytes + 64);
  out->uniqueIdSeed = zv::loadU32(bytes + 68);
  out->nextRecordList = zv::loadU32(bytes + 72);
  out->entryCount = zv::loadU16(bytes + 76);
}

void ZVDatabaseFile::encodeHeader(const ZVDatabaseHeader& header, uint16_t entryCount,
                                  uint8_t* out) {
  // The name comes from rawName alone; a change to header.name does not reach the file. Likewise
  // the count comes from the parameter, not from header.entryCount.
  std::memcpy(out, header.rawName, kNameBytes);
  zv::storeU16(out + 32, header.attributes);
  zv::storeU16(out + 34, header.version);
  zv::storeU32(out + 36, header.creationDate);
  zv::storeU32(out + 40, header.modificationDate);
  zv::storeU32(out + 44, header.backupDate);
  zv::storeU32(out + 48, header.modificationNumber);
  zv::storeU32(out + 52, header.appInfoOffset);
  zv::storeU32(out + 56, header.sortInfoOffset);
  zv::storeU32(out + 60, header.type);
  zv::storeU32(out + 64, header.creator);
  zv::storeU32(out + 68, header.uniqueIdSeed);
  zv::storeU32(out + 72, header.nextRecordList);
  zv::storeU16(out + 76, entryCount);
}

int ZVDatabaseFile::readEntryList(const compat::ReadOnlyFile& file, Form form, uint16_t count,
                                  std::vector<ZVDatabaseEntryPlace>* out) {
  out->clear();
  const uint64_t length = file.size();
  // Offsets are 32 bits wide, so a longer file could not be described, and the sizes computed
  // below would not fit.
  if (length > 0xFFFFFFFFull) return -1;
  const uint32_t width = entrySize(form);
  const uint64_t listEnd = kHeaderSize + static_cast<uint64_t>(width) * count;
  // The list must be there. The two bytes that usually follow it may be
  // missing (some writers leave them out): the offsets decide.
  if (listEnd > length) return -1;
  std::vector<uint8_t> list;
  try {
    list.resize(static_cast<size_t>(listEnd - kHeaderSize));
    out->resize(count);
  } catch (const std::bad_alloc&) {
    out->clear();
    return -1;
  }
  // With no entries there is nothing to read, and list.data() may be null.
  if (!list.empty() && !file.readAt(kHeaderSize, list.data(), list.size())) {
    out->clear();
    return -1;
  }
  // Starting at the list's end keeps the first entry out of the header and list. For 3 resource
  // entries that is 78 + 30 = 108.
  uint64_t previous = listEnd;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = list.data() + static_cast<size_t>(i) * width;
    ZVDatabaseEntryPlace& place = (*out)[i];
    if (form == Form::kResource) {
      place.type = zv::loadU32(e);
      place.id = zv::loadU16(e + 4);
      place.offset = zv::loadU32(e + 6);
    } else {
      place.offset = zv::loadU32(e);
      place.attributes = e[4];
    }
    // Equal offsets are accepted and give an entry of size 0, as does an offset equal to the file
    // length.
    if (place.offset < previous || place.offset > length) {
      out->clear();
      return -1;
    }
    previous = place.offset;
  }
  // Sizes need a second pass because each depends on the following offset. Offsets 110 and 150 in
  // a file of 200 bytes give sizes 40 and 50.
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t end = i + 1 < count ? (*out)[i + 1].offset : length;
    (*out)[i].size = static_cast<uint32_t>(end - (*out)[i].offset);
  }
  return 0;
}

int ZVDatabaseFile::buildImage(const ZVDatabaseHeader& header, Form form,
                               const std::vector<ZVDatabaseImageEntry>& entries,
                               std::vector<uint8_t>* out) {
  out->clear();
  if (entries.size() > kMaxEntries) return -1;
  const uint32_t count = static_cast<uint32_t>(entries.size());
  uint64_t total = dataStart(form, count);
  for (const auto& e : entries) total += e.size;
  if (total > 0xFFFFFFFFull) return -1;
  try {
    // The zero fill also supplies the bytes not written below: the gap after the list and the last
    // three bytes of each record slot.
    out->assign(static_cast<size_t>(total), 0);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  uint8_t* bytes = out->data();
  ZVDatabaseHeader written = header;
  written.appInfoOffset = 0;
  written.sortInfoOffset = 0;
  encodeHeader(written, static_cast<uint16_t>(count), bytes);
  // Runs in step with the total computed above. Two records of 10 and 5 bytes start at 78 + 16 + 2
  // = 96 and at 106, and the file ends at 111.
  uint64_t offset = dataStart(form, count);
  const uint32_t width = entrySize(form);
  for (uint32_t i = 0; i < count; ++i) {
    const ZVDatabaseImageEntry& e = entries[i];
    uint8_t* slot = bytes + kHeaderSize + static_cast<size_t>(i) * width;
    if (form == Form::kResource) {
      zv::storeU32(slot, e.type);
      zv::storeU16(slot + 4, e.id);
      zv::storeU32(slot + 6, static_cast<uint32_t>(offset));
    } else {
      zv::storeU32(slot, static_cast<uint32_t>(offset));
      slot[4] = e.attributes;
    }
    if (e.size) std::memcpy(bytes + offset, e.data, e.size);
    offset += e.size;
  }
  return 0;
}
