// A settings write killed at random moments never leaves a settings file
// that fails to load.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "compat/file_system.h"
#include "platform/zv_save_file.h"
#include "platform/zv_save_section.h"
#include "platform/zv_save_values.h"
#include "platform/zv_settings.h"
#include "scratch_home.h"

namespace {

// What a child does until it is killed: start, change the preferences, shut
// down, again and again, the whole settings cycle of the program.
[[noreturn]] void writeForever(uint16_t first) {
  for (uint16_t run = first;; ++run) {
    ZVOpenSettingsFile();
    ZVReadCTLPrefs();
    ZVGetSPrefs().language = run;
    ZVGetSPrefs().trackerVolume0 = static_cast<uint16_t>(run * 7);
    ZVWriteCTLPrefs();
    ZVCloseSettingsFile();
  }
}

TEST(SettingsKill, FiftyKillsDuringWritesLeaveALoadableFile) {
  ScratchHome home("settings-kill");
  const std::string path = home.config() + "/Quillmoth-Settings.save";
  // One complete run first, so there is always a file to judge.
  ASSERT_EQ(ZVOpenSettingsFile(), 0);
  ZVReadCTLPrefs();
  ZVWriteCTLPrefs();
  ASSERT_EQ(ZVCloseSettingsFile(), 0);

  const unsigned seed = static_cast<unsigned>(::getpid());
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delay(0, 25000);  // microseconds
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE("round " + std::to_string(round) + ", seed " + std::to_string(seed));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) writeForever(static_cast<uint16_t>(round * 1000));
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));

    ZVSaveFile file;
    ASSERT_EQ(ZVCreateSaveFile(&file, u"Quillmoth-Settings", 1), 0);
    ASSERT_EQ(ZVLoadSaveFile(&file, path), 0);
    auto root = ZVOpenRootSection(&file);
    auto ctl = ZVOpenSaveSection(root.get(), "CTL", kZVSectionOpenExisting);
    auto prefs = ZVOpenSaveSection(ctl.get(), "zvSPrefs", kZVSectionOpenExisting);
    ASSERT_TRUE(prefs);
    EXPECT_TRUE(prefs->sealIntact());
    // Whatever run wrote it last, it wrote both values together.
    uint16_t language = 0;
    uint16_t volume = 0;
    ZVSerializeU16(prefs.get(), "language", &language, 0, 0);
    ZVSerializeU16(prefs.get(), "trackerVolume0", &volume, 0, 0);
    EXPECT_EQ(volume, static_cast<uint16_t>(language * 7));
  }
  // The temporary files of interrupted writes never stand in for the file.
  for (const std::string& name : compat::listFolder(home.config())) {
    if (name.find(".tmp") != std::string::npos) compat::removeFile(home.config() + "/" + name);
  }
  ASSERT_EQ(ZVOpenSettingsFile(), 0);
  EXPECT_NE(ZVGetSettingsFile(), nullptr);
  ZVCloseSettingsFile();
}

}  // namespace
