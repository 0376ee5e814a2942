// Palm-format database files in both forms, opened from the content folder
// as the resource set and the player databases open them, and read whole.
#include <filesystem>
#include <string>
#include <vector>

#include "compat/file_system.h"
#include "compat/registry.h"
#include "fuzz/fuzz_support.h"
#include "platform/zv_byte_order.h"
#include "platform/zv_database_path.h"
#include "platform/zv_record_database_win32.h"
#include "platform/zv_resource_database_win32.h"
#include "tools/lib/palm_database_writer.h"

namespace {

const uint32_t kCreator = zv::fourCC("ZvQm");
const uint32_t kKres = zv::fourCC("KRES");
const uint32_t kData = zv::fourCC("DATA");

std::string gPath;

// Byte i is seed + 7 * i, cut to eight bits: pattern(5, 2) gives 2, 9, 16, 23, 30. Different seeds
// make the contents of the entries differ.
std::vector<uint8_t> pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> v(size);
  for (size_t i = 0; i < size; ++i) v[i] = static_cast<uint8_t>(seed + i * 7);
  return v;
}

// Every entry the list names, through each way of reading one.
void readResources(CZVResourceDatabaseWin32& db, const uint8_t* file, size_t size) {
  // The count is the file's own claim and may exceed what follows, so the loop below also checks
  // the size.
  const size_t count = size >= 78 ? zv::loadU16(file + 76) : 0;
  std::vector<uint8_t> copy(64);
  // An entry takes 10 bytes, but only its first 6, type and id, are read here. A file of 98 bytes
  // gives two entries: the second needs 94 bytes, a third would need 104. The limit of 64 bounds
  // the time one input takes.
  for (size_t i = 0; i < count && i < 64 && 78 + i * 10 + 6 <= size; ++i) {
    const uint32_t type = zv::loadU32(file + 78 + i * 10);
    const uint16_t id = zv::loadU16(file + 82 + i * 10);
    db.loadResource(type, id);
    if (const uint8_t* p = db.getResource(type, id)) {
      const uint32_t n = db.getResourceSize(type, id);
      // Volatile keeps the compiler from dropping the loop, so every byte of the reported size is
      // really read and ASan can check it.
      volatile uint8_t sum = 0;
      for (uint32_t k = 0; k < n; ++k) sum = static_cast<uint8_t>(sum + p[k]);
    }
    // The buffer holds 64 bytes while a resource may be longer, as the 300-byte seed is, so this
    // also tries a destination that is too small.
    db.copyResource(type, id, static_cast<uint32_t>(copy.size()), copy.data());
    db.releaseResource(type, id);
  }
  db.loadAll();
  db.releaseAll();
}

}  // namespace

void qmfuzz::setUp() {
  const std::string root = scratchFolder();
  compat::makeFolders(root + "/program");
  ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
  // The reload comes after both variables are set, so that what is looked up through them lies in
  // the scratch folder and not in the user's home.
  compat::registryReload();
  ZVSetContentFolder(root + "/program");
  // The base name has to match the u"Fuzz" given to open(). Each input overwrites this one file.
  gPath = root + "/program/Fuzz.pdb";
}

std::vector<qmfuzz::Bytes> qmfuzz::seeds() {
  // Input: one byte choosing the form and the way of opening (0 resources
  // read at once, 1 resources read on demand, 2 records), then the file.
  std::vector<Bytes> out;
  auto add = [&](uint8_t mode, const PalmDatabaseWriter& w) {
    Bytes b{mode};
    const std::vector<uint8_t> file = w.bytes();
    b.insert(b.end(), file.begin(), file.end());
    out.push_back(b);
  };
  PalmDatabaseWriter resources(PalmDatabaseWriter::Form::kResource, "Fuzz", kKres, kCreator);
  resources.addResource(zv::fourCC("kPLN"), 1, pattern(40, 1))
      .addResource(zv::fourCC("kSTR"), 7, pattern(5, 2))
      .addResource(zv::fourCC("kSTR"), 8, {})
      .addResource(zv::fourCC("kBST"), 300, pattern(300, 3));
  // The same file goes in twice, so both ways of opening resources start from equal content,
  // including an entry of no bytes.
  add(0, resources);
  add(1, resources);
  PalmDatabaseWriter withInfo(PalmDatabaseWriter::Form::kResource, "Fuzz", kKres, kCreator);
  withInfo.setAppInfo(pattern(12, 4)).addResource(zv::fourCC("Kfrm"), 0, pattern(30, 5));
  add(0, withInfo);
  PalmDatabaseWriter records(PalmDatabaseWriter::Form::kRecord, "Fuzz", kData, kCreator);
  records.addRecord(0x40, pattern(16, 6), 1).addRecord(0, {}, 2).addRecord(0x80, pattern(70, 7), 3);
  add(2, records);
  return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int mode = data[0] % 3;
  std::vector<uint8_t> file(data + 1, data + size);
  // The search matches the header's type and creator; those are set so that
  // every input reaches the reader.
  if (file.size() >= 68) {
    // Each field takes four bytes, so the second ends at byte 68, the size tested above. A shorter
    // file is written unchanged and still opened.
    zv::storeU32(file.data() + 60, mode == 2 ? kData : kKres);
    zv::storeU32(file.data() + 64, kCreator);
  }
  if (!qmfuzz::writeFile(gPath, file.data(), file.size())) return 0;
  if (mode < 2) {
    auto db = ZVNewResourceDatabase();
    if (db->open(u"Fuzz", kCreator, kKres, mode == 1, false) == 0) {
      readResources(*db, file.data(), file.size());
      db->discard();
    }
  } else {
    auto db = ZVNewRecordDatabase();
    if (db->open(u"Fuzz", kCreator, kData, false) == 0) {
      const uint16_t count = db->getRecordCount();
      // The index has the same 16-bit type as the count, so even with 65535 records it reaches the
      // count and the loop ends.
      for (uint16_t i = 0; i < count; ++i) {
        const uint8_t* p = db->getRecord(i);
        const uint32_t n = db->getRecordSize(i);
        volatile uint8_t sum = db->getRecordAttributes(i);
        // A record without a pointer is skipped whatever size is reported for it.
        for (uint32_t k = 0; p && k < n; ++k) sum = static_cast<uint8_t>(sum + p[k]);
      }
      db.reset();
    }
  }
  return 0;
}
