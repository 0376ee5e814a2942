// Gives one test its own configuration and data folders (registry, settings
// file, databases), so tests that run in parallel never share files. The
// environment it changes is restored when it goes away.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "compat/file_system.h"
#include "compat/registry.h"
#include "platform/ctl_state.h"

class ScratchHome {
 public:
  explicit ScratchHome(const std::string& name) {
    folder_ = std::string(QM_TEST_SCRATCH) + "/" + name + "-" + std::to_string(::getpid());
    for (const char* sub : {"/Quillmoth", "/data/Quillmoth"}) {
      const std::string path = folder_ + sub;
      compat::makeFolders(path);
      for (const std::string& entry : compat::listFolder(path)) {
        compat::removeFile(compat::joinPath(path, entry));
      }
    }
    remember("XDG_CONFIG_HOME", &savedConfig_);
    remember("XDG_DATA_HOME", &savedData_);
    ::setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder_ + "/data").c_str(), 1);
    compat::registryReload();
    setIdentity(u"Quillmoth", kKeyPath);
  }
  ~ScratchHome() {
    restore("XDG_CONFIG_HOME", savedConfig_);
    restore("XDG_DATA_HOME", savedData_);
    compat::registryReload();
  }
  ScratchHome(const ScratchHome&) = delete;
  ScratchHome& operator=(const ScratchHome&) = delete;

  // What the shell has loaded from the string table and the game's hook has
  // set before start level 1.
  static constexpr const char16_t* kKeyPath = u"Software\\Quillmoth\\Quillmoth";
  static void setIdentity(const std::u16string& title, const std::u16string& keyPath) {
    title.copy(g_ctlState.title, 127);
    g_ctlState.title[title.size() < 127 ? title.size() : 127] = 0;
    keyPath.copy(g_ctlState.appKeyPath, 511);
    g_ctlState.appKeyPath[keyPath.size() < 511 ? keyPath.size() : 511] = 0;
    g_ctlConfig.compressSettingsFile = 1;
    g_ctlConfig.appIdStringId = 800;
    std::memcpy(g_ctlConfig.creatorCode, "mQvZ", 4);
  }

  // Where the settings file and the registry live: $XDG_CONFIG_HOME/Quillmoth.
  std::string config() const { return folder_ + "/Quillmoth"; }
  // Where databases live: $XDG_DATA_HOME/Quillmoth.
  std::string data() const { return folder_ + "/data/Quillmoth"; }
  std::string folder() const { return folder_; }

 private:
  static void remember(const char* name, std::optional<std::string>* saved) {
    const char* value = std::getenv(name);
    if (value) *saved = value;
  }
  static void restore(const char* name, const std::optional<std::string>& saved) {
    if (saved) {
      ::setenv(name, saved->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }

  std::string folder_;
  std::optional<std::string> savedConfig_;
  std::optional<std::string> savedData_;
};
