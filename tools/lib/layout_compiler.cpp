#include "tools/lib/layout_compiler.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace qmtools {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

struct Failure {
  std::string message;
};

[[noreturn]] void fail(const std::string& file, const std::string& field, const std::string& what) {
  throw Failure{file + ": " + field + ": " + what};
}

json readJson(const fs::path& path) {
  std::ifstream in(path);
  if (!in) fail(path.string(), "(file)", "cannot be read");
  try {
    return json::parse(in);
  } catch (const json::parse_error& e) {
    fail(path.string(), "(file)", std::string("not valid JSON: ") + e.what());
  }
}

// An object's fields, each of which must be one of `known`.
void onlyKnownFields(const json& object, const std::set<std::string>& known, const std::string& file,
                     const std::string& where) {
  if (!object.is_object()) fail(file, where, "must be an object");
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (!known.count(it.key())) fail(file, where + it.key(), "unknown field");
  }
}

const json& required(const json& object, const std::string& key, const std::string& file,
                     const std::string& where) {
  auto it = object.find(key);
  if (it == object.end()) fail(file, where + key, "missing");
  return *it;
}

int integer(const json& value, int low, int high, const std::string& file, const std::string& field) {
  if (!value.is_number_integer()) fail(file, field, "must be a whole number");
  const int64_t v = value.get<int64_t>();
  if (v < low || v > high) {
    fail(file, field, std::to_string(v) + " is out of range " + std::to_string(low) + " to " +
                          std::to_string(high));
  }
  return static_cast<int>(v);
}

// "pause_panel_height" -> "PausePanelHeight".
std::string camel(const std::string& name) {
  std::string out;
  bool upper = true;
  for (char c : name) {
    if (c == '_') {
      upper = true;
      continue;
    }
    out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    upper = false;
  }
  return out;
}

bool validName(const std::string& name) {
  if (name.empty() || !std::islower(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) ||
           c == '_';
  });
}

void readIndices(const fs::path& path, LayoutSet* set) {
  const std::string file = path.string();
  const json doc = readJson(path);
  onlyKnownFields(doc, {"indices"}, file, "");
  const json& indices = required(doc, "indices", file, "");
  if (!indices.is_object()) fail(file, "indices", "must be an object");
  std::map<int, std::string> byIndex;
  for (auto it = indices.begin(); it != indices.end(); ++it) {
    const std::string where = "indices." + it.key();
    if (!validName(it.key())) fail(file, where, "a name is lower case letters, digits and _");
    onlyKnownFields(*it, {"index", "meaning"}, file, where + ".");
    LayoutIndexName entry;
    entry.name = it.key();
    entry.index = integer(required(*it, "index", file, where + "."), 0, kLayoutValueCount - 1, file,
                          where + ".index");
    const json& meaning = required(*it, "meaning", file, where + ".");
    if (!meaning.is_string()) fail(file, where + ".meaning", "must be text");
    entry.meaning = meaning.get<std::string>();
    if (byIndex.count(entry.index)) {
      fail(file, where + ".index",
           "index " + std::to_string(entry.index) + " is already named " + byIndex[entry.index]);
    }
    byIndex[entry.index] = entry.name;
    set->indices.push_back(entry);
  }
  std::sort(set->indices.begin(), set->indices.end(),
            [](const LayoutIndexName& a, const LayoutIndexName& b) { return a.index < b.index; });
}

int indexOf(const LayoutSet& set, const std::string& name) {
  for (const LayoutIndexName& n : set.indices) {
    if (n.name == name) return n.index;
  }
  return -1;
}

