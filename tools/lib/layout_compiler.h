// Reads the screen-layout sources (content/layouts: indices.json naming each
// index once, and one mode-<code>.json per screen mode with its size, its
// row in the game's table of modes and a value for every named index) and
// writes them as C++: a header of index constants and the tables. A source
// that is missing, malformed, names an unknown field or holds a value out
// of range stops with the file and the field named.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qmtools {

constexpr int kLayoutValueCount = 140;

struct LayoutIndexName {
  std::string name;     // as the mode files name it
  int index = 0;        // 0-139
  std::string meaning;  // a line of documentation
};

struct LayoutMode {
  int code = 0;
  int row = 0;
  int width = 0;
  int height = 0;
  std::array<int16_t, kLayoutValueCount> values{};
  std::string file;
};

struct LayoutSet {
  std::vector<LayoutIndexName> indices;  // in index order
  std::vector<LayoutMode> modes;         // in row order
};

// Reads indices.json and every mode-*.json of the folder. On failure
// returns false with *error "FILE: FIELD: what is wrong".
bool readLayoutSources(const std::string& folder, LayoutSet* set, std::string* error);

// The header of index constants (kLayout<Name> = index) and the source of
// the tables (ScreenModeInfo rows and the values of each mode).
std::string layoutIndexHeader(const LayoutSet& set);
std::string layoutTableSource(const LayoutSet& set);

}  // namespace qmtools
