// Reading database files made by someone else: Palm::PDB's files, and a table
// of malformed ones.
#include <gtest/gtest.h>

#include <cstring>

#include "compat/file_system.h"
#include "platform/zv_byte_order.h"
#include "platform/zv_record_database_win32.h"
#include "platform/zv_resource_database_win32.h"
#include "tests/platform/zv_database_test_folders.h"
#include "tools/lib/palm_database_writer.h"
#include "tools/lib/palm_pdb_referee.h"

namespace {

using zv::fourCC;
using Form = PalmDatabaseWriter::Form;

constexpr uint32_t kCreator = fourCC("ZvQm");
constexpr uint32_t kKres = fourCC("KRES");
constexpr uint32_t kPln = fourCC("kPLN");

// A separate implementation in Perl, so an error shared by our own reader and writer does not
// cancel itself out.
PalmPdbReferee referee() { return PalmPdbReferee(std::string(QM_SOURCE_DIR) + "/tests/perl/palm_pdb_referee.pl"); }

// Takes the characters without the terminating zero: "Hello" gives five bytes.
std::vector<uint8_t> bytesOf(const char* text) { return std::vector<uint8_t>(text, text + std::strlen(text)); }

// Our reader's view of an open resource database, in the referee's terms.
PalmDatabaseDescription describe(CZVResourceDatabaseWin32& db, const std::vector<std::pair<uint32_t, uint16_t>>& keys) {
  PalmDatabaseDescription d;
  const ZVDatabaseHeader& h = db.header();
  d.name = std::string(h.name.begin(), h.name.end());
  d.attributes = h.attributes;
  d.version = h.version;
  d.created = h.creationDate;
  d.modified = h.modificationDate;
  d.backedUp = h.backupDate;
  d.modificationNumber = h.modificationNumber;
  d.uniqueIdSeed = h.uniqueIdSeed;
  d.type = h.type;
  d.creator = h.creator;
  // Entries are listed in the order of the keys, so the caller has to pass them in the file's
  // order for the two descriptions to match.
  for (const auto& [type, id] : keys) {
    const uint8_t* p = db.getResource(type, id);
    const uint32_t size = db.getResourceSize(type, id);
    // A null pointer turns into empty data here, so that no range is built from it.
    d.entries.push_back({type, id, 0, p ? std::vector<uint8_t>(p, p + size) : std::vector<uint8_t>{}});
  }
  return d;
}

TEST(ZVDatabaseFile, PalmPdbResourceDatabasesAreFoundAndRead) {
  if (!PalmPdbReferee::available()) GTEST_SKIP() << "perl Palm::PDB is not installed";
  ZVDatabaseTestFolders folders("dbf-referee-read");
  const std::string save = folders.folder("save");
  // Has to be set before the first search, as it makes this folder take the place of the default
  // save folder.
  folders.setRegistryFolder(u"SaveDir", save);

  struct Made {
    std::string folder;
    std::string fileName;
    PalmDatabaseDescription d;
  };
  // The seed goes into the creation date and the data, so a database mixed up with another one
  // shows in the comparison.
  auto content = [](const std::string& name, uint32_t type, uint32_t creator, uint8_t seed) {
    PalmDatabaseDescription d;
    d.name = name;
    d.type = type;
    d.creator = creator;
    // Above 2147483647, so the date is only right if it is handled as an unsigned 32-bit value.
    d.created = 3000000000u + seed;
    d.modified = 3000000100u;
    d.backedUp = 12;
    d.modificationNumber = 7;
    d.uniqueIdSeed = 0x12000;
    d.entries.push_back({kPln, 100, 0, std::vector<uint8_t>(300, seed)});
    // An entry with no data: its offset equals that of the entry after it.
    d.entries.push_back({kPln, 101, 0, {}});
    d.entries.push_back({fourCC("kSTR"), 5, 0, bytesOf("Hello")});
    // An id near the top of the 16-bit range, which would turn negative if it were read as signed.
    d.entries.push_back({fourCC("tSTR"), 0xFFFE, 0, {seed, 0, 0, 0}});
    return d;
  };
  // The longest name a Palm database can have: its name field has 32 bytes, one of them for the
  // terminator.
  const std::string longName(31, 'L');
  // "Other" differs in type and "Foreign" in creator, so neither may turn up in the enumeration
  // although both lie in the save folder. The list is not in search order, so the order found
  // comes from the search itself.
  std::vector<Made> made = {
      {folders.program(), "Zeta.pdb", content("Zeta", kKres, kCreator, 2)},
      {save, "Gamma.pdb", content("Gamma", kKres, kCreator, 1)},
      {save, longName + ".pdb", content(longName, kKres, kCreator, 3)},
      {save, "Other.pdb", content("Other", fourCC("DICT"), kCreator, 4)},
      {save, "Foreign.pdb", content("Foreign", kKres, fourCC("ZvED"), 5)},
      {folders.current(), "Alpha.pdb", content("Alpha", kKres, kCreator, 6)},
  };
  for (const Made& m : made) ASSERT_TRUE(referee().write(m.d, m.folder + "/" + m.fileName)) << m.fileName;

  auto probe = ZVNewResourceDatabase();
  std::vector<std::string> found;
  std::u16string name;
  // Only the first call restarts the walk; later ones continue from the state kept in the probe,
  // which never opens a database. The first nonzero status ends the loop.
  for (bool restart = true; probe->core()->enumerateNext(kCreator, kKres, restart, &name) == 0; restart = false) {
    found.push_back(compat::wideToUtf8(name));
  }
  // Save folder first (sorted by name), then the program folder, then ".".
  EXPECT_EQ(found, (std::vector<std::string>{"Gamma", longName, "Zeta", "Alpha"}));

  for (const Made& m : made) {
    if (m.d.type != kKres || m.d.creator != kCreator) continue;
    auto db = ZVNewResourceDatabase();
    // Only the name is given, so the open has to find the file in whichever of the three folders
    // holds it. It is opened lazily, so describe() also covers data fetched after the open.
    ASSERT_EQ(db->open(compat::utf8ToWide(m.d.name), kCreator, kKres, true, false), 0) << m.d.name;
    EXPECT_TRUE(db->isLazy());
    std::vector<std::pair<uint32_t, uint16_t>> keys;
    for (const auto& e : m.d.entries) keys.emplace_back(e.type, e.id);
    EXPECT_EQ(describe(*db, keys).text(), m.d.text()) << m.d.name;
    // The referee agrees with itself about the file it wrote.
    EXPECT_EQ(referee().dump(db->path()), m.d.text());
  }
}

TEST(ZVDatabaseFile, PalmPdbRecordDatabasesReadAndOursReadBack) {
  if (!PalmPdbReferee::available()) GTEST_SKIP() << "perl Palm::PDB is not installed";
  ZVDatabaseTestFolders folders("dbf-referee-records");
  compat::makeFolders(folders.defaultSave());
  PalmDatabaseDescription d;
  // In the record form an entry has attributes in place of a type and id, which is why the first
  // two values of each entry below are 0.
  d.resourceForm = false;
  d.name = std::string(31, 'r');
  d.attributes = 8;
  d.type = fourCC("PREC");
  d.creator = kCreator;
  // Covers empty records between full ones and one of 70000 bytes, more than a 16-bit size could
  // hold: cut to 16 bits it would be 4464.
  d.entries = {{0, 0, 0, bytesOf("first")}, {0, 0, 0x40, {}}, {0, 0, 0x13, std::vector<uint8_t>(70000, 9)},
               {0, 0, 0, {}}, {0, 0, 0x28, bytesOf("z")}};
  const std::string path = folders.defaultSave() + "/" + d.name + ".pdb";
  ASSERT_TRUE(referee().write(d, path));

  auto db = ZVNewRecordDatabase();
  ASSERT_EQ(db->open(compat::utf8ToWide(d.name), kCreator, d.type, false), 0);
  ASSERT_EQ(db->getRecordCount(), d.entries.size());
  for (uint16_t i = 0; i < d.entries.size(); ++i) {
    EXPECT_EQ(db->getRecordSize(i), d.entries[i].data.size()) << i;
    EXPECT_EQ(db->getRecordAttributes(i), d.entries[i].attributes) << i;
    const uint8_t* p = db->getRecord(i);
    // Applies to the two empty records as well: null is kept for an index that does not exist.
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(p, p + db->getRecordSize(i)), d.entries[i].data) << i;
  }
  // Index 5 is one past the last of the five records.
  EXPECT_EQ(db->getRecord(5), nullptr);
  EXPECT_EQ(db->getRecordSize(5), 0u);

