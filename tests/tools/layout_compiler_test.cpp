// The screen-layout compiler: the game's own sources compile; a malformed
// copy stops it with the file and the field named.
#include "tools/lib/layout_compiler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

// Gives each test its own copy of the layout sources, so that a test can damage a file without
// touching the source tree.
class LayoutCompiler : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time out of each other's
    // folders.
    folder = std::string(QM_TEST_SCRATCH) + "/layouts-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The copy fails on files that already exist, so anything left under this name has to go
    // first.
    fs::remove_all(folder);
    fs::copy(std::string(QM_SOURCE_DIR) + "/content/layouts", folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  std::string read(const std::string& name) {
    std::ifstream in(folder + "/" + name);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  void write(const std::string& name, const std::string& text) {
    // The stream is a temporary: it closes at the end of the statement, so the text is on disk
    // before the compiler reads it.
    std::ofstream(folder + "/" + name, std::ios::trunc) << text;
  }
  // Replaces the first match of a pattern in a source file.
  void edit(const std::string& name, const std::string& pattern, const std::string& replacement) {
    const std::string before = read(name);
    const std::string after = std::regex_replace(before, std::regex(pattern), replacement,
                                                 std::regex_constants::format_first_only);
    // Stops an edit that changed nothing, as when a source no longer holds the pattern. The
    // assertion leaves only this helper; the calling test goes on with the file as it was.
    ASSERT_NE(before, after) << pattern;
    write(name, after);
  }
  std::string error() {
    qmtools::LayoutSet set;
    std::string message;
    // An EXPECT, since a fatal assertion can't be used in a function that returns a value.
    EXPECT_FALSE(qmtools::readLayoutSources(folder, &set, &message));
    return message;
  }

  std::string folder;
};

TEST_F(LayoutCompiler, TheGamesSourcesCompileIntoTenModesInRowOrder) {
  qmtools::LayoutSet set;
  std::string message;
  ASSERT_TRUE(qmtools::readLayoutSources(folder, &set, &message)) << message;
  ASSERT_EQ(set.modes.size(), 10u);
  EXPECT_EQ(set.modes[0].code, 67);
  EXPECT_EQ(set.modes[9].code, 93);
  const std::string header = qmtools::layoutIndexHeader(set);
  // Looks for one fragment of the generated text, so the layout around it may change, but not the
  // spelling or spacing of the entry itself.
  EXPECT_NE(header.find("kLayoutBoardX = 65,"), std::string::npos);
  const std::string source = qmtools::layoutTableSource(set);
  EXPECT_NE(source.find("{67, 16, 240, 240, 0, {}}"), std::string::npos);
}

// Each case makes one edit to sound sources. The duplicate row, for example, moves mode 69 from
// row 2 to row 1, which another mode holds already.
TEST_F(LayoutCompiler, MalformedSourcesNameTheFileAndTheField) {
  const struct {
    const char* name;
    const char* file;
    const char* pattern;
    const char* replacement;
    const char* expected;  // in the message, after the file name
  } cases[] = {
      {"unknown field", "mode-70.json", "\"board_x\"", "\"board_xx\"",
       "mode-70.json: values.board_xx: unknown field"},
      {"missing value", "mode-68.json", "\"board_x\": 62,", "",
       "mode-68.json: values.board_x: missing"},
      {"out of range", "mode-67.json", "\"tile_gap\": 1", "\"tile_gap\": 40000",
       "mode-67.json: values.tile_gap: 40000 is out of range"},
      {"not a number", "mode-67.json", "\"tile_gap\": 1", "\"tile_gap\": \"one\"",
       "mode-67.json: values.tile_gap: must be a whole number"},
      {"unknown top-level field", "mode-69.json", "\"row\"", "\"rows\"",
       "mode-69.json: rows: unknown field"},
      {"duplicate row", "mode-69.json", "\"row\": 2", "\"row\": 1", "mode-69.json: row: row 1 is also"},
      {"size disagrees", "mode-90.json", "\"screen_width\": 480", "\"screen_width\": 481",
       "mode-90.json: values.screen_width: differs from width"},
      {"index named twice", "indices.json", "\"index\": 65", "\"index\": 64",
       ".index: index 64 is already named"},
      {"index out of the table", "indices.json", "\"index\": 137", "\"index\": 140",
       "indices.json: indices.screen_width.index: 140 is out of range"},
      {"broken JSON", "mode-75.json", "\\}\\s*$", "", "mode-75.json: (file): not valid JSON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case from fresh copies by hand, as the framework does it only once per test.
    // Otherwise the third case would leave tile_gap at 40000, and the fourth would not find its
    // pattern "tile_gap": 1.
    TearDown();
    SetUp();
    edit(c.file, c.pattern, c.replacement);
    const std::string message = error();
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    // A search from the end limited to position 0 matches only at the start: the message must
    // begin with the folder's path.
    EXPECT_EQ(message.rfind(folder, 0), 0u) << message;
  }
}

TEST_F(LayoutCompiler, TheProgramStopsWithTheMessage) {
  edit("mode-91.json", "\"mascot_y\"", "\"mascot_why\"");
  // Standard error goes to a file in the scratch folder, where read() can fetch it.
  const std::string command = std::string(QM_BINARY_DIR) + "/compile_layouts " + folder + " " +
                              folder + "/out.h " + folder + "/out.cpp 2>" + folder + "/err";
  // A program that is absent or crashes also gives a nonzero status, so the message is checked as
  // well.
  EXPECT_NE(std::system(command.c_str()), 0);
  EXPECT_NE(read("err").find("mode-91.json: values.mascot_why: unknown field"), std::string::npos);
  // The header must not be there after a failure, so that a build can't pick up a half-made one.
  EXPECT_FALSE(fs::exists(folder + "/out.h"));
}

}  // namespace
