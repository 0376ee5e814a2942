// A word block of the dictionary, read in place, and the language tags that
// name blocks.
//
// Block layout (big-endian): u16 count, then count records of L - 1 bytes for
// words of length L: the word's letters 3 to L (Windows-1252, upper case) and
// a rating byte, bits 0-5 the rating (0-63), bits 6-7 the class. Records are
// sorted by their letter bytes as unsigned values. For L = 2 a record is the
// rating byte alone.
//
// Blocks come from files, so a view is made only after the count has been
// checked against the bytes there are: a block whose 2 + count x (L - 1)
// bytes exceed its size is refused, and nothing reads past a view's records.
#pragma once

#include <cstdint>

// A language tag: the two ASCII letters of the language code in the two high
// bytes ("en" is 0x656E0000).
constexpr uint32_t ZVFDictTag(char first, char second) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(first)) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(second)) << 16);
}
constexpr uint32_t kZVFDictTagEnglish = ZVFDictTag('e', 'n');
constexpr uint16_t kZVFDictLanguageEnglish = 1033;

// The probe whose presence says that a source holds a language: the tag's two
// letters twice, id 0.
constexpr uint32_t ZVFDictProbeType(uint32_t tag) { return tag | (tag >> 16); }
// The block of the words that start with the two (Windows-1252) letters.
constexpr uint32_t ZVFDictBlockType(uint32_t tag, uint8_t first, uint8_t second) {
  return tag | (static_cast<uint32_t>(first) << 8) | second;
}

// The tag of a Windows language id; false (and tag untouched) for an id the
// dictionary does not know.
bool ZVFDictTagForLanguage(uint16_t language, uint32_t* tag);

class ZVFDictBlock {
 public:
  ZVFDictBlock() = default;

  // Makes a view of size bytes holding words of the given length (2 or more).
  // False for null data, a length below 2, fewer than two bytes, or a count
  // that the bytes cannot hold.
  bool assign(const uint8_t* data, uint32_t size, uint32_t length);

  uint32_t count() const { return count_; }
  uint32_t length() const { return length_; }
  // Record i (i < count): length - 1 bytes, the rating byte last.
  const uint8_t* record(uint32_t i) const { return records_ + static_cast<uint64_t>(i) * (length_ - 1); }
  uint8_t ratingByte(uint32_t i) const { return record(i)[length_ - 2]; }

  // The index of the record whose letters equal key (length - 2 bytes: the
  // word's letters from the third on), or -1. A binary phase narrows the range
  // while more than six records remain, then the rest is compared in order.
  int64_t find(const uint8_t* key) const;

 private:
  const uint8_t* records_ = nullptr;
  uint32_t count_ = 0;
  uint32_t length_ = 0;
};
