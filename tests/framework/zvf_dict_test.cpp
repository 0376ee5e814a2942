// The dictionary over DICT databases: word checks, random words, lying
// blocks and the word list left as it was.
#include "framework/zvf_dict.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "tests/framework/zvf_dict_test_support.h"

namespace {

using dict_test::Word;
using dict_test::wide;

// The test list: a block of exactly seven records (CA, length 4), a larger
// block (DO, length 5), a two-letter word, and words of every class.
std::vector<Word> testWords() {
  std::vector<Word> words = {
      {"CAAB", 63}, {"CABE", 60}, {"CAFE", 56}, {"CAGE", 52}, {"CAKE", 48}, {"CAME", 44}, {"CANE", 40},
      {"OX", 30},   {"CAT", 63},  {"COT", 63, 1}, {"CUT", 20, 2}, {"CUB", 62, 3},
      {"ABCDEFGHIJKL", 10},
  };
  for (int a = 'A'; a <= 'Z'; ++a) {
    for (int b = 'A'; b <= 'Z'; b += 3) {
      words.push_back({std::string("DO") + char(a) + char(b) + 'S', static_cast<uint8_t>(a - 'A' + b - 'A')});
    }
  }
  return words;
}

class DictTest : public ::testing::Test {
 protected:
  DictTest() : folders_("dict") {}
  void SetUp() override { dict_test::writeDictionary(folders_.program(), "TestWords", "en", testWords()); }

  ZVDatabaseTestFolders folders_;
};

TEST_F(DictTest, IsWordAcceptsTheListAndRejectsTheRest) {
  CZVFDict dict(nullptr);
  ASSERT_EQ(dict.setLanguage(1033), 0);
  ASSERT_EQ(dict.sourceCount(), 1u);
  for (const Word& w : testWords()) EXPECT_TRUE(dict.isWord(wide(w.text))) << w.text;

  const struct {
    const char16_t* text;
    const char* why;
  } nonWords[] = {
      {u"CAAA", "before the first record of a block"},
      {u"CABF", "between two records of the seven-record block"},
      {u"CAFF", "between two records of the seven-record block"},
      {u"CANF", "after the last record of a block"},
      {u"DOABS", "between records of a large block"},
      {u"DOZZS", "after the last record of a large block"},
      {u"ZZZ", "a missing letter pair"},
      {u"CATS", "a missing length"},
      {u"OY", "a missing two-letter block"},
      {u"ABCDEFGHIJKLM", "thirteen letters"},
      {u"cat", "lower case"},
      {u"C", "one letter"},
      {u"", "nothing"},
      {u"CA\u03A9", "a letter outside Windows-1252"},
  };
  for (const auto& c : nonWords) EXPECT_FALSE(dict.isWord(c.text)) << c.why;
  EXPECT_FALSE(dict.isWord(std::u16string_view(u"CAT\0", 4))) << "a trailing zero";
  // Two-letter words exist exactly when their block does.
  EXPECT_TRUE(dict.isWord(u"OX"));
}

TEST_F(DictTest, IsWordAcceptsTheWholeGeneratedList) {
  const std::vector<WordListBuilder::Word> words = dict_test::scowlWords();
  if (words.empty()) GTEST_SKIP() << "scowl is not installed";
  std::filesystem::remove(folders_.program() + "/TestWords.pdb");
  ASSERT_NE(dict_test::copyGeneratedList(folders_.program()), "");
  CZVFDict dict(nullptr);
  dict.setLanguage(1033);
  ASSERT_EQ(dict.sourceCount(), 1u);
  size_t missing = 0;
  for (const auto& w : words) {
    if (!dict.isWord(wide(w.text))) ++missing;
  }
  EXPECT_EQ(missing, 0u);
  for (const char16_t* nonWord : {u"QQQ", u"XZXZ", u"AN", u"OX", u"ABCDEFGHIJKLM", u"INTERNATIONALISATIONS"}) {
    EXPECT_FALSE(dict.isWord(nonWord)) << compat::wideToUtf8(nonWord);
  }
}

TEST_F(DictTest, RandomWordsHonourLengthClassAndRating) {
  const std::vector<Word> words = testWords();
  auto ratingOf = [&](const std::u16string& text) -> const Word* {
    for (const Word& w : words) {
      if (wide(w.text) == text) return &w;
    }
    return nullptr;
  };
  const struct {
    uint32_t minLength, maxLength, minClass, maxClass, minRating, maxRating;
  } requests[] = {
      {3, 3, 0, 0, 0, 64}, {3, 3, 0, 0, 60, 64}, {3, 3, 1, 3, 0, 64}, {4, 4, 0, 0, 50, 64},
      {4, 5, 0, 0, 0, 64}, {5, 5, 0, 0, 40, 45}, {2, 2, 0, 0, 0, 64},  {3, 12, 0, 0, 0, 12},
  };
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    CZVFDict dict(nullptr);
    dict.setRandomSource(dict_test::SeededRandom(seed));
    dict.setLanguage(1033);
    for (const auto& r : requests) {
      dict.clearResults();
      ASSERT_EQ(dict.randomWord(r.minLength, r.maxLength, r.minClass, r.maxClass, r.minRating, r.maxRating), 0);
      ASSERT_EQ(dict.firstResult(), 0);
      const ZVFDictResult* result = dict.getResult();
      ASSERT_NE(result, nullptr);
      const Word* w = ratingOf(result->text);
      ASSERT_NE(w, nullptr) << compat::wideToUtf8(result->text);
      EXPECT_GE(result->text.size(), r.minLength);
      EXPECT_LE(result->text.size(), r.maxLength);
      EXPECT_EQ(result->rating, w->rating);
      EXPECT_EQ(result->wordClass, w->wordClass);
      EXPECT_GE(result->rating, r.minRating);
      EXPECT_LE(result->rating, r.maxRating);
      EXPECT_GE(result->wordClass, r.minClass);
      EXPECT_LE(result->wordClass, r.maxClass);
    }
  }
}

