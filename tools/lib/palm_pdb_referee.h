// Runs tests/perl/palm_pdb_referee.pl, which writes and reads Palm database
// files with Debian's Palm::PDB: an implementation of the format that shares
// no code with ours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A database as the referee describes it (see the script for the text form).
struct PalmDatabaseDescription {
  struct Entry {
    uint32_t type = 0;       // resource form
    uint16_t id = 0;         // resource form
    uint8_t attributes = 0;  // record form
    std::vector<uint8_t> data;
  };
  bool resourceForm = true;
  std::string name;  // the name bytes
  uint16_t attributes = 9;
  uint16_t version = 1;
  uint32_t created = 0;
  uint32_t modified = 0;
  uint32_t backedUp = 0;
  uint32_t modificationNumber = 0;
  uint32_t uniqueIdSeed = 0;
  uint32_t type = 0;
  uint32_t creator = 0;
  std::vector<Entry> entries;

  std::string text() const;
};

class PalmPdbReferee {
 public:
  // scriptPath: the referee script in the source tree.
  explicit PalmPdbReferee(std::string scriptPath) : script_(std::move(scriptPath)) {}

  // Whether perl with Palm::PDB is installed.
  static bool available();

  // Writes the described database to path; false when the referee fails.
  bool write(const PalmDatabaseDescription& description, const std::string& path) const;
  // The description of the database at path; empty when the referee refuses it.
  std::string dump(const std::string& path) const;

 private:
  std::string script_;
};
