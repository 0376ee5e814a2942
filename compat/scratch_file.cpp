/*
 * Wraps a POSIX descriptor through create, then appends, then finish; the destructor closes what
 * is still open and unlinks the path unless told to keep it.
 */
#include "compat/scratch_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace compat {

ScratchFile::~ScratchFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!keep_ && !path_.empty()) ::unlink(path_.c_str());
}

bool ScratchFile::create(const std::string& path) {
  if (fd_ >= 0 || path.empty()) return false;
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd_ < 0) return false;
  path_ = path;
  return true;
}

bool ScratchFile::append(const void* data, size_t size) {
  if (fd_ < 0) return false;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  size_t done = 0;
  // A write may accept fewer bytes than asked, so the loop resumes after those taken; an
  // interrupted call is simply repeated.
  while (done < size) {
    const ssize_t n = ::write(fd_, bytes + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool ScratchFile::finish() {
  if (fd_ < 0) return false;
  const bool synced = ::fsync(fd_) == 0;
  const bool closed = ::close(fd_) == 0;
  // Cleared even when a step failed, so the destructor does not close the descriptor again.
  fd_ = -1;
  return synced && closed;
}

}  // namespace compat