LayoutMode readMode(const fs::path& path, const LayoutSet& set) {
  const std::string file = path.string();
  const json doc = readJson(path);
  onlyKnownFields(doc, {"code", "row", "width", "height", "values"}, file, "");
  LayoutMode mode;
  mode.file = path.filename().string();
  mode.code = integer(required(doc, "code", file, ""), 0, 0x7FFF, file, "code");
  mode.row = integer(required(doc, "row", file, ""), 0, 255, file, "row");
  mode.width = integer(required(doc, "width", file, ""), 1, 0xFFFF, file, "width");
  mode.height = integer(required(doc, "height", file, ""), 1, 0xFFFF, file, "height");
  const json& values = required(doc, "values", file, "");
  if (!values.is_object()) fail(file, "values", "must be an object");
  std::set<std::string> seen;
  for (auto it = values.begin(); it != values.end(); ++it) {
    const int index = indexOf(set, it.key());
    if (index < 0) fail(file, "values." + it.key(), "unknown field (not named in indices.json)");
    mode.values[index] =
        static_cast<int16_t>(integer(*it, -32768, 32767, file, "values." + it.key()));
    seen.insert(it.key());
  }
  for (const LayoutIndexName& n : set.indices) {
    if (!seen.count(n.name)) fail(file, "values." + n.name, "missing");
  }
  // The game tells the screen's shape from these two; they must agree with
  // the mode's size.
  const int heightIndex = indexOf(set, "screen_height");
  const int widthIndex = indexOf(set, "screen_width");
  if (heightIndex >= 0 && mode.values[heightIndex] != mode.height) {
    fail(file, "values.screen_height", "differs from height");
  }
  if (widthIndex >= 0 && mode.values[widthIndex] != mode.width) {
    fail(file, "values.screen_width", "differs from width");
  }
  return mode;
}

}  // namespace

bool readLayoutSources(const std::string& folder, LayoutSet* set, std::string* error) {
  *set = LayoutSet{};
  try {
    const fs::path root(folder);
    readIndices(root / "indices.json", set);
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root, ec)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("mode-", 0) == 0 && entry.path().extension() == ".json") files.push_back(entry.path());
    }
    if (ec) fail(folder, "(folder)", "cannot be listed");
    std::sort(files.begin(), files.end());
    if (files.empty()) fail(folder, "(folder)", "holds no mode-*.json");
    std::map<int, std::string> rows, codes;
    for (const fs::path& path : files) {
      LayoutMode mode = readMode(path, *set);
      if (rows.count(mode.row)) fail(path.string(), "row", "row " + std::to_string(mode.row) + " is also " + rows[mode.row]);
      if (codes.count(mode.code)) fail(path.string(), "code", "code " + std::to_string(mode.code) + " is also " + codes[mode.code]);
      rows[mode.row] = mode.file;
      codes[mode.code] = mode.file;
      set->modes.push_back(mode);
    }
    std::sort(set->modes.begin(), set->modes.end(),
              [](const LayoutMode& a, const LayoutMode& b) { return a.row < b.row; });
    for (size_t i = 0; i < set->modes.size(); ++i) {
      if (set->modes[i].row != static_cast<int>(i)) {
        fail(set->modes[i].file, "row", "rows must run from 0 without a gap; row " + std::to_string(i) + " is missing");
      }
    }
  } catch (const Failure& f) {
    if (error) *error = f.message;
    return false;
  }
  return true;
}

std::string layoutIndexHeader(const LayoutSet& set) {
  std::ostringstream out;
  out << "// Generated from content/layouts/indices.json by compile_layouts: do not edit.\n"
         "// Indices into the screen-layout table of the current mode (ZVFCurrentLayout).\n"
         "#pragma once\n\n#include <cstdint>\n\n"
         "enum AppLayoutIndex : uint16_t {\n";
  for (const LayoutIndexName& n : set.indices) {
    out << "  kLayout" << camel(n.name) << " = " << n.index << ",  // " << n.meaning << "\n";
  }
  out << "};\n\nconstexpr int kAppLayoutValueCount = " << kLayoutValueCount << ";\n"
      << "constexpr int kAppScreenModeCount = " << set.modes.size() << ";\n";
  return out.str();
}

std::string layoutTableSource(const LayoutSet& set) {
  std::ostringstream out;
  out << "// Generated from content/layouts by compile_layouts: do not edit.\n"
         "#include \"game/app_layouts.h\"\n\n"
         "const ScreenModeInfo kAppScreenModes[kAppScreenModeCount] = {\n";
  for (const LayoutMode& m : set.modes) {
    out << "    {" << m.code << ", 16, " << m.width << ", " << m.height << ", 0, {}},  // " << m.file
        << "\n";
  }
  out << "};\n\nconst AppLayoutTable kAppLayouts[kAppScreenModeCount] = {\n";
  for (const LayoutMode& m : set.modes) {
    out << "    {" << m.code << ", {";
    for (int i = 0; i < kLayoutValueCount; ++i) {
      if (i % 20 == 0) out << "\n        ";
      out << m.values[i] << (i + 1 < kLayoutValueCount ? ", " : "");
    }
    out << "}},\n";
  }
  out << "};\n";
  return out.str();
}

}  // namespace qmtools
