/*
 * Checks how words become dictionary blocks: add() takes a word with its rating and class,
 * blocks() groups and sorts them, and addTo() puts them into a Palm resource database behind a
 * probe entry. A block's type is the language plus the word's first two letters and its id is the
 * word's length, so a record needs just the remaining letters and one byte, class << 6 | rating.
 */
#include "tools/lib/word_block_writer.h"

#include <gtest/gtest.h>

#include "platform/zv_byte_order.h"
#include "tools/lib/byte_writer.h"
#include "tools/lib/palm_database_writer.h"

namespace {

using Block = WordBlockWriter::Block;

TEST(WordBlockWriter, LaysOutOneSortedBlockPerPairAndLength) {
  WordBlockWriter writer("en");
  // CAT goes in before CAR, yet the block must list R before T: the order of add() calls does not
  // matter.
  ASSERT_TRUE(writer.add("CAT", 63, 0));
  ASSERT_TRUE(writer.add("CAR", 60, 0));
  ASSERT_TRUE(writer.add("CO", 40, 0));
  ASSERT_TRUE(writer.add("COT", 56, 1));
  ASSERT_TRUE(writer.add("CART", 32, 2));
  // 0xC9 (E acute in Windows-1252) sorts after Z: the order is unsigned.
  ASSERT_TRUE(writer.add("CA\xC9", 10, 3));

  std::vector<Block> blocks;
  std::string error;
  ASSERT_TRUE(writer.blocks(&blocks, &error)) << error;
  const std::vector<Block> expected = {
      // "enCA", length 3: count 3, then 'R' 60, 'T' 63, 0xC9 (3 << 6 | 10).
      {fourCharCode("enCA"), 3, {0x00, 0x03, 'R', 0x3C, 'T', 0x3F, 0xC9, 0xCA}},
      // "enCA", length 4: count 1, "RT" and (2 << 6 | 32).
      {fourCharCode("enCA"), 4, {0x00, 0x01, 'R', 'T', 0xA0}},
      // "enCO", length 2: the rating byte alone.
      {fourCharCode("enCO"), 2, {0x00, 0x01, 0x28}},
      // "enCO", length 3: 'T' and (1 << 6 | 56).
      {fourCharCode("enCO"), 3, {0x00, 0x01, 'T', 0x78}},
  };
  ASSERT_EQ(blocks.size(), expected.size());
  for (size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(blocks[i].type, expected[i].type) << i;
    EXPECT_EQ(blocks[i].id, expected[i].id) << i;
    EXPECT_EQ(blocks[i].data, expected[i].data) << i;
  }
  EXPECT_EQ(writer.probeType(), fourCharCode("enen"));
}

TEST(WordBlockWriter, RefusesWhatABlockCannotHold) {
  WordBlockWriter writer("de");
  // The block type needs two letters, the rating must fit six bits (0-63) and the class two (0-3).
  // A repeated word is refused even with another rating and class.
  EXPECT_FALSE(writer.add("A", 1, 0));
  EXPECT_FALSE(writer.add("", 1, 0));
  EXPECT_FALSE(writer.add("ABC", 64, 0));
  EXPECT_FALSE(writer.add("ABC", 1, 4));
  EXPECT_TRUE(writer.add("ABC", 63, 3));
  EXPECT_FALSE(writer.add("ABC", 10, 0));
  EXPECT_EQ(writer.wordCount(), 1u);
  EXPECT_EQ(writer.blockType('A', 'B'), fourCharCode("deAB"));
}

TEST(WordBlockWriter, ABlockOverItsCountIsAnError) {
  WordBlockWriter writer("en");
  std::string word = "AAAAAA";
  for (uint32_t i = 0; i <= WordBlockWriter::kMaxRecordsPerBlock; ++i) {
    uint32_t v = i;
    // Writes i in base 26 into the last four letters (27 gives AAAABB): distinct words of one pair
    // and length, hence one block. add() takes them all; blocks() reports the excess.
    for (int k = 5; k >= 2; --k, v /= 26) word[k] = static_cast<char>('A' + v % 26);
    ASSERT_TRUE(writer.add(word, 1, 0));
  }
  std::vector<Block> blocks;
  std::string error;
  EXPECT_FALSE(writer.blocks(&blocks, &error));
  EXPECT_NE(error.find("65536"), std::string::npos) << error;
}

TEST(WordBlockWriter, AddsTheProbeFirst) {
  WordBlockWriter writer("en");
  writer.add("DOG", 50, 0);
  PalmDatabaseWriter db(PalmDatabaseWriter::Form::kResource, "Words", fourCharCode("DICT"), fourCharCode("ZvED"));
  std::string error;
  ASSERT_TRUE(writer.addTo(&db, &error)) << error;
  const std::vector<uint8_t> bytes = db.bytes();
  ASSERT_GE(bytes.size(), 78u + 20u);
  // The count ends the 78-byte header; each entry takes 10 bytes (type 4, id 2, offset 4), so the
  // second starts at 88.
  EXPECT_EQ(zv::loadU16(bytes.data() + 76), 2);                     // two entries
  EXPECT_EQ(zv::loadU32(bytes.data() + 78), fourCharCode("enen"));  // the probe, id 0
  EXPECT_EQ(zv::loadU16(bytes.data() + 82), 0);
  EXPECT_EQ(zv::loadU32(bytes.data() + 88), fourCharCode("enDO"));
  EXPECT_EQ(zv::loadU16(bytes.data() + 92), 3);
}

}  // namespace
