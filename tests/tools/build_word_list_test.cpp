// Runs the word-list tool as the build does, over small SCOWL-shaped folders.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "compat/file_system.h"
#include "platform/zv_byte_order.h"
#include "tools/lib/byte_writer.h"
#include "tools/lib/word_list_builder.h"

namespace {

// Each test gets its own folder holding a complete, valid but wordless set of inputs, then
// overwrites or removes the file it is about.
class BuildWordListTool : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    // The process id separates test programs running in parallel and the counter separates tests
    // within one. Clearing the folder removes leftovers from an earlier process with the same id.
    root_ = std::string(QM_TEST_SCRATCH) + "/build-word-list-" + std::to_string(::getpid()) + "-" +
            std::to_string(counter++);
    std::filesystem::remove_all(root_);
    compat::makeFolders(root_ + "/scowl");
    // The tool fails on a missing list, so both lists of each level must exist, even empty.
    for (int level : WordListBuilder::levels()) {
      for (const char* list : {"english-words", "american-words"}) {
        write("scowl/" + std::string(list) + "." + std::to_string(level), "");
      }
    }
    write("excluded.txt", "# none\n");
    write("copyright", "Copyright 2000-2011 by Kevin Atkinson\n");
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // The ASSERT returns from this helper alone. The calling test goes on, though it is marked as
  // failed.
  void write(const std::string& name, const std::string& text) {
    ASSERT_EQ(compat::writeFileAtomic(root_ + "/" + name, text.data(), text.size()), 0);
  }
  // Runs the tool; returns its exit status and keeps what it said on stderr.
  int run() {
    const std::string command = std::string(QM_BINARY_DIR) + "/build_word_list --scowl " + root_ + "/scowl" +
                                " --exclude " + root_ + "/excluded.txt --output " + root_ + "/Words.pdb" +
                                " --copyright " + root_ + "/copyright --copyright-out " + root_ +
                                "/Words-copyright.txt >/dev/null 2>" + root_ + "/stderr.txt";
    const int status = std::system(command.c_str());
    std::vector<uint8_t> bytes;
    compat::readWholeFile(root_ + "/stderr.txt", &bytes);
    stderr_.assign(bytes.begin(), bytes.end());
    // A tool killed by a signal gives -1, which keeps a crash apart from the orderly exit status 1
    // that the failure tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Six words of each bonus length at level 35 (rating 56).
  static std::string enoughWords() {
    std::string text;
    // Stems of two, three and four letters plus one of a to f give 18 words: six each of length 3,
    // 4 and 5.
    for (const char* stem : {"ab", "abc", "abcd"}) {
      for (char c = 'a'; c < 'g'; ++c) text += std::string(stem) + c + "\n";
    }
    return text;
  }

  std::string root_;
  std::string stderr_;
};

TEST_F(BuildWordListTool, WritesTheDatabaseAndTheNotice) {
  write("scowl/english-words.35", enoughWords());
  write("scowl/american-words.70", "color\n");
  ASSERT_EQ(run(), 0) << stderr_;
  std::vector<uint8_t> db;
  ASSERT_EQ(compat::readWholeFile(root_ + "/Words.pdb", &db), 0);
  // The header fields read below lie within the first 80 bytes. The name is zero-padded, so
  // reading it as a C string stops at its end. Type, creator and record count follow at bytes 60,
  // 64 and 76, big-endian.
  ASSERT_GE(db.size(), 80u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(db.data())), "Words");
  EXPECT_EQ(zv::loadU32(db.data() + 60), fourCharCode("DICT"));
  EXPECT_EQ(zv::loadU32(db.data() + 64), fourCharCode("ZvED"));
  // The probe and the blocks enAB/3, enAB/4, enAB/5, enCO/5.
  EXPECT_EQ(zv::loadU16(db.data() + 76), 5);
  std::vector<uint8_t> notice;
  ASSERT_EQ(compat::readWholeFile(root_ + "/Words-copyright.txt", &notice), 0);
  EXPECT_EQ(std::string(notice.begin(), notice.end()), "Copyright 2000-2011 by Kevin Atkinson\n");
}

TEST_F(BuildWordListTool, FailsClearlyWithoutEnoughBonusWords) {
  std::string words = enoughWords();
  // Six characters are the word and its line end. This leaves abcdb to abcdf, five words of length
  // 5, one fewer than the set that succeeds.
  words.erase(words.find("abcda\n"), 6);
  write("scowl/english-words.35", words);
  EXPECT_EQ(run(), 1);
  EXPECT_NE(stderr_.find("build_word_list: error:"), std::string::npos) << stderr_;
  EXPECT_NE(stderr_.find("5 bonus-word candidates of length 5"), std::string::npos) << stderr_;
  // A failed run must not leave a database behind that a later build step could take for a
  // finished one.
  EXPECT_FALSE(compat::fileInfo(root_ + "/Words.pdb").exists);
}

TEST_F(BuildWordListTool, NamesAMissingList) {
  write("scowl/english-words.35", enoughWords());
  compat::removeFile(root_ + "/scowl/american-words.55");
  EXPECT_EQ(run(), 1);
  // The message has to name the very list that is absent, not just report that reading failed.
  EXPECT_NE(stderr_.find("american-words.55"), std::string::npos) << stderr_;
  EXPECT_NE(stderr_.find("scowl"), std::string::npos) << stderr_;
}

TEST_F(BuildWordListTool, NamesAMissingNotice) {
  // The words are sufficient here, so the absent notice is the one reason left for the failure.
  write("scowl/english-words.35", enoughWords());
  compat::removeFile(root_ + "/copyright");
  EXPECT_EQ(run(), 1);
  EXPECT_NE(stderr_.find("copyright notice"), std::string::npos) << stderr_;
}

}  // namespace