  uint16_t index = 0;
  // The record is added at once, at index 5, and the returned memory belongs to the database; the
  // caller fills it in before the close.
  uint8_t* added = db->appendRecord(3, &index);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(index, 5);
  std::memcpy(added, "new", 3);
  d.entries.push_back({0, 0, 0, bytesOf("new")});
  ASSERT_EQ(db->close(), 0);
  // The close has saved the appended record and kept the first five as the referee wrote them.
  EXPECT_EQ(referee().dump(path), d.text());
}

TEST(ZVDatabaseFile, RecordDatabaseCreatesAndSaves) {
  ZVDatabaseTestFolders folders("dbf-records");
  auto db = ZVNewRecordDatabase();
  ASSERT_EQ(db->create(u"Recs", kCreator, fourCC("PREC")), 0);
  // The name is matched without regard to case, while the file keeps the spelling given to create,
  // as the path read below shows.
  ASSERT_EQ(db->open(u"recs", kCreator, fourCC("PREC"), false), 0);
  EXPECT_EQ(db->header().attributes, 8);
  EXPECT_EQ(db->getRecordCount(), 0);
  uint16_t index = 99;
  // A record of size 0 is valid: it gets an index and a pointer that is not null.
  ASSERT_NE(db->appendRecord(0, &index), nullptr);
  EXPECT_EQ(index, 0);
  // The index is optional; a caller that does not need it passes null.
  std::memcpy(db->appendRecord(2, nullptr), "ab", 2);
  ASSERT_EQ(db->close(), 0);
  const std::vector<uint8_t> bytes = ZVDatabaseTestFolders::read(folders.defaultSave() + "/Recs.pdb");
  // Header of 78 bytes, two list entries of 8, the two bytes after the list and two bytes of data:
  // 98 in all.
  ASSERT_EQ(bytes.size(), 78u + 16 + 2 + 2);
  // Data starts at 78 + 16 + 2 = 96. The first record is empty, so the second one, listed at 86,
  // starts at 96 too.
  EXPECT_EQ(zv::loadU32(bytes.data() + 78), 96u);
  EXPECT_EQ(zv::loadU32(bytes.data() + 86), 96u);
  // The database is already closed, and a second close reports that instead of writing again.
  EXPECT_EQ(db->close(), -1);
}

