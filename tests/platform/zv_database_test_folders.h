// Gives a test its own search folders: a registry, a user data folder (the
// default save folder), a program folder and a current folder, all below the
// test scratch folder, so tests that run side by side never share files.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "compat/file_system.h"
#include "compat/registry.h"
#include "compat/user_folders.h"
#include "compat/wide_text.h"
#include "platform/ctl_state.h"
#include "platform/zv_database_path.h"

// Redirects state that belongs to the whole process: environment, registry, application key,
// content folder and current folder. Declare it before the databases of a test: locals are
// destroyed in reverse order, so the databases go while their folders still exist.
class ZVDatabaseTestFolders {
 public:
  explicit ZVDatabaseTestFolders(const std::string& tag) {
    static int counter = 0;
    // The process id keeps parallel test processes apart, the counter keeps objects within one
    // process apart.
    root_ = std::string(QM_TEST_SCRATCH) + "/" + tag + "-" + std::to_string(::getpid()) + "-" +
            std::to_string(counter++);
    std::filesystem::remove_all(root_);
    compat::makeFolders(root_);
    compat::makeFolders(program());
    compat::makeFolders(current());
    // Both have to be saved before they are overwritten below, or the destructor would restore the
    // scratch paths.
    saveVariable("XDG_CONFIG_HOME");
    saveVariable("XDG_DATA_HOME");
    ::setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
    // Comes after the change of XDG_CONFIG_HOME, so the registry is read again from the test's own
    // folder.
    compat::registryReload();
    std::u16string key = u"Software\\Tests\\Quillmoth";
    std::copy(key.begin(), key.end(), g_ctlState.appKeyPath);
    g_ctlState.appKeyPath[key.size()] = 0;
    ZVSetContentFolder(program());
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(current());
  }

  ~ZVDatabaseTestFolders() {
    // The current folder lies below the root, so it is left before the root is removed.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(root_);
    for (const auto& [name, value] : saved_) {
      if (value.first) ::setenv(name.c_str(), value.second.c_str(), 1);
      else ::unsetenv(name.c_str());
    }
    compat::registryReload();
    // The key path and content folder get fixed values here, not the ones they had before the
    // constructor.
    g_ctlState.appKeyPath[0] = 0;
    ZVSetContentFolder(compat::programFolder());
  }

  ZVDatabaseTestFolders(const ZVDatabaseTestFolders&) = delete;
  ZVDatabaseTestFolders& operator=(const ZVDatabaseTestFolders&) = delete;

  const std::string& root() const { return root_; }
  // Folder 0 when no SaveDir value is set.
  std::string defaultSave() const { return root_ + "/data/Quillmoth"; }
  std::string program() const { return root_ + "/program"; }
  std::string current() const { return root_ + "/current"; }
  // Makes the folder as well as naming it. defaultSave() only names one, so a test that writes
  // there itself has to make it first.
  std::string folder(const std::string& name) const {
    const std::string f = root_ + "/" + name;
    compat::makeFolders(f);
    return f;
  }

  // Sets a text value (SaveDir, SaveDir0...) of the application's key.
  void setRegistryFolder(const std::u16string& valueName, const std::string& folder) {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Tests\\Quillmoth", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                    &key, nullptr);
    const std::u16string wide = compat::utf8ToWide(folder);
    // The size is in bytes and includes the terminator: a four-character path gives (4 + 1) * 2 =
    // 10.
    RegSetValueExW(key, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                   static_cast<DWORD>((wide.size() + 1) * 2));
    RegCloseKey(key);
  }

  static std::vector<uint8_t> read(const std::string& path) {
    std::vector<uint8_t> bytes;
    compat::readWholeFile(path, &bytes);
    return bytes;
  }

 private:
  void saveVariable(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    // The flag tells a variable that was not set from one set to an empty text, so the destructor
    // knows whether to set or unset it.
    saved_.emplace_back(name, std::make_pair(v != nullptr, v ? std::string(v) : std::string()));
  }

  std::string root_;
  std::filesystem::path previous_;
  std::vector<std::pair<std::string, std::pair<bool, std::string>>> saved_;
};
