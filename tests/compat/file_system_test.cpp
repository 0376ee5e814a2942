#include "compat/file_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace {

std::string scratch(const std::string& name) {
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

TEST(FileSystem, ReadOnlyFileChecksRanges) {
  const std::string path = scratch("ranges.bin");
  ASSERT_EQ(compat::writeFileAtomic(path, "0123456789", 10), 0);
  compat::ReadOnlyFile file;
  ASSERT_TRUE(file.open(path));
  EXPECT_EQ(file.size(), 10u);
  char buf[10];
  EXPECT_TRUE(file.readAt(6, buf, 4));
  EXPECT_EQ(std::string(buf, 4), "6789");
  EXPECT_FALSE(file.readAt(7, buf, 4));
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
  EXPECT_EQ(compat::listFolder(folder), (std::vector<std::string>{"A.PDB", "a.pdb", "b.pdb"}));
}

}  // namespace
