/*
 * Builds one content database from the manifest and the sources it names. readManifest checks
 * content.json and turns it into a Manifest; buildDatabase then gathers either the shared
 * resources or the art of one screen mode in a ResourceList and writes that list out as a Palm
 * resource database. Art is first collected under its plain ids and only then renumbered for its
 * mode, together with the remap list that leads from the one id to the other. The files read are
 * collected along the way in the result's inputs.
 */
#include "tools/lib/content/content_builder.h"

#include "compat/wide_text.h"
#include "tools/lib/byte_writer.h"
#include "tools/lib/content/art_sources.h"
#include "tools/lib/content/form_sources.h"
#include "tools/lib/content/menu_sources.h"
#include "tools/lib/content/json_source.h"
#include "tools/lib/content/resource_list.h"
#include "tools/lib/content/shared_sources.h"
#include "tools/lib/palm_database_writer.h"
#include "tools/lib/remap_list_writer.h"

namespace qmcontent {
namespace {

constexpr const char* kManifest = "content.json";

// A missing key gives an empty list, so each kind of source is optional. Any ".." is refused, even
// inside a name such as "a..b".
std::vector<std::string> fileList(const JsonNode& root, std::string_view key) {
  std::vector<std::string> files;
  if (!root.has(key)) return files;
  for (const JsonNode& f : root.at(key).elements()) {
    const std::string name = f.text();
    if (name.empty() || name[0] == '/' || name.find("..") != std::string::npos) {
      f.fail("\"" + name + "\" must name a file inside the content folder");
    }
    files.push_back(name);
  }
  return files;
}

// room is the number of characters kept free for a suffix. The mode database passes 5, which
// limits its prefix to 26 characters; the mode code appended later takes at most three.
void checkName(const JsonNode& node, const std::string& name, size_t room) {
  if (name.empty() || name.size() + room > 31) node.fail("a database name has 1 to 31 characters");
  for (char c : name) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) {
      node.fail("a database name holds only letters, digits, '_' and '-'");
    }
  }
}

}  // namespace

// Row 0 stores id 5 as 1005 and row 1 stores it as 2005. The rows' ranges stay apart for ids below
// 1000. With the manifest's limit of 60 modes the last row starts at 60000, so such ids also fit
// 16 bits.
uint16_t storedArtId(int row, uint16_t id) { return static_cast<uint16_t>(1000 * (row + 1) + id); }

Manifest readManifest(const std::string& contentDir) {
  JsonSource source(contentDir, kManifest);
  const JsonNode root = source.root();
  root.expectObject({"creator", "shared_database", "mode_database", "modes", "glyph_order", "art", "fonts",
                     "strings", "sounds", "forms", "menus"});
  Manifest m;
  const JsonNode creator = root.at("creator");
  m.creator = creator.text();
  if (m.creator.size() != 4) creator.fail("must have four characters");
  m.sharedDatabase = root.at("shared_database").text();
  checkName(root.at("shared_database"), m.sharedDatabase, 0);
  m.modeDatabase = root.at("mode_database").text();
  checkName(root.at("mode_database"), m.modeDatabase, 5);
  for (const JsonNode& mode : root.at("modes").elements()) {
    mode.expectObject({"code", "width", "height", "scale"});
    ScreenMode s;
    s.code = static_cast<uint16_t>(mode.at("code").integer(1, 255));
    s.width = static_cast<int>(mode.at("width").integer(16, 2048));
    s.height = static_cast<int>(mode.at("height").integer(16, 2048));
    s.scale = mode.at("scale").number(0.25, 8);
    // The row is the position before the push, starting at 0. It decides the stored art ids, so
    // moving a mode in the manifest or inserting one before it changes the ids in its database.
    s.row = static_cast<int>(m.modes.size());
    for (const ScreenMode& other : m.modes) {
      if (other.code == s.code) mode.at("code").fail("duplicate id: mode " + std::to_string(s.code) + " is listed twice");
    }
    m.modes.push_back(s);
  }
  if (m.modes.empty() || m.modes.size() > 60) root.at("modes").fail("lists 1 to 60 screen modes");
  const JsonNode order = root.at("glyph_order");
  m.glyphOrder = compat::utf8ToWide(order.text());
  if (m.glyphOrder.empty()) order.fail("must list the fonts' characters");
  m.art = fileList(root, "art");
  m.fonts = fileList(root, "fonts");
  m.strings = fileList(root, "strings");
  m.sounds = fileList(root, "sounds");
  m.forms = fileList(root, "forms");
  m.menus = fileList(root, "menus");
  return m;
}

