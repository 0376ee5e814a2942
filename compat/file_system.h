// Files and folders by UTF-8 path with "/" separators.
//
// Every save in the program goes through writeFileAtomic: the new content is
// written to a temporary file beside the target, flushed and fsynced, then
// renamed over the target, so a crash or a failed write leaves the previous
// file whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace compat {

struct FileInfo {
  bool exists = false;
  bool isFolder = false;
  uint64_t size = 0;
  int64_t modifiedNs = 0;  // modification time, nanoseconds since the epoch
};

FileInfo fileInfo(const std::string& path);

// Reads a whole file. Returns 0, -5 when the file does not exist or cannot be
// opened, -9 when memory runs out, -1 on a read error.
int readWholeFile(const std::string& path, std::vector<uint8_t>* out);

// Replaces the file at path with the given bytes (see above); a file that
// holds exactly these bytes already is not written at all. Returns 0, or -1
// when anything fails; the previous file is then untouched.
int writeFileAtomic(const std::string& path, const void* data, size_t size);

// Test hook: the next writeFileAtomic calls fail after writing this many bytes
// of the temporary file (negative switches the fault off).
void injectWriteFault(long long failAfterBytes);

// Names of the entries of a folder (no "." or ".."), sorted bytewise.
std::vector<std::string> listFolder(const std::string& folder);

// Creates a folder and any missing parents; true when it exists afterwards.
bool makeFolders(const std::string& folder);
bool removeFile(const std::string& path);
bool renameFile(const std::string& from, const std::string& to);

// Joins two path pieces with one "/".
std::string joinPath(const std::string& folder, const std::string& name);

// A file opened for reading at offsets, for content opened lazily.
class ReadOnlyFile {
 public:
  ReadOnlyFile() = default;
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
  ReadOnlyFile(ReadOnlyFile&& other) noexcept;
  ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept;

  bool open(const std::string& path);
  void close();
  bool isOpen() const { return fd_ >= 0; }
  uint64_t size() const { return size_; }
  // Reads exactly count bytes at offset; false when the range passes the end
  // of the file or the read fails.
  bool readAt(uint64_t offset, void* buffer, size_t count) const;

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
};

}  // namespace compat
