#include "platform/zv_save_file.h"

#include <tinyxml.h>

#include <cstring>

#include "compat/file_system.h"
#include "compat/user_folders.h"
#include "compat/wide_text.h"
#include "platform/zv_compr_container.h"
#include "platform/zv_registry_values.h"
#include "platform/zv_save_section.h"

namespace {

const char* skipPast(const char* p, const char* end, const char* marker) {
  const size_t n = std::strlen(marker);
  while (p + n <= end) {
    if (std::memcmp(p, marker, n) == 0) return p + n;
    ++p;
  }
  return end;
}

// TinyXML reads the text up to its first zero; one in the middle would hide
// the rest of the file.
bool hasZero(const char* text, size_t size) { return std::memchr(text, 0, size) != nullptr; }

bool isValidUtf8(const std::string& text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  size_t i = 0;
  while (i < text.size()) {
    size_t used = 0;
    bool valid = false;
    compat::decodeUtf8(bytes + i, text.size() - i, &used, &valid);
    if (!valid) return false;
    i += used;
  }
  return true;
}

}  // namespace

namespace {

// The first '>' from p on, or end.
const char* pastFirstClose(const char* p, const char* end) {
  const void* close = std::memchr(p, '>', static_cast<size_t>(end - p));
  return close ? static_cast<const char*>(close) + 1 : end;
}

bool startsWithNoCase(const char* p, const char* end, const char* word) {
  for (; *word; ++word, ++p) {
    if (p >= end) return false;
    char c = *p;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != *word) return false;
  }
  return true;
}

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The end of an "<?xml" declaration as TinyXML reads it, or nullptr when
// this is not the plain form the program writes. TinyXML reads some of its
// attributes with their quotes and steps over others up to the next space,
// so a '>' or a stray quote inside one would make the two readings differ.
const char* pastDeclaration(const char* p, const char* end) {
  p += 5;
  for (;;) {
    while (p < end && isXmlSpace(*p)) ++p;
    if (p + 1 < end && p[0] == '?' && p[1] == '>') return p + 2;
    const char* name = p;
    while (p < end && ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || *p == '_')) ++p;
    if (p == name || p + 1 >= end || *p != '=' || (p[1] != '"' && p[1] != '\'')) return nullptr;
    const char quote = p[1];
    p += 2;
    while (p < end && *p != quote) {
      if (*p == '<' || *p == '>' || *p == '"' || *p == '\'') return nullptr;
      ++p;
    }
    if (p >= end) return nullptr;
    ++p;
  }
}

}  // namespace

// Steps through the text as TinyXML 2.6 tokenises it: an "<?xml" declaration
// (see above), any other "<?" or "<!" up to its first '>', comments up to the
// next "-->" and CDATA up to the next "]]>" after their openers, and end tags.
// An end tag outside every element is a leaf to TinyXML and closes nothing.
// Where TinyXML would stop with an error the count may run on; counting too
// many levels only refuses a broken file.
bool ZVXmlDepthWithin(const char* text, size_t size, int limit) {
  const char* p = text;
  const char* end = text + size;
  int depth = 0;
  while (p < end) {
    if (*p != '<') {
      ++p;
      continue;
    }
    const size_t left = static_cast<size_t>(end - p);
    if (left >= 4 && std::memcmp(p, "<!--", 4) == 0) {
      p = skipPast(p + 4, end, "-->");
    } else if (left >= 9 && std::memcmp(p, "<![CDATA[", 9) == 0) {
      p = skipPast(p + 9, end, "]]>");
    } else if (startsWithNoCase(p, end, "<?xml")) {
      p = pastDeclaration(p, end);
      if (!p) return false;
    } else if (left >= 2 && p[1] == '/') {
      if (depth > 0) --depth;
      p = pastFirstClose(p + 2, end);
    } else if (left >= 2 && ((p[1] >= 'a' && p[1] <= 'z') || (p[1] >= 'A' && p[1] <= 'Z') ||
                             p[1] == '_' || static_cast<unsigned char>(p[1]) >= 0x7F)) {
      // A start tag; quoted attribute values may hold '>'.
      char quote = 0;
      const char* q = p + 1;
      while (q < end && (quote || *q != '>')) {
        if (quote && *q == quote) {
          quote = 0;
        } else if (!quote && (*q == '"' || *q == '\'')) {
          quote = *q;
        }
        ++q;
      }
      const bool empty = q < end && q[-1] == '/';
      if (!empty && ++depth > limit) return false;
      p = q < end ? q + 1 : end;
    } else {
      // "<!DOCTYPE", "<?name", "<1": a leaf up to the first '>'.
      p = pastFirstClose(p + 1, end);
    }
  }
  return true;
}

