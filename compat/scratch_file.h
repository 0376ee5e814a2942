// A file written in pieces, for data too large to hold in memory at once.
// It is created empty (replacing any earlier scratch file of that name) and
// removed again when the object goes away, unless keep() was called.
#pragma once

#include <cstddef>
#include <string>

namespace compat {

class ScratchFile {
 public:
  ScratchFile() = default;
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  bool create(const std::string& path);
  // False when the bytes could not all be written.
  bool append(const void* data, size_t size);
  // Flushes and closes the file; false when that fails.
  bool finish();
  // Leaves the file in place when the object goes away.
  void keep() { keep_ = true; }
  const std::string& path() const { return path_; }

 private:
  int fd_ = -1;
  bool keep_ = false;
  std::string path_;
};

}  // namespace compat
