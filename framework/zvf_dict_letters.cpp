/*
 * Keeps how many of each byte value are left, so that a search can spell words by taking letters
 * out and putting them back. take and giveBack are a pair around each trial, and holds tests a
 * whole word without changing the counts. others_ must stay the sum of the counts outside A-Z,
 * because mask sets bit 26 from it.
 */
#include "framework/zvf_dict_letters.h"

#include <vector>

ZVFDictLetters::ZVFDictLetters(const uint8_t* letters, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (counts_[letters[i]] < 0xFFFF) {
      ++counts_[letters[i]];
      if (bitOf(letters[i]) == 1u << 26) ++others_;
    }
  }
}

bool ZVFDictLetters::take(uint8_t letter) {
  if (counts_[letter] == 0) return false;
  --counts_[letter];
  if (bitOf(letter) == 1u << 26) --others_;
  return true;
}

void ZVFDictLetters::giveBack(uint8_t letter) {
  if (counts_[letter] == 0xFFFF) return;
  ++counts_[letter];
  if (bitOf(letter) == 1u << 26) ++others_;
}

uint32_t ZVFDictLetters::mask() const {
  uint32_t m = others_ ? 1u << 26 : 0;
  for (uint8_t c = 'A'; c <= 'Z'; ++c) {
    if (counts_[c]) m |= bitOf(c);
  }
  return m;
}

uint32_t ZVFDictLetters::maskOf(const uint8_t* word, size_t n) {
  uint32_t m = 0;
  for (size_t i = 0; i < n; ++i) m |= bitOf(word[i]);
  return m;
}

bool ZVFDictLetters::holds(const uint8_t* word, size_t n) const {
  // A word with a Q when no Q is left fails here without counting. Bytes outside A-Z share bit 26,
  // so the counts below tell them apart.
  if (maskOf(word, n) & ~mask()) return false;
  uint16_t used[256] = {};
  for (size_t i = 0; i < n; ++i) {
    if (++used[word[i]] > counts_[word[i]]) return false;
  }
  return true;
}

bool ZVFDictLetters::containsWord(std::u16string_view word, std::u16string_view part) {
  return word.find(part) != std::u16string_view::npos;
}

bool ZVFDictLetters::lettersWithin(std::u16string_view word, std::u16string_view letters) {
  // Characters outside one byte cannot be letters of a word list; compare
  // them as whole units all the same.
  auto bit = [](char16_t c) { return c >= u'A' && c <= u'Z' ? 1u << (c - u'A') : 1u << 26; };
  uint32_t have = 0;
  uint32_t need = 0;
  for (char16_t c : letters) have |= bit(c);
  for (char16_t c : word) need |= bit(c);
  if (need & ~have) return false;
  // Each position serves once: "AA" against "AB" takes position 0, then finds no second A.
  std::vector<bool> taken(letters.size(), false);
  for (char16_t c : word) {
    size_t i = 0;
    while (i < letters.size() && (taken[i] || letters[i] != c)) ++i;
    if (i == letters.size()) return false;
    taken[i] = true;
  }
  return true;
}
