#include "compat/launch_url.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "compat/file_system.h"

namespace {

TEST(LaunchUrl, TheArgumentIsOneArgumentAndNeverShellText) {
  const std::string folder = std::string(QM_TEST_SCRATCH) + "/launch-" + std::to_string(getpid());
  compat::makeFolders(folder);
  // A shell would split this at the spaces and run the command substitution.
  const std::string target = folder + "/a b;$(touch pwned)&c'\"";
  ASSERT_TRUE(compat::launchProgram("touch", target));
  // The child runs on its own; wait for its one observable effect.
  for (int i = 0; i < 1000 && !compat::fileInfo(target).exists; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(compat::fileInfo(target).exists);
  EXPECT_FALSE(compat::fileInfo("pwned").exists);
  EXPECT_FALSE(compat::fileInfo(folder + "/a").exists);
}

TEST(LaunchUrl, AMissingProgramIsReported) {
  EXPECT_FALSE(compat::launchProgram("quillmoth-no-such-program", "x"));
  EXPECT_FALSE(compat::launchProgram("", "x"));
}

}  // namespace
