/*
 * Checks the resource and record database handles in two ways: the byte accessors on plain buffers
 * with no database open, and the life of a stored database. The storage tests fill it through one
 * handle in an inner scope, let that handle be destroyed, and read the data back through a second
 * one, so the content has to outlive the first handle.
 */
#include "framework/zvf_rsrc_database.h"

#include <gtest/gtest.h>

#include "framework/zvf_rec_database.h"
#include "platform/zv_byte_order.h"
#include "tests/platform/zv_database_test_folders.h"

namespace {

using zv::fourCC;

TEST(ZVFRsrcDatabase, AccessorsAreBigEndian) {
  CZVFRsrcDatabase db;
  const uint8_t in[2] = {0x12, 0x34};
  EXPECT_EQ(db.readU16(in, 0), 0x1234);
  uint8_t out[12] = {};
  // 16909060 is 0x01020304, so bytes 1 to 4 land from the odd offset 1 on: the accessor needs no
  // alignment.
  EXPECT_EQ(db.writeU32(out, 1, 16909060), 0);
  EXPECT_EQ(out[1], 1);
  EXPECT_EQ(out[2], 2);
  EXPECT_EQ(out[3], 3);
  EXPECT_EQ(out[4], 4);
  EXPECT_EQ(db.readU32(out, 1), 16909060u);
  EXPECT_EQ(db.writeU64(out, 4, 0x0102030405060708ull), 0);
  EXPECT_EQ(out[4], 1);
  EXPECT_EQ(out[11], 8);
  EXPECT_EQ(db.readU64(out, 4), 0x0102030405060708ull);
  const char16_t name[3] = {u'A', 0x1E9E, u'c'};
  EXPECT_EQ(db.writeNarrowText(out, name, 0, 3), 0);
  EXPECT_EQ(out[1], 0x9E);  // the low byte only
  char16_t wide[3] = {};
  // A byte widens with a zero high half, so 0x1E9E comes back as 0x9E and text above 0xFF does not
  // survive the round trip.
  EXPECT_EQ(db.readWideText(wide, out, 0, 3), 0);
  EXPECT_EQ(wide[1], 0x9E);
  CZVFRecDatabase rec;
  EXPECT_EQ(rec.readU16(in, 0), 0x1234);
}

TEST(ZVFRsrcDatabase, HandleOpensWholeAndWritesBackWhenDestroyed) {
  ZVDatabaseTestFolders folders("zvf-rsrc");
  const uint32_t creator = fourCC("ZvQm");
  const uint32_t user = fourCC("USER");
  {
    CZVFRsrcDatabase db;
    ASSERT_EQ(db.create(u"Player", creator, user), 0);
    // The name is matched without regard to case.
    ASSERT_EQ(db.open(u"player", creator, user, false, false), 0);
    ASSERT_EQ(db.addResource(fourCC("kpSV"), 0, 3, "abc"), 0);
    uint8_t* data = db.getResource(fourCC("kpSV"), 0);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(db.releaseResource(fourCC("kpSV"), 0), -1);
    EXPECT_EQ(data[2], 'c');  // still valid after the (ignored) release
    ASSERT_EQ(db.resizeResource(fourCC("kpSV"), 0, 5), 0);
    // Neither save() nor close() follows; the destructor at the end of this scope has to store the
    // 5-byte resource.
    EXPECT_EQ(db.getResourceSize(fourCC("kpSV"), 0), 5u);
  }
  CZVFRsrcDatabase db;
  std::u16string name;
  ASSERT_EQ(db.findNextDatabase(creator, user, true, &name), 0);
  EXPECT_EQ(name, u"Player");
  // Passing false continues after the last match instead of starting over, and there is no second
  // database.
  EXPECT_EQ(db.findNextDatabase(creator, user, false, &name), -1);
  ASSERT_EQ(db.open(name, creator, user, false, false), 0);
  EXPECT_EQ(db.getResourceSize(fourCC("kpSV"), 0), 5u);
  EXPECT_EQ(db.removeResource(fourCC("kpSV"), 0), 0);
  EXPECT_EQ(db.save(), 0);
  EXPECT_EQ(db.deleteDatabase(), 0);
  EXPECT_EQ(db.findNextDatabase(creator, user, true, &name), -1);
}

TEST(ZVFRecDatabase, HandleForwardsToTheRecordDatabase) {
  ZVDatabaseTestFolders folders("zvf-rec");
  const uint32_t creator = fourCC("ZvQm");
  const uint32_t type = fourCC("PREC");
  {
    CZVFRecDatabase db;
    ASSERT_EQ(db.create(u"Recs", creator, type), 0);
    ASSERT_EQ(db.open(u"Recs", creator, type, false), 0);
    // Starts at 9 so that the 0 expected below proves that appendRecord stored it.
    uint16_t index = 9;
    uint8_t* r = db.appendRecord(2, &index);
    ASSERT_NE(r, nullptr);
    r[0] = 'o';
    r[1] = 'k';
    EXPECT_EQ(index, 0);
  }
  CZVFRecDatabase db;
  ASSERT_EQ(db.open(u"Recs", creator, type, false), 0);
  ASSERT_EQ(db.getRecordCount(), 1);
  EXPECT_EQ(db.getRecordSize(0), 2u);
  EXPECT_EQ(db.getRecord(0)[1], 'k');
  EXPECT_EQ(db.close(), 0);
  std::u16string name;
  EXPECT_EQ(db.findNextDatabase(creator, type, true, &name), 0);
  EXPECT_EQ(db.open(u"Recs", creator, type, false), 0);
  EXPECT_EQ(db.deleteDatabase(), 0);
}

}  // namespace
