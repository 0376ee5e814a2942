// Gives one test its own configuration folder (registry and settings file),
// so tests that run in parallel never share files.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "compat/file_system.h"
#include "compat/registry.h"

class ScratchHome {
 public:
  explicit ScratchHome(const std::string& name) {
    folder_ = std::string(QM_TEST_SCRATCH) + "/" + name + "-" + std::to_string(::getpid());
    compat::makeFolders(folder_ + "/config");
    for (const std::string& entry : compat::listFolder(config())) {
      compat::removeFile(compat::joinPath(config(), entry));
    }
    ::setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
    compat::registryReload();
  }
  ~ScratchHome() { compat::registryReload(); }

  // Where the settings file and the registry live: $XDG_CONFIG_HOME/Quillmoth.
  std::string config() const { return folder_ + "/Quillmoth"; }
  std::string folder() const { return folder_; }

 private:
  std::string folder_;
};
