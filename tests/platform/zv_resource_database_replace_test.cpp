// A database rebuilt in memory that replaces its file in one write, and one
// that is dropped without touching the file.
#include <gtest/gtest.h>

#include "compat/file_system.h"
#include "platform/zv_byte_order.h"
#include "platform/zv_resource_database_win32.h"
#include "tests/platform/zv_database_test_folders.h"
#include "tools/lib/palm_database_writer.h"

namespace {

using zv::fourCC;

const uint32_t kCreator = fourCC("ZvQm");
const uint32_t kUser = fourCC("USER");
const uint32_t kKfrm = fourCC("Kfrm");
const uint32_t kSaved = fourCC("kpSV");

TEST(ZVResourceDatabaseReplace, ReplacesTheFileWhereItWasFound) {
  ZVDatabaseTestFolders folders("rdb-replace");
  PalmDatabaseWriter old(PalmDatabaseWriter::Form::kResource, "Player", kUser, kCreator);
  old.addResource(kKfrm, 0, {1, 2, 3}).addResource(kSaved, 0, {4, 5});
  const std::string inProgram = folders.program() + "/Player.pdb";
  ASSERT_TRUE(old.writeTo(inProgram));

  auto db = ZVNewResourceDatabase();
  // The file is found in the program folder and stays the target, although new databases go to the
  // save folder. Its entries are not taken over: the database starts empty.
  ASSERT_EQ(db->openReplacing(u"Player", kCreator, kUser), 0);
  EXPECT_EQ(db->path(), inProgram);
  EXPECT_EQ(db->entryCount(), 0u);
  // Refused because the object is already open; the database in it stays usable, as the add below
  // shows.
  EXPECT_EQ(db->openReplacing(u"Player", kCreator, kUser), -12);
  ASSERT_EQ(db->addResource(kKfrm, 0, 2, "ab"), 0);
  // Nothing is written before the close.
  EXPECT_EQ(ZVDatabaseTestFolders::read(inProgram), old.bytes());
  ASSERT_EQ(db->close(), 0);

  ASSERT_EQ(db->open(u"Player", kCreator, kUser, false, false), 0);
  EXPECT_EQ(db->path(), inProgram);
  EXPECT_EQ(db->entryCount(), 1u);
  EXPECT_EQ(db->getResourceSize(kKfrm, 0), 2u);
  // The old file's second resource is gone: the close replaces the file and does not merge with
  // it.
  EXPECT_EQ(db->getResourceSize(kSaved, 0), 0u);
  EXPECT_EQ(db->close(), 0);
}

TEST(ZVResourceDatabaseReplace, DiscardLeavesTheFile) {
  ZVDatabaseTestFolders folders("rdb-discard");
  PalmDatabaseWriter old(PalmDatabaseWriter::Form::kResource, "Player", kUser, kCreator);
  old.addResource(kSaved, 1, {9});
  compat::makeFolders(folders.defaultSave());
  const std::string path = folders.defaultSave() + "/Player.pdb";
  ASSERT_TRUE(old.writeTo(path));

  auto db = ZVNewResourceDatabase();
  ASSERT_EQ(db->openReplacing(u"Player", kCreator, kUser), 0);
  ASSERT_EQ(db->addResource(kKfrm, 0, 1, "x"), 0);
  // Closes the database without saving the added resource; a second call finds nothing open and
  // gives -1.
  EXPECT_EQ(db->discard(), 0);
  EXPECT_FALSE(db->isOpen());
  EXPECT_EQ(db->discard(), -1);
  EXPECT_EQ(ZVDatabaseTestFolders::read(path), old.bytes());
  // Destroying a discarded database writes nothing either.
  db.reset();
  EXPECT_EQ(ZVDatabaseTestFolders::read(path), old.bytes());
}

TEST(ZVResourceDatabaseReplace, ANewDatabaseGoesWhereCreatePutsIt) {
  ZVDatabaseTestFolders folders("rdb-replace-new");
  auto db = ZVNewResourceDatabase();
  // An empty name and one with a path separator are refused, and the object can still be opened
  // afterwards.
  EXPECT_EQ(db->openReplacing(u"", kCreator, kUser), -1);
  EXPECT_EQ(db->openReplacing(u"a/b", kCreator, kUser), -1);
  ASSERT_EQ(db->openReplacing(u"Fresh", kCreator, kUser), 0);
  EXPECT_EQ(db->path(), folders.defaultSave() + "/Fresh.pdb");
  // The open only settles the path; the file appears at the close, even for a database with no
  // entries.
  EXPECT_FALSE(compat::fileInfo(db->path()).exists);
  ASSERT_EQ(db->close(), 0);
  EXPECT_TRUE(compat::fileInfo(folders.defaultSave() + "/Fresh.pdb").exists);
}

}  // namespace
