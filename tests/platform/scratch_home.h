// Gives one test its own configuration folder (registry and settings file),
// so tests that run in parallel never share files.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "compat/file_system.h"
#include "compat/registry.h"
#include "platform/ctl_state.h"

class ScratchHome {
 public:
  explicit ScratchHome(const std::string& name) {
    folder_ = std::string(QM_TEST_SCRATCH) + "/" + name + "-" + std::to_string(::getpid());
    compat::makeFolders(folder_ + "/Quillmoth");
    for (const std::string& entry : compat::listFolder(folder_ + "/Quillmoth")) {
      compat::removeFile(compat::joinPath(config(), entry));
    }
    ::setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
    compat::registryReload();
    setIdentity(u"Quillmoth", kKeyPath);
  }

  // What the shell loads from the string table before start level 1.
  static constexpr const char16_t* kKeyPath = u"Software\\Quillmoth\\Quillmoth";
  static void setIdentity(const std::u16string& title, const std::u16string& keyPath) {
    std::u16string(title).copy(g_ctlState.title, 127);
    g_ctlState.title[title.size() < 127 ? title.size() : 127] = 0;
    std::u16string(keyPath).copy(g_ctlState.appKeyPath, 511);
    g_ctlState.appKeyPath[keyPath.size() < 511 ? keyPath.size() : 511] = 0;
    g_ctlConfig.compressSettingsFile = 1;
    g_ctlConfig.appIdStringId = 800;
  }
  ~ScratchHome() { compat::registryReload(); }

  // Where the settings file and the registry live: $XDG_CONFIG_HOME/Quillmoth.
  std::string config() const { return folder_ + "/Quillmoth"; }
  std::string folder() const { return folder_; }

 private:
  std::string folder_;
};
