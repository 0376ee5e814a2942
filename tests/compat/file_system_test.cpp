/*
 * Checks the file helpers against a real scratch folder. What writeFileAtomic() wrote is read back
 * through readWholeFile(), and the inode and modification time tell a replaced file from one left
 * alone. Injected faults make a write fail on purpose; the setting outlasts the call, so a test
 * that sets one clears it with -1 before going on.
 */
#include "compat/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

std::string scratch(const std::string& name) {
  // The process id keeps runs that go on at the same time out of each other's files.
  const std::string folder = std::string(QM_TEST_SCRATCH) + "/compat-fs-" + std::to_string(getpid());
  compat::makeFolders(folder);
  return compat::joinPath(folder, name);
}

TEST(FileSystem, AtomicWriteReplacesAndKeepsOldOnFailure) {
  const std::string path = scratch("atomic.bin");
  ASSERT_EQ(compat::writeFileAtomic(path, "first", 5), 0);

  compat::injectWriteFault(2);
  EXPECT_EQ(compat::writeFileAtomic(path, "second", 6), -1);
  compat::injectWriteFault(-1);

  std::vector<uint8_t> bytes;
  ASSERT_EQ(compat::readWholeFile(path, &bytes), 0);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "first");
  // No temporary file is left behind.
  for (const auto& name : compat::listFolder(path.substr(0, path.rfind('/')))) {
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
  }

  ASSERT_EQ(compat::writeFileAtomic(path, "second", 6), 0);
  ASSERT_EQ(compat::readWholeFile(path, &bytes), 0);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "second");
}

// A save of the bytes the file holds already leaves the file alone (the same
// inode, no temporary); any other content replaces it.
TEST(FileSystem, AtomicWriteOfTheSameBytesLeavesTheFileAlone) {
  const std::string path = scratch("unchanged.bin");
  struct Case {
    std::string content;
    bool replaced;
  };
  // The order matters: each row is written over the file the row before it left, so the second
  // "twelve bytes" counts as unchanged because of the first.
  const std::vector<Case> cases = {
      {"twelve bytes", true},   // no file yet
      {"twelve bytes", false},  // the same
      {"twelve bytez", true},   // the same size, one byte other
      {"twelve", true},         // shorter
      {"twelve bytes and more", true},
      {"", true},
      {"", false},
      {std::string(40000, 'q'), true},  // over more than one read
      {std::string(40000, 'q'), false},
      {std::string(39999, 'q') + "r", true},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const compat::FileInfo before = compat::fileInfo(path);
    struct stat st0 {};
    const bool existed = ::stat(path.c_str(), &st0) == 0;
    ASSERT_EQ(compat::writeFileAtomic(path, cases[i].content.data(), cases[i].content.size()), 0) << i;
    struct stat st1 {};
    ASSERT_EQ(::stat(path.c_str(), &st1), 0) << i;
    // A replacement arrives as a new file under the old name, so its inode differs. A file that
    // did not exist has no inode to compare and counts as replaced.
    const bool replaced = !existed || st1.st_ino != st0.st_ino;
    EXPECT_EQ(replaced, cases[i].replaced) << "case " << i;
    if (!cases[i].replaced) {
      EXPECT_EQ(compat::fileInfo(path).modifiedNs, before.modifiedNs) << i;
    }
    std::vector<uint8_t> bytes;
    ASSERT_EQ(compat::readWholeFile(path, &bytes), 0);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), cases[i].content) << i;
  }
  // With a fault injected the same bytes are written all the same, and fail.
  compat::injectWriteFault(0);
  EXPECT_EQ(compat::writeFileAtomic(path, cases.back().content.data(), cases.back().content.size()), -1);
  compat::injectWriteFault(-1);
}

TEST(FileSystem, ReadOnlyFileChecksRanges) {
  const std::string path = scratch("ranges.bin");
  ASSERT_EQ(compat::writeFileAtomic(path, "0123456789", 10), 0);
  compat::ReadOnlyFile file;
  ASSERT_TRUE(file.open(path));
  EXPECT_EQ(file.size(), 10u);
  char buf[10];
  EXPECT_TRUE(file.readAt(6, buf, 4));
  EXPECT_EQ(std::string(buf, 4), "6789");
  // 7 + 4 is 11, one past the size, and the read fails rather than coming back short.
  EXPECT_FALSE(file.readAt(7, buf, 4));
  // Offset plus length wraps round to 1 here, which a plain comparison with the size of 10 would
  // accept.
  EXPECT_FALSE(file.readAt(~0ull, buf, 2));
  std::vector<uint8_t> none;
  EXPECT_EQ(compat::readWholeFile(scratch("missing"), &none), -5);
}

TEST(FileSystem, ListFolderIsSorted) {
  const std::string folder = scratch("listing");
  compat::makeFolders(folder);
  for (const char* n : {"b.pdb", "A.PDB", "a.pdb"}) {
    compat::writeFileAtomic(compat::joinPath(folder, n), "", 0);
  }
  // Names sort by byte value, so capitals come first. A.PDB and a.pdb count as two files, which
  // needs a case-sensitive file system.
  EXPECT_EQ(compat::listFolder(folder), (std::vector<std::string>{"A.PDB", "a.pdb", "b.pdb"}));
}

}  // namespace
