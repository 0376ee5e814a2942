// Word lists for the dictionary's tests: DICT databases built in code with
// the same writer as the game's list, in a test's own folders.
#pragma once

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "compat/file_system.h"
#include "compat/wide_text.h"
#include "tests/platform/zv_database_test_folders.h"
#include "tools/lib/byte_writer.h"
#include "tools/lib/palm_database_writer.h"
#include "tools/lib/word_block_writer.h"
#include "tools/lib/word_list_builder.h"

namespace dict_test {

struct Word {
  std::string text;  // Windows-1252 bytes, upper case
  uint8_t rating = 63;
  uint8_t wordClass = 0;
};

inline constexpr uint32_t kDict = 0x44494354;     // DICT
inline constexpr uint32_t kCreator = 0x5A764544;  // ZvED

// Writes folder/<name>.pdb holding the words in the given language.
inline void writeDictionary(const std::string& folder, const std::string& name, const char* language,
                            const std::vector<Word>& words) {
  WordBlockWriter blocks(language);
  for (const Word& w : words) ASSERT_TRUE(blocks.add(w.text, w.rating, w.wordClass)) << w.text;
  PalmDatabaseWriter db(PalmDatabaseWriter::Form::kResource, name, kDict, kCreator);
  std::string error;
  ASSERT_TRUE(blocks.addTo(&db, &error)) << error;
  ASSERT_TRUE(db.writeTo(folder + "/" + name + ".pdb"));
}

// The list the build generated, copied into folder under its own name.
// Returns the copy's path, or "" when there is no generated list.
inline std::string copyGeneratedList(const std::string& folder) {
  std::vector<uint8_t> bytes;
  if (compat::readWholeFile(std::string(QM_BINARY_DIR) + "/QuillmothWords.pdb", &bytes) != 0) return "";
  const std::string path = folder + "/QuillmothWords.pdb";
  if (compat::writeFileAtomic(path, bytes.data(), bytes.size()) != 0) return "";
  return path;
}

// The words that the build read from SCOWL; empty when scowl is not installed.
inline std::vector<WordListBuilder::Word> scowlWords() {
  WordListBuilder builder;
  std::string error;
  if (!builder.readExclusions(std::string(QM_SOURCE_DIR) + "/content/excluded_words.txt", &error)) return {};
  if (!builder.addScowlFolder("/usr/share/dict/scowl", &error)) return {};
  return builder.words();
}

inline std::u16string wide(const std::string& ansi) {
  std::u16string out;
  for (unsigned char c : ansi) out.push_back(compat::ansiToWide(c));
  return out;
}

// A seeded generator in the shape of the platform's random(n).
class SeededRandom {
 public:
  explicit SeededRandom(uint32_t seed) : engine_(seed) {}
  uint32_t operator()(uint32_t n) { return n ? static_cast<uint32_t>(engine_() % n) : 0; }

 private:
  std::mt19937 engine_;
};

}  // namespace dict_test
