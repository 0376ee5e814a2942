/*
 * Checks how stored bytes become resources through three kinds of source: an in-memory one fed by
 * hand, an assets folder listed in index.csv, and tables registered inside the program. For
 * strings, the header resource goes in first, selectStringTable picks one table from it, and
 * findString then reads the block that the id falls in. A found resource is lent by its source
 * until release() or its destructor gives it back, so many tests end with the in-memory source's
 * outstanding count at 0. The registered tables are state shared by the whole process and are
 * cleared around their use.
 */
#include "platform/zv_resource_source.h"

#include <gtest/gtest.h>

#include <map>

#include "compat/file_system.h"
#include "compat/module_resources.h"
#include "compat/string_table.h"
#include "platform/zv_byte_order.h"
#include "platform/zv_resource.h"
#include "platform/zv_resource_source_assets.h"
#include "platform/zv_resource_source_exe.h"
#include "tests/platform/zv_database_test_folders.h"
#include "tests/platform/memory_resource_source.h"
#include "tools/lib/asset_index_writer.h"
#include "tools/lib/string_table_writer.h"
#include "tools/lib/text_resource_writer.h"

namespace {

using zv::fourCC;

using MemorySource = qmtest::MemoryResourceSource;

TEST(ZVResourceSource, StringTableChoiceByScore) {
  MemorySource s;
  StringTableWriter w(3);
  // A table's score adds 32 for the wanted language, or 16 for 1033 when that is not the wanted
  // one, to 2 for the wanted mode or 1 for mode 0. Language therefore outweighs mode: for 1036 in
  // mode 68, the table with base 300 scores 32 + 1 = 33 and beats the 32 of base 100.
  w.addTable(1036, 67, 100, {}).addTable(1033, 67, 200, {}).addTable(1036, 0, 300, {});
  s.put(fourCC("kSTH"), 0, w.header());
  const struct {
    uint16_t language;
    uint8_t mode;
    uint16_t base;
  } cases[] = {
      {1036, 67, 100},  // score 34
      {1036, 68, 300},  // scores 32, 16 and 33
      {1031, 67, 200},  // scores 2, 18 and 1
      {1031, 68, 200},  // scores 0, 16 and 1
  };
  // The same source serves all four cases, so a new selection has to replace the base left by the
  // one before.
  for (const auto& c : cases) {
    s.selectStringTable(c.language, c.mode);
    EXPECT_TRUE(s.tablesOn()) << c.language << "/" << int(c.mode);
    EXPECT_EQ(s.baseBlockId(), c.base) << c.language << "/" << int(c.mode);
    EXPECT_EQ(s.bucketCount(), 3);
  }
  EXPECT_EQ(s.outstanding, 0);

  // Only tables of other languages in other modes, none for mode 0: no choice.
  MemorySource other;
  // Language 1040 and mode 80 match nothing asked for, so the table scores 0, and a score of 0
  // must not be chosen even when it is the only table.
  other.put(fourCC("kSTH"), 0, StringTableWriter(3).addTable(1040, 80, 100, {}).header());
  other.selectStringTable(1031, 67);
  EXPECT_FALSE(other.tablesOn());
  EXPECT_EQ(other.bucketCount(), 0);
  MemorySource none;
  none.selectStringTable(1033, 67);
  EXPECT_FALSE(none.tablesOn());
}

TEST(ZVResourceSource, StringBlocksAreSearchedWhole) {
  MemorySource s;
  std::map<uint16_t, std::u16string> strings;
  // The ids run 10, 13, 16 and so on up to 67. The gaps of two give absent ids between neighbours,
  // and a single bucket puts all 20 strings into block 500.
  for (uint16_t i = 0; i < 20; ++i) strings[static_cast<uint16_t>(10 + 3 * i)] = u"s" + std::u16string(1, u'a' + i);
  StringTableWriter w(1);
  w.addTable(1033, 0, 500, strings);
  s.put(fourCC("kSTH"), 0, w.header());
  for (auto& [block, bytes] : w.blocks()) s.put(fourCC("kSTB"), block, bytes);
  s.selectStringTable(1033, 67);
  ASSERT_TRUE(s.tablesOn());
  for (const auto& [id, text] : strings) {
    std::unique_ptr<ZVResource> r = s.findString(id);
    ASSERT_NE(r, nullptr) << id;
    EXPECT_EQ(std::u16string(r->getText()), text) << id;
  }
  // The last of 20 entries (index 19) is found by the final scan.
  EXPECT_NE(s.findString(10 + 3 * 19), nullptr);
  // One id below the first entry, one in a gap, one above the last entry and the largest 16-bit
  // value: the search must end without a match in each case.
  for (uint16_t absent : {0, 11, 200, 0xFFFF}) EXPECT_EQ(s.findString(absent), nullptr) << absent;
  EXPECT_EQ(s.outstanding, 0);
}

TEST(ZVResourceSource, StringInBucketBlock) {
  MemorySource s;
  StringTableWriter w(7);
  // With 7 buckets, id 15 falls in bucket 15 % 7 = 1, so its block is base 200 + 1 = 201. The six
  // empty buckets produce no block.
  w.addTable(1033, 0, 200, {{15, u"fifteen"}});
  s.put(fourCC("kSTH"), 0, w.header());
  const auto blocks = w.blocks();
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].first, 201);
  s.put(fourCC("kSTB"), 201, blocks[0].second);
  s.selectStringTable(1033, 0);
  std::unique_ptr<ZVResource> r = s.findString(15);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(std::u16string(r->getText()), u"fifteen");
}

