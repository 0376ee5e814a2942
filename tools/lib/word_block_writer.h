// Lays a word list out as the dictionary reads it: the language probe and one
// word block per first two letters and word length, for one language.
//
// Block (all numbers big-endian): resource type = the language's two letters
// followed by the words' first two letters, id = the word length L; content =
// u16 record count, then count records of L - 1 bytes: the word's letters 3 to
// L (one byte each, Windows-1252), then one byte (class << 6) | rating. Records
// are sorted by their letter bytes as unsigned values. A block of two-letter
// words holds the rating byte of its one word. The probe has the type of the
// language's two letters twice and id 0.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class PalmDatabaseWriter;

class WordBlockWriter {
 public:
  struct Block {
    uint32_t type = 0;
    uint16_t id = 0;  // the word length
    std::vector<uint8_t> data;
  };

  static constexpr uint8_t kMaxRating = 63;
  static constexpr uint8_t kMaxClass = 3;
  // A block counts its records in a u16.
  static constexpr size_t kMaxRecordsPerBlock = 0xFFFF;

  // language: the two letters of the language code, such as "en".
  explicit WordBlockWriter(std::string_view language);

  // Adds one word: Windows-1252 bytes, at least two, at most 65,535. False
  // (and nothing added) for a word of another length, a rating above 63, a
  // class above 3, or a word already added.
  bool add(std::string_view word, uint8_t rating, uint8_t wordClass);

  size_t wordCount() const { return words_.size(); }
  uint32_t probeType() const;
  uint32_t blockType(uint8_t first, uint8_t second) const;

  // Every block, ordered by type and then length. False, with a message, when
  // a block would hold more records than its count can say.
  bool blocks(std::vector<Block>* out, std::string* error) const;
  // Adds the probe (a block of no records) and every block to a database.
  bool addTo(PalmDatabaseWriter* database, std::string* error) const;

 private:
  uint32_t tag_ = 0;
  // word -> rating byte; std::map over std::string orders by unsigned bytes.
  std::map<std::string, uint8_t> words_;
};
