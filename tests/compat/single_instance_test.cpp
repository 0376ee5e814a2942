// The single-instance lock lives in a folder of the user's own: without
// XDG_RUNTIME_DIR it is the user's cache folder (mode 0700), never a name in
// the shared temporary folder that another user's game could hold.
#include "compat/single_instance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "compat/file_system.h"
#include "compat/user_folders.h"
#include "compat/window.h"

namespace {

class Environment {
 public:
  void set(const char* name, const char* value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~Environment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(SingleInstance, WithoutARuntimeFolderTheLockIsInTheUsersOwnFolder) {
  const std::string scratch = std::string(QM_TEST_SCRATCH) + "/single-" + std::to_string(::getpid());
  compat::makeFolders(scratch + "/home");
  Environment env;
  env.set("XDG_RUNTIME_DIR", nullptr);
  env.set("XDG_CACHE_HOME", nullptr);
  env.set("HOME", (scratch + "/home").c_str());
  EXPECT_EQ(compat::runtimeFolder(), scratch + "/home/.cache/Quillmoth");
  env.set("XDG_CACHE_HOME", (scratch + "/cache").c_str());
  const std::string folder = scratch + "/cache/Quillmoth";
  EXPECT_EQ(compat::runtimeFolder(), folder);
  env.set("TMPDIR", "/tmp");
  EXPECT_NE(compat::runtimeFolder().rfind("/tmp/quillmoth", 0), 0u);

  EXPECT_EQ(FindWindowW(u"LockClass", u"LockTitle"), nullptr);  // this is the first instance
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(compat::fileInfo(folder + "/quillmoth-LockClass-LockTitle.lock").exists);
  compat::releaseInstanceLock();

  // With XDG_RUNTIME_DIR the lock goes there.
  compat::makeFolders(scratch + "/run");
  env.set("XDG_RUNTIME_DIR", (scratch + "/run").c_str());
  EXPECT_EQ(compat::runtimeFolder(), scratch + "/run");
}

// A request from a second instance is taken from the socket by the
// listening thread as it arrives: it wakes the loop through the wake function
// (on that thread) and pollRaiseRequest reports it once; nothing is polled.
std::atomic<int> g_wakes{0};

TEST(SingleInstance, ARaiseRequestWakesTheLoopAndIsReportedOnce) {
  const std::string scratch = std::string(QM_TEST_SCRATCH) + "/raise-" + std::to_string(::getpid());
  compat::makeFolders(scratch);
  Environment env;
  env.set("XDG_RUNTIME_DIR", scratch.c_str());
  g_wakes = 0;
  compat::setRaiseRequestWake([] { g_wakes.fetch_add(1); });
  ASSERT_EQ(FindWindowW(u"RaiseClass", u"RaiseTitle"), nullptr);
  EXPECT_FALSE(compat::pollRaiseRequest());
  for (const int requests : {1, 3}) {  // sent before the loop looks
    const int before = g_wakes.load();
    for (int i = 0; i < requests; ++i) ASSERT_TRUE(compat::sendRaiseRequest());
    for (int i = 0; i < 400 && g_wakes.load() == before; ++i) ::usleep(5000);
    EXPECT_GT(g_wakes.load(), before) << requests << " requests woke nothing";
    EXPECT_TRUE(compat::pollRaiseRequest()) << requests;
    // Requests still on their way may wake it again; once quiet, none is left.
    ::usleep(20000);
    compat::pollRaiseRequest();
    EXPECT_FALSE(compat::pollRaiseRequest()) << requests;
  }
  compat::setRaiseRequestWake(nullptr);
  compat::releaseInstanceLock();  // ends the thread; a second release is harmless
  compat::releaseInstanceLock();
  EXPECT_FALSE(compat::pollRaiseRequest());
}

}  // namespace
