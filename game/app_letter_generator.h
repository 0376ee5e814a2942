// CAppLetterGenerator: draws the letter of every new tile of the game screen.
// It counts what it has handed out (less the letters of accepted words) and
// keeps the share of vowels near three eighths by drawing, each time, from
// either a vowel table or a consonant table of fixed weights.
//
// Owned by the game screen; main thread only.
#pragma once

#include <cstdint>

#include "framework/zvf_object.h"

class CZVFApplication;

class CAppLetterGenerator : public CZVFObject {
 public:
  explicit CAppLetterGenerator(CZVFObject* owner = nullptr);
  ~CAppLetterGenerator() override;

  // The next letter, 'A'..'Z'; its count rises by one.
  char16_t nextLetter();
  // Each letter A..Z of the text lowers its count by one, wrapping below 0;
  // other characters are passed over.
  void removeWord(const char16_t* text);
  // All counts 0 (a scramble draws a whole board again).
  void reset();

  // The 26 counts as u8 values, A first. A read takes effect only when all
  // 26 arrived: a short or failing stream leaves the counts as they were and
  // answers the stream's status.
  int32_t serialize(ZVFStream* stream) override;

  uint8_t count(char16_t letter) const;
  const uint8_t* counts() const { return m_counts; }

  // The two weight tables, in the order in which a draw walks them.
  struct Weight {
    char16_t letter;
    uint8_t weight;
  };
  static const Weight kVowels[5];       // sum 74
  static const Weight kConsonants[21];  // sum 126
  // The letter that a value r (0 .. sum - 1) selects in a table.
  static char16_t pick(const Weight* table, int count, uint32_t r);

 protected:
  // ZVRandom(n); tests script the values.
  virtual uint32_t random(uint32_t n);

 private:
  CZVFApplication* m_pApp = nullptr;
  uint8_t m_counts[26] = {};
};