// Malformed files: each opens with a clear status and nothing is read past
// the file or an entry (ASan watches).
TEST(ZVDatabaseFile, MalformedDatabasesFailCleanly) {
  ZVDatabaseTestFolders folders("dbf-malformed");
  compat::makeFolders(folders.defaultSave());
  // A resource entry takes ten bytes: type (4), id (2) and offset (4). Hence the first entry is at
  // 78, the second at 88, their offsets at + 6, and the entry count is in the header's last two
  // bytes, at 76.
  PalmDatabaseWriter good(Form::kResource, "Bad", kKres, kCreator);
  good.addResource(kPln, 1, bytesOf("first")).addResource(kPln, 2, bytesOf("second"));
  const std::vector<uint8_t> valid = good.bytes();  // list at 78, data from 100
  // Each change is made to a fresh copy of the valid file, so a case has just its own defect.
  auto with = [&](auto change) {
    std::vector<uint8_t> b = valid;
    change(b);
    return b;
  };
  // A file too short for the 78-byte header gives -12, a complete header with a bad list or offset
  // gives -1. In the overlap case the first entry starts at 104 and the second at 101, so the
  // first would have a size of -3. An offset equal to the file size is allowed and means an empty
  // last entry.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    int result;
  } cases[] = {
      {"zero-length file", {}, -12},
      {"truncated header", std::vector<uint8_t>(valid.begin(), valid.begin() + 60), -12},
      {"header without list", std::vector<uint8_t>(valid.begin(), valid.begin() + 78), -1},
      {"list without its two bytes", std::vector<uint8_t>(valid.begin(), valid.begin() + 98), -1},
      {"entry count past the file", with([](auto& b) { zv::storeU16(b.data() + 76, 0xFFFF); }), -1},
      {"offset past the end", with([](auto& b) { zv::storeU32(b.data() + 88 + 6, 5000); }), -1},
      {"offset into the header", with([](auto& b) { zv::storeU32(b.data() + 78 + 6, 10); }), -1},
      {"overlapping entries", with([](auto& b) { zv::storeU32(b.data() + 88 + 6, 99 + 2); zv::storeU32(b.data() + 78 + 6, 104); }), -1},
      {"offset at the very end", with([](auto& b) { zv::storeU32(b.data() + 88 + 6, static_cast<uint32_t>(b.size())); }), 0},
      {"valid", valid, 0},
      // Without the two bytes after the list, the offsets moved down by two.
      {"no gap after the list", [&] {
         // Erasing bytes 98 and 99 puts the data right behind the list, so the first entry starts
         // at 98. The reader must take the data's place from the offsets and not insist on the
         // gap.
         std::vector<uint8_t> b = valid;
         b.erase(b.begin() + 98, b.begin() + 100);
         zv::storeU32(b.data() + 78 + 6, 98);
         zv::storeU32(b.data() + 88 + 6, zv::loadU32(b.data() + 88 + 6) - 2);
         return b;
       }(), 0},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(compat::writeFileAtomic(folders.defaultSave() + "/Bad.pdb", c.bytes.data(), c.bytes.size()), 0);
    // Both modes must give the same status, so a bad offset has to be found at the open and not at
    // the first access to the entry.
    for (bool lazy : {false, true}) {
      auto db = ZVNewResourceDatabase();
      EXPECT_EQ(db->open(u"Bad", kCreator, kKres, lazy, false), c.result) << c.what << (lazy ? " lazy" : "");
      EXPECT_EQ(db->isOpen(), c.result == 0) << c.what;
      if (c.result == 0) {
        // Reads every entry's data in lazy mode too, so a wrong size would show here.
        db->loadAll();
        EXPECT_NE(db->getResource(kPln, 1), nullptr);
        db->releaseAll();  // keep the file as it is for the next case
      }
    }
    // The record form reads the same bytes with other entry sizes: it must
    // fail or succeed without reading astray.
    auto records = ZVNewRecordDatabase();
    // Record entries are 8 bytes long, not 10, so the list is read out of step and the status
    // depends on the bytes; none is expected. Deleting the file is fine at this point, as both
    // modes are done and the next case writes it again.
    if (records->open(u"Bad", kCreator, kKres, false) == 0) records->deleteFile();
  }
}

