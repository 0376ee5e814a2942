/*
 * Checks three layers that a dictionary lookup rests on: the record block, the resource type built
 * from a language tag, and the letter helpers. A block is raw bytes, so blockOf builds them by
 * hand, assign accepts or refuses them against a word length, and find then turns the remaining
 * letters of a word into a record index or -1. The order matters: find has no length argument and
 * depends on the length given to assign. The language and letter tests stand apart and share no
 * state with the block tests.
 */
#include "framework/zvf_dict_block.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/zvf_dict_letters.h"

namespace {

// A block of words of the given length, from their letters 3 to L (each
// record gets the rating byte 0x3F).
std::vector<uint8_t> blockOf(const std::vector<std::string>& tails) {
  // The count is stored high byte first and has 16 bits. The tails must all have the same length
  // and be in ascending byte order, because the block has no per-record length and find searches
  // by order.
  std::vector<uint8_t> b = {static_cast<uint8_t>(tails.size() >> 8), static_cast<uint8_t>(tails.size())};
  for (const std::string& t : tails) {
    b.insert(b.end(), t.begin(), t.end());
    b.push_back(0x3F);
  }
  return b;
}

// A block is accepted when the length is at least 2 and the size is at least 2 + count * (length -
// 1). For twoOfFour with length 4 that is 2 + 2 * 3 = 8, so 8 bytes pass and 7 fail; with length 3
// only 6 are needed.
TEST(ZVFDictBlock, AssignChecksTheCountAgainstTheBytes) {
  const uint8_t sevenOfFour[] = {0x00, 0x07};                        // count 7, no records
  const uint8_t twoOfFour[] = {0x00, 0x02, 'A', 'B', 0x01, 'C', 'D', 0x02};  // 2 records of 3 bytes
  // At length 4 this count would need 2 + 65,535 * 3 = 196,607 bytes, and only 5 are given.
  const uint8_t lying[] = {0xFF, 0xFF, 'A', 'B', 0x01};             // count 65,535
  const uint8_t empty[] = {0x00, 0x00};
  const uint8_t two[] = {0x00, 0x01, 0x28};                          // one two-letter word
  const struct {
    const uint8_t* data;
    uint32_t size;
    uint32_t length;
    bool ok;
    uint32_t count;
  } cases[] = {
      {nullptr, 0, 4, false, 0},
      {empty, 1, 4, false, 0},            // no room for the count
      {empty, 2, 4, true, 0},             // an empty block is a block
      {empty, 2, 1, false, 0},            // lengths below 2 have no records
      {empty, 2, 0, false, 0},
      {sevenOfFour, 2, 4, false, 0},
      {twoOfFour, 8, 4, true, 2},
      {twoOfFour, 7, 4, false, 0},        // one byte short of the second record
      {twoOfFour, 8, 3, true, 2},         // fits as 2-byte records too
      {lying, sizeof lying, 4, false, 0},
      {two, 3, 2, true, 1},               // two-letter words: the rating byte alone
      {two, 2, 2, false, 0},
  };
  for (const auto& c : cases) {
    ZVFDictBlock block;
    EXPECT_EQ(block.assign(c.data, c.size, c.length), c.ok) << c.size << " " << c.length;
    // The count is checked after a refusal too: it must be 0, so that no caller walks records that
    // the bytes do not hold.
    EXPECT_EQ(block.count(), c.count);
  }
}

TEST(ZVFDictBlock, SevenRecordsAreAllFoundAndGapsAreNot) {
  // Seven records: the binary phase runs once (hi 6 > lo 0 + 5), the linear
  // phase covers the rest.
  const std::vector<std::string> tails = {"AB", "BE", "FE", "GE", "KE", "ME", "NE"};
  const std::vector<uint8_t> bytes = blockOf(tails);
  ZVFDictBlock block;
  ASSERT_TRUE(block.assign(bytes.data(), static_cast<uint32_t>(bytes.size()), 4));
  for (size_t i = 0; i < tails.size(); ++i) {
    // The key goes in without a length; with length 4, two letters are compared. The answer is the
    // record's position, so index 0 is a hit and only -1 means not found.
    EXPECT_EQ(block.find(reinterpret_cast<const uint8_t*>(tails[i].data())), static_cast<int64_t>(i)) << tails[i];
  }
  // The gaps lie before the first record (AA), between neighbours (BF, FF, LA) and after the last
  // (NF, ZZ). The 0xC9 pair is also past the end, but only when bytes compare as unsigned.
  for (const char* gap : {"AA", "BF", "FF", "LA", "NF", "ZZ", "\xC9\xC9"}) {
    EXPECT_EQ(block.find(reinterpret_cast<const uint8_t*>(gap)), -1) << gap;
  }
}

TEST(ZVFDictBlock, LargeBlocksAreSearchedInUnsignedOrder) {
  std::vector<std::string> tails;
  for (int a = 'A'; a <= 'Z'; ++a) {
    // Stepping by 2 gives 13 second letters for each of 26 first letters, 338 records; with the
    // two added below there are 340, or 0x0154, so the high byte of the count is in use as well.
    for (int b = 'A'; b <= 'Z'; b += 2) tails.push_back({char(a), char(b), 'S'});
  }
  tails.push_back("\xC0\xC0S");  // bytes above 0x7F sort last
  // If the bytes were compared as signed, 0xC0 and 0xFF would rank below 'A', the list would no
  // longer be ascending for the search, and records could be missed.
  tails.push_back("\xFF\xFFS");
  const std::vector<uint8_t> bytes = blockOf(tails);
  ZVFDictBlock block;
  ASSERT_TRUE(block.assign(bytes.data(), static_cast<uint32_t>(bytes.size()), 5));
  for (size_t i = 0; i < tails.size(); ++i) {
    EXPECT_EQ(block.find(reinterpret_cast<const uint8_t*>(tails[i].data())), static_cast<int64_t>(i)) << i;
  }
  for (int a = 'A'; a <= 'Z'; ++a) {
    // B is one of the second letters left out above, so each gap falls between two real
    // neighbours, such as AAS and ACS.
    const std::string gap = {char(a), 'B', 'S'};
    EXPECT_EQ(block.find(reinterpret_cast<const uint8_t*>(gap.data())), -1) << gap;
  }
}

TEST(ZVFDictBlock, AnEmptyBlockFindsNothing) {
  const uint8_t empty[] = {0x00, 0x00};
  ZVFDictBlock block;
  // An empty block is valid, so find must cope with having no last record and answer without
  // reading past the two count bytes.
  ASSERT_TRUE(block.assign(empty, 2, 5));
  EXPECT_EQ(block.find(reinterpret_cast<const uint8_t*>("AAA")), -1);
}

TEST(ZVFDictBlock, LanguageTable) {
  const struct {
    uint16_t language;
    const char* code;
  } cases[] = {{1028, "zh"}, {1030, "dk"}, {1031, "de"}, {1032, "zh"}, {1033, "en"}, {1034, "es"}, {1035, "fi"},
               {1036, "fr"}, {1040, "it"}, {1041, "ja"}, {1042, "kr"}, {1043, "nl"}, {1046, "pt"}, {1053, "se"}};
  for (const auto& c : cases) {
    uint32_t tag = 0;
    ASSERT_TRUE(ZVFDictTagForLanguage(c.language, &tag)) << c.language;
    EXPECT_EQ(tag, ZVFDictTag(c.code[0], c.code[1])) << c.language;
  }
  // 2057 and 1033 have the same low ten bits (9), yet only 1033 is known: the whole id is matched,
  // not just its primary language.
  for (uint16_t unknown : {0, 1029, 1037, 2057, 0xFFFF}) {
    // The odd starting value shows that a failed lookup leaves the output alone. A caller can
    // therefore keep its earlier tag.
    uint32_t tag = 1234;
    EXPECT_FALSE(ZVFDictTagForLanguage(unknown, &tag));
    EXPECT_EQ(tag, 1234u);
  }
  EXPECT_EQ(kZVFDictTagEnglish, 0x656E0000u);
  // The tag fills the upper 16 bits. The probe repeats it in the lower 16, where a block type has
  // the word's first two letters; capitals there cannot equal the lower-case probe.
  EXPECT_EQ(ZVFDictProbeType(kZVFDictTagEnglish), 0x656E656Eu);                // e n e n
  EXPECT_EQ(ZVFDictBlockType(kZVFDictTagEnglish, 'A', 'B'), 0x656E4142u);   // e n A B
}

TEST(ZVFDictLetters, SmallWordTests) {
  const struct {
    const char16_t* word;
    const char16_t* other;
    bool contains;        // other occurs in word
    bool lettersWithin;   // word's letters are found in other's
  } cases[] = {
      {u"CATS", u"CAT", true, false},   {u"CAT", u"TACK", false, true}, {u"TOOT", u"TO", true, false},
      {u"TOOT", u"OTTO", false, true},  {u"TOOT", u"TOTE", false, false}, {u"", u"", true, true},
      {u"ABC", u"", true, false},       {u"\u00C9T\u00C9", u"T\u00C9\u00C9", false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ZVFDictLetters::containsWord(c.word, c.other), c.contains);
    // Repeats count: TOOT needs two Ts and two Os, which OTTO has, while TOTE has only one O. The
    // order of the letters does not matter.
    EXPECT_EQ(ZVFDictLetters::lettersWithin(c.word, c.other), c.lettersWithin);
  }
}

TEST(ZVFDictLetters, PoolTakesAndHolds) {
  const uint8_t letters[] = {'T', 'O', 'O', 'T', 0xC9};
  ZVFDictLetters pool(letters, sizeof letters);
  // Asking does not use letters up: the pool still has a T for the later question about T and
  // 0xC9. TOOOT fails because it needs a third O.
  EXPECT_TRUE(pool.holds(reinterpret_cast<const uint8_t*>("TOOT"), 4));
  EXPECT_FALSE(pool.holds(reinterpret_cast<const uint8_t*>("TOOOT"), 5));
  EXPECT_FALSE(pool.holds(reinterpret_cast<const uint8_t*>("TAT"), 3));
  EXPECT_TRUE(pool.holds(reinterpret_cast<const uint8_t*>("T\xC9"), 2));
  EXPECT_TRUE(pool.take(0xC9));
  // The pool started with one 0xC9 and the take before this used it, so a second take fails until
  // giveBack returns the letter.
  EXPECT_FALSE(pool.take(0xC9));
  EXPECT_FALSE(pool.holds(reinterpret_cast<const uint8_t*>("\xC9"), 1));
  pool.giveBack(0xC9);
  EXPECT_TRUE(pool.holds(reinterpret_cast<const uint8_t*>("\xC9"), 1));
  // A gets bit 0 and Z bit 25; 0xC9, outside A to Z, gets bit 26. The mask here is 0x06000001.
  EXPECT_EQ(ZVFDictLetters::maskOf(reinterpret_cast<const uint8_t*>("AZ\xC9"), 3), (1u << 0) | (1u << 25) | (1u << 26));
}

}  // namespace
