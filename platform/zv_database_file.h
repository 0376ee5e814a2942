// The file layout of a Palm-format database (".pdb") and the checked reading
// and writing of its header and entry list.
//
// Layout, every number big-endian, offsets from the start of the file:
//   0  32 name: one byte per character, zero-terminated and zero-filled
//  32   2 attributes (9 resource form, 8 record form when we create it)
//  34   2 version
//  36   4 creation date        40 4 modification date   44 4 last backup date
//  48   4 modification number  52 4 application-info offset
//  56   4 sort-info offset     60 4 type (four-character code)
//  64   4 creator              68 4 unique-id seed      72 4 next record list
//  76   2 number of entries n
//  78     n entries: resource form 10 bytes {type u32, id u16, offset u32},
//         record form 8 bytes {offset u32, attributes u8, 3 bytes unique id}
//  then   two zero bytes, then the data of every entry in list order.
// An entry's size is not stored: it runs to the next entry's offset, the last
// one to the end of the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace compat {
class ReadOnlyFile;
}

// The file header in memory.
struct ZVDatabaseHeader {
  uint8_t rawName[32] = {};  // the name bytes as stored, written back unchanged
  std::u16string name;       // rawName widened byte by byte, up to its first zero
  uint16_t attributes = 0;
  uint16_t version = 0;
  uint32_t creationDate = 0;
  uint32_t modificationDate = 0;
  uint32_t backupDate = 0;
  uint32_t modificationNumber = 0;
  uint32_t appInfoOffset = 0;
  uint32_t sortInfoOffset = 0;
  uint32_t type = 0;
  uint32_t creator = 0;
  uint32_t uniqueIdSeed = 0;
  uint32_t nextRecordList = 0;
  uint16_t entryCount = 0;
};

// Where one entry's data lie in a file, after the list has been checked.
struct ZVDatabaseEntryPlace {
  uint32_t type = 0;       // resource form only
  uint16_t id = 0;         // resource form only
  uint8_t attributes = 0;  // record form only
  uint32_t offset = 0;
  uint32_t size = 0;
};

// One entry handed to buildImage; data may be null when size is 0.
struct ZVDatabaseImageEntry {
  uint32_t type = 0;
  uint16_t id = 0;
  uint8_t attributes = 0;
  const uint8_t* data = nullptr;
  uint32_t size = 0;
};

class ZVDatabaseFile {
 public:
  enum class Form { kResource, kRecord };

  static constexpr uint32_t kHeaderSize = 78;
  static constexpr uint32_t kNameBytes = 32;
  static constexpr size_t kMaxNameLength = 31;
  static constexpr uint32_t kMaxEntries = 0xFFFF;
  static constexpr uint16_t kResourceAttributes = 9;
  static constexpr uint16_t kRecordAttributes = 8;

  static uint32_t entrySize(Form form) { return form == Form::kResource ? 10 : 8; }
  // Offset of the first data byte in a file that we write: header, list, two zero bytes.
  static uint64_t dataStart(Form form, uint32_t count) {
    return kHeaderSize + static_cast<uint64_t>(entrySize(form)) * count + 2;
  }

  // Turns a name into its 32 header bytes. Each character is stored as one
  // byte, so only names of 1 to 31 characters from U+0001 to U+00FF can be
  // stored and read back the same; any other name is refused (false).
  static bool encodeName(std::u16string_view name, uint8_t out[32]);

  // Compares two names without regard to the case of Latin-1 letters.
  static bool namesEqualIgnoringCase(std::u16string_view a, std::u16string_view b);

  // Decodes the 78 header bytes.
  static void decodeHeader(const uint8_t* bytes, ZVDatabaseHeader* out);
  // Encodes the header with the given entry count into 78 bytes.
  static void encodeHeader(const ZVDatabaseHeader& header, uint16_t entryCount, uint8_t* out);

  // Reads the entry list of an open file whose header holds count entries.
  // Every offset must lie between the end of the list (with its two zero
  // bytes) and the end of the file, in list order, so that no entry overlaps
  // another or the header. Returns 0, or -1 for a file that is short,
  // malformed or 4 GiB or larger.
  static int readEntryList(const compat::ReadOnlyFile& file, Form form, uint16_t count,
                           std::vector<ZVDatabaseEntryPlace>* out);

  // Builds a whole file: the header (with recomputed offsets and no
  // application-info or sort-info block, since those are not kept), the list,
  // two zero bytes and the data. Returns 0, or -1 when there are more than
  // 65,535 entries, the file would reach 4 GiB, or memory runs out.
  static int buildImage(const ZVDatabaseHeader& header, Form form,
                        const std::vector<ZVDatabaseImageEntry>& entries, std::vector<uint8_t>* out);
};
