/*
 * Has a Perl script write and dump databases, as an independent check on other code. A description
 * is turned into lines of text, saved beside the target file and passed to the script through the
 * shell; a dump comes back through a side file in the same way. Both side files have fixed names
 * derived from the path, so calls on one path must not overlap.
 */
#include "tools/lib/palm_pdb_referee.h"

#include <cstdio>
#include <cstdlib>

#include "compat/file_system.h"

namespace {

std::string hex(const void* data, size_t size) {
  static const char* digits = "0123456789abcdef";
  // Empty data becomes "-", so the field is still present on its line.
  if (size == 0) return "-";
  const uint8_t* p = static_cast<const uint8_t*>(data);
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    out.push_back(digits[p[i] >> 4]);
    out.push_back(digits[p[i] & 15]);
  }
  return out;
}

std::string hex32(uint32_t v) {
  // Split by shifts, so the digits run from the most significant byte on any host.
  const uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                        static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
  return hex(b, 4);
}

// Single-quotes a path for the shell.
std::string quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one added
    // and a new one opened: a'b becomes 'a'\''b'.
    if (c == '\'') out += "'\\''";
    else out.push_back(c);
  }
  return out + "'";
}

}  // namespace

std::string PalmDatabaseDescription::text() const {
  std::string t;
  t += std::string("form ") + (resourceForm ? "resource" : "record") + "\n";
  // The name goes out as hex, so spaces or line breaks in it cannot disturb the line format.
  t += "name " + hex(name.data(), name.size()) + "\n";
  t += "attributes " + std::to_string(attributes) + "\n";
  t += "version " + std::to_string(version) + "\n";
  t += "dates " + std::to_string(created) + " " + std::to_string(modified) + " " + std::to_string(backedUp) + "\n";
  t += "modnum " + std::to_string(modificationNumber) + "\n";
  t += "seed " + std::to_string(uniqueIdSeed) + "\n";
  t += "type " + hex32(type) + "\n";
  t += "creator " + hex32(creator) + "\n";
  for (const Entry& e : entries) {
    if (resourceForm) {
      t += "resource " + hex32(e.type) + " " + std::to_string(e.id) + " " + hex(e.data.data(), e.data.size()) + "\n";
    } else {
      t += "record " + std::to_string(e.attributes) + " " + hex(e.data.data(), e.data.size()) + "\n";
    }
  }
  return t;
}

bool PalmPdbReferee::available() {
  // The program "1" does nothing, so status 0 means that perl started and loaded both modules.
  return std::system("perl -MPalm::PDB -MPalm::Raw -e 1 >/dev/null 2>&1") == 0;
}

bool PalmPdbReferee::write(const PalmDatabaseDescription& description, const std::string& path) const {
  const std::string described = path + ".description";
  const std::string text = description.text();
  if (compat::writeFileAtomic(described, text.data(), text.size()) != 0) return false;
  const std::string command = "perl " + quoted(script_) + " write " + quoted(described) + " " + quoted(path) +
                              " >/dev/null 2>&1";
  const bool ok = std::system(command.c_str()) == 0;
  // std::system returns once the command has ended, so the description is no longer needed,
  // whether or not it succeeded.
  compat::removeFile(described);
  return ok;
}

std::string PalmPdbReferee::dump(const std::string& path) const {
  const std::string out = path + ".dump";
  const std::string command = "perl " + quoted(script_) + " dump " + quoted(path) + " >" + quoted(out) +
                              " 2>/dev/null";
  const int status = std::system(command.c_str());
  std::vector<uint8_t> bytes;
  const int read = compat::readWholeFile(out, &bytes);
  // The shell creates the output file even when perl fails, so it is removed before either status
  // is examined. Any failure gives an empty string.
  compat::removeFile(out);
  if (status != 0 || read != 0) return std::string();
  return std::string(bytes.begin(), bytes.end());
}
