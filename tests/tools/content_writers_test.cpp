// The byte layouts of the small resource writers.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "tools/lib/asset_index_writer.h"
#include "tools/lib/bst_writer.h"
#include "tools/lib/byte_writer.h"
#include "tools/lib/mode_list_writer.h"
#include "tools/lib/palm_database_writer.h"
#include "tools/lib/remap_list_writer.h"
#include "tools/lib/string_table_writer.h"
#include "tools/lib/text_resource_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(ContentWriters, RemapList) {
  const Bytes b = RemapListWriter(14).add(67, fourCharCode("kPLN"), 1036, 100, 300).bytes();
  const Bytes expected = {
      0, 0,                  // not read
      0, 1,                  // one entry
      0, 14,                 // entry size
      0, 67,                 // graphics mode
      'k', 'P', 'L', 'N',    // type
      0x04, 0x0C,            // language 1036
      0, 100,                // id
      0x01, 0x2C,            // new id 300
      0, 0,                  // padding to 14
  };
  EXPECT_EQ(b, expected);
}

TEST(ContentWriters, ModeList) {
  const Bytes b = ModeListWriter().add(67).add(0x0150).addTrailing(3).bytes();
  const Bytes expected = {
      0, 67, 0, 0, 0, 0, 0, 0, 0, 0,     // mode 67, 8 bytes not read
      0x01, 0x50, 0, 0, 0, 0, 0, 0, 0, 0,  // mode 336
      0, 0, 0,                           // a partial entry
  };
  EXPECT_EQ(b, expected);
}

TEST(ContentWriters, StringTable) {
  StringTableWriter w(2);
  w.addTable(1033, 0, 10, {{4, u"ab"}, {6, u"c"}, {5, u"\u00e9"}});
  const Bytes header = {
      0, 2,              // two blocks per table
      0,                 // not read
      0, 1,              // one table
      0x04, 0x09, 0, 0, 10,  // language 1033, mode 0, base block 10
  };
  EXPECT_EQ(w.header(), header);
  const auto blocks = w.blocks();
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].first, 10);  // even ids
  const Bytes even = {
      2,                  // two entries, sorted by id
      0, 4, 0, 13, 0, 2,  // id 4, text at 13, 2 bytes
      0, 6, 0, 15, 0, 1,  // id 6, text at 15, 1 byte
      'a', 'b', 'c',
  };
  EXPECT_EQ(blocks[0].second, even);
  EXPECT_EQ(blocks[1].first, 11);
  const Bytes odd = {1, 0, 5, 0, 7, 0, 1, 0xE9};  // id 5: "é" in the ANSI code page
  EXPECT_EQ(blocks[1].second, odd);
}

TEST(ContentWriters, TextResources) {
  EXPECT_EQ(TextResourceWriter::narrow(u"\u20acx\u0141"), (Bytes{0x80, 'x', '?', 0}));
  EXPECT_EQ(TextResourceWriter::wide(u"A\u0141"), (Bytes{'A', 0, 0x41, 0x01, 0, 0}));
}

TEST(ContentWriters, AssetIndex) {
  AssetIndexWriter lf;
  lf.add("kPLN", 42, "title.pln").addRawLine("kSTR,-1,a,b");
  EXPECT_EQ(lf.text(), "kPLN,42,title.pln\nkSTR,-1,a,b\n");
  AssetIndexWriter crlf("\r\n", false);
  crlf.add("kPLN", 1, "x").addRawLine("junk");
  EXPECT_EQ(crlf.text(), "kPLN,1,x\r\njunk");
}

TEST(ContentWriters, FourCharCode) {
  EXPECT_EQ(fourCharCode("ZvQm"), 0x5A76516Du);
  ByteWriter w;
  w.u32(0x01020304).u16(0xABCD).u8(7);
  w.patchU16(0, 0xFFFF);
  EXPECT_EQ(w.data(), (Bytes{0xFF, 0xFF, 3, 4, 0xAB, 0xCD, 7}));
}

// What the readers would misread is refused when it is written, with an
// error that names the value.
TEST(ContentWriters, RefuseWhatTheReadersWouldMisread) {
  using Form = PalmDatabaseWriter::Form;
  const uint32_t kPln = fourCharCode("kPLN");
  const struct {
    const char* name;
    std::function<void()> write;
    const char* named;  // a part of the error
  } cases[] = {
      {"65,536 resources", [&] {
         PalmDatabaseWriter w(Form::kResource, "Many", 1, 2);
         for (uint32_t i = 0; i <= 65535; ++i) w.addResource(kPln + (i >> 16), static_cast<uint16_t>(i), {});
       }, "65536"},
      {"65,536 records", [] {
         PalmDatabaseWriter w(Form::kRecord, "Many", 1, 2);
         for (uint32_t i = 0; i <= 65535; ++i) w.addRecord(0, {});
       }, "65536"},
      {"a (type, id) twice", [&] {
         PalmDatabaseWriter(Form::kResource, "Twice", 1, 2).addResource(kPln, 7, {1}).addResource(kPln, 7, {2});
       }, "kPLN 7"},
      {"a name of 32 bytes", [] { PalmDatabaseWriter(Form::kRecord, std::string(32, 'n'), 1, 2); }, "32 bytes"},
      {"a remapping list of 32,768 entries", [&] {
         RemapListWriter w;
         for (int i = 0; i < 32768; ++i) w.add(0, kPln, 0, static_cast<uint16_t>(i), 1);
       }, "32768"},
      {"string tables of zero blocks", [] { StringTableWriter w(0); }, "0 blocks"},
      {"asset id 65,536", [] { AssetIndexWriter().add("kPLN", 65536, "big.pln"); }, "65536"},
      {"asset id -1", [] { AssetIndexWriter().add("kPLN", -1, "neg.pln"); }, "-1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.write();
      ADD_FAILURE() << "accepted";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
  // The largest of each is still written.
  PalmDatabaseWriter full(PalmDatabaseWriter::Form::kRecord, std::string(31, 'n'), 1, 2);
  for (int i = 0; i < 65535; ++i) full.addRecord(0, {});
  EXPECT_EQ(full.bytes().size(), 78u + 8u * 65535 + 2);
  RemapListWriter list;
  for (int i = 0; i < 32767; ++i) list.add(0, kPln, 0, static_cast<uint16_t>(i), 1);
  EXPECT_EQ(list.bytes()[2], 0x7F);
  EXPECT_EQ(AssetIndexWriter().add("kPLN", 65535, "x").text(), "kPLN,65535,x\n");
}

}  // namespace

// A blob whose pixels need more than the descriptor's 16-bit length is
// refused, not written with a cut length that the reader would misplace.
TEST(BstWriter, RefusesABlobTooLongForItsDescriptor) {
  qmtools::BstBlob big;
  big.id = 9;
  big.width = 200;
  big.height = 200;
  big.pixels.assign(200 * 200, 0x1234);
  qmtools::BstOptions zlib;
  zlib.format = 19;
  zlib.compression = 8;
  std::string error;
  EXPECT_TRUE(qmtools::writeBst({big}, zlib, &error).empty());
  EXPECT_NE(error.find("blob 9"), std::string::npos) << error;
  big.width = big.height = 180;  // 64800 bytes: fits
  big.pixels.assign(180 * 180, 0x1234);
  EXPECT_FALSE(qmtools::writeBst({big}, zlib, &error).empty());
}