// The draw order, with the random numbers given: the letter pair, then the
// length, then the starting record (random(count - 1)), then the records
// round from there; a pair without the block moves on to the next pair.
TEST_F(DictTest, RandomWordDrawOrderFollowsTheNumbersDrawn) {
  const struct {
    const char* what;
    uint32_t minLength, maxLength, minRating;
    std::vector<uint32_t> numbers;  // what the random source answers, in order
    const char16_t* word;
    size_t drawn;                   // numbers used
  } cases[] = {
      {"pair C A, record 3 of the seven", 4, 4, 0, {2, 0, 3}, u"CAGE", 3},
      {"the start wraps within count - 1", 4, 4, 0, {2, 0, 13}, u"CABE", 3},
      {"records round from the start, past the last", 4, 4, 58, {2, 0, 4}, u"CAAB", 3},
      {"B A has no block: the next pair", 4, 4, 0, {1, 0, 0}, u"CAAB", 3},
      {"length 3 + 1 of the range", 3, 5, 0, {2, 0, 1, 2}, u"CAFE", 4},
      {"length 3 + 0: a block of one record", 3, 5, 0, {2, 0, 0}, u"CAT", 3},
      {"a two-letter word", 2, 2, 0, {14, 23}, u"OX", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    size_t used = 0;
    CZVFDict dict(nullptr);
    dict.setRandomSource([&](uint32_t) { return used < c.numbers.size() ? c.numbers[used++] : 0u; });
    ASSERT_EQ(dict.setLanguage(1033), 0);
    ASSERT_EQ(dict.randomWord(c.minLength, c.maxLength, 0, 0, c.minRating, 64), 0);
    ASSERT_EQ(dict.firstResult(), 0);
    EXPECT_EQ(dict.getResult()->text, c.word);
    EXPECT_EQ(used, c.drawn);
  }
  // Draws append their words in order.
  std::vector<uint32_t> numbers = {2, 0, 3, 2, 0, 4, 14, 23};
  size_t used = 0;
  CZVFDict dict(nullptr);
  dict.setRandomSource([&](uint32_t) { return used < numbers.size() ? numbers[used++] : 0u; });
  ASSERT_EQ(dict.setLanguage(1033), 0);
  ASSERT_EQ(dict.randomWord(4, 4, 0, 0, 0, 64), 0);
  ASSERT_EQ(dict.randomWord(4, 4, 0, 0, 58, 64), 0);
  ASSERT_EQ(dict.randomWord(2, 2, 0, 0, 0, 64), 0);
  std::vector<std::u16string> texts;
  for (int ok = dict.firstResult(); ok == 0; ok = dict.nextResult()) texts.push_back(dict.getResult()->text);
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"CAGE", u"CAAB", u"OX"}));
}