bool ZVIsValidXmlName(const char* name) {
  if (!name || !*name) return false;
  const unsigned char first = static_cast<unsigned char>(name[0]);
  if ((first >= '0' && first <= '9') || first == '-' || first == '.') return false;
  for (const char* p = name; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-' || c == '.' || c >= 0x80;
    if (!ok) return false;
  }
  return true;
}

ZVSaveFile::ZVSaveFile() : document_(std::make_unique<TiXmlDocument>()) {
  TiXmlBase::SetCondenseWhiteSpace(false);
}

ZVSaveFile::~ZVSaveFile() = default;

void ZVSaveFile::forget() {
  name_.clear();
  path_.clear();
  rootTag_.clear();
}

int ZVSaveFile::buildPath(const char16_t* name) {
  forget();
  if (!name || !*name) return -1;
  std::u16string clean(name);
  for (char16_t& c : clean) {
    // A "/" would lead out of the save folder.
    if (c == u' ' || c == u'/') c = u'_';
  }
  std::string tag;
  for (char c : compat::wideToUtf8(clean)) {
    if (c != ' ' && c != '!') tag.push_back(c);
  }
  if (!ZVIsValidXmlName(tag.c_str())) return -1;

  std::u16string setting;
  std::string folder = ZVReadSaveDirSetting(-1, &setting) ? compat::wideToUtf8(setting)
                                                          : compat::configFolder();
  // Like the handheld, a folder that cannot be made is not an error here:
  // writing into it fails later and says so.
  if (folder.size() >= 4) compat::makeFolders(folder);
  name_ = clean;
  path_ = compat::joinPath(folder, compat::wideToUtf8(clean) + ".save");
  rootTag_ = tag;
  return 0;
}

int ZVSaveFile::create(const char16_t* name, uint8_t compress) {
  compress_ = compress ? 1 : 0;
  if (buildPath(name) != 0) return -1;
  document_->Clear();
  document_->LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "yes"));
  document_->LinkEndChild(new TiXmlElement(rootTag_.c_str()));
  return 0;
}

int ZVSaveFile::parse(const char* text, size_t size) {
  document_->Clear();
  if (hasZero(text, size)) return -1;
  // The flag is global to TinyXML; make sure nothing has turned it back on.
  TiXmlBase::SetCondenseWhiteSpace(false);
  std::string terminated(text, size);
  // TinyXML steps over a multi-byte character by its lead byte alone, so a
  // cut or invalid sequence would swallow the markup behind it. Such bytes
  // become U+FFFD first, as they would when the text is decoded.
  if (!isValidUtf8(terminated)) terminated = compat::wideToUtf8(compat::utf8ToWide(terminated));
  // TinyXML recurses once per level and finds its document once per node:
  // the depth is checked on the very text it will parse.
  if (!ZVXmlDepthWithin(terminated.data(), terminated.size(), kZVSaveFileMaxDepth)) return -1;
  document_->Parse(terminated.c_str(), nullptr, TIXML_ENCODING_UTF8);
  const TiXmlElement* root = document_->RootElement();
  if (document_->Error() || !root || rootTag_ != root->Value()) {
    document_->Clear();
    return -1;
  }
  return 0;
}