// A refused file leaves nothing behind: no path (a later save would write
// there), no header and no lazy flag.
TEST(ZVDatabaseFile, AFailedOpenForgetsTheRefusedFile) {
  ZVDatabaseTestFolders folders("dbf-failed-open");
  compat::makeFolders(folders.defaultSave());
  PalmDatabaseWriter good(Form::kResource, "Bad", kKres, kCreator);
  good.addResource(kPln, 1, bytesOf("first"));
  std::vector<uint8_t> bad = good.bytes();
  zv::storeU32(bad.data() + 78 + 6, 5000);  // an offset past the end
  ASSERT_EQ(compat::writeFileAtomic(folders.defaultSave() + "/Bad.pdb", bad.data(), bad.size()), 0);
  for (bool lazy : {false, true}) {
    CZVResourceDatabaseWin32 db;
    EXPECT_EQ(db.open(u"Bad", kCreator, kKres, lazy, false), -1);
    EXPECT_FALSE(db.isOpen());
    EXPECT_TRUE(db.path().empty());
    EXPECT_EQ(db.header().type, 0u);
    EXPECT_EQ(db.header().entryCount, 0);
    EXPECT_FALSE(db.isLazy());
    // The same object is used again after the refusal. A name that is not found gives -12, a file
    // found but refused gives -1.
    EXPECT_EQ(db.open(u"Missing", kCreator, kKres, lazy, false), -12);
    EXPECT_FALSE(db.isLazy());
    EXPECT_TRUE(db.path().empty());
  }
  CZVRecordDatabaseWin32 records;
  std::vector<uint8_t> badRecords = PalmDatabaseWriter(Form::kRecord, "BadRecs", kKres, kCreator)
                                        .addRecord(0, bytesOf("r"))
                                        .bytes();
  // A record's list entry begins with its offset, so there is no + 6 as for a resource.
  zv::storeU32(badRecords.data() + 78, 5000);
  ASSERT_EQ(compat::writeFileAtomic(folders.defaultSave() + "/BadRecs.pdb", badRecords.data(),
                                    badRecords.size()),
            0);
  EXPECT_EQ(records.open(u"BadRecs", kCreator, kKres, false), -1);
  EXPECT_TRUE(records.path().empty());
  EXPECT_EQ(records.header().type, 0u);
}

TEST(ZVDatabaseFile, FullEntryListOpensAndRefusesMore) {
  ZVDatabaseTestFolders folders("dbf-full");
  compat::makeFolders(folders.defaultSave());
  PalmDatabaseWriter w(Form::kResource, "Full", kKres, kCreator);
  // 0xFFFF is the most a 16-bit entry count can hold; the ids run from 0 to 0xFFFE.
  for (uint32_t i = 0; i < 0xFFFF; ++i) w.addResource(kPln, static_cast<uint16_t>(i), {});
  ASSERT_TRUE(w.writeTo(folders.defaultSave() + "/Full.pdb"));
  auto db = ZVNewResourceDatabase();
  ASSERT_EQ(db->open(u"Full", kCreator, kKres, false, false), 0);
  EXPECT_EQ(db->entryCount(), 0xFFFFu);
  EXPECT_EQ(db->getResourceSize(kPln, 0xFFFE), 0u);
  // Size 0 alone does not tell an empty entry from a missing one; the pointer does.
  EXPECT_NE(db->getResource(kPln, 0xFFFE), nullptr);
  // One more entry would make 65536, which wraps to 0 in the 16-bit count, so the add has to be
  // refused.
  EXPECT_EQ(db->addResource(fourCC("kSTR"), 1, 1, "x"), -1);
  EXPECT_EQ(db->close(), 0);
}

}  // namespace