TEST_F(DictTest, RandomWordsAreSeededAndFailWhenNothingPasses) {
  auto draw = [](uint32_t seed) {
    CZVFDict dict(nullptr);
    dict.setRandomSource(dict_test::SeededRandom(seed));
    dict.setLanguage(1033);
    std::u16string trace;
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(dict.randomWord(3, 5, 0, 0, 0, 64), 0);
    }
    for (int ok = dict.firstResult(); ok == 0; ok = dict.nextResult()) trace += dict.getResult()->text + u" ";
    return trace;
  };
  EXPECT_EQ(draw(7), draw(7));
  EXPECT_NE(draw(7), draw(8));

  CZVFDict dict(nullptr);
  dict.setLanguage(1033);
  EXPECT_EQ(dict.randomWord(3, 3, 0, 0, 64, 64), -1);   // nothing rated 64
  EXPECT_EQ(dict.randomWord(6, 11, 0, 3, 0, 64), -1);   // no words of these lengths
  EXPECT_EQ(dict.randomWord(4, 3, 0, 3, 0, 64), -1);    // lengths the wrong way round
  EXPECT_EQ(dict.randomWord(0, 3, 0, 3, 0, 64), -1);
  EXPECT_EQ(dict.randomWord(1, 1, 0, 3, 0, 64), -1);
  EXPECT_EQ(dict.resultCount(), 0u);
  EXPECT_EQ(dict.randomWord(12, 12, 0, 0, 0, 64), 0);
  ASSERT_EQ(dict.firstResult(), 0);
  EXPECT_EQ(dict.getResult()->text, u"ABCDEFGHIJKL");
}

TEST_F(DictTest, BonusRequestsNeverDrawClassOneFromTheGeneratedList) {
  const std::vector<WordListBuilder::Word> words = dict_test::scowlWords();
  if (words.empty()) GTEST_SKIP() << "scowl is not installed";
  std::filesystem::remove(folders_.program() + "/TestWords.pdb");
  ASSERT_NE(dict_test::copyGeneratedList(folders_.program()), "");
  std::set<std::u16string> barred;
  for (const auto& w : words) {
    if (w.wordClass != 0) barred.insert(wide(w.text));
  }
  ASSERT_FALSE(barred.empty());
  CZVFDict dict(nullptr);
  dict.setRandomSource(dict_test::SeededRandom(2024));
  dict.setLanguage(1033);
  for (int i = 0; i < 300; ++i) {
    const uint32_t length = 3 + i % 3;
    dict.clearResults();
    ASSERT_EQ(dict.randomWord(length, length, 0, 0, 56, 64), 0);
    dict.firstResult();
    const ZVFDictResult* r = dict.getResult();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->text.size(), length);
    EXPECT_EQ(r->wordClass, 0u);
    EXPECT_GE(r->rating, 56u);
    EXPECT_EQ(barred.count(r->text), 0u) << compat::wideToUtf8(r->text);
    EXPECT_FALSE(WordListBuilder::hasBareQ(compat::wideToUtf8(r->text)));
  }
}

