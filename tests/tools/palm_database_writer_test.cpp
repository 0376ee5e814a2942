/*
 * Checks the database writer in two ways. A small resource database is compared byte by byte with
 * a layout written out by hand. Then larger databases of both forms are described once and built
 * twice, by the writer and by a referee script that uses Perl's Palm::PDB. The referee must read
 * the writer's file back as the description's text, and its own file must match the writer's in
 * size, and for resources in every byte.
 */
#include "tools/lib/palm_database_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "compat/file_system.h"
#include "tools/lib/byte_writer.h"
#include "tools/lib/palm_pdb_referee.h"

namespace {

// Makes the folder on each call and only names the file in it; the process id keeps parallel runs
// apart.
std::string scratch(const std::string& name) {
  const std::string folder = std::string(QM_TEST_SCRATCH) + "/tools-pdb-" + std::to_string(::getpid());
  compat::makeFolders(folder);
  return folder + "/" + name;
}

PalmPdbReferee referee() { return PalmPdbReferee(std::string(QM_SOURCE_DIR) + "/tests/perl/palm_pdb_referee.pl"); }

TEST(PalmDatabaseWriter, ResourceLayout) {
  PalmDatabaseWriter w(PalmDatabaseWriter::Form::kResource, "Ab", fourCharCode("KRES"), fourCharCode("ZvQm"));
  w.addResource(fourCharCode("kPLN"), 0x0102, {0xAA, 0xBB}).addResource(fourCharCode("kSTR"), 3, {});
  const std::vector<uint8_t> b = w.bytes();
  // The header is 78 bytes, the two entries 10 each, then two zero bytes and two of data: 102. The
  // first resource therefore starts at 100, and the empty second one at 102, the end of the file.
  ASSERT_EQ(b.size(), 78u + 20 + 2 + 2);
  // The explicit length 3 keeps the zero after the name in the comparison.
  EXPECT_EQ(std::string(b.begin(), b.begin() + 3), std::string("Ab\0", 3));
  // Skips the 32-byte name field.
  const std::vector<uint8_t> tail(b.begin() + 32, b.end());
  const std::vector<uint8_t> expected = {
      0x00, 0x09,              // attributes
      0x00, 0x01,              // version
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // creation, modification, backup dates
      0, 0, 0, 0,              // modification number
      0, 0, 0, 0, 0, 0, 0, 0,  // application-info and sort-info offsets
      'K', 'R', 'E', 'S',      // type
      'Z', 'v', 'Q', 'm',      // creator
      0, 0, 0, 0, 0, 0, 0, 0,  // unique-id seed, next record list
      0x00, 0x02,              // two entries
      'k', 'P', 'L', 'N', 0x01, 0x02, 0, 0, 0, 100,  // type, id, offset 100
      'k', 'S', 'T', 'R', 0x00, 0x03, 0, 0, 0, 102,  // offset 102, size 0
      0, 0,                    // the two zero bytes
      0xAA, 0xBB,              // data
  };
  EXPECT_EQ(tail, expected);
}

TEST(PalmDatabaseWriter, PalmPdbReadsWhatItWrites) {
  if (!PalmPdbReferee::available()) GTEST_SKIP() << "perl Palm::PDB is not installed";
  const struct {
    const char* what;
    PalmDatabaseDescription d;
  } cases[] = {
      {"resources", [] {
         PalmDatabaseDescription d;
         // The longest name that still leaves room for the closing zero in 32 bytes.
         d.name = std::string(31, 'N');
         d.type = fourCharCode("KRES");
         d.creator = fourCharCode("ZvQm");
         d.created = 1;
         d.modified = 2;
         d.backedUp = 3;
         d.modificationNumber = 4;
         d.uniqueIdSeed = 0x5000;
         d.version = 2;
         // 70000 bytes push the later offsets past 16 bits: data starts at 78 + 3 x 10 + 2 = 110,
         // so the next entry is at 70110.
         d.entries = {{fourCharCode("kPLN"), 1, 0, std::vector<uint8_t>(70000, 3)},
                      {fourCharCode("kPLN"), 2, 0, {}},
                      {fourCharCode("kSTR"), 0xFFFE, 0, {'h', 'i', 0}}};
         return d;
       }()},
      {"records", [] {
         PalmDatabaseDescription d;
         d.resourceForm = false;
         // The lowest attribute bit marks a resource database; 8 is the 9 of the layout test
         // without it.
         d.attributes = 8;
         d.name = "Records";
         d.type = fourCharCode("DATA");
         d.creator = fourCharCode("ZvQm");
         // The two empty records share their offset with the one after them, so their lengths must
         // come out as zero.
         d.entries = {{0, 0, 0x40, {1, 2, 3}}, {0, 0, 0, {}}, {0, 0, 0x1F, {}}, {0, 0, 0x28, {9}}};
         return d;
       }()},
  };
  for (const auto& c : cases) {
    const PalmDatabaseDescription& d = c.d;
    PalmDatabaseWriter w(d.resourceForm ? PalmDatabaseWriter::Form::kResource : PalmDatabaseWriter::Form::kRecord,
                         d.name, d.type, d.creator);
    w.setAttributes(d.attributes).setVersion(d.version).setDates(d.created, d.modified, d.backedUp);
    w.setModificationNumber(d.modificationNumber).setUniqueIdSeed(d.uniqueIdSeed);
    for (const auto& e : d.entries) {
      if (d.resourceForm) w.addResource(e.type, e.id, e.data);
      else w.addRecord(e.attributes, e.data, 1);
    }
    const std::string path = scratch(std::string(c.what) + ".pdb");
    ASSERT_TRUE(w.writeTo(path));
    EXPECT_EQ(referee().dump(path), d.text()) << c.what;

    // And the other way: the referee's file has the same bytes as ours
    // (the record form's unique ids aside).
    const std::string theirs = scratch(std::string(c.what) + "-referee.pdb");
    ASSERT_TRUE(referee().write(d, theirs));
    std::vector<uint8_t> a, b;
    ASSERT_EQ(compat::readWholeFile(path, &a), 0);
    ASSERT_EQ(compat::readWholeFile(theirs, &b), 0);
    ASSERT_EQ(a.size(), b.size()) << c.what;
    // For records only the sizes are compared, since the unique ids may differ.
    if (d.resourceForm) {
      EXPECT_TRUE(a == b) << c.what;
    }
  }
  // The name "x" serves only to reach the folder. A fatal assertion above leaves the folder in
  // place with its files.
  std::filesystem::remove_all(std::filesystem::path(scratch("x")).parent_path());
}

}  // namespace