TEST(ZVResourceSource, MalformedStringTablesFindNothing) {
  // Builds a header by hand so that its counts can disagree with its contents. Numbers are
  // big-endian: buckets in bytes 0 and 1, table count in bytes 3 and 4, then five bytes a table
  // for language, mode and base.
  auto header = [](uint16_t buckets, uint16_t count, std::vector<uint8_t> entries) {
    std::vector<uint8_t> h = {static_cast<uint8_t>(buckets >> 8), static_cast<uint8_t>(buckets), 0,
                              static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(count)};
    h.insert(h.end(), entries.begin(), entries.end());
    return h;
  };
  const std::vector<uint8_t> oneTable = {0x04, 0x09, 0, 0x00, 0x0A};  // 1033, mode 0, base 10
  // A block starts with its entry count, followed by six bytes an entry: id, offset and length. In
  // {1, 0, 5, 0, 7, 0, 1, 'x'} string 5 has length 1 and starts at byte 7, which is the 'x'.
  const struct {
    const char* what;
    std::vector<uint8_t> sth;
    std::vector<uint8_t> stb;  // block 10
    bool tablesOn;
  } cases[] = {
      {"no blocks per table", header(0, 1, oneTable), {}, false},
      {"header shorter than its count", header(1, 40, oneTable), {1, 0, 5, 0, 7, 0, 1, 'x'}, true},
      {"header of 3 bytes", {0, 1, 0}, {}, false},
      {"block count past its size", header(1, 1, oneTable), {200, 0, 5, 0, 7, 0, 1, 'x'}, true},
      {"text past the block", header(1, 1, oneTable), {1, 0, 5, 0, 7, 0, 9, 'x'}, true},
      {"empty block", header(1, 1, oneTable), {}, true},
      {"block of no entries", header(1, 1, oneTable), {0}, true},
  };
  for (const auto& c : cases) {
    MemorySource s;
    s.put(fourCC("kSTH"), 0, c.sth);
    s.put(fourCC("kSTB"), 10, c.stb);
    s.selectStringTable(1033, 0);
    EXPECT_EQ(s.tablesOn(), c.tablesOn) << c.what;
    std::unique_ptr<ZVResource> r = s.findString(5);
    // A count that is too large is cut to what the bytes hold, so the one real table or entry
    // still answers. A text length of 9 at offset 7 of an 8-byte block cannot be met, and that
    // string is not found.
    if (std::string(c.what) == "header shorter than its count" || std::string(c.what) == "block count past its size") {
      ASSERT_NE(r, nullptr) << c.what;
      EXPECT_EQ(std::u16string(r->getText()), u"x") << c.what;
    } else {
      EXPECT_EQ(r, nullptr) << c.what;
    }
  }
}

// The two text types end differently. The last byte of a kSTR is taken as the terminator's place
// whatever it holds, so "abc" reads as "ab", while a tSTR keeps each whole 16-bit unit and drops
// an odd byte at the end. Size 0 gives an empty string, not a null pointer. Releasing the resource
// also drops the converted text.
TEST(ZVResource, TextIsReadWithinItsSize) {
  const struct {
    const char* what;
    uint32_t type;
    std::vector<uint8_t> bytes;
    std::u16string text;
  } cases[] = {
      {"kSTR", fourCC("kSTR"), TextResourceWriter::narrow(u"Caf\u00e9 \u20ac"), u"Caf\u00e9 \u20ac"},
      {"size 0", fourCC("kSTR"), {}, u""},
      {"no terminator: the last byte is its place", fourCC("kSTR"), {'a', 'b', 'c'}, u"ab"},
      {"early terminator", fourCC("kSTR"), {'a', 0, 'c', 0}, u"a"},
      {"tSTR", fourCC("tSTR"), TextResourceWriter::wide(u"\u0141\u00f3d\u017a"), u"\u0141\u00f3d\u017a"},
      {"tSTR without terminator", fourCC("tSTR"), {'h', 0, 'i', 0}, u"hi"},
      {"tSTR of odd size", fourCC("tSTR"), {'h', 0, 'i'}, u"h"},
      {"tSTR of size 0", fourCC("tSTR"), {}, u""},
  };
  for (const auto& c : cases) {
    MemorySource s;
    s.put(c.type, 1, c.bytes);
    std::unique_ptr<ZVResource> r = s.getResource(c.type, 1);
    ASSERT_NE(r->getText(), nullptr) << c.what;
    EXPECT_EQ(std::u16string(r->getText()), c.text) << c.what;
    EXPECT_EQ(r->getTextLength(), c.text.size()) << c.what;
    r->release();
    EXPECT_EQ(r->text, nullptr);
    EXPECT_EQ(s.outstanding, 0) << c.what;
  }
}

