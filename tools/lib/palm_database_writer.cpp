/*
 * Collects header fields and entries in memory, then lays out the whole database in one pass. The
 * setters and add methods return the writer so that calls can be chained, and the add methods
 * reject bad entries before storing them. bytes() computes every offset from the sizes alone, then
 * writes header, entry list, application block and data in that order, so the offsets and the
 * writing order must change together. writeTo() saves that same image.
 */
#include "tools/lib/palm_database_writer.h"

#include <stdexcept>

#include "compat/file_system.h"
#include "tools/lib/byte_writer.h"

namespace {

std::string fourCharacters(uint32_t type) {
  std::string s;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>(type >> shift);
    // Unprintable bytes become '?', which keeps the error message readable.
    s.push_back(c >= 32 && c < 127 ? c : '?');
  }
  return s;
}

}  // namespace

PalmDatabaseWriter::PalmDatabaseWriter(Form form, std::string name, uint32_t type, uint32_t creator)
    : form_(form), name_(std::move(name)), type_(type), creator_(creator),
      attributes_(form == Form::kResource ? 9 : 8) {
  // The header's 32 name bytes end with a zero that readers look for.
  if (name_.size() >= 32) {
    // The message reads name_ because the parameter has already been moved from.
    throw std::invalid_argument("database name \"" + name_ + "\" is " + std::to_string(name_.size()) +
                                " bytes long; at most 31 fit");
  }
}

void PalmDatabaseWriter::checkRoomForOneMore() const {
  if (entries_.size() >= kMaxEntries) {
    throw std::length_error("database \"" + name_ + "\" would hold " + std::to_string(entries_.size() + 1) +
                            " entries; the count holds at most " + std::to_string(kMaxEntries));
  }
}

PalmDatabaseWriter& PalmDatabaseWriter::setAttributes(uint16_t attributes) {
  attributes_ = attributes;
  return *this;
}

PalmDatabaseWriter& PalmDatabaseWriter::setVersion(uint16_t version) {
  version_ = version;
  return *this;
}

PalmDatabaseWriter& PalmDatabaseWriter::setDates(uint32_t created, uint32_t modified, uint32_t backedUp) {
  created_ = created;
  modified_ = modified;
  backedUp_ = backedUp;
  return *this;
}

PalmDatabaseWriter& PalmDatabaseWriter::setModificationNumber(uint32_t number) {
  modificationNumber_ = number;
  return *this;
}

PalmDatabaseWriter& PalmDatabaseWriter::setUniqueIdSeed(uint32_t seed) {
  uniqueIdSeed_ = seed;
  return *this;
}

PalmDatabaseWriter& PalmDatabaseWriter::setAppInfo(std::vector<uint8_t> block) {
  appInfo_ = std::move(block);
  return *this;
}

PalmDatabaseWriter& PalmDatabaseWriter::addResource(uint32_t type, uint16_t id, std::vector<uint8_t> data) {
  // The room check comes before the key is recorded, so a full database does not keep a key
  // without an entry.
  checkRoomForOneMore();
  // The type sits above the 16 id bits, so two different pairs never give the same key.
  if (!keys_.insert((uint64_t{type} << 16) | id).second) {
    throw std::invalid_argument("database \"" + name_ + "\" holds " + fourCharacters(type) + " " +
                                std::to_string(id) + " already");
  }
  entries_.push_back({type, id, 0, 0, std::move(data)});
  return *this;
}

PalmDatabaseWriter& PalmDatabaseWriter::addRecord(uint8_t attributes, std::vector<uint8_t> data,
                                                  uint32_t uniqueId) {
  checkRoomForOneMore();
  // Records have no key and may repeat. Only the low 24 bits of uniqueId reach the file.
  entries_.push_back({0, 0, attributes, uniqueId, std::move(data)});
  return *this;
}

std::vector<uint8_t> PalmDatabaseWriter::bytes() const {
  // A resource entry takes 4 + 2 + 4 bytes (type, id, offset), a record entry 4 + 1 + 3 (offset,
  // attributes, unique id).
  const size_t entrySize = form_ == Form::kResource ? 10 : 8;
  // The header is 78 bytes and two zero bytes follow the list. Two resources give 78 + 20 + 2 =
  // 100, where the application block starts; with a 16-byte block the first data lies at 116.
  const size_t listEnd = 78 + entrySize * entries_.size() + 2;
  // Offset 0 stands for no block, so setting an empty block equals setting none.
  const uint32_t appInfoOffset = appInfo_.empty() ? 0 : static_cast<uint32_t>(listEnd);

  ByteWriter w;
  std::string name = name_.substr(0, 32);
  w.bytes(name.data(), name.size()).zeros(32 - name.size());
  w.u16(attributes_).u16(version_).u32(created_).u32(modified_).u32(backedUp_);
  w.u32(modificationNumber_).u32(appInfoOffset).u32(0);
  w.u32(type_).u32(creator_).u32(uniqueIdSeed_).u32(0);
  w.u16(static_cast<uint16_t>(entries_.size()));

  // Runs ahead of the data, which is written later in the same entry order. An empty entry shares
  // its offset with the next one.
  uint32_t offset = static_cast<uint32_t>(listEnd + appInfo_.size());
  for (const Entry& e : entries_) {
    if (form_ == Form::kResource) {
      w.u32(e.type).u16(e.id).u32(offset);
    } else {
      w.u32(offset).u8(e.attributes);
      w.u8(static_cast<uint8_t>(e.uniqueId >> 16)).u8(static_cast<uint8_t>(e.uniqueId >> 8));
      w.u8(static_cast<uint8_t>(e.uniqueId));
    }
    offset += static_cast<uint32_t>(e.data.size());
  }
  // These two bytes are already counted in listEnd; dropping them would shift everything behind
  // the list away from its offset.
  w.zeros(2);
  w.bytes(appInfo_);
  for (const Entry& e : entries_) w.bytes(e.data);
  return w.take();
}

bool PalmDatabaseWriter::writeTo(const std::string& path) const {
  const std::vector<uint8_t> image = bytes();
  return compat::writeFileAtomic(path, image.data(), image.size()) == 0;
}
