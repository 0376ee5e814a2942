// ZVFDictLetters: a multiset of letters (Windows-1252 bytes), for the
// dictionary's searches of words spelled from given letters, and the two small
// word tests that go with them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class ZVFDictLetters {
 public:
  ZVFDictLetters(const uint8_t* letters, size_t count);

  uint16_t count(uint8_t letter) const { return counts_[letter]; }
  // Takes one letter out (false when there is none left) or puts it back.
  bool take(uint8_t letter);
  void giveBack(uint8_t letter);
  // Whether the n bytes of word can be taken from what is left, each letter as
  // often as it occurs: the letter masks first, then the counts.
  bool holds(const uint8_t* word, size_t n) const;

  // Bits 0-25 for the letters A to Z present, bit 26 for any other byte.
  static uint32_t maskOf(const uint8_t* word, size_t n);

  // Whether part occurs in word as a contiguous run of letters.
  static bool containsWord(std::u16string_view word, std::u16string_view part);
  // Whether all letters of word, with their counts, are found in letters.
  static bool lettersWithin(std::u16string_view word, std::u16string_view letters);

 private:
  static uint32_t bitOf(uint8_t letter) {
    return letter >= 'A' && letter <= 'Z' ? 1u << (letter - 'A') : 1u << 26;
  }
  uint32_t mask() const;

  uint16_t counts_[256] = {};
  uint32_t others_ = 0;  // how many letters outside A-Z are left
};
