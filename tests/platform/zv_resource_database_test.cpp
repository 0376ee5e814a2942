/*
 * Runs the resource database against real files in folders made for each test, and checks status
 * codes, memory contents and file bytes. The usual path is create, open, edit, then close: create
 * writes an empty file and leaves the database closed. A database opened non-lazily is saved by
 * save, close or its destructor; one that is lazy, or turned lazy by a release, leaves its file
 * alone. Input files come from PalmDatabaseWriter, so reading is tested apart from writing. Each
 * test declares its folders before the database, so a saving destructor still runs while the
 * folders object is alive.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "compat/file_system.h"
#include "platform/zv_byte_order.h"
#include "platform/zv_resource_database_win32.h"
#include "tests/platform/zv_database_test_folders.h"
#include "tools/lib/palm_database_writer.h"
#include "tools/lib/palm_pdb_referee.h"

namespace {

using zv::fourCC;
using Form = PalmDatabaseWriter::Form;

// Four-letter codes are compared below with big-endian words read from the file, so the first
// letter is the byte that comes first there.
constexpr uint32_t kCreator = fourCC("ZvQm");
constexpr uint32_t kKres = fourCC("KRES");
constexpr uint32_t kUser = fourCC("USER");
constexpr uint32_t kPln = fourCC("kPLN");
constexpr uint32_t kStr = fourCC("kSTR");

// Gives bytes that depend on both seed and position, so swapped or shifted data shows up. The cast
// wraps modulo 256: seed 3 starts 3, 10, 17, and the sequence repeats only after 256 bytes because
// 7 is odd.
std::vector<uint8_t> pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> v(size);
  for (size_t i = 0; i < size; ++i) v[i] = static_cast<uint8_t>(seed + i * 7);
  return v;
}

// Copies the bytes out, so the result outlives later changes to the database. A missing resource
// and one of size 0 both give an empty vector; tests that must tell them apart call getResource
// themselves.
std::vector<uint8_t> dataOf(CZVResourceDatabaseWin32& db, uint32_t type, uint16_t id) {
  const uint8_t* p = db.getResource(type, id);
  if (!p) return {};
  return std::vector<uint8_t>(p, p + db.getResourceSize(type, id));
}

// The perl script is found through the source folder that the build passes in as QM_SOURCE_DIR, so
// the tests can run from any working folder.
PalmPdbReferee referee() { return PalmPdbReferee(std::string(QM_SOURCE_DIR) + "/tests/perl/palm_pdb_referee.pl"); }

// Checks the layout of a new file and the open and close states. The file is created as "Fresh"
// but opened as "fresh": matching ignores case, and path() reports the spelling on disk.
TEST(ZVResourceDatabase, CreatedFileIsEmptyAndOpens) {
  ZVDatabaseTestFolders folders("rdb-create");
  auto db = ZVNewResourceDatabase();
  ASSERT_EQ(db->create(u"Fresh", kCreator, kUser), 0);
  EXPECT_FALSE(db->isOpen());
  // Without a SaveDir value the desktop's save folder is the user data folder.
  const std::string path = folders.defaultSave() + "/Fresh.pdb";
  const std::vector<uint8_t> bytes = ZVDatabaseTestFolders::read(path);
  // The 78-byte Palm header plus the two zero bytes that follow the entry list make 80. With no
  // entries there is nothing in between.
  ASSERT_EQ(bytes.size(), 80u);
  // Fixed header offsets of the Palm format: attributes at 32, version at 34, type at 60 and
  // creator at 64, all big-endian.
  EXPECT_EQ(zv::loadU16(bytes.data() + 32), 9);
  EXPECT_EQ(zv::loadU16(bytes.data() + 34), 1);
  EXPECT_EQ(zv::loadU32(bytes.data() + 60), kUser);
  EXPECT_EQ(zv::loadU32(bytes.data() + 64), kCreator);

  ASSERT_EQ(db->open(u"fresh", kCreator, kUser, false, false), 0);
  EXPECT_EQ(db->entryCount(), 0u);
  EXPECT_EQ(db->path(), path);
  // An open database refuses a second open with -12, the same code a failed search gives, even
  // when the same file is named.
  EXPECT_EQ(db->open(u"fresh", kCreator, kUser, false, false), -12);
  EXPECT_EQ(db->close(), 0);
  EXPECT_EQ(db->close(), -1);
}

// The name must fit the 32-byte header field with its closing zero, which leaves 31 characters,
// and it also becomes the file name, so path parts such as "/" and ".." are refused.
TEST(ZVResourceDatabase, NamesThatCannotBeStoredAreRefused) {
  ZVDatabaseTestFolders folders("rdb-names");
  auto db = ZVNewResourceDatabase();
  const struct {
    std::u16string name;
    int result;
  } cases[] = {
      {std::u16string(31, u'n'), 0},
      {std::u16string(32, u'n'), -1},
      {u"", -1},
      {u"caf\u00e9", 0},
      {u"\u0141odz", -1},  // beyond one byte per character
      {u"a/b", -1},
      {u"..", -1},
  };
  // One database object serves all cases because create never leaves it open. A refusal does not
  // spoil the next create.
  for (const auto& c : cases) {
    EXPECT_EQ(db->create(c.name, kCreator, kUser), c.result) << compat::wideToUtf8(c.name);
  }
  // Case folding reaches past ASCII: É finds the file stored with é. The header keeps the name as
  // it was created, not as it was asked for.
  ASSERT_EQ(db->open(u"CAF\u00c9", kCreator, kUser, false, false), 0);
  EXPECT_EQ(db->header().name, u"caf\u00e9");
}

// Makes every kind of edit in memory, lets close write the result, then reopens the file lazily to
// see that the edits and nothing else arrived.
TEST(ZVResourceDatabase, EditsSaveAndReadBack) {
  ZVDatabaseTestFolders folders("rdb-edit");
  auto db = ZVNewResourceDatabase();
  ASSERT_EQ(db->create(u"Edit", kCreator, kUser), 0);
  ASSERT_EQ(db->open(u"Edit", kCreator, kUser, false, false), 0);
  // 70000 does not fit in 16 bits; a size cut to 16 bits anywhere on the way would come back as
  // 4464.
  const std::vector<uint8_t> big = pattern(70000, 3);
  EXPECT_EQ(db->addResource(kPln, 1, 5, "hello"), 0);
  // Type and id together are the key. A duplicate is refused and leaves the first entry as it was,
  // as the "hello" bytes below show.
  EXPECT_EQ(db->addResource(kPln, 1, 1, "x"), -1);
  EXPECT_EQ(db->addResource(kPln, 2, static_cast<uint32_t>(big.size()), big.data()), 0);
  // A null pointer is accepted with size 0 and still makes an entry.
  EXPECT_EQ(db->addResource(kStr, 9, 0, nullptr), 0);
  EXPECT_EQ(db->addResource(kStr, 10, 3, "abc"), 0);
  // Sizes are 32-bit: a resource over 64 KiB keeps its size.
  EXPECT_EQ(db->getResourceSize(kPln, 2), 70000u);
  // Growing keeps the old five bytes and fills the three new ones with zeros.
  EXPECT_EQ(db->resizeResource(kPln, 1, 8), 0);
  EXPECT_EQ(dataOf(*db, kPln, 1), (std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', 0, 0, 0}));
  EXPECT_EQ(db->resizeResource(kPln, 77, 8), -1);
  EXPECT_EQ(db->removeResource(kStr, 10), 0);
  EXPECT_EQ(db->removeResource(kStr, 10), -1);
  char copy[4] = {};
  // Returns the number of bytes copied, so a missing resource gives 0 rather than a negative code.
  EXPECT_EQ(db->copyResource(kPln, 1, 3, copy), 3);
  EXPECT_EQ(std::string(copy, 3), "hel");
  EXPECT_EQ(db->copyResource(kPln, 55, 3, copy), 0);
  EXPECT_NE(db->getResource(kStr, 9), nullptr);  // size 0, but present
  EXPECT_EQ(db->getResource(kPln, 0xFFFF), nullptr);
  // -5 means that no such entry exists. An entry that exists but cannot be read gives -1 instead,
  // as the test of the unsaved entry shows.
  EXPECT_EQ(db->loadResource(kPln, 55), -5);
  EXPECT_EQ(db->unsupportedOperation(kPln, 1), -1);
  ASSERT_EQ(db->close(), 0);

  ASSERT_EQ(db->open(u"Edit", kCreator, kUser, true, false), 0);
  // Four entries were added and one was removed. The empty one counts too and must survive the
  // trip through the file.
  EXPECT_EQ(db->entryCount(), 3u);
  EXPECT_EQ(dataOf(*db, kPln, 2), big);
  EXPECT_EQ(db->getResourceSize(kStr, 9), 0u);
  EXPECT_EQ(db->getResourceSize(kPln, 1), 8u);
  EXPECT_EQ(db->close(), 0);
}

// Lets an independent reader judge the written file, so an error shared by this program's own
// reading and writing code cannot hide. Without the perl module the test is skipped, not failed.
TEST(ZVResourceDatabase, WrittenDatabaseReadsBackInPalmPdb) {
  if (!PalmPdbReferee::available()) GTEST_SKIP() << "perl Palm::PDB is not installed";
  ZVDatabaseTestFolders folders("rdb-referee-write");
  // 31 characters is the longest name that create accepts, so the name field is tested at its
  // limit.
  const std::u16string name(31, u'P');
  auto db = ZVNewResourceDatabase();
  ASSERT_EQ(db->create(name, kCreator, kUser), 0);
  ASSERT_EQ(db->open(name, kCreator, kUser, false, false), 0);
  PalmDatabaseDescription expected;
  expected.name = std::string(31, 'P');
  expected.type = kUser;
  expected.creator = kCreator;
  // The sizes include 0 in the middle of the list and 1 at the end. An empty entry adds no data,
  // so a mistake in the offsets after it would move the next entry's bytes.
  const struct {
    uint32_t type;
    uint16_t id;
    size_t size;
  } entries[] = {{fourCC("Kfrm"), 0, 40}, {fourCC("Kfrm"), 1, 0}, {fourCC("kpSV"), 0, 3000}, {fourCC("kpSV"), 1, 1}};
  for (const auto& e : entries) {
    // The seed differs for each entry: 40, 1, 184 (3000 + 0, cut to a byte) and 2. Entries that
    // change places therefore do not compare equal.
    const std::vector<uint8_t> bytes = pattern(e.size, static_cast<uint8_t>(e.id + e.size));
    ASSERT_EQ(db->addResource(e.type, e.id, static_cast<uint32_t>(bytes.size()), bytes.data()), 0);
    expected.entries.push_back({e.type, e.id, 0, bytes});
  }
  // Taken while the database is open; the dump has to wait until close has written the entries.
  const std::string path = db->path();
  ASSERT_EQ(db->close(), 0);
  EXPECT_EQ(referee().dump(path), expected.text());
}

// A save that breaks off must leave the last good file whole, byte for byte, and must not lose the
// entries in memory.
TEST(ZVResourceDatabase, FailedSaveKeepsTheOldFile) {
  ZVDatabaseTestFolders folders("rdb-save-fault");
  auto db = ZVNewResourceDatabase();
  ASSERT_EQ(db->create(u"Keep", kCreator, kUser), 0);
  ASSERT_EQ(db->open(u"Keep", kCreator, kUser, false, false), 0);
  ASSERT_EQ(db->addResource(kPln, 1, 4, "old!"), 0);
  ASSERT_EQ(db->save(), 0);
  const std::vector<uint8_t> before = ZVDatabaseTestFolders::read(db->path());

  ASSERT_EQ(db->addResource(kPln, 2, 4, "new!"), 0);
  // The fault stays in place until it is reset below, so the save made by close runs into it as
  // well.
  compat::injectWriteFault(50);
  EXPECT_EQ(db->save(), -1);
  EXPECT_EQ(ZVDatabaseTestFolders::read(db->path()), before);
  // The entries in memory are untouched; close reports the failure and frees them.
  EXPECT_EQ(db->getResourceSize(kPln, 2), 4u);
  EXPECT_EQ(db->close(), -1);
  // The fault setting is not tied to the database, so it must be cleared before other tests write.
  // The checks since it was set are EXPECTs, which do not leave the test early and skip this line.
  compat::injectWriteFault(-1);
  EXPECT_EQ(ZVDatabaseTestFolders::read(folders.defaultSave() + "/Keep.pdb"), before);
}

// Root may write in spite of the mode bits, so the save would succeed there and the test would
// prove nothing.
TEST(ZVResourceDatabase, SaveIntoReadOnlyFolderKeepsTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "file modes do not bind root";
  ZVDatabaseTestFolders folders("rdb-read-only");
  auto db = ZVNewResourceDatabase();
  ASSERT_EQ(db->create(u"Locked", kCreator, kUser), 0);
  ASSERT_EQ(db->open(u"Locked", kCreator, kUser, false, false), 0);
  const std::vector<uint8_t> before = ZVDatabaseTestFolders::read(db->path());
  ASSERT_EQ(db->addResource(kPln, 1, 4, "data"), 0);
  // Without write permission on the folder no file can be created or renamed in it, though the old
  // file itself stays writable. The -1 below therefore shows that save does not simply overwrite
  // the file in place.
  std::filesystem::permissions(folders.defaultSave(), std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::owner_exec);
  EXPECT_EQ(db->save(), -1);
  // Write permission comes back before the test ends, because the database is still open and the
  // folder still has to be cleaned up.
  std::filesystem::permissions(folders.defaultSave(), std::filesystem::perms::owner_all);
  EXPECT_EQ(ZVDatabaseTestFolders::read(db->path()), before);
}

// Once data has been released, memory no longer holds the whole database, and saving from it could
// lose entries. The database turns lazy for good: save refuses with -1, and close drops later
// edits but still returns 0.
TEST(ZVResourceDatabase, ReleasedDatabaseIsNeverWritten) {
  ZVDatabaseTestFolders folders("rdb-release");
  auto db = ZVNewResourceDatabase();
  ASSERT_EQ(db->create(u"Rel", kCreator, kUser), 0);
  ASSERT_EQ(db->open(u"Rel", kCreator, kUser, false, false), 0);
  ASSERT_EQ(db->addResource(kPln, 1, 3, "one"), 0);
  ASSERT_EQ(db->addResource(kPln, 2, 3, "two"), 0);
  ASSERT_EQ(db->save(), 0);
  const std::vector<uint8_t> saved = ZVDatabaseTestFolders::read(db->path());
  // Released data come back from the file at the places the save gave them.
  EXPECT_EQ(db->releaseResource(kPln, 2), 0);
  EXPECT_TRUE(db->isLazy());
  EXPECT_EQ(dataOf(*db, kPln, 2), (std::vector<uint8_t>{'t', 'w', 'o'}));
  // The add itself succeeds in memory; only the save that follows is refused. "three" never
  // reaches the file.
  ASSERT_EQ(db->addResource(kPln, 3, 5, "three"), 0);
  EXPECT_EQ(db->save(), -1);
  EXPECT_EQ(db->close(), 0);
  EXPECT_EQ(ZVDatabaseTestFolders::read(folders.defaultSave() + "/Rel.pdb"), saved);
  // The database is closed here and id 9 was never added; the answer is the not-found code -5.
  EXPECT_EQ(db->releaseResource(kPln, 9), -5);
}

// Releasing before the first save discards the only copy of the data. The entry stays in the list
// but has no place in the file to be read from.
TEST(ZVResourceDatabase, ReleasedEntryThatWasNeverSavedIsGone) {
  ZVDatabaseTestFolders folders("rdb-unsaved");
  auto db = ZVNewResourceDatabase();
  ASSERT_EQ(db->create(u"Unsaved", kCreator, kUser), 0);
  ASSERT_EQ(db->open(u"Unsaved", kCreator, kUser, false, false), 0);
  ASSERT_EQ(db->addResource(kPln, 1, 3, "new"), 0);
  ASSERT_EQ(db->releaseResource(kPln, 1), 0);
  // Its bytes were never in the file: no header bytes are handed out instead.
  EXPECT_EQ(db->getResource(kPln, 1), nullptr);
  // -1 and not -5: the entry is still known, but its data cannot be loaded.
  EXPECT_EQ(db->loadResource(kPln, 1), -1);
}

// Checks which file open picks when several folders hold a candidate. The file name, the header
// name, the type and the creator must all match, unless anyName waives the header name.
TEST(ZVResourceDatabase, FolderOrderAndNameMatching) {
  ZVDatabaseTestFolders folders("rdb-folders");
  const std::string save = folders.folder("save");
  const std::string extra = folders.folder("extra");
  folders.setRegistryFolder(u"SaveDir", save);
  folders.setRegistryFolder(u"SaveDir4", extra);
  // The header name is passed apart from the file name, so the two can disagree. The payload tells
  // the cases below which file was opened.
  auto write = [](const std::string& path, const std::string& headerName, const char* payload) {
    PalmDatabaseWriter w(Form::kResource, headerName, kKres, kCreator);
    w.addResource(kPln, 1, std::vector<uint8_t>(payload, payload + std::strlen(payload)));
    ASSERT_TRUE(w.writeTo(path));
  };
  // Written in an order that differs from the search order, so the expected "save" cannot come
  // from the first or the last file written.
  write(folders.program() + "/Both.pdb", "Both", "program");
  write(save + "/Both.pdb", "Both", "save");
  write(folders.current() + "/Both.pdb", "Both", "current");
  write(folders.current() + "/OnlyHere.pdb", "OnlyHere", "current");
  write(save + "/abc.pdb", "ABC", "upper");
  write(save + "/wrong.pdb", "xyz", "wrong header");
  // Neither the file name nor the extension is in the case asked for, and both must still match.
  write(extra + "/WRONG.PDB", "Wrong", "extra");

  const struct {
    std::u16string name;
    bool anyName;
    int result;
    const char* payload;
  } cases[] = {
      {u"Both", false, 0, "save"},
      {u"OnlyHere", false, 0, "current"},
      {u"abc", false, 0, "upper"},
      {u"wrong", false, 0, "extra"},  // header name xyz does not match; the search goes on
      {u"wrong", true, 0, "wrong header"},
      {u"missing", false, -12, ""},
  };
  for (const auto& c : cases) {
    // Each case needs its own database: open on one that is already open also gives -12 and would
    // look like a failed search.
    auto db = ZVNewResourceDatabase();
    EXPECT_EQ(db->open(c.name, kCreator, kKres, true, c.anyName), c.result) << compat::wideToUtf8(c.name);
    if (c.result == 0) {
      const std::vector<uint8_t> got = dataOf(*db, kPln, 1);
      EXPECT_EQ(std::string(got.begin(), got.end()), c.payload) << compat::wideToUtf8(c.name);
    }
  }
  auto db = ZVNewResourceDatabase();
  // Files named Both exist in three folders, but one wrong code, type or creator, is enough to
  // reject them all.
  EXPECT_EQ(db->open(u"Both", kCreator, fourCC("DICT"), true, false), -12);
  EXPECT_EQ(db->open(u"Both", fourCC("ZvED"), kKres, true, false), -12);
}

// The order is SaveDir, the program folder, the numbered SaveDir folders, then the current folder,
// with names sorted inside a folder: A and b, then p, x and z.
TEST(ZVResourceDatabase, EnumerationVisitsFoldersInOrder) {
  ZVDatabaseTestFolders folders("rdb-enum");
  const std::string save = folders.folder("save");
  const std::string extra0 = folders.folder("extra0");
  folders.setRegistryFolder(u"SaveDir", save);
  folders.setRegistryFolder(u"SaveDir0", extra0);
  auto write = [](const std::string& path, uint32_t type, uint32_t creator) {
    // Every header carries the name "x", so the names listed later can only come from the file
    // names, without their extension.
    PalmDatabaseWriter w(Form::kResource, "x", type, creator);
    ASSERT_TRUE(w.writeTo(path));
  };
  write(save + "/b.pdb", kKres, kCreator);
  write(save + "/A.PDB", kKres, kCreator);
  write(save + "/c.pdb", kUser, kCreator);             // another type
  write(save + "/d.pdb", kKres, fourCC("ZvED"));       // another creator
  write(save + "/e.txt", kKres, kCreator);             // not a database file
  write(folders.program() + "/p.pdb", kKres, kCreator);
  write(extra0 + "/x.pdb", kKres, kCreator);
  write(folders.current() + "/z.pdb", kKres, kCreator);
  // Four bytes cannot hold the 78-byte header. Such a file is passed over and does not end the
  // enumeration.
  ASSERT_TRUE(compat::writeFileAtomic(save + "/short.pdb", "tiny", 4) == 0);

  auto db = ZVNewResourceDatabase();
  std::vector<std::u16string> names;
  std::u16string name;
  bool restart = true;
  // The position is kept inside core() between calls: restart must be true on the first call and
  // false afterwards, or the loop would return the first name forever. No database has to be open.
  while (db->core()->enumerateNext(kCreator, kKres, restart, &name) == 0) {
    names.push_back(name);
    restart = false;
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"A", u"b", u"p", u"x", u"z"}));
  // A folder named twice is listed once.
  folders.setRegistryFolder(u"SaveDir9", save + "/.");
  std::vector<std::u16string> again;
  for (restart = true; db->core()->enumerateNext(kCreator, kKres, restart, &name) == 0; restart = false) {
    again.push_back(name);
  }
  EXPECT_EQ(again, names);
  // After the end, further calls keep giving -1 and do not wrap around; only restart begins again.
  EXPECT_EQ(db->core()->enumerateNext(kCreator, kKres, false, &name), -1);
  EXPECT_EQ(db->core()->enumerateNext(kCreator, kKres, false, &name), -1);
  ASSERT_EQ(db->core()->enumerateNext(kCreator, kKres, true, &name), 0);
  EXPECT_EQ(name, u"A");
}

// Reads a file that has an application-info block between the entry list and the data, then checks
// that a save leaves the block out and moves the data offsets to match.
TEST(ZVResourceDatabase, AppInfoBlockIsSkippedAndDroppedOnSave) {
  ZVDatabaseTestFolders folders("rdb-appinfo");
  PalmDatabaseWriter w(Form::kResource, "Info", kUser, kCreator);
  w.setAppInfo(pattern(17, 1));
  w.addResource(kPln, 1, {'a', 'b'}).addResource(kPln, 2, {'c'});
  compat::makeFolders(folders.defaultSave());
  ASSERT_TRUE(w.writeTo(folders.defaultSave() + "/Info.pdb"));
  // The lazy pass must come first, since it leaves the file alone. The non-lazy pass rewrites the
  // file without the block, and a lazy pass after it would have nothing to skip.
  for (bool lazy : {true, false}) {
    auto db = ZVNewResourceDatabase();
    ASSERT_EQ(db->open(u"Info", kCreator, kUser, lazy, false), 0);
    EXPECT_EQ(dataOf(*db, kPln, 1), (std::vector<uint8_t>{'a', 'b'}));
    EXPECT_EQ(dataOf(*db, kPln, 2), (std::vector<uint8_t>{'c'}));
    if (lazy) {
      EXPECT_EQ(db->close(), 0);
    }
  }
  // The non-lazy one was saved by its destructor: data follow the two zero
  // bytes at once, and the header no longer claims an application-info block.
  const std::vector<uint8_t> bytes = ZVDatabaseTestFolders::read(folders.defaultSave() + "/Info.pdb");
  // Header 78, two entries of 10 bytes, two zero bytes and three data bytes make 103. The data
  // therefore starts at 100, and the second resource follows the two bytes of the first at 102.
  ASSERT_EQ(bytes.size(), 78u + 20 + 2 + 3);
  // Offset 52 of the header holds the place of the application-info block; 0 means none. An entry
  // holds type, id and data offset, hence the + 6 below.
  EXPECT_EQ(zv::loadU32(bytes.data() + 52), 0u);
  EXPECT_EQ(zv::loadU32(bytes.data() + 78 + 6), 100u);
  EXPECT_EQ(zv::loadU32(bytes.data() + 88 + 6), 102u);
}

// A lazy database trusts the sizes it saw at open, yet the file can change before the data is
// read. Each read has to check again what is there.
TEST(ZVResourceDatabase, LazyEntryOfAShrunkenFileIsNotReadPastItsEnd) {
  ZVDatabaseTestFolders folders("rdb-shrunk");
  compat::makeFolders(folders.defaultSave());
  const std::string path = folders.defaultSave() + "/Shrink.pdb";
  PalmDatabaseWriter w(Form::kResource, "Shrink", kKres, kCreator);
  w.addResource(kPln, 1, pattern(100, 0)).addResource(kPln, 2, pattern(100, 1));
  ASSERT_TRUE(w.writeTo(path));
  auto db = ZVNewResourceDatabase();
  ASSERT_EQ(db->open(u"Shrink", kCreator, kKres, true, false), 0);
  std::vector<uint8_t> bytes = w.bytes();
  // Takes away the second half of resource 2, which is last in the file; resource 1 stays whole.
  bytes.resize(bytes.size() - 50);
  ASSERT_EQ(compat::writeFileAtomic(path, bytes.data(), bytes.size()), 0);
  EXPECT_NE(db->getResource(kPln, 1), nullptr);
  EXPECT_EQ(db->getResource(kPln, 2), nullptr);
  // One entry that cannot be loaded makes the whole call fail, even though the other one is fine.
  EXPECT_EQ(db->loadAll(), -1);
  compat::removeFile(path);
  EXPECT_EQ(db->loadAll(), -1);  // a file that is gone is a failure, not a success
  // Resource 1 was still in memory until now. After the release it has to be read again by path,
  // and the file is gone.
  EXPECT_EQ(db->releaseAll(), 0);
  EXPECT_EQ(db->getResource(kPln, 1), nullptr);
}

// deleteFile acts only on an open database. On a closed one it returns 0 and leaves the file, so a
// 0 alone does not prove that anything was deleted.
TEST(ZVResourceDatabase, DeleteFileRemovesItAndCloses) {
  ZVDatabaseTestFolders folders("rdb-delete");
  auto db = ZVNewResourceDatabase();
  ASSERT_EQ(db->create(u"Gone", kCreator, kUser), 0);
  EXPECT_EQ(db->deleteFile(), 0);  // closed: nothing happens
  EXPECT_TRUE(compat::fileInfo(folders.defaultSave() + "/Gone.pdb").exists);
  ASSERT_EQ(db->open(u"Gone", kCreator, kUser, false, false), 0);
  EXPECT_EQ(db->deleteFile(), 0);
  EXPECT_FALSE(db->isOpen());
  EXPECT_TRUE(db->path().empty());
  EXPECT_FALSE(compat::fileInfo(folders.defaultSave() + "/Gone.pdb").exists);
}

// The database ends up closed even when the removal fails; only the result tells the caller that
// something is left on disk.
TEST(ZVResourceDatabase, DeleteFileReportsAFileThatCouldNotBeRemoved) {
  ZVDatabaseTestFolders folders("rdb-delete-fails");
  auto db = ZVNewResourceDatabase();
  ASSERT_EQ(db->create(u"Stuck", kCreator, kUser), 0);
  ASSERT_EQ(db->open(u"Stuck", kCreator, kUser, false, false), 0);
  // A folder now stands where the file was: no unlink removes it.
  const std::string path = folders.defaultSave() + "/Stuck.pdb";
  ASSERT_TRUE(compat::removeFile(path));
  std::filesystem::create_directory(path);
  EXPECT_EQ(db->deleteFile(), -1);
  EXPECT_FALSE(db->isOpen());
  std::filesystem::remove(path);
}

// Creates, opens and enumerates below a path longer than the classic Windows limit of 260
// characters. The deep folders do not exist beforehand; create makes them.
TEST(ZVResourceDatabase, LongSaveFolderPathsWork) {
  ZVDatabaseTestFolders folders("rdb-long-path");
  std::string deep = folders.root();
  // Six levels of 61 characters add 366 to the root, while each single name stays well below the
  // usual limit of 255.
  for (int i = 0; i < 6; ++i) deep += "/" + std::string(60, static_cast<char>('a' + i));
  ASSERT_GT(deep.size(), 300u);
  folders.setRegistryFolder(u"SaveDir", deep);
  auto db = ZVNewResourceDatabase();
  ASSERT_EQ(db->create(u"Deep", kCreator, kUser), 0);
  ASSERT_EQ(db->open(u"Deep", kCreator, kUser, false, false), 0);
  EXPECT_EQ(db->path(), deep + "/Deep.pdb");
  std::u16string name;
  ASSERT_EQ(db->core()->enumerateNext(kCreator, kUser, true, &name), 0);
  EXPECT_EQ(name, u"Deep");
}

// A SaveDir that is set but unusable makes create fail; it does not fall back silently to the user
// data folder. Only an empty value does that.
TEST(ZVResourceDatabase, UnwritableSaveFolderFailsCreate) {
  ZVDatabaseTestFolders folders("rdb-unwritable");
  // A save folder that cannot be made (its parent is a file).
  ASSERT_EQ(compat::writeFileAtomic(folders.root() + "/blocker", "x", 1), 0);
  folders.setRegistryFolder(u"SaveDir", folders.root() + "/blocker/save");
  auto db = ZVNewResourceDatabase();
  EXPECT_EQ(db->create(u"Here", kCreator, kUser), -1);
  // An empty value counts as none: the user data folder serves.
  folders.setRegistryFolder(u"SaveDir", "");
  EXPECT_EQ(db->create(u"Here", kCreator, kUser), 0);
  EXPECT_TRUE(compat::fileInfo(folders.defaultSave() + "/Here.pdb").exists);
}

}  // namespace
