// Where the program keeps its files on a desktop.
#pragma once

#include <string>

namespace compat {

// $XDG_CONFIG_HOME/Quillmoth (default ~/.config/Quillmoth): the registry file.
std::string configFolder();
// $XDG_DATA_HOME/Quillmoth (default ~/.local/share/Quillmoth): saves.
std::string dataFolder();
// $XDG_RUNTIME_DIR, else the user's own $XDG_CACHE_HOME/Quillmoth (default
// ~/.cache/Quillmoth, kept at mode 0700): the single-instance lock.
std::string runtimeFolder();
// $TMPDIR or /tmp.
std::string tempFolder();
// The folder of the running executable (from /proc/self/exe).
std::string programFolder();
// The full path of the running executable.
std::string programPath();

}  // namespace compat