TEST_F(DictTest, LyingBlocksAreRejected) {
  // Each block's bytes are read into their own allocation (the database is
  // opened lazily), so a read past one is an AddressSanitizer report.
  PalmDatabaseWriter db(PalmDatabaseWriter::Form::kResource, "Lies", dict_test::kDict, dict_test::kCreator);
  db.addResource(fourCharCode("enen"), 0, {0, 0});
  // "AB", length 4: the count says 1,000 records of 3 bytes, there are 9 bytes.
  db.addResource(fourCharCode("enAB"), 4, {0x03, 0xE8, 'C', 'D', 0x3F, 'E', 'F', 0x3F, 'G'});
  // "CD", length 2: an empty block and "EF" a block of no bytes at all; the
  // letters are words, but there is no rating byte to draw them by.
  db.addResource(fourCharCode("enCD"), 2, {0x00, 0x00});
  db.addResource(fourCharCode("enEF"), 2, {});
  // "GH", length 3: one byte, not even a count.
  db.addResource(fourCharCode("enGH"), 3, {0x00});
  // "IJ", length 3: a count of 0 before stray bytes.
  db.addResource(fourCharCode("enIJ"), 3, {0x00, 0x00, 'K', 0x3F});
  // "KL", length 3: more bytes than the count needs is fine.
  db.addResource(fourCharCode("enKL"), 3, {0x00, 0x01, 'M', 0x3F, 0xEE, 0xEE});
  ASSERT_TRUE(db.writeTo(folders_.program() + "/Lies.pdb"));
  std::filesystem::remove(folders_.program() + "/TestWords.pdb");

  CZVFDict dict(nullptr);
  dict.setRandomSource(dict_test::SeededRandom(3));
  dict.setLanguage(1033);
  ASSERT_EQ(dict.sourceCount(), 1u);
  for (const char16_t* w : {u"ABCD", u"ABEF", u"ABGZ", u"GHA", u"IJK"}) EXPECT_FALSE(dict.isWord(w));
  EXPECT_TRUE(dict.isWord(u"CD"));
  EXPECT_TRUE(dict.isWord(u"EF"));
  EXPECT_TRUE(dict.isWord(u"KLM"));
  EXPECT_EQ(dict.randomWord(4, 4, 0, 3, 0, 64), -1);
  EXPECT_EQ(dict.randomWord(2, 2, 0, 3, 0, 64), -1);
  for (int i = 0; i < 20; ++i) {
    dict.clearResults();
    ASSERT_EQ(dict.randomWord(2, 3, 0, 3, 0, 64), 0);
    dict.firstResult();
    EXPECT_EQ(dict.getResult()->text, u"KLM");
  }
  CZVFDict::Filter any;
  EXPECT_EQ(dict.findWordsMatching(u"????", 10, any), 0u);
  EXPECT_EQ(dict.findWordsFromLetters(u"ABCDEFGH", 2, 4, 10, any), 0u);
}

TEST_F(DictTest, TheWordListIsLeftAsItWas) {
  std::filesystem::remove(folders_.program() + "/TestWords.pdb");
  std::string path = dict_test::copyGeneratedList(folders_.program());
  if (path.empty()) {
    // Without the generated list, the test list shows the same.
    dict_test::writeDictionary(folders_.program(), "QuillmothWords", "en", testWords());
    path = folders_.program() + "/QuillmothWords.pdb";
  }
  // An old time, so that any rewrite would show even on a coarse clock.
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  std::filesystem::last_write_time(path, old);
  const compat::FileInfo before = compat::fileInfo(path);
  const std::vector<uint8_t> bytesBefore = ZVDatabaseTestFolders::read(path);
  {
    CZVFDict dict(nullptr);
    dict.setLanguageFromPrefs(0, false);
    dict.setLanguage(1033);
    ASSERT_EQ(dict.sourceCount(), 1u);
    dict.isWord(u"CAT");
    dict.isWord(u"CAFE");
    dict.randomWord(3, 5, 0, 0, 0, 64);
    EXPECT_EQ(dict.unload(), 0);
    EXPECT_EQ(dict.sourceCount(), 0u);
    dict.setLanguage(1033);
    EXPECT_EQ(dict.sourceCount(), 1u);
  }  // destroyed with a source open
  const compat::FileInfo after = compat::fileInfo(path);
  EXPECT_EQ(after.modifiedNs, before.modifiedNs);
  EXPECT_EQ(after.size, before.size);
  EXPECT_TRUE(ZVDatabaseTestFolders::read(path) == bytesBefore);
  // Nothing was written beside it either.
  EXPECT_EQ(compat::listFolder(folders_.program()), std::vector<std::string>{"QuillmothWords.pdb"});
}

}  // namespace
