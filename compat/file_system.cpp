/*
 * Wraps POSIX file calls for whole-file reads, atomic replacement, folder handling and reads at an
 * offset. A save first compares the target with the new bytes, then writes, syncs and renames a
 * temporary file, and finally syncs the folder. The read and write loops carry on after short
 * transfers and retry when a signal interrupts them. A process-wide fault setting can make the
 * write stage fail on purpose.
 */
#include "compat/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>

namespace compat {
namespace {

// Any negative value means no fault; atomic, so one thread may set it while another saves.
std::atomic<long long> g_writeFault{-1};

// "a/b.txt" gives "a", "/b.txt" gives "/", and a bare "b.txt" gives ".", so the result can always
// be opened as a folder.
std::string folderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool writeAll(int fd, const uint8_t* data, size_t size, long long faultAfter) {
  size_t done = 0;
  while (done < size) {
    size_t chunk = size - done;
    if (faultAfter >= 0) {
      // With faultAfter 10 and 25 bytes to write, the first chunk is cut to 10 and the next pass
      // fails here. Data of 10 bytes or fewer ends the loop first and succeeds.
      if (static_cast<long long>(done) >= faultAfter) return false;
      chunk = std::min(chunk, static_cast<size_t>(faultAfter - static_cast<long long>(done)));
    }
    const ssize_t n = ::write(fd, data + done, chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

FileInfo fileInfo(const std::string& path) {
  FileInfo info;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return info;
  info.exists = true;
  info.isFolder = S_ISDIR(st.st_mode);
  info.size = static_cast<uint64_t>(st.st_size);
  info.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  return info;
}

int readWholeFile(const std::string& path, std::vector<uint8_t>* out) {
  out->clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -5;
  struct stat st;
  // A folder can be opened read-only too, so anything but a regular file is turned away here.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -5;
  }
  try {
    out->resize(static_cast<size_t>(st.st_size));
  } catch (const std::bad_alloc&) {
    ::close(fd);
    return -9;
  }
  size_t done = 0;
  while (done < out->size()) {
    const ssize_t n = ::read(fd, out->data() + done, out->size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A file that shrank since fstat ends early with a zero read; the size check below then clears
    // the partial content and reports -1.
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  if (done != out->size()) {
    out->clear();
    return -1;
  }
  return 0;
}

void injectWriteFault(long long failAfterBytes) { g_writeFault = failAfterBytes; }

namespace {

// True when path is a regular file that holds exactly these bytes.
bool holdsBytes(const std::string& path, const uint8_t* data, size_t size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  // Comparing sizes first means a file of another length is never read.
  bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) == size;
  uint8_t chunk[16384];
  size_t done = 0;
  while (same && done < size) {
    const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, size - done));
    if (n < 0 && errno == EINTR) continue;
    same = n > 0 && std::memcmp(chunk, data + done, static_cast<size_t>(n)) == 0;
    if (same) done += static_cast<size_t>(n);
  }
  ::close(fd);
  return same;
}

}  // namespace

int writeFileAtomic(const std::string& path, const void* data, size_t size) {
  // A file that holds these bytes already is left as it is: a save that
  // changes nothing costs no write and no flush to the disk (the exit saves
  // the settings and the player every time). With a write fault injected the
  // write is always tried, so that it fails as the test asks.
  if (g_writeFault.load() < 0 && holdsBytes(path, static_cast<const uint8_t*>(data), size)) return 0;
  // The temporary file sits in the target's folder because rename cannot cross file systems; the
  // process id keeps two processes from sharing one name.
  const std::string temp = path + ".tmp" + std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  bool ok = writeAll(fd, static_cast<const uint8_t*>(data), size, g_writeFault.load());
  // The data must reach the disk before the rename, or a crash could leave the new name on
  // incomplete content.
  ok = ok && ::fsync(fd) == 0;
  // close comes first in the expression so that it runs even after an earlier failure.
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return -1;
  }
  // Make the rename itself durable.
  const int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Failure here is not reported, since the new file is already in place.
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return 0;
}

std::vector<std::string> listFolder(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  // A folder that cannot be opened gives the same empty list as an empty one.
  if (!dir) return names;
  while (struct dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

bool makeFolders(const std::string& folder) {
  if (folder.empty()) return false;
  size_t pos = 0;
  while (pos != std::string::npos) {
    // Searching from pos + 1 skips a leading slash: "/a/b" creates "/a", then the whole path once
    // no slash is left.
    pos = folder.find('/', pos + 1);
    const std::string part = folder.substr(0, pos);
    if (!part.empty() && ::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  // EEXIST is also what mkdir reports for a plain file of that name, so the final check confirms a
  // folder.
  return fileInfo(folder).isFolder;
}

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool renameFile(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

std::string joinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

ReadOnlyFile::~ReadOnlyFile() { close(); }

ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept : fd_(other.fd_), size_(other.size_) {
  // The source gives up the descriptor, so that only one object closes it.
  other.fd_ = -1;
  other.size_ = 0;
}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    size_ = other.size_;
    other.fd_ = -1;
    other.size_ = 0;
  }
  return *this;
}

bool ReadOnlyFile::open(const std::string& path) {
  close();
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return false;
  struct stat st;
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    close();
    return false;
  }
  size_ = static_cast<uint64_t>(st.st_size);
  return true;
}

void ReadOnlyFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
}

bool ReadOnlyFile::readAt(uint64_t offset, void* buffer, size_t count) const {
  // Subtracting avoids overflow in offset + count: with size 100 and offset 90, a count of 20
  // exceeds the 10 bytes left and is refused.
  if (fd_ < 0 || offset > size_ || count > size_ - offset) return false;
  size_t done = 0;
  while (done < count) {
    // pread leaves the descriptor's file position alone, so reads do not depend on one another's
    // order.
    const ssize_t n = ::pread(fd_, static_cast<uint8_t*>(buffer) + done, count - done,
                              static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace compat
