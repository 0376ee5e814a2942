/*
 * Builds folder paths from environment variables with fixed fallbacks, and finds the executable
 * through /proc. A variable that is set but empty counts as unset. Nothing here creates a folder,
 * so a returned path may not exist yet.
 */
#include "compat/user_folders.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace compat {
namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? std::string(v) : std::string();
}

// Without HOME the temporary folder takes its place, so configFolder can yield
// /tmp/.config/Quillmoth.
std::string home() {
  std::string h = env("HOME");
  return h.empty() ? tempFolder() : h;
}

}  // namespace

std::string configFolder() {
  std::string base = env("XDG_CONFIG_HOME");
  if (base.empty()) base = home() + "/.config";
  return base + "/Quillmoth";
}

std::string dataFolder() {
  std::string base = env("XDG_DATA_HOME");
  if (base.empty()) base = home() + "/.local/share";
  return base + "/Quillmoth";
}

std::string runtimeFolder() {
  std::string base = env("XDG_RUNTIME_DIR");
  if (!base.empty()) return base;
  // Never a shared folder: another user's lock there would stop this user's
  // game from starting.
  std::string cache = env("XDG_CACHE_HOME");
  if (cache.empty()) cache = home() + "/.cache";
  return cache + "/Quillmoth";
}

std::string tempFolder() {
  std::string base = env("TMPDIR");
  return base.empty() ? std::string("/tmp") : base;
}

std::string programPath() {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return std::string();
    // readlink adds no terminator and does not report truncation, so a result that fills the
    // buffer may be cut: 256 bytes read into 256 leads to another try with 512.
    if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), n);
    buffer.resize(buffer.size() * 2);
  }
}

std::string programFolder() {
  const std::string path = programPath();
  const size_t slash = path.find_last_of('/');
  // The empty path of a failed programPath has no slash and gives "."; "/game" has its slash at 0
  // and gives "/" instead of an empty string.
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace compat
