// A malformed source in a copy of content/ stops build_content with status 1
// and a message that names the source file and the field at fault; nothing
// is written.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "compat/file_system.h"

namespace {

// Returns the whole file unchanged. A file that cannot be opened gives an empty string, so a
// missing log shows up as a message that is not found.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The status stays -1 unless the tool ended by itself, which keeps a crash apart from the status 1
// of a refused source.
struct Outcome {
  int status = -1;
  std::string errors;
};

// Builds one target from the given content folder. Standard error goes to a log beside the output
// and is read back once the tool has ended; standard output is dropped. The LSAN_OPTIONS setting
// stands before the program's name, so it holds for that one process and not for the test.
Outcome runTool(const std::string& content, const std::string& target, const std::string& output) {
  const std::string log = output + ".log";
  const std::string command = std::string("LSAN_OPTIONS=suppressions=") + QM_SOURCE_DIR +
                              "/tools/scripts/lsan.supp:print_suppressions=0 " + QM_BINARY_DIR +
                              "/build_content --content " + content + " --fonts /usr/share/fonts/truetype/dejavu" +
                              " --target " + target + " --output " + output + " 2>" + log + " >/dev/null";
  const int raw = std::system(command.c_str());
  Outcome o;
  // std::system returns a wait status, not the exit code itself. A shell killed by a signal has no
  // exit code and is reported as -1.
  o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  o.errors = readText(log);
  return o;
}

// One edit to one source file, with the error it must cause. The rest of the copied content stays
// as it is, so the message can only come from this edit.
struct Case {
  const char* name;
  const char* file;     // relative to content/
  const char* from;     // a unique piece of the file ...
  const char* to;       // ... replaced by this
  const char* target;   // "shared" or a mode code
  const char* message;  // expected: "file: field: ..." up to the words that matter
};

// Each edit keeps the rest of its file intact, so the tool gets as far as the rule under test.
// Neighbouring cases separate rules that look alike: a width of 0 fails the range check of the
// size field, while 300 x 300 passes it and fails on the size of one blob, which is reported
// against the image's id. Most messages are cut short where the wording no longer matters. A
// change to the real sources may need the matching piece here changed too.
const Case kCases[] = {
    {"MissingSvg", "art/start.json", "\"close_button.svg\", \"element\": \"normal\"",
     "\"nowhere.svg\", \"element\": \"normal\"", "67",
     "art/start.json: blob_sets[0].images[0].svg: names a missing file art/nowhere.svg"},
    {"DuplicateBlobId", "art/start.json", "{\"id\": 373,", "{\"id\": 372,", "67",
     "art/start.json: blob_sets[0].images: duplicate id: image 372 appears twice"},
    {"DuplicateSetId", "art/start.json", "{\"id\": 3, \"format\"", "{\"id\": 2, \"format\"", "67",
     "art/start.json: blob_sets[1].id: duplicate id: kBST 2 is already made by art/start.json"},
    {"UnknownField", "art/start.json", "{\"id\": 5, \"format\": 19,", "{\"id\": 5, \"format\": 19, \"colour\": 1,", "67",
     "art/start.json: blob_sets[3].colour: unknown field"},
    {"SizeOutOfRange", "art/start.json", "\"normal\", \"size\": [17, 17]", "\"normal\", \"size\": [0, 17]", "67",
     "art/start.json: blob_sets[0].images[0].size[0]: value 0 out of range"},
    {"BlobTooLarge", "art/start.json", "\"normal\", \"size\": [17, 17]", "\"normal\", \"size\": [300, 300]", "67",
     "art/start.json: blob_sets[0].images[0].id: image 372 of 300 x 300 pixels is too large for one blob"},
    {"BlobIdOutOfRange", "art/start.json", "{\"id\": 667,", "{\"id\": 1667,", "67",
     "art/start.json: blob_sets[1].images[0].id: value 1667 out of range 0 to 999"},
    {"BrokenSvg", "art/moth_icon.svg", "<svg", "<svg <<", "67",
     "art/start.json: blob_sets[1].images[0].svg: cannot render"},
    {"MissingFontFace", "fonts/fonts.json", "DejaVuSerif-Bold.ttf", "NoSuchFace.ttf", "67",
     "fonts/fonts.json: fonts[0].face: names a missing font file"},
    {"BadJson", "fonts/fonts.json", "\"fonts\": [", "\"fonts\" [", "67", "fonts/fonts.json: not valid JSON"},
    {"ModeOutOfRange", "content.json", "\"width\": 240, \"height\": 240", "\"width\": 240, \"height\": 9999", "67",
     "content.json: modes[0].height: value 9999 out of range"},
    {"StringIdTwice", "strings/1033.json", "\"7421\": \"Quillmoth\",", "\"7421\": \"Quillmoth\",\n    \"7420\": \"Again\",",
     "shared", "strings/1033.json: strings.7420: duplicate id: the key \"7420\" appears twice in one object"},
    {"StringIdInTwoFiles", "strings/game-1033.json", "\"2251\":", "\"7420\":", "shared",
     "strings/game-1033.json: strings.7420: duplicate id"},
    {"StringKeyNotAnId", "strings/1033.json", "\"7421\":", "\"seventy\":", "shared",
     "strings/1033.json: strings.seventy: the key must be a string id"},
    {"StringOutsideAnsi", "strings/1033.json", "\"7421\": \"Quillmoth\"", "\"7421\": \"Quill\\u2603moth\"", "shared",
     "strings/1033.json: strings.7421: holds a character that the ANSI code page"},
    {"SoundIdOutOfRange", "sounds/effects.json", "{\"id\": 4000,", "{\"id\": 5000,", "shared",
     "sounds/effects.json: sounds[0].id: value 5000 out of range 4000 to 4063"},
    {"UnknownSoundType", "sounds/effects.json", "\"type\": \"OGGV\", \"quality\": 0.4",
     "\"type\": \"MP3\", \"quality\": 0.4", "shared", "sounds/effects.json: sounds[1].type: \"MP3\" is not one of WAVE, kPCM, OGGV"},
    {"DuplicateSound", "sounds/effects.json", "{\"id\": 4001,", "{\"id\": 4000,", "shared",
     "sounds/effects.json: sounds[1].id: duplicate id"},
    {"MenuUnknownKind", "menus/settings.json", "\"kind\": \"full_screen\"", "\"kind\": \"sidebar\"", "shared",
     "menus/settings.json: kind: \"sidebar\" is not one of quick, bar, popup, button_bar, full_screen"},
    {"MenuUnknownRowFlag", "menus/settings.json", "{\"command\": 1005, \"text\": 3021}",
     "{\"command\": 1005, \"text\": 3021, \"flags\": [\"blinking\"]}", "shared",
     "menus/settings.json: rows[0].flags[0]: \"blinking\" is not one of"},
    {"MenuUnknownField", "menus/settings.json", "\"marker\": 843", "\"marker\": 843, \"colour\": 1", "shared",
     "menus/settings.json: colour: unknown field"},
    {"MenuIdTwice", "menus/help.json", "\"id\": 15", "\"id\": 14", "shared", "menus/help.json: id: duplicate id"},
    {"QuickMenuWithOneButton", "menus/game.json", "\"buttons\": [", "\"buttons\": [{},", "shared",
     "menus/game.json: buttons: must list the two buttons"},
};

// GoogleTest finds this by argument lookup and prints the case's name in place of the raw bytes of
// the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Holds no state; it only ties the tests to the Case parameter.
class BuildContentErrors : public ::testing::TestWithParam<Case> {};

TEST_P(BuildContentErrors, StopNamingTheFileAndField) {
  const Case& c = GetParam();
  // A folder for each case lets the cases run in parallel processes without touching each other's
  // copy.
  const std::string dir = std::string(QM_TEST_SCRATCH) + "/content-errors/" + c.name;
  // The old folder has to go first: cp -r into an existing content folder would put the new copy
  // inside it, and the edit of an earlier run would stay in place.
  ASSERT_EQ(std::system(("rm -rf " + dir + " && mkdir -p " + dir + " && cp -r " + QM_SOURCE_DIR + "/content " + dir +
                         "/content").c_str()), 0);
  const std::string path = dir + "/content/" + c.file;
  std::string text = readText(path);
  const size_t at = text.find(c.from);
  ASSERT_NE(at, std::string::npos) << c.file << " no longer holds " << c.from << "; update the case";
  // Searching again from one character further on proves that the piece occurs once. With two
  // matches the edit could land in another entry than the one the expected message names.
  ASSERT_EQ(text.find(c.from, at + 1), std::string::npos) << c.from << " is not unique in " << c.file;
  text.replace(at, std::string(c.from).size(), c.to);
  ASSERT_EQ(compat::writeFileAtomic(path, text.data(), text.size()), 0);

  // The target picks the file name: "shared" gives QuillmothContent.pdb and "67" gives
  // QuillmothArt67.pdb.
  const std::string output =
      dir + "/" + (std::string(c.target) == "shared" ? "QuillmothContent" : "QuillmothArt" + std::string(c.target)) + ".pdb";
  const Outcome o = runTool(dir + "/content", c.target, output);
  EXPECT_EQ(o.status, 1) << o.errors;
  // A search, not a comparison, since the log may hold other lines and the message may go on after
  // the part given in the table.
  EXPECT_NE(o.errors.find(std::string("build_content: error: ") + c.message), std::string::npos) << o.errors;
  // The folder was emptied above, so a database found here could only come from this failed run.
  EXPECT_FALSE(compat::fileInfo(output).exists);
}

// The case's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sources, BuildContentErrors, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The unchanged sources build, so every case above fails for its own fault;
// and they build to the same bytes every time (no dates, seeds or serial
// numbers that change), so a rebuild changes nothing that did not change.
TEST(BuildContent, TheRealSourcesBuildAndBuildAlike) {
  const std::string dir = std::string(QM_TEST_SCRATCH) + "/content-errors/unchanged";
  ASSERT_EQ(std::system(("mkdir -p " + dir + "/again").c_str()), 0);
  for (const char* target : {"shared", "67"}) {
    // Both builds use the same file name in different folders, so the output folder is the only
    // argument that differs between them.
    const std::string name =
        (std::string(target) == "shared" ? "QuillmothContent" : "QuillmothArt" + std::string(target)) + ".pdb";
    const Outcome o = runTool(std::string(QM_SOURCE_DIR) + "/content", target, dir + "/" + name);
    EXPECT_EQ(o.status, 0) << o.errors;
    const Outcome again = runTool(std::string(QM_SOURCE_DIR) + "/content", target, dir + "/again/" + name);
    EXPECT_EQ(again.status, 0) << again.errors;
    std::vector<uint8_t> first, second;
    ASSERT_EQ(compat::readWholeFile(dir + "/" + name, &first), 0);
    ASSERT_EQ(compat::readWholeFile(dir + "/again/" + name, &second), 0);
    // Two empty or stunted files would also be equal; the lower bound rules that out.
    EXPECT_GT(first.size(), 1000u);
    // Comparing inside EXPECT_TRUE keeps a failure from printing the contents of both databases.
    EXPECT_TRUE(first == second) << name << " differs between two builds";
  }
}

}  // namespace
