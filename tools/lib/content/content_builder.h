// Turns the sources in content/ into the game's content databases.
//
// The manifest content/content.json names the databases, the screen modes
// and every source file. The split:
//  - the shared database (type KRES, creator ZvQm) holds what every mode uses:
//    the string tables (kSTH, kSTB), the sound samples (WAVE, kPCM, OGGV) and
//    the form and menu descriptions (kFRM, kMNU);
//  - one art database per screen mode holds that mode's planes (kPLN) and
//    blob sets (kBST), its kGML (the one mode, with its size) and a kRIL that
//    maps each plane and blob-set id, in that mode only, to the id under which
//    the art is stored. The stored ids differ between modes, so the databases
//    never answer for one another: the resource set's lookup tries the
//    remapped id in every source first.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace qmcontent {

struct ScreenMode {
  uint16_t code = 0;
  int width = 0;
  int height = 0;
  double scale = 1;  // design units to pixels
  int row = 0;       // position in the manifest's list
};

struct Manifest {
  std::string creator;         // four characters
  std::string sharedDatabase;  // database (and file) name without ".pdb"
  std::string modeDatabase;    // prefix of the art databases' names; the mode code follows
  std::vector<ScreenMode> modes;
  std::u16string glyphOrder;
  std::vector<std::string> art, fonts, strings, sounds, forms, menus;
};

// Reads content.json. Throws ContentError.
Manifest readManifest(const std::string& contentDir);

// The id under which a plane or blob set of the mode in manifest row `row`
// is stored in the mode's art database.
uint16_t storedArtId(int row, uint16_t id);

struct BuildOptions {
  std::string contentDir;  // the content/ folder
  std::string fontDir;     // where the font faces named by the sources lie
  // "shared", or a mode code in decimal.
  std::string target;
};

struct BuildResult {
  std::string databaseName;
  std::vector<uint8_t> bytes;      // the database file
  std::set<std::string> inputs;    // every file read, for the build's depfile
  std::vector<std::string> lines;  // what was built, one line per resource kind
};

// Builds one database. Throws ContentError naming the source and field at fault.
BuildResult buildDatabase(const BuildOptions& options);

}  // namespace qmcontent
