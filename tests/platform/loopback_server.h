// Runs a server program for one test, on the loopback address: started with
// its output on a pipe, it is ready once it has printed a line holding
// "port N"; it is stopped (SIGTERM, then waited for) when the object goes
// away. Its standard input is a pipe that closes with the test, so a server
// that watches it also stops when the test dies; every server a test starts
// has a lifetime of its own as well.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

class LoopbackServer {
 public:
  // quiet sends the server's error output to /dev/null.
  LoopbackServer(const std::vector<std::string>& argv, bool quiet) {
    int out[2] = {-1, -1};
    int in[2] = {-1, -1};
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    if (quiet) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(in[0]);
    input_ = in[1];
    output_ = out[0];
    if (pid_ > 0) readPort();
  }
  ~LoopbackServer() {
    if (input_ >= 0) ::close(input_);
    if (output_ >= 0) ::close(output_);
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // 0 when the server did not come up within 10 s.
  uint16_t port() const { return port_; }
  std::string base() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  void readPort() {
    std::string seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{output_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buffer[256];
      const ssize_t n = ::read(output_, buffer, sizeof buffer);
      if (n <= 0) return;
      seen.append(buffer, static_cast<size_t>(n));
      const size_t at = seen.find("port ");
      if (at == std::string::npos) continue;
      size_t end = at + 5;
      while (end < seen.size() && seen[end] >= '0' && seen[end] <= '9') ++end;
      if (end == seen.size()) continue;  // the number may still be arriving
      port_ = static_cast<uint16_t>(std::atoi(seen.c_str() + at + 5));
      return;
    }
  }

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  uint16_t port_ = 0;
};