TEST(ZVResource, CopyTextKeepsRoomForTheTerminator) {
  MemorySource s;
  s.put(fourCC("kSTR"), 1, TextResourceWriter::narrow(u"hello"));
  std::unique_ptr<ZVResource> r = s.getResource(fourCC("kSTR"), 1);
  // The x filling shows whether a call wrote anything. The first argument counts the terminator:
  // room 0 leaves the buffer alone, room 1 writes just the terminator, and room 3 holds "he". The
  // result is the number of characters copied without the terminator.
  char16_t buffer[8] = {u'x', u'x', u'x', u'x', u'x', u'x', u'x', u'x'};
  EXPECT_EQ(r->copyText(0, buffer), 0);
  EXPECT_EQ(buffer[0], u'x');
  EXPECT_EQ(r->copyText(1, buffer), 0);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(r->copyText(3, buffer), 2);
  EXPECT_EQ(std::u16string(buffer), u"he");
  EXPECT_EQ(r->copyText(8, buffer), 5);
  EXPECT_EQ(std::u16string(buffer), u"hello");
  // Destroying a resource that was not given back gives it back.
  r.reset();
  EXPECT_EQ(s.outstanding, 0);
}

TEST(ZVResourceSourceAssets, IndexLines) {
  // Six of the eleven lines survive. A line is dropped when its type is not four characters, its
  // second comma is missing, or its path is absolute or climbs with "..". The name is all that
  // follows the second comma, further commas included, and backslashes become slashes. Numbers may
  // have a leading space, a sign or trailing letters, and are cut to 16 bits, so -1 becomes
  // 0xFFFF.
  const std::string text =
      "kPLN,42,title.pln\n"
      "kSTR, -1,strings/one.txt\r\n"
      "WAVE,+7x,sound,with,commas.wav\r\n"
      "abc,1,short-type\n"
      "kPLN,2\n"
      "\n"
      "kPLN,3,../outside\n"
      "kPLN,4,/etc/passwd\n"
      "kPLN,5,folder\\file.bin\n"
      "kPLN,99999999999,big\n"
      "kBST,6,last";
  const auto assets = CZVResourceSourceAssets::parseIndex(text);
  const struct {
    uint32_t type;
    uint16_t id;
    const char* file;
  } expected[] = {
      {fourCC("kPLN"), 42, "title.pln"},
      {fourCC("kSTR"), 0xFFFF, "strings/one.txt"},
      {fourCC("WAVE"), 7, "sound,with,commas.wav"},
      {fourCC("kPLN"), 5, "folder/file.bin"},
      {fourCC("kPLN"), 0xFFFF, "big"},  // 2147483647 kept in 32 bits, then 16
      {fourCC("kBST"), 6, "last"},      // no line end: the name keeps its last character
  };
  ASSERT_EQ(assets.size(), std::size(expected));
  for (size_t i = 0; i < assets.size(); ++i) {
    EXPECT_EQ(assets[i].type, expected[i].type) << i;
    EXPECT_EQ(assets[i].id, expected[i].id) << i;
    EXPECT_EQ(assets[i].fileName, expected[i].file) << i;
  }
}

