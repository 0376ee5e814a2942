/*
 * Checks small system services against the real machine: date and time texts, memory and
 * architecture, power readings and scratch files. The locale variable and the power override are
 * process-wide state, so the tests that set them also clear them. Scratch files go through create,
 * append and finish, and their destructor deletes the file unless keep was called.
 */
#include "compat/local_time.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "compat/power_status.h"
#include "compat/scratch_file.h"
#include "compat/file_system.h"
#include "compat/system_info.h"

#include <unistd.h>

namespace {

TEST(LocalTime, CLocaleTexts) {
  ::setenv("LC_ALL", "C", 1);
  EXPECT_EQ(compat::formatLocalDate(2010, 1, 31), "01/31/10");
  EXPECT_EQ(compat::formatLocalDate(2010, 2, 30), "02/30/10");  // checked by field only
  // Month 0 fails the field check and gives an empty text.
  EXPECT_EQ(compat::formatLocalDate(2010, 0, 1), "");
  EXPECT_EQ(compat::formatLocalTime(13, 5, 9, true), "13:05:09");
  EXPECT_EQ(compat::formatLocalTime(13, 5, 9, false), "13:05");
  EXPECT_EQ(compat::formatLocalTime(-1, 0, 0, false), "");
  ::setenv("LC_ALL", "no_SUCH.locale", 1);  // falls back to the C locale
  EXPECT_EQ(compat::formatLocalTime(0, 0, 0, true), "00:00:00");
  ::unsetenv("LC_ALL");
  const compat::LocalTime now = compat::localTimeNow();
  EXPECT_GE(now.year, 2020);
  EXPECT_GE(now.weekday, 0);
  EXPECT_LE(now.weekday, 6);
}

TEST(SystemInfo, MemoryAndArchitecture) {
  EXPECT_GT(compat::availableMemoryBytes(), 0u);
  EXPECT_FALSE(compat::machineArchitecture().empty());
}

TEST(PowerStatus, OverrideAndRealReading) {
  const compat::PowerStatus fake{compat::PowerState::Charging, 42};
  compat::overridePowerStatus(&fake);
  EXPECT_EQ(compat::readPowerStatus().percent, 42);
  EXPECT_EQ(compat::readPowerStatus().state, compat::PowerState::Charging);
  compat::overridePowerStatus(nullptr);
  const compat::PowerStatus real = compat::readPowerStatus();
  // The real value depends on the machine, so only its range is checked, with -1 allowed besides 0
  // to 100.
  EXPECT_GE(real.percent, -1);
  EXPECT_LE(real.percent, 100);
}

TEST(ScratchFile, WrittenInPiecesAndRemovedUnlessKept) {
  // The process id keeps simultaneous runs out of each other's folders.
  const std::string folder = std::string(QM_TEST_SCRATCH) + "/scratch-" + std::to_string(getpid());
  compat::makeFolders(folder);
  const std::string path = folder + "/piece.bin";
  {
    // The inner block ends the object's life, so the check after it sees what the destructor did.
    compat::ScratchFile file;
    ASSERT_TRUE(file.create(path));
    EXPECT_TRUE(file.append("abc", 3));
    EXPECT_TRUE(file.append("de", 2));
    EXPECT_TRUE(file.finish());
    // Nothing can be added after finish, so the size stays 3 + 2 = 5.
    EXPECT_FALSE(file.append("x", 1));
    EXPECT_EQ(compat::fileInfo(path).size, 5u);
  }
  EXPECT_FALSE(compat::fileInfo(path).exists);
  {
    compat::ScratchFile file;
    ASSERT_TRUE(file.create(path));
    file.append("kept", 4);
    file.finish();
    file.keep();
  }
  EXPECT_EQ(compat::fileInfo(path).size, 4u);
  compat::ScratchFile bad;
  // Missing parent folders are not created, so create fails.
  EXPECT_FALSE(bad.create(folder + "/missing/folder/file"));
}

}  // namespace
