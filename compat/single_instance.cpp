#include "compat/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

#include "compat/file_system.h"
#include "compat/user_folders.h"
#include "compat/wide_text.h"

namespace compat {
namespace {

struct Instance {
  int lockFd = -1;
  int socketFd = -1;
  std::string socketPath;
  // The listener thread sleeps on the socket and on stopFd (an eventfd that
  // ends it), so that nothing has to look for requests at intervals.
  int stopFd = -1;
  std::thread listener;
};

Instance& instance() {
  static Instance i;
  return i;
}

// Raise requests that arrived and were not yet taken by pollRaiseRequest.
std::atomic<int> gPendingRequests{0};
// Called on the listener thread when a request arrives.
std::atomic<void (*)()> gRequestWake{nullptr};

void listenForRequests(int socketFd, int stopFd) {
  pollfd fds[2] = {{socketFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
  for (;;) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    bool any = false;
    char buffer[16];
    while (::recv(socketFd, buffer, sizeof(buffer), MSG_DONTWAIT) > 0) any = true;
    if (any) {
      gPendingRequests.fetch_add(1);
      if (void (*wake)() = gRequestWake.load()) wake();
    }
    if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return;
  }
}

// Ends the listener thread and waits for it; the socket stays open.
void stopListener() {
  auto& in = instance();
  if (!in.listener.joinable()) return;
  const uint64_t one = 1;
  if (::write(in.stopFd, &one, sizeof one) != sizeof one) {
    // An eventfd write fails only when its counter is full: it is then readable anyway.
  }
  in.listener.join();
  ::close(in.stopFd);
  in.stopFd = -1;
}

void startListener() {
  auto& in = instance();
  if (in.socketFd < 0 || in.listener.joinable()) return;
  in.stopFd = ::eventfd(0, EFD_CLOEXEC);
  if (in.stopFd < 0) return;
  // exit() must find no thread of ours still running.
  static bool atExitRegistered = false;
  if (!atExitRegistered) atExitRegistered = std::atexit(stopListener) == 0;
  try {
    in.listener = std::thread(listenForRequests, in.socketFd, in.stopFd);
  } catch (const std::system_error&) {
    // No thread: pollRaiseRequest reads the socket itself.
    ::close(in.stopFd);
    in.stopFd = -1;
  }
}

// The stand-in handle of the other instance's window: an address that no
// real window has.
HWND remoteWindow() {
  static char marker;
  return reinterpret_cast<HWND>(&marker);
}

std::string basePath(LPCWSTR className, LPCWSTR title) {
  std::string name = "quillmoth-" +
                     wideToUtf8(std::u16string_view(className, wideLength(className))) + "-" +
                     wideToUtf8(std::u16string_view(title, wideLength(title)));
  for (char& c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_';
    if (!ok) c = '_';
  }
  return joinPath(runtimeFolder(), name);
}

bool fillAddress(const std::string& path, sockaddr_un* addr) {
  std::memset(addr, 0, sizeof(*addr));
  addr->sun_family = AF_UNIX;
  if (path.size() >= sizeof(addr->sun_path)) return false;
  std::memcpy(addr->sun_path, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

bool isRemoteWindow(HWND hwnd) { return hwnd && hwnd == remoteWindow(); }

bool sendRaiseRequest() {
  auto& in = instance();
  sockaddr_un addr;
  if (in.socketPath.empty() || !fillAddress(in.socketPath, &addr)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const char request = 'R';
  const bool ok = ::sendto(fd, &request, 1, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&addr),
                           sizeof(addr)) == 1;
  ::close(fd);
  return ok;
}

bool pollRaiseRequest() {
  auto& in = instance();
  if (in.socketFd >= 0 && !in.listener.joinable()) {
    char buffer[16];
    while (::recv(in.socketFd, buffer, sizeof(buffer), MSG_DONTWAIT) > 0) gPendingRequests.fetch_add(1);
  }
  return gPendingRequests.exchange(0) > 0;
}

void setRaiseRequestWake(void (*wake)()) { gRequestWake.store(wake); }

void releaseInstanceLock() {
  stopListener();
  gPendingRequests.store(0);
  auto& in = instance();
  if (in.socketFd >= 0) {
    ::close(in.socketFd);
    ::unlink(in.socketPath.c_str());
  }
  if (in.lockFd >= 0) ::close(in.lockFd);
  in = Instance{};
}

}  // namespace compat

HWND FindWindowW(LPCWSTR className, LPCWSTR title) {
  if (!className || !title) return nullptr;
  auto& in = compat::instance();
  if (in.lockFd >= 0) return nullptr;  // this process holds the lock already
  const std::string base = compat::basePath(className, title);
  const std::string folder = compat::runtimeFolder();
  compat::makeFolders(folder);
  // The user's own folder stays the user's own, whatever the umask made it.
  if (!std::getenv("XDG_RUNTIME_DIR") || !*std::getenv("XDG_RUNTIME_DIR")) ::chmod(folder.c_str(), 0700);
  const int fd = ::open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;  // no lock possible: run as the only instance
  in.socketPath = base + ".sock";
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return compat::remoteWindow();
  }
  in.lockFd = fd;
  // A socket left by an instance that died is replaced.
  ::unlink(in.socketPath.c_str());
  sockaddr_un addr;
  const int sock = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (sock >= 0 && compat::fillAddress(in.socketPath, &addr) &&
      ::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0) {
    in.socketFd = sock;
    compat::startListener();
  } else if (sock >= 0) {
    ::close(sock);
  }
  return nullptr;
}
