// Builds the game's English word list from SCOWL's size-graded lists
// (english-words.N and american-words.N, N the size level).
//
// Kept: words of lowercase a-z only (so no names, possessives, accents or
// abbreviations) of 3 to 12 letters, from the levels up to 70; a selection on
// the board holds at most 12 tiles. Words are upper-cased. The rating comes
// from the level (commoner words higher); a word found at several levels keeps
// its best rating. Class 1 (never drawn as a bonus word) marks a word with a Q
// not followed by U, which a Q tile (read as QU) cannot spell, and a word on
// the exclusion list; every other word is class 0.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class WordListBuilder {
 public:
  struct Word {
    std::string text;  // upper case A-Z
    uint8_t rating = 0;
    uint8_t wordClass = 0;
  };

  static constexpr size_t kMinLength = 3;
  static constexpr size_t kMaxLength = 12;
  // What the bonus-word choice needs of every length it draws: at least this
  // many class-0 words rated at least kBonusRating.
  static constexpr size_t kBonusLengths[] = {3, 4, 5};
  static constexpr size_t kBonusWordsNeeded = 6;
  static constexpr uint8_t kBonusRating = 56;

  // The SCOWL levels that are read, commonest first.
  static const std::vector<int>& levels();
  // The rating of a level's words, or -1 for a level that is not kept.
  static int ratingForLevel(int level);
  // Whether a line of a SCOWL list is a word the game keeps.
  static bool keepsWord(std::string_view line);
  // Whether a (upper- or lower-case) word holds a Q that is not followed by U.
  static bool hasBareQ(std::string_view word);

  // Reads the exclusion list: one word a line, "#" starts a comment, case
  // ignored. False when the file cannot be read.
  bool readExclusions(const std::string& path, std::string* error);
  void exclude(std::string_view word);

  // Adds the lines of one list as words of the given level. False when the
  // level is not kept or the file cannot be read.
  bool addList(const std::string& path, int level, std::string* error);
  // Adds english-words.N and american-words.N of every kept level from a
  // SCOWL folder.
  bool addScowlFolder(const std::string& folder, std::string* error);
  // Adds words from text, one a line, as addList does.
  void addLines(std::string_view text, int level);

  // The kept words with their classes, sorted.
  std::vector<Word> words() const;
  // Empty when the list can feed the bonus-word choice, else a message that
  // says which length falls short.
  std::string bonusShortfall() const;

 private:
  std::map<std::string, uint8_t> ratings_;  // upper-case word -> best rating
  std::set<std::string> excluded_;          // upper case
};
