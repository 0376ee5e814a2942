#include "compat/launch_url.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace compat {

bool launchProgram(const std::string& program, const std::string& argument) {
  if (program.empty()) return false;
  // The argument travels as one argv entry, so nothing in it is ever
  // interpreted by a shell.
  std::string programCopy = program;
  std::string argumentCopy = argument;
  char* argv[] = {programCopy.data(), argumentCopy.data(), nullptr};
  pid_t child = 0;
  if (::posix_spawnp(&child, programCopy.c_str(), nullptr, nullptr, argv, environ) != 0) {
    return false;
  }
  // xdg-open may keep running for as long as the browser does; a detached
  // waiter keeps it from lingering as a zombie without blocking the caller.
  std::thread([child] {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

bool launchUrl(const std::string& url) { return launchProgram("xdg-open", url); }

}  // namespace compat