int ZVSaveFile::load(const std::string& path, std::vector<uint8_t>* raw) {
  document_->Clear();
  const compat::FileInfo info = compat::fileInfo(path);
  if (!info.exists || info.isFolder || info.size < kZVComprHeaderSize ||
      info.size > kZVSaveFileMaxBytes) {
    return -1;
  }
  std::vector<uint8_t> bytes;
  if (compat::readWholeFile(path, &bytes) != 0 || bytes.size() < kZVComprHeaderSize ||
      bytes.size() > kZVSaveFileMaxBytes) {
    return -1;
  }
  int result;
  if (!ZVIsComprContainer(bytes.data(), bytes.size())) {
    result = parse(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  } else {
    std::string text;
    result = ZVComprDecode(bytes.data(), bytes.size(), &text);
    if (result == 0) {
      result = parse(text.data(), text.size());
    } else if (result == -2) {
      // Not enough memory for the text in one piece: inflate it into a
      // scratch file beside the save file (never over it) and read that.
      const std::string scratch = path + ".inflated";
      result = ZVComprInflateToFile(bytes.data(), bytes.size(), scratch);
      if (result == 0) {
        std::vector<uint8_t> plain;
        result = compat::readWholeFile(scratch, &plain) == 0
                     ? parse(reinterpret_cast<const char*>(plain.data()), plain.size())
                     : -1;
      }
      compat::removeFile(scratch);
    }
  }
  if (result != 0) {
    document_->Clear();
    return -1;
  }
  if (raw) *raw = std::move(bytes);
  return 0;
}

int ZVSaveFile::open(const char16_t* name, uint8_t compress) {
  compress_ = compress ? 1 : 0;
  if (buildPath(name) != 0) return -1;
  const std::string backup = path_ + ".bak";
  std::vector<uint8_t> raw;
  if (load(path_, &raw) == 0) {
    // The copy follows every good load, so a later fall-back restores the
    // session that loaded last rather than the first one ever saved.
    compat::writeFileAtomic(backup, raw.data(), raw.size());
    return 0;
  }
  compat::removeFile(path_);
  if (load(backup) == 0) return 0;
  document_->Clear();
  forget();
  return -1;
}

int ZVSaveFile::write(uint8_t plain) {
  if (path_.empty()) return -1;
  TiXmlElement* root = document_->RootElement();
  if (!root) return -1;
  ZVSealTree(root);

  std::string text;
  const bool packed = compress_ && !plain;
  if (packed) {
    TiXmlPrinter printer;
    printer.SetIndent("");
    printer.SetLineBreak("");
    document_->Accept(&printer);
    text = printer.Str();
    std::vector<uint8_t> container;
    const int result = ZVComprEncode(text, &container);
    if (result == 0) {
      if (container.size() > kZVSaveFileMaxBytes) return -1;
      return compat::writeFileAtomic(path_, container.data(), container.size()) == 0 ? 0 : -1;
    }
    if (result != -2) return -1;
    // Out of memory for the container: plain XML is still better than nothing.
  }
  TiXmlPrinter printer;  // four spaces a level, one element a line
  document_->Accept(&printer);
  text = printer.Str();
  if (text.size() > kZVSaveFileMaxBytes || text.size() + 1 > kZVComprMaxText) return -1;
  return compat::writeFileAtomic(path_, text.data(), text.size()) == 0 ? 0 : -1;
}

int ZVCreateSaveFile(ZVSaveFile* file, const char16_t* name, uint8_t compress) {
  return file ? file->create(name, compress) : -1;
}

int ZVOpenSaveFile(ZVSaveFile* file, const char16_t* name, uint8_t compress) {
  return file ? file->open(name, compress) : -1;
}

int ZVLoadSaveFile(ZVSaveFile* file, const std::string& path) {
  return file ? file->load(path) : -1;
}

int ZVWriteSaveFile(ZVSaveFile* file, uint8_t plain) { return file ? file->write(plain) : -1; }
