#include "game/app_letter_generator.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "framework/zvf_stream.h"
#include "platform/zv_system.h"

namespace {

// A generator whose random values come from a script; each value is checked
// against the range asked for.
class ScriptedGenerator : public CAppLetterGenerator {
 public:
  std::deque<uint32_t> values;
  std::vector<uint32_t> ranges;

 protected:
  uint32_t random(uint32_t n) override {
    ranges.push_back(n);
    const uint32_t v = values.empty() ? 0 : values.front();
    if (!values.empty()) values.pop_front();
    EXPECT_LT(v, n);
    return v;
  }
};

bool isVowel(char16_t c) { return c == u'A' || c == u'E' || c == u'I' || c == u'O' || c == u'U'; }

TEST(LetterGenerator, FreshGeneratorDrawsAVowelThenAConsonant) {
  ScriptedGenerator g;
  g.values = {0, 0};
  EXPECT_EQ(g.nextLetter(), u'A');
  EXPECT_EQ(g.nextLetter(), u'B');
  EXPECT_EQ(g.ranges, (std::vector<uint32_t>{74, 126}));
  EXPECT_EQ(g.count(u'A'), 1);
  EXPECT_EQ(g.count(u'B'), 1);
}

// Scripted values at each edge of both tables and at every boundary between
// two letters.
TEST(LetterGenerator, ScriptedValuesReachEachEdgeOfTheTables) {
  struct Case {
    bool vowel;
    uint32_t r;
    char16_t letter;
  };
  const Case cases[] = {
      {true, 0, u'A'},   {true, 14, u'A'},  {true, 15, u'E'},  {true, 38, u'E'},  {true, 39, u'I'},
      {true, 54, u'I'},  {true, 55, u'O'},  {true, 66, u'O'},  {true, 67, u'U'},  {true, 73, u'U'},
      {false, 0, u'B'},  {false, 3, u'B'},  {false, 4, u'C'},  {false, 31, u'J'}, {false, 32, u'K'},
      {false, 69, u'P'}, {false, 70, u'Q'}, {false, 71, u'R'}, {false, 121, u'X'}, {false, 122, u'Y'},
      {false, 124, u'Y'}, {false, 125, u'Z'},
  };
  for (const Case& c : cases) {
    ScriptedGenerator g;
    if (!c.vowel) {
      g.values = {0};
      g.nextLetter();  // a vowel first, so that a consonant follows
    }
    g.values.push_back(c.r);
    EXPECT_EQ(g.nextLetter(), c.letter) << (c.vowel ? "vowel " : "consonant ") << c.r;
    EXPECT_EQ(g.ranges.back(), c.vowel ? 74u : 126u);
  }
}

TEST(LetterGenerator, WalkPastTheSumGivesTheLastLetter) {
  EXPECT_EQ(CAppLetterGenerator::pick(CAppLetterGenerator::kVowels, 5, 500), u'U');
  EXPECT_EQ(CAppLetterGenerator::pick(CAppLetterGenerator::kConsonants, 21, 126), u'Z');
}

// The choice of table follows 5 x vowels <= 3 x consonants on the counts.
TEST(LetterGenerator, TableChoiceFollowsTheCountedShare) {
  ScriptedGenerator g;
  g.values = std::deque<uint32_t>(10, 0);
  const char16_t drawn[] = {u'A', u'B', u'B', u'A', u'B', u'B', u'A', u'B'};
  for (char16_t expected : drawn) EXPECT_EQ(g.nextLetter(), expected);
  EXPECT_EQ(g.count(u'A'), 3);
  EXPECT_EQ(g.count(u'B'), 5);
  EXPECT_EQ(g.nextLetter(), u'A');  // 3 vowels, 5 consonants: 15 <= 15
  EXPECT_EQ(g.nextLetter(), u'B');  // 4 vowels: 20 > 15
}

TEST(LetterGenerator, RemovingAWordLowersCountsAndWraps) {
  ScriptedGenerator g;
  g.values = {0, 0};
  g.nextLetter();
  g.nextLetter();
  g.removeWord(u"ABZ?a");
  EXPECT_EQ(g.count(u'A'), 0);
  EXPECT_EQ(g.count(u'B'), 0);
  EXPECT_EQ(g.count(u'Z'), 255);
  g.reset();
  for (char16_t c = u'A'; c <= u'Z'; ++c) EXPECT_EQ(g.count(c), 0);
}

// A board of 52 letters played as the game does: four tiles leave as a word
// and four new ones come, 10,000 draws in all, with seeded random values.
TEST(LetterGenerator, VowelShareIsAboutThreeEighths) {
  for (uint32_t seed : {1u, 77u, 20261219u}) {
    ZVSeedRandom(seed);
    CAppLetterGenerator g;
    std::vector<char16_t> board;
    int vowels = 0;
    int draws = 0;
    int e = 0;
    int s = 0;
    auto draw = [&] {
      const char16_t c = g.nextLetter();
      vowels += isVowel(c);
      e += c == u'E';
      s += c == u'S';
      ++draws;
      return c;
    };
    while (board.size() < 52) board.push_back(draw());
    while (draws < 10000) {
      std::u16string word;
      for (int k = 0; k < 4; ++k) {
        const size_t at = ZVRandom(static_cast<uint32_t>(board.size()));
        word += board[at];
        board.erase(board.begin() + static_cast<long>(at));
      }
      g.removeWord(word.c_str());
      for (int k = 0; k < 4; ++k) board.push_back(draw());
    }
    const double share = static_cast<double>(vowels) / draws;
    EXPECT_NEAR(share, 3.0 / 8.0, 0.02) << "seed " << seed;
    // Within its table each letter keeps its weight.
    EXPECT_NEAR(static_cast<double>(e) / vowels, 24.0 / 74.0, 0.03) << "seed " << seed;
    EXPECT_NEAR(static_cast<double>(s) / (draws - vowels), 17.0 / 126.0, 0.02) << "seed " << seed;
    // The board itself stays near the share.
    int onBoard = 0;
    for (char16_t c : board) onBoard += isVowel(c);
    EXPECT_NEAR(onBoard, 52 * 3 / 8, 4) << "seed " << seed;
  }
}

std::vector<uint8_t> writeCounts(CAppLetterGenerator& g) {
  std::vector<uint8_t> bytes(26);
  ZVFStream s;
  s.mode = ZVFStream::kMemoryWrite;
  s.buffer = bytes.data();
  s.size = static_cast<uint32_t>(bytes.size());
  EXPECT_EQ(g.serialize(&s), 0);
  EXPECT_EQ(s.position, 26u);
  return bytes;
}

TEST(LetterGenerator, SerialiseWritesTheCountsAFirstAndReadsThemBack) {
  ScriptedGenerator g;
  g.values = {0, 0, 0, 15, 125};
  g.nextLetter();  // A
  g.nextLetter();  // B
  g.nextLetter();  // B
  g.nextLetter();  // vowel 15: E
  g.nextLetter();  // consonant 125: Z
  g.removeWord(u"Q");
  const std::vector<uint8_t> bytes = writeCounts(g);
  std::vector<uint8_t> expected(26, 0);
  expected[0] = 1;        // A
  expected[1] = 2;        // B
  expected[4] = 1;        // E
  expected['Q' - 'A'] = 255;
  expected[25] = 1;       // Z
  EXPECT_EQ(bytes, expected);

  CAppLetterGenerator back;
  std::vector<uint8_t> copy = bytes;
  ZVFStream s;
  s.mode = ZVFStream::kMemoryRead;
  s.buffer = copy.data();
  s.size = 26;
  ASSERT_EQ(back.serialize(&s), 0);
  for (int i = 0; i < 26; ++i) EXPECT_EQ(back.counts()[i], expected[i]) << i;
}

// Damaged generator records: cut short, or newer than the stream. The read
// fails with the stream's status and the counts stay as they were.
TEST(LetterGenerator, DamagedRecordsFailCleanly) {
  struct Case {
    const char* what;
    uint32_t size;
    uint16_t version;
    int result;
  };
  const Case cases[] = {
      {"empty", 0, 4, ZVFStream::kPastEnd},
      {"one count", 1, 4, ZVFStream::kPastEnd},
      {"25 counts", 25, 4, ZVFStream::kPastEnd},
      {"stream version 0", 26, 0, ZVFStream::kVersionMismatch},
  };
  for (const Case& c : cases) {
    ScriptedGenerator g;
    g.values = {0};
    g.nextLetter();  // A = 1
    // An exact-size copy so that any read past it trips ASan.
    std::vector<uint8_t> bytes(c.size, 9);
    ZVFStream s;
    s.mode = ZVFStream::kMemoryRead;
    s.version = c.version;
    s.buffer = bytes.empty() ? nullptr : bytes.data();
    s.size = c.size;
    EXPECT_EQ(g.serialize(&s), c.result) << c.what;
    EXPECT_EQ(g.count(u'A'), 1) << c.what;
    for (char16_t l = u'B'; l <= u'Z'; ++l) EXPECT_EQ(g.count(l), 0) << c.what;
  }
}

}  // namespace
