// The dictionary's further searches and its result cursor.
#include <gtest/gtest.h>

#include "framework/zvf_dict.h"
#include "tests/framework/zvf_dict_test_support.h"

namespace {

using dict_test::Word;

// Walks the cursor from the first result until a move fails, copying the texts in result order. No
// results give an empty vector. The walk moves the dictionary's cursor and leaves it on the last
// result.
std::vector<std::u16string> results(CZVFDict& dict) {
  std::vector<std::u16string> out;
  for (int ok = dict.firstResult(); ok == 0; ok = dict.nextResult()) out.push_back(dict.getResult()->text);
  return out;
}

class DictSearch : public ::testing::Test {
 protected:
  DictSearch() : folders_("dict-search") {}
  void SetUp() override {
    // The numbers are the rating and, where given, the class; SCAT alone has class 1. The list is
    // deliberately usable unsorted, as the searches below return words in their own order.
    dict_test::writeDictionary(folders_.program(), "Words", "en",
                               {{"AT", 50}, {"CAT", 63}, {"CATS", 60}, {"ACT", 40}, {"TACT", 30},
                                {"SCAT", 20, 1}, {"COT", 55}, {"CUT", 10}, {"TA", 5}, {"AS", 45}});
    // The database must be written before this call, since setting the language is what looks for
    // sources.
    dict_.setLanguage(1033);
  }

  // Declared before dict_, so the dictionary is destroyed first, while the folders object still
  // exists.
  ZVDatabaseTestFolders folders_;
  CZVFDict dict_{nullptr};
};

TEST_F(DictSearch, WordsWithin) {
  CZVFDict::Filter any;
  EXPECT_EQ(dict_.findWordsWithin(u"SCATS", 2, 100, any), 4u);
  // Only unbroken runs of SCATS count, so ACT and TA are absent though their letters are there.
  // Shorter words come first, and equal lengths follow their place in the word: SCAT starts at 0,
  // CATS at 1.
  EXPECT_EQ(results(dict_), (std::vector<std::u16string>{u"AT", u"CAT", u"SCAT", u"CATS"}));
  // Known texts are not added twice; the limit counts what a call adds.
  EXPECT_EQ(dict_.findWordsWithin(u"SCATS", 2, 100, any), 0u);
  dict_.clearResults();
  // With a minimum length of 3, AT drops out, and the limit of 2 stops the search before CATS.
  EXPECT_EQ(dict_.findWordsWithin(u"SCATS", 3, 2, any), 2u);
  EXPECT_EQ(results(dict_), (std::vector<std::u16string>{u"CAT", u"SCAT"}));
  dict_.clearResults();
  // The fields are lowest and highest class, then lowest and highest rating. Class 0 alone removes
  // SCAT.
  CZVFDict::Filter classZero{0, 0, 0, 64};
  EXPECT_EQ(dict_.findWordsWithin(u"SCATS", 0, 100, classZero), 3u);
  EXPECT_EQ(results(dict_), (std::vector<std::u16string>{u"AT", u"CAT", u"CATS"}));
  dict_.clearResults();
  // AT is in the list, but a word is not reported as being within itself.
  EXPECT_EQ(dict_.findWordsWithin(u"AT", 2, 100, any), 0u);
}

TEST_F(DictSearch, WordsFromLetters) {
  CZVFDict::Filter any;
  EXPECT_EQ(dict_.findWordsFromLetters(u"TCAT", 2, 12, 100, any), 5u);
  // Each letter can be used as often as it is given: TACT fits because TCAT has two Ts. The order
  // is alphabetical across lengths, unlike the search for words within a word.
  EXPECT_EQ(results(dict_), (std::vector<std::u16string>{u"ACT", u"AT", u"CAT", u"TA", u"TACT"}));
  dict_.clearResults();
  // Both rating limits are inclusive: ACT, rated exactly 40, passes.
  CZVFDict::Filter rated{0, 3, 40, 64};
  EXPECT_EQ(dict_.findWordsFromLetters(u"TCAT", 3, 3, 100, rated), 2u);
  EXPECT_EQ(results(dict_), (std::vector<std::u16string>{u"ACT", u"CAT"}));
  dict_.clearResults();
  EXPECT_EQ(dict_.findWordsFromLetters(u"CT", 2, 12, 100, any), 0u);
}

TEST_F(DictSearch, WordsMatching) {
  CZVFDict::Filter any;
  EXPECT_EQ(dict_.findWordsMatching(u"C?T", 100, any), 3u);
  EXPECT_EQ(results(dict_), (std::vector<std::u16string>{u"CAT", u"COT", u"CUT"}));
  dict_.clearResults();
  // Here neither of the first two letters is known, so the search has to cover more than one
  // letter pair: AC, CA, CO and CU.
  EXPECT_EQ(dict_.findWordsMatching(u"??T", 100, any), 4u);
  EXPECT_EQ(results(dict_), (std::vector<std::u16string>{u"ACT", u"CAT", u"COT", u"CUT"}));
  dict_.clearResults();
  EXPECT_EQ(dict_.findWordsMatching(u"?A", 100, any), 1u);
  // TA is still in the results from the call before; the limit of 1 applies to additions only.
  // Three words have four letters, and one is added.
  EXPECT_EQ(dict_.findWordsMatching(u"????", 1, any), 1u);
  EXPECT_EQ(dict_.findWordsMatching(u"C", 100, any), 0u);
}

TEST_F(DictSearch, CursorMovesAndStaysAtTheEnds) {
  EXPECT_EQ(dict_.firstResult(), -1);
  EXPECT_EQ(dict_.lastResult(), -1);
  EXPECT_EQ(dict_.nextResult(), -1);
  EXPECT_EQ(dict_.previousResult(), -1);
  EXPECT_EQ(dict_.getResult(), nullptr);

  CZVFDict::Filter any;
  ASSERT_EQ(dict_.findWordsMatching(u"C?T", 100, any), 3u);
  EXPECT_EQ(dict_.getResult(), nullptr);  // the cursor stays at the start marker
  // The steps run on one cursor, so each expectation depends on the moves before it. A failed move
  // returns -1 and keeps its place: after the failed step past CUT, going back gives COT, not CUT
  // again.
  const struct {
    int (CZVFDict::*move)();
    int result;
    const char16_t* text;
  } steps[] = {
      {&CZVFDict::firstResult, 0, u"CAT"},  {&CZVFDict::previousResult, -1, u"CAT"},
      {&CZVFDict::nextResult, 0, u"COT"},   {&CZVFDict::nextResult, 0, u"CUT"},
      {&CZVFDict::nextResult, -1, u"CUT"},  {&CZVFDict::previousResult, 0, u"COT"},
      {&CZVFDict::lastResult, 0, u"CUT"},   {&CZVFDict::firstResult, 0, u"CAT"},
  };
  for (const auto& s : steps) {
    EXPECT_EQ((dict_.*s.move)(), s.result);
    ASSERT_NE(dict_.getResult(), nullptr);
    EXPECT_EQ(dict_.getResult()->text, s.text);
  }
  // The last step returned to CAT, whose rating in the list is 63.
  EXPECT_EQ(dict_.getResult()->rating, 63u);
  EXPECT_EQ(dict_.clearResults(), 0);
  EXPECT_EQ(dict_.getResult(), nullptr);
  EXPECT_EQ(dict_.resultCount(), 0u);
}

}  // namespace
