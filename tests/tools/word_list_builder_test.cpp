/*
 * Checks how raw word lists become rated, classed words. addLines() filters each line and rates it
 * by its list's level, the lower levels rating higher; words() returns the result in uppercase and
 * sorted. Exclusions and a Q without U put a word into class 1 but do not remove it.
 * bonusShortfall() then tells whether enough well-rated class-0 words remain at lengths 3, 4 and
 * 5.
 */
#include "tools/lib/word_list_builder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "compat/file_system.h"

namespace {

using Word = WordListBuilder::Word;

// The process id keeps the folders of test programs running at the same time apart.
std::string scratch(const std::string& name) {
  const std::string folder = std::string(QM_TEST_SCRATCH) + "/word-list-" + std::to_string(::getpid());
  compat::makeFolders(folder);
  return folder + "/" + name;
}

// ASSERT_EQ returns from this helper alone: after a failed write the calling test is marked failed
// but runs on.
void writeText(const std::string& path, const std::string& text) {
  ASSERT_EQ(compat::writeFileAtomic(path, text.data(), text.size()), 0);
}

TEST(WordListBuilder, RatingFollowsTheLevel) {
  const struct {
    int level;
    // -1 marks a level whose words are not taken, be it too high (80) or between two kept ones
    // (15).
    int rating;
  } cases[] = {{10, 63}, {20, 60}, {35, 56}, {40, 52}, {50, 48}, {55, 44}, {60, 40}, {70, 32},
               {80, -1}, {95, -1}, {0, -1},  {15, -1}};
  for (const auto& c : cases) EXPECT_EQ(WordListBuilder::ratingForLevel(c.level), c.rating) << c.level;
  EXPECT_EQ(WordListBuilder::levels(), (std::vector<int>{10, 20, 35, 40, 50, 55, 60, 70}));
}

TEST(WordListBuilder, KeepsLowercaseWordsOfThreeToTwelveLetters) {
  const struct {
    const char* line;
    bool kept;
  } cases[] = {
      {"cat", true},           {"abcdefghijkl", true}, {"ox", false},  {"abcdefghijklm", false},
      {"Alice", false},        {"dog's", false},       {"re-do", false}, {"caf\xC3\xA9", false},
      {"na\xEFve", false},     {"abc1", false},        {"", false},    {"ABC", false},
      {"etc.", false},         {"two words", false},
  };
  for (const auto& c : cases) EXPECT_EQ(WordListBuilder::keepsWord(c.line), c.kept) << c.line;
}

TEST(WordListBuilder, FindsAQNotFollowedByU) {
  const struct {
    const char* word;
    // Each Q counts by itself: QQU is bare because its first Q is followed by a Q, though the
    // second has its U. Case does not matter.
    bool bare;
  } cases[] = {{"QAT", true},   {"FAQIR", true}, {"TRANQ", true},  {"SUQ", true}, {"QQU", true},
               {"QUIT", false}, {"QUEUE", false}, {"EQUAL", false}, {"CAT", false}, {"qat", true}};
  for (const auto& c : cases) EXPECT_EQ(WordListBuilder::hasBareQ(c.word), c.bare) << c.word;
}

TEST(WordListBuilder, BestLevelWinsAndClassesMarkBareQAndExclusions) {
  WordListBuilder builder;
  const std::string exclusions = scratch("excluded.txt");
  writeText(exclusions, "# a comment line\n\nRude  # trailing comment\n  vile\r\n");
  std::string error;
  ASSERT_TRUE(builder.readExclusions(exclusions, &error)) << error;
  builder.addLines("cat\r\nrude\nqat\nzebra\nAlice\nox\n", 50);
  builder.addLines("cat\nvile\nquit\n", 10);
  builder.addLines("zebra\n", 95);  // not a kept level: ignored

  const std::vector<Word> words = builder.words();
  const struct {
    const char* text;
    int rating;
    int wordClass;
  } expected[] = {{"CAT", 63, 0}, {"QAT", 48, 1}, {"QUIT", 63, 0}, {"RUDE", 48, 1}, {"VILE", 63, 1}, {"ZEBRA", 48, 0}};
  // cat came at level 50 (48) and then at 10 (63), and the better rating stays; zebra keeps 48, as
  // level 95 adds nothing. Alice and ox fail the filter, so six words remain. The excluded rude
  // and vile match despite case, spaces and the CR.
  ASSERT_EQ(words.size(), std::size(expected));
  for (size_t i = 0; i < words.size(); ++i) {
    EXPECT_EQ(words[i].text, expected[i].text);
    EXPECT_EQ(words[i].rating, expected[i].rating) << expected[i].text;
    EXPECT_EQ(words[i].wordClass, expected[i].wordClass) << expected[i].text;
  }
}

TEST(WordListBuilder, BonusShortfallNamesTheLength) {
  // Makes distinct words by varying the last letter: aba, abb, ... for length 3, abca, ... for 4
  // and abcda, ... for 5. Level 35 rates them 56.
  auto withWords = [](int threes, int fours, int fives, int level) {
    WordListBuilder b;
    std::string text;
    for (int i = 0; i < threes; ++i) text += std::string("ab") + char('a' + i) + "\n";
    for (int i = 0; i < fours; ++i) text += std::string("abc") + char('a' + i) + "\n";
    for (int i = 0; i < fives; ++i) text += std::string("abcd") + char('a' + i) + "\n";
    b.addLines(text, level);
    return b;
  };
  EXPECT_EQ(withWords(6, 6, 6, 35).bonusShortfall(), "");
  EXPECT_NE(withWords(6, 5, 6, 35).bonusShortfall().find("5 bonus-word candidates of length 4"), std::string::npos);
  EXPECT_NE(withWords(6, 6, 0, 35).bonusShortfall().find("of length 5"), std::string::npos);
  // Rated 52 (level 40): below the bonus rating.
  EXPECT_NE(withWords(6, 6, 6, 40).bonusShortfall().find("of length 3"), std::string::npos);

  // Class-1 words do not count.
  WordListBuilder b = withWords(6, 6, 6, 35);
  // abe is the fifth of the six three-letter words, so excluding it leaves one too few.
  b.exclude("abe");
  EXPECT_NE(b.bonusShortfall().find("5 bonus-word candidates of length 3"), std::string::npos);
}

TEST(WordListBuilder, MissingFilesAreNamed) {
  WordListBuilder builder;
  std::string error;
  EXPECT_FALSE(builder.readExclusions(scratch("no-such-list.txt"), &error));
  EXPECT_NE(error.find("no-such-list.txt"), std::string::npos);
  // The folder is missing altogether, so the error names the list of the first level, 10.
  EXPECT_FALSE(builder.addScowlFolder(scratch("no-scowl-here"), &error));
  EXPECT_NE(error.find("english-words.10"), std::string::npos);
  EXPECT_NE(error.find("scowl"), std::string::npos);
  EXPECT_FALSE(builder.addList(scratch("whatever"), 80, &error));
}

}  // namespace
