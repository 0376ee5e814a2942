// Art sized from the mode's screen-layout table: a size {"layout": name}
// reads layouts/mode-CODE.json in pixels, the depfile names that file, and a
// name the table lacks stops the tool naming the field.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "compat/file_system.h"

namespace {

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
// Changes the first match only. When the text is missing, the assertion leaves this helper and not
// the calling test, which is marked as failed but runs on with the text unchanged.
void replaceOnce(std::string* text, const std::string& from, const std::string& to) {
  const size_t at = text->find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text->replace(at, from.size(), to);
}
// Reads a big-endian number. The casts to uint8_t stop a byte of 0x80 or more from being
// sign-extended, and at() throws on a short file where plain indexing would read past its end.
uint16_t be16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b.at(at)) << 8 | static_cast<uint8_t>(b.at(at + 1)));
}
uint32_t be32(const std::string& b, size_t at) { return uint32_t{be16(b, at)} << 16 | be16(b, at + 2); }

// Width and height of every blob of kBST `id` in the database file's bytes.
std::map<uint16_t, std::pair<int, int>> blobSizes(const std::string& pdb, uint16_t id) {
  std::map<uint16_t, std::pair<int, int>> sizes;
  // The number of records is at byte 76 and the 10-byte entries follow from byte 78: four bytes of
  // type, two of id and four of offset into the file. Entry 2 thus starts at 98.
  const uint16_t n = be16(pdb, 76);
  for (uint16_t i = 0; i < n; ++i) {
    const size_t e = 78 + 10u * i;
    if (be32(pdb, e) != 0x6B425354 || be16(pdb, e + 4) != id) continue;  // 'kBST'
    const size_t at = be32(pdb, e + 6);
    // The descriptors have no fixed place: they follow a part whose length is the record's first
    // word, plus two bytes for each unit counted in byte 14.
    const size_t descriptors = at + be16(pdb, at) + 2u * static_cast<uint8_t>(pdb.at(at + 14));
    for (uint16_t k = 0; k < be16(pdb, at + 10); ++k) {
      const size_t d = descriptors + 12u * k;
      // The id, width and height are the first three words of a 12-byte descriptor; the other six
      // bytes are skipped.
      sizes[be16(pdb, d)] = {be16(pdb, d + 2), be16(pdb, d + 4)};
    }
  }
  return sizes;
}

// Always builds target 67 and asks for a depfile next to the output, named with .d at the end. The
// text in errors is replaced by this run's log.
int run(const std::string& content, const std::string& output, std::string* errors) {
  const std::string log = output + ".log";
  const std::string command = std::string("LSAN_OPTIONS=suppressions=") + QM_SOURCE_DIR +
                              "/tools/scripts/lsan.supp:print_suppressions=0 " + QM_BINARY_DIR +
                              "/build_content --content " + content +
                              " --fonts /usr/share/fonts/truetype/dejavu --target 67 --output " + output +
                              " --depfile " + output + ".d 2>" + log + " >/dev/null";
  const int raw = std::system(command.c_str());
  *errors = readText(log);
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Gives each test its own copy of the content with a small layout table. A test edits art_ in
// memory, calls writeArt, and only then runs the tool, which reads the files on disk.
class LayoutSizes : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::string(QM_TEST_SCRATCH) + "/content-layout/" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_EQ(std::system(("rm -rf " + dir_ + " && mkdir -p " + dir_ + " && cp -r " + QM_SOURCE_DIR + "/content " +
                           dir_ + "/content && mkdir -p " + dir_ + "/content/layouts").c_str()), 0);
    // Replaces any table copied from the real sources, so the expected sizes depend on these two
    // values alone. The temporary stream closes at the end of the statement, before the tool can
    // read the file.
    std::ofstream(dir_ + "/content/layouts/mode-67.json")
        << R"({"code": 67, "values": {"tile_size": 24, "close_side": 19}})";
    art_ = readText(dir_ + "/content/art/start.json");
  }
  void writeArt() { ASSERT_EQ(compat::writeFileAtomic(dir_ + "/content/art/start.json", art_.data(), art_.size()), 0); }

  std::string dir_, art_;
};

TEST_F(LayoutSizes, SizesComeFromTheModesTable) {
  // Covers both forms: one name for the whole size gives a square, 19 x 19, while a name inside
  // the list sets one side and leaves the other a plain number, 24 x 10.
  replaceOnce(&art_, "\"normal\", \"size\": [17, 17]", "\"normal\", \"size\": {\"layout\": \"close_side\"}");
  replaceOnce(&art_, "\"pressed\", \"size\": [17, 17]", "\"pressed\", \"size\": [{\"layout\": \"tile_size\"}, 10]");
  writeArt();
  const std::string output = dir_ + "/QuillmothArt67.pdb";
  std::string errors;
  ASSERT_EQ(run(dir_ + "/content", output, &errors), 0) << errors;
  // Mode 67 is the first row: its blob set 2 is stored as 1002.
  const auto sizes = blobSizes(readText(output), 1002);
  // Stops here when an image is missing, since at() below would throw.
  ASSERT_TRUE(sizes.count(372) && sizes.count(373));
  EXPECT_EQ(sizes.at(372), std::make_pair(19, 19));
  EXPECT_EQ(sizes.at(373), std::make_pair(24, 10));
  EXPECT_NE(readText(output + ".d").find("/content/layouts/mode-67.json"), std::string::npos)
      << "the depfile must name the layout file, so that editing it rebuilds the art";
}

TEST_F(LayoutSizes, AnUnknownNameIsRefused) {
  replaceOnce(&art_, "\"normal\", \"size\": [17, 17]", "\"normal\", \"size\": {\"layout\": \"no_such_value\"}");
  writeArt();
  std::string errors;
  // The name is well formed but not in the table, so the tool must refuse it rather than fall back
  // to some size.
  EXPECT_EQ(run(dir_ + "/content", dir_ + "/QuillmothArt67.pdb", &errors), 1);
  EXPECT_NE(errors.find("art/start.json: blob_sets[0].images[0].size.layout: names no value \"no_such_value\" of "
                        "layouts/mode-67.json"),
            std::string::npos)
      << errors;
}

}  // namespace
