// Palm::PDB reads the word list that the build generated and lists every
// block; the blocks, their record counts and every record must be what the
// SCOWL lists give.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <map>
#include <sstream>
#include <string>

#include "compat/file_system.h"
#include "tools/lib/byte_writer.h"
#include "tools/lib/palm_pdb_referee.h"
#include "tools/lib/word_block_writer.h"
#include "tools/lib/word_list_builder.h"

namespace {

constexpr const char* kScowl = "/usr/share/dict/scowl";

// The dump writes empty data as "-". An odd last digit is dropped, and stoul throws on text that
// is not hex.
std::vector<uint8_t> fromHex(const std::string& hex) {
  std::vector<uint8_t> out;
  if (hex == "-") return out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return out;
}

TEST(WordListReferee, GeneratedDatabaseHoldsTheFilteredList) {
  if (!PalmPdbReferee::available()) GTEST_SKIP() << "perl Palm::PDB is not installed";
  if (!compat::fileInfo(std::string(kScowl) + "/english-words.10").exists) GTEST_SKIP() << "scowl is not installed";
  const std::string generated = std::string(QM_BINARY_DIR) + "/QuillmothWords.pdb";
  std::vector<uint8_t> bytes;
  ASSERT_EQ(compat::readWholeFile(generated, &bytes), 0) << generated;
  const std::string folder = std::string(QM_TEST_SCRATCH) + "/word-list-referee-" + std::to_string(::getpid());
  compat::makeFolders(folder);
  const std::string copy = folder + "/QuillmothWords.pdb";
  // The referee gets a copy in this process's own folder, so the build's file is only read.
  ASSERT_EQ(compat::writeFileAtomic(copy, bytes.data(), bytes.size()), 0);

  // The list as the tool reads it.
  WordListBuilder builder;
  std::string error;
  ASSERT_TRUE(builder.readExclusions(std::string(QM_SOURCE_DIR) + "/content/excluded_words.txt", &error)) << error;
  ASSERT_TRUE(builder.addScowlFolder(kScowl, &error)) << error;
  const std::vector<WordListBuilder::Word> words = builder.words();
  // Guards the comparisons below: two nearly empty lists would agree as well.
  ASSERT_GT(words.size(), 50000u);
  std::map<std::pair<uint32_t, uint16_t>, size_t> expectedCounts;
  std::map<std::string, uint8_t> expectedWords;
  for (const auto& w : words) {
    // One block per pair and length: CART counts under type "enCA", id 4.
    ++expectedCounts[{fourCharCode("en" + w.text.substr(0, 2)), static_cast<uint16_t>(w.text.size())}];
    expectedWords[w.text] = static_cast<uint8_t>(w.wordClass << 6 | w.rating);
  }

  const std::string dump = PalmPdbReferee(std::string(QM_SOURCE_DIR) + "/tests/perl/palm_pdb_referee.pl").dump(copy);
  ASSERT_FALSE(dump.empty());
  // The dump is already in memory, so the copy can go before the checks that may end the test.
  compat::removeFile(copy);

  std::istringstream lines(dump);
  std::string line;
  bool sawProbe = false;
  std::map<std::pair<uint32_t, uint16_t>, size_t> counts;
  std::map<std::string, uint8_t> decoded;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string key, typeHex, dataHex;
    unsigned id = 0;
    fields >> key;
    if (key == "type") {
      fields >> typeHex;
      EXPECT_EQ(typeHex, "44494354");  // DICT
    } else if (key == "creator") {
      fields >> typeHex;
      EXPECT_EQ(typeHex, "5a764544");  // ZvED
    }
    if (key != "resource") continue;
    fields >> typeHex >> id >> dataHex;
    const uint32_t type = static_cast<uint32_t>(std::stoul(typeHex, nullptr, 16));
    // The probe carries no word records, so it must leave the loop before the count is read.
    if (type == fourCharCode("enen")) {
      EXPECT_EQ(id, 0u);
      sawProbe = true;
      continue;
    }
    const std::vector<uint8_t> data = fromHex(dataHex);
    ASSERT_GE(data.size(), 2u) << line.substr(0, 40);
    const size_t count = static_cast<size_t>(data[0] << 8 | data[1]);
    // A record holds the id - 2 letters after the pair and one byte, so id 4 has records of 3
    // bytes and two of them make 8 bytes of data. The record loop relies on this check to stay
    // inside the data.
    ASSERT_EQ(data.size(), 2 + count * (id - 1)) << typeHex << " " << id;
    counts[{type, static_cast<uint16_t>(id)}] = count;
    std::string previous;
    for (size_t r = 0; r < count; ++r) {
      const uint8_t* record = data.data() + 2 + r * (id - 1);
      // The word's first two letters are stored only in the low two bytes of the type: "enCA"
      // gives C and A.
      std::string text = {static_cast<char>(type >> 8 & 0xFF), static_cast<char>(type & 0xFF)};
      text.append(reinterpret_cast<const char*>(record), id - 2);
      // Strictly less, so a word repeated within a block fails too. std::string compares bytes as
      // unsigned, which matches the writer's order.
      EXPECT_LT(previous, text) << "records out of order in " << typeHex << " " << id;
      previous = text;
      decoded[text] = record[id - 2];
    }
  }
  EXPECT_TRUE(sawProbe);
  EXPECT_EQ(counts, expectedCounts);
  EXPECT_EQ(decoded.size(), words.size());
  // Compares each word's class and rating byte as well. EXPECT_TRUE keeps a failure from printing
  // two maps of over 50000 words.
  EXPECT_TRUE(decoded == expectedWords);
  // A Q tile reads QU, so a word with a Q not followed by U can never be
  // spelt on the board: none is of class 0, the class bonus words come from.
  size_t qWords = 0;
  for (const auto& [text, byte] : decoded) {
    bool lonelyQ = false;
    for (size_t i = 0; i < text.size(); ++i) {
      const auto upper = [&](size_t k) { return std::toupper(static_cast<unsigned char>(text[k])); };
      // Spelt out here rather than calling WordListBuilder::hasBareQ, so that the rule is checked
      // independently of the code that set the classes. A Q at the end of the word counts as bare.
      lonelyQ |= upper(i) == 'Q' && (i + 1 == text.size() || upper(i + 1) != 'U');
    }
    if (!lonelyQ) continue;
    ++qWords;
    EXPECT_NE(byte >> 6, 0) << text;
  }
  // Without such a word the loop above would have checked nothing.
  EXPECT_GT(qWords, 0u);
}

}  // namespace