BuildResult buildDatabase(const BuildOptions& options) {
  const Manifest manifest = readManifest(options.contentDir);
  BuildResult result;
  // Added by hand, since readManifest does not take the set of inputs.
  result.inputs.insert(options.contentDir + "/" + kManifest);
  ResourceList resources;
  const ScreenMode* mode = nullptr;
  if (options.target == "shared") {
    result.databaseName = manifest.sharedDatabase;
    addStrings(options.contentDir, manifest.strings, &resources, &result.inputs);
    for (const std::string& file : manifest.sounds) addSounds(options.contentDir, file, &resources, &result.inputs);
    for (const std::string& file : manifest.forms) addForm(options.contentDir, file, &resources, &result.inputs);
    for (const std::string& file : manifest.menus) addMenu(options.contentDir, file, &resources, &result.inputs);
  } else {
    for (const ScreenMode& m : manifest.modes) {
      // Compares text, so the target must be written without leading zeros: "7" finds mode 7, "07"
      // finds none. Codes are unique, so at most one mode matches. The pointer refers into
      // manifest, which lives until the end of the function.
      if (std::to_string(m.code) == options.target) mode = &m;
    }
    if (!mode) throw ContentError(kManifest, "modes", "has no screen mode " + options.target);
    result.databaseName = manifest.modeDatabase + std::to_string(mode->code);
    // Kept apart from resources because these entries still carry the plain ids of the sources.
    ResourceList art;
    for (const std::string& file : manifest.art) addArt(options.contentDir, file, *mode, &art, &result.inputs);
    for (const std::string& file : manifest.fonts) {
      addFonts(options.contentDir, options.fontDir, file, manifest.glyphOrder, *mode, &art, &result.inputs);
    }
    // The art goes under this mode's own ids, and the kRIL maps the plain
    // ids to them in this mode only.
    RemapListWriter remap;
    for (const auto& [key, entry] : art.entries()) {
      const uint16_t stored = storedArtId(mode->row, key.second);
      // For a mode with code 3 in row 1, plane 5 is stored as 2005 and the list maps 5 to 2005 for
      // mode 3.
      remap.add(mode->code, key.first, 0, key.second, stored);
      resources.add(key.first, stored, entry.bytes, entry.file, entry.field);
    }
    resources.add(fourCharCode("kRIL"), 1, remap.bytes(), kManifest, "modes");
    // kGML: u16 mode, then (not read by the resource set) u16 width, u16
    // height, u16 depth 16, u16 0.
    ByteWriter modes;
    modes.u16(mode->code).u16(static_cast<uint16_t>(mode->width)).u16(static_cast<uint16_t>(mode->height)).u16(16).u16(0);
    resources.add(fourCharCode("kGML"), 0, modes.take(), kManifest, "modes");
  }

  PalmDatabaseWriter database(PalmDatabaseWriter::Form::kResource, result.databaseName,
                              fourCharCode("KRES"), fourCharCode(manifest.creator));
  // Ordered by type code, so the report's lines come out in the same order on every build, each in
  // the form "kPLN x12".
  std::map<uint32_t, int> counts;
  for (const auto& [key, entry] : resources.entries()) {
    database.addResource(key.first, key.second, entry.bytes);
    ++counts[key.first];
  }
  for (const auto& [type, count] : counts) result.lines.push_back(codeText(type) + " x" + std::to_string(count));
  result.bytes = database.bytes();
  return result;
}

}  // namespace qmcontent
