// A save file: one XML document held in memory while the program runs and
// stored in the save folder as plain XML or in the COMPR container.
//
// Files are replaced atomically (temporary file, fsync, rename), so a failed
// or interrupted write leaves the previous file whole. A file that loads is
// also copied to "<path>.bak"; when the file fails to load, that copy is
// loaded instead.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TiXmlDocument;

// Files above this size are not read at all.
constexpr uint64_t kZVSaveFileMaxBytes = 16u << 20;

// Documents nested deeper than this are refused before TinyXML, which
// parses, prints and frees them recursively, sees them.
constexpr int kZVSaveFileMaxDepth = 256;

class ZVSaveFile {
 public:
  // An empty document and no name. Also switches TinyXML's condensing of
  // white space off, so texts read back exactly as written.
  ZVSaveFile();
  ~ZVSaveFile();
  ZVSaveFile(const ZVSaveFile&) = delete;
  ZVSaveFile& operator=(const ZVSaveFile&) = delete;

  TiXmlDocument* document() { return document_.get(); }
  // The name after " " and "/" were replaced by "_".
  const std::u16string& name() const { return name_; }
  // "<save folder>/<name>.save"; empty until a name was set.
  const std::string& path() const { return path_; }
  // Name of the root element: the name without " " and "!".
  const std::string& rootTag() const { return rootTag_; }
  bool compress() const { return compress_ != 0; }

  int create(const char16_t* name, uint8_t compress);
  // After a good load the loaded bytes become the backup (".bak"). With the
  // backup deferred, open only keeps them, and refreshBackup writes them
  // later (the settings file does so after the first frame, off the path to
  // the screen); write refreshes a pending backup before it replaces the file.
  void setBackupDeferred(bool deferred) { backupDeferred_ = deferred; }
  int open(const char16_t* name, uint8_t compress);
  // Writes a pending backup; 0 when there was none or it was written.
  int refreshBackup();
  bool backupPending() const { return backupPending_; }
  // Loads one file; on success the file's bytes are left in *raw when given.
  int load(const std::string& path, std::vector<uint8_t>* raw = nullptr);
  int write(uint8_t plain);

 private:
  int buildPath(const char16_t* name);
  void forget();
  int parse(const char* text, size_t size);

  std::unique_ptr<TiXmlDocument> document_;
  uint8_t compress_ = 0;
  std::u16string name_;
  std::string path_;
  std::string rootTag_;
  bool backupDeferred_ = false;
  bool backupPending_ = false;
  std::vector<uint8_t> pendingBackup_;
};

// Stores the name and the flag, builds the path and makes the document a new
// one with its declaration and an empty root element; writes nothing. 0, or
// -1 when no path can be built from the name.
int ZVCreateSaveFile(ZVSaveFile* file, const char16_t* name, uint8_t compress);

// Stores the name and the flag, builds the path and loads the file, falling
// back to its ".bak" copy. 0, or -1 when neither loads (the name and path are
// then forgotten and the caller creates a new document).
int ZVOpenSaveFile(ZVSaveFile* file, const char16_t* name, uint8_t compress);

// Loads one file, plain or container. 0, or -1 when it is missing, shorter
// than 10 bytes, larger than kZVSaveFileMaxBytes, damaged, not XML, nested
// too deeply or without a root element of the root tag's name.
int ZVLoadSaveFile(ZVSaveFile* file, const std::string& path);

// Seals and writes the document: with plain 0 the compress flag chooses the
// form, with 1 it is plain XML. 0, or -1 when there is no path, no root, the
// text is too long, compression fails or the file cannot be replaced.
int ZVWriteSaveFile(ZVSaveFile* file, uint8_t plain);

// True when an XML text nests elements no deeper than limit.
bool ZVXmlDepthWithin(const char* text, size_t size, int limit);

// True for the element names the save files use: ASCII letters, digits, "_",
// "-", "." and any byte above 127, not starting with a digit, "-" or ".".
bool ZVIsValidXmlName(const char* name);