TEST(ZVResourceSourceAssets, AssetsFolderWithLfAndCrlfIndexes) {
  for (const char* lineEnd : {"\n", "\r\n"}) {
    for (bool lastEnded : {true, false}) {
      ZVDatabaseTestFolders folders("assets");
      const std::string assets = folders.program() + "/assets";
      compat::makeFolders(assets);
      AssetIndexWriter index(lineEnd, lastEnded);
      // The two entries for kPLN 42 test which one wins, and set.bst stands last because its name
      // ends the file when the last line is left open.
      index.add("kPLN", 42, "title.pln").add("kPLN", 42, "second.pln").add("kSTR", 1, "missing.txt").add("kSTR", 2, "empty.txt").add("kBST", 3, "set.bst");
      ASSERT_TRUE(index.writeTo(assets + "/index.csv"));
      compat::writeFileAtomic(assets + "/title.pln", "TITLE", 5);
      compat::writeFileAtomic(assets + "/second.pln", "SECOND", 6);
      compat::writeFileAtomic(assets + "/empty.txt", "", 0);
      compat::writeFileAtomic(assets + "/set.bst", "BLOBS", 5);

      CZVResourceSourceAssets source(false);
      SCOPED_TRACE(std::string(lineEnd == std::string("\n") ? "LF" : "CRLF") + (lastEnded ? "" : ", open end"));
      ASSERT_EQ(source.assets().size(), 5u);
      EXPECT_FALSE(source.assets()[0].loaded);
      // The first entry of a duplicated id answers, hence TITLE and not SECOND. Its file is read
      // at this request, as the source was made without loading up front.
      std::unique_ptr<ZVResource> r = source.getResource(fourCC("kPLN"), 42);
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(r->getData()), r->size), "TITLE");
      EXPECT_EQ(source.getResource(fourCC("kSTR"), 1), nullptr);  // file missing
      EXPECT_EQ(source.getResource(fourCC("kSTR"), 2), nullptr);  // size 0
      std::unique_ptr<ZVResource> last = source.getResource(fourCC("kBST"), 3);
      ASSERT_NE(last, nullptr);
      EXPECT_EQ(last->size, 5u);
      EXPECT_EQ(source.getResource(fourCC("kPLN"), 0xFFFF), nullptr);
      r->release();
      EXPECT_EQ(source.unloadAll(), 0);
      EXPECT_FALSE(source.assets()[0].loaded);
      // Preloading follows the same first-entry rule: title.pln is loaded and second.pln stays
      // unloaded.
      EXPECT_EQ(source.preload({{fourCC("kPLN"), 1, 42}}), 0);
      EXPECT_TRUE(source.assets()[0].loaded);
      EXPECT_FALSE(source.assets()[1].loaded);
      CZVResourceSourceAssets eager(true);
      EXPECT_TRUE(eager.assets()[4].loaded);
    }
  }
  ZVDatabaseTestFolders folders("assets-none");
  CZVResourceSourceAssets none(false);
  EXPECT_TRUE(none.assets().empty());
}


TEST(ZVResourceSourceEXE, StringsAndCompiledResources) {
  static const std::u16string k300(300, u'a');
  static const std::u16string k1500(1500, u'b');
  const compat::StringTableEntry strings[] = {{0, u""}, {1, k300.c_str()}, {2, k1500.c_str()}};
  compat::clearStringTables();
  CZVResourceSourceEXE source;
  // This miss must not be remembered, since the same id is found once the table is registered.
  EXPECT_EQ(source.getResource(fourCC("tSTR"), 1), nullptr);
  compat::registerStringTable(strings, 3);
  EXPECT_EQ(source.getResource(fourCC("tSTR"), 0), nullptr);  // an empty string
  EXPECT_EQ(source.getResource(fourCC("tSTR"), 7), nullptr);
  std::unique_ptr<ZVResource> whole = source.getResource(fourCC("tSTR"), 1);
  ASSERT_NE(whole, nullptr);
  // The size is that of a fixed buffer of 1024 16-bit units, whatever the string's length. The
  // 1500-character string is therefore cut to 1023 characters and a terminator.
  EXPECT_EQ(whole->size, 2048u);
  EXPECT_EQ(whole->getTextLength(), 300);
  std::unique_ptr<ZVResource> cut = source.getResource(fourCC("tSTR"), 2);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->getTextLength(), 1023);
  cut->release();
  EXPECT_EQ(cut->sourceBuffer, nullptr);
  EXPECT_EQ(cut->getData(), nullptr);
  compat::clearStringTables();

  static const uint8_t kForm[] = {1, 2, 3};
  static const compat::ModuleResource kTable[] = {{"kFRM", 1000, nullptr, kForm, sizeof kForm}};
  compat::clearModuleResources();
  compat::registerModuleResources(kTable, 1);
  std::unique_ptr<ZVResource> form = source.getResource(fourCC("kFRM"), 1000);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->size, 3u);
  // A compiled resource is lent straight from the registered table, without a copy. The cleared
  // freeSourceBuffer keeps release() from freeing static memory.
  EXPECT_EQ(form->getData(), kForm);
  EXPECT_FALSE(form->freeSourceBuffer);
  EXPECT_EQ(source.getResource(fourCC("kFRM"), 1001), nullptr);
  EXPECT_EQ(source.getResource(fourCC("kMNU"), 1000), nullptr);
  form->release();
  compat::clearModuleResources();
}

}  // namespace
