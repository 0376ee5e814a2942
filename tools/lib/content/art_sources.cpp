/*
 * Turns the JSON art and font sources into kPLN and kBST resources for one screen mode. addArt and
 * addFonts render drawings and glyphs at the mode's pixel size; pictures for blob sets are
 * converted and measured by a SetBuilder, then encoded by writeSet. The source, layout, drawing
 * and font files used are entered in the shared inputs set along the way. Mistakes are reported
 * through fail() on the JSON node concerned, and the code after such a call relies on it not
 * returning.
 */
#include "tools/lib/content/art_sources.h"

#include <algorithm>
#include <cmath>

#include "compat/wide_text.h"
#include "tools/lib/bst_writer.h"
#include "tools/lib/byte_writer.h"
#include "tools/lib/content/colour_reduction.h"
#include "tools/lib/content/glyph_rasteriser.h"
#include "tools/lib/content/json_source.h"
#include "tools/lib/content/svg_renderer.h"
#include "tools/lib/pln_writer.h"

namespace qmcontent {
namespace {

const uint32_t kPln = fourCharCode("kPLN");
const uint32_t kBst = fourCharCode("kBST");

// Keeps the trailing slash so that a name can be appended directly: "art/ui.json" gives "art/",
// and a file without a folder gives an empty text.
std::string folderOf(const std::string& file) {
  const size_t slash = file.find_last_of('/');
  return slash == std::string::npos ? "" : file.substr(0, slash + 1);
}

// Rounds to the nearest pixel but never below 1, so a thin shape does not vanish on a small
// screen: 0.5 units at scale 0.5 give 1. A length that may be 0 or negative must not go through
// here.
int scaled(double units, const ScreenMode& mode) { return std::max(1, static_cast<int>(std::lround(units * mode.scale))); }

// The member of `node` for this mode: the entry of "modes" keyed by the mode
// code when it has the key, else the node's own.
JsonNode forMode(const JsonNode& node, const ScreenMode& mode, std::string_view key) {
  if (node.has("modes")) {
    for (auto& [code, override] : node.at("modes").members()) {
      // Codes are compared as decimal text, so a key with a leading zero would not match. An entry
      // that lacks the key falls through to the node's own value, so a mode need only list what
      // differs.
      if (code == std::to_string(mode.code) && override.has(key)) return override.at(key);
    }
  }
  return node.at(key);
}

void checkModeKeys(const JsonNode& node, std::initializer_list<std::string_view> allowed) {
  if (!node.has("modes")) return;
  // Goes through the entries of all modes, not just the current one, so a mistake in another
  // mode's entry shows up whichever mode is being built.
  for (auto& [code, override] : node.at("modes").members()) {
    override.expectObject(allowed);
    bool digits = !code.empty();
    for (char c : code) digits = digits && c >= '0' && c <= '9';
    if (!digits) override.fail("the key must be a screen mode's code");
  }
}

std::string svgPath(const std::string& contentDir, const std::string& file, const JsonNode& svg,
                    std::set<std::string>* inputs) {
  const std::string name = svg.text();
  // Two dots anywhere in the name are refused, even inside a file name, and so is a leading slash;
  // the path therefore stays in or below the source file's folder.
  if (name.empty() || name.find("..") != std::string::npos || name[0] == '/') {
    svg.fail("\"" + name + "\" must name a file beside " + file);
  }
  const std::string path = contentDir + "/" + folderOf(file) + name;
  // Opened only to see whether it exists, so that the message names the JSON field rather than
  // coming later from the renderer.
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fclose(f);
  } else {
    svg.fail("names a missing file " + folderOf(file) + name);
  }
  inputs->insert(path);
  return path;
}

struct Size {
  int width, height;
};

// Where a size may come from besides design units: the mode's screen-layout
// table, content/layouts/mode-CODE.json ({"values": {"name": pixels}}), so a
// size the game's code also reads is written once.
struct ArtContext {
  // These members refer to the caller's objects, so a context must not outlive them; callers build
  // one just for the call.
  const std::string& contentDir;
  const ScreenMode& mode;
  std::set<std::string>* inputs;
};

int layoutValue(const ArtContext& context, const JsonNode& node) {
  node.expectObject({"layout"});
  const std::string name = node.at("layout").text();
  const std::string file = "layouts/mode-" + std::to_string(context.mode.code) + ".json";
  JsonSource layout(context.contentDir, file);
  // The layout file counts as an input of the art too, because changing a value there changes the
  // pictures drawn from it.
  context.inputs->insert(layout.fullPath());
  const JsonNode values = layout.root().at("values");
  if (!values.has(name)) node.at("layout").fail("names no value \"" + name + "\" of " + file);
  // The value is in pixels already, so the mode's scale must not be applied to it again.
  return static_cast<int>(values.at(name).integer(1, 4096));
}

// One length: a number of design units, or {"layout": "name"} in pixels.
int readLength(const ArtContext& context, const JsonNode& node) {
  if (node.value().is_object()) return layoutValue(context, node);
  return scaled(node.number(0.5, 2000), context.mode);
}

Size readSize(const ArtContext& context, const JsonNode& node) {
  if (node.value().is_object()) {
    // A single layout name gives a square. For unequal sides, the two entries of the array may
    // each be a number or a layout name.
    const int side = layoutValue(context, node);
    return {side, side};
  }
  const std::vector<JsonNode> wh = node.elements();
  if (wh.size() != 2) node.fail("must be [width, height] in design units, or {\"layout\": name}");
  return {readLength(context, wh[0]), readLength(context, wh[1])};
}

// Collects the blobs of one set. The options and the matte must be set before the first add(),
// since add() converts the pixels with them at once.
struct SetBuilder {
  uint16_t id = 0;
  qmtools::BstOptions options;
  Rgba matte;
  std::vector<qmtools::BstBlob> blobs;

  void add(uint16_t blobId, const RgbaImage& image, const JsonNode& where) {
    qmtools::BstBlob blob;
    blob.id = blobId;
    blob.width = image.width;
    blob.height = image.height;
    // Only the RGB565 branch uses the matte: that format has no room for alpha, while format 19
    // holds 4 bits of it.
    if (options.format == 19) {
      toFormat19(image, &blob.pixels, &blob.opaque);
    } else {
      toRgb565Masked(image, matte.r, matte.g, matte.b, &blob.pixels, &blob.opaque);
    }
    // The descriptor holds 16-bit lengths: the stored pixels and the mask runs.
    const size_t opaqueCount = std::count(blob.opaque.begin(), blob.opaque.end(), uint8_t{1});
    // Directly stored pixels take two bytes, palette indices one: a fully opaque 200 x 200 picture
    // needs 80000 bytes with zlib and is refused, but 40000 with the other two. The count above
    // takes only flags equal to 1, so the converters must mark opaque pixels with exactly that.
    const size_t pixelLength = opaqueCount * (options.compression == 8 ? 2 : 1);
    const size_t runs = qmtools::maskRuns(blob.width, blob.height, blob.opaque).size();
    // writeBst has the same limits, but checking here lets the message point at the image's own
    // node instead of the whole set.
    if (pixelLength > 0xFFFF || runs > 0xFFFF) {
      where.fail("image " + std::to_string(blobId) + " of " + std::to_string(blob.width) + " x " +
                 std::to_string(blob.height) + " pixels is too large for one blob (at most 65535 bytes of pixels)");
    }
    blobs.push_back(std::move(blob));
  }
};

void readSetOptions(const JsonNode& set, SetBuilder* b) {
  b->options.format = static_cast<uint8_t>(set.integer("format", 17, 19, 19));
  // The range above would let 18 through, so it is turned away separately.
  if (b->options.format == 18) set.at("format").fail("must be 17 (RGB565) or 19 (4-bit alpha colour)");
  const std::string compression = set.has("compression") ? set.at("compression").choice({"zlib", "packed", "none"}) : "zlib";
  // The numbers are the compression codes of BstOptions; a set that names none gets zlib.
  b->options.compression = compression == "zlib" ? 8 : compression == "packed" ? 1 : 0;
  if (set.has("matte")) b->matte = parseColour(set.at("matte"));
}

// Takes the builder by value because the colour reduction overwrites its pixels.
std::vector<uint8_t> writeSet(SetBuilder b, const JsonNode& where) {
  if (b.options.compression != 8) {
    // Without zlib the pixels are palette indices: the set's opaque pixels
    // share at most 256 colours.
    std::vector<uint16_t> all;
    for (const qmtools::BstBlob& blob : b.blobs) {
      for (size_t i = 0; i < blob.pixels.size(); ++i) {
        if (blob.opaque.empty() || blob.opaque[i]) all.push_back(blob.pixels[i]);
      }
    }
    // The colours of the whole set are reduced together, since its blobs share one palette. The
    // result must hold one colour for each one passed in, in the same order.
    const std::vector<uint16_t> reduced =
        reduceColours(all, b.options.format == 19 ? PixelFormat::kFormat19 : PixelFormat::kRgb565);
    size_t at = 0;
    for (qmtools::BstBlob& blob : b.blobs) {
      for (size_t i = 0; i < blob.pixels.size(); ++i) {
        // The test must match the one that filled the list: skipping a different pixel would shift
        // all later colours, as the position runs on from blob to blob.
        if (blob.opaque.empty() || blob.opaque[i]) blob.pixels[i] = reduced[at++];
      }
    }
  }
  std::string error;
  std::vector<uint8_t> bytes = qmtools::writeBst(b.blobs, b.options, &error);
  // Empty bytes can only mean failure, because even a set without blobs has a header.
  if (bytes.empty()) where.fail("cannot be written: " + error + " (use \"compression\": \"zlib\")");
  return bytes;
}

// Adds one blob for a plain image, or eight for a nine-slice panel. A panel takes its ids from
// "nine_slice" and its size from "cell", so "id", "size" and "fit" are not read for it.
void addImage(const std::string& contentDir, const std::string& file, const JsonNode& image, const ScreenMode& mode,
              SetBuilder* set, std::set<std::string>* inputs) {
  image.expectObject({"id", "svg", "element", "size", "fit", "modes", "nine_slice", "cell"});
  checkModeKeys(image, {"svg", "element", "size", "cell"});
  const std::string path = svgPath(contentDir, file, forMode(image, mode, "svg"), inputs);
  const std::string element = image.has("element") ? forMode(image, mode, "element").text() : "";
  if (image.has("nine_slice")) {
    // A panel drawn as 3 x 3 cells and cut into its corners and edges; the
    // centre is filled by the drawing code.
    const JsonNode ids = image.at("nine_slice");
    ids.expectObject({"top_left", "top", "top_right", "left", "right", "bottom_left", "bottom", "bottom_right"});
    const int cell = readLength(ArtContext{contentDir, mode, inputs}, forMode(image, mode, "cell"));
    // Stretching to exactly three cells each way puts the cuts on whole pixels: with a cell of 12
    // the drawing is 36 x 36 and "bottom_right" is cut at (24, 24).
    const RgbaImage whole =
        renderSvg(path, file, image.path() + ".svg", 3 * cell, 3 * cell, SvgFit::kStretch, element);
    const struct {
      const char* name;
      int column, row;
    } parts[] = {{"top_left", 0, 0}, {"top", 1, 0},    {"top_right", 2, 0},    {"left", 0, 1},
                 {"right", 2, 1},    {"bottom_left", 0, 2}, {"bottom", 1, 2}, {"bottom_right", 2, 2}};
    for (const auto& p : parts) {
      const JsonNode id = ids.at(p.name);
      set->add(static_cast<uint16_t>(id.integer(0, 999)), whole.crop(p.column * cell, p.row * cell, cell, cell), id);
    }
    return;
  }
  const JsonNode id = image.at("id");
  const Size size = readSize(ArtContext{contentDir, mode, inputs}, forMode(image, mode, "size"));
  const std::string fit = image.has("fit") ? image.at("fit").choice({"stretch", "contain"}) : "stretch";
  const RgbaImage picture = renderSvg(path, file, image.path() + ".svg", size.width, size.height,
                                      fit == "contain" ? SvgFit::kContain : SvgFit::kStretch, element);
  set->add(static_cast<uint16_t>(id.integer(0, 999)), picture, id);
}

}  // namespace

// Planes and blob sets are both optional. Each resource is added with the JSON path of its id.
void addArt(const std::string& contentDir, const std::string& file, const ScreenMode& mode, ResourceList* out,
            std::set<std::string>* inputs) {
  JsonSource source(contentDir, file);
  inputs->insert(source.fullPath());
  const JsonNode root = source.root();
  root.expectObject({"planes", "blob_sets"});
  if (root.has("planes")) {
    for (const JsonNode& plane : root.at("planes").elements()) {
      plane.expectObject({"id", "svg", "portrait", "landscape", "square", "coding", "modes"});
      checkModeKeys(plane, {"svg"});
      const JsonNode id = plane.at("id");
      const uint16_t planeId = static_cast<uint16_t>(id.integer(0, 999));
      // The drawing for the screen's shape, unless the mode has its own.
      const char* shape = mode.width > mode.height ? "landscape" : mode.width < mode.height ? "portrait" : "square";
      JsonNode svg = plane.has(shape) ? plane.at(shape) : plane.at("svg");
      // A mode's own drawing has to win over the shape's as well. forMode would not do here, as it
      // falls back to "svg" and would pass over "portrait", "landscape" and "square".
      if (plane.has("modes")) {
        for (auto& [code, override] : plane.at("modes").members()) {
          if (code == std::to_string(mode.code)) svg = override.at("svg");
        }
      }
      const std::string path = svgPath(contentDir, file, svg, inputs);
      const RgbaImage picture = renderSvg(path, file, svg.path(), mode.width, mode.height, SvgFit::kCover);
      const std::string coding =
          plane.has("coding") ? plane.at("coding").choice({"zlib", "packed", "raw"}) : "zlib";
      const std::vector<uint16_t> pixels = toRgb565(picture);
      std::vector<uint8_t> bytes;
      if (coding == "packed") {
        // Coding 2: at most 256 colours, packed-LZ indices.
        std::vector<uint16_t> palette;
        std::vector<uint8_t> indices;
        // The reduction comes first because the indices are single bytes, which can tell no more
        // than 256 colours apart.
        paletteOf(reduceColours(pixels, PixelFormat::kRgb565), &palette, &indices);
        bytes = qmtools::writePlnPacked(mode.width, mode.height, palette, indices, -1);
      } else {
        bytes = coding == "zlib" ? qmtools::writePlnZlib(mode.width, mode.height, pixels)
                                 : qmtools::writePlnRaw(mode.width, mode.height, pixels);
      }
      out->add(kPln, planeId, std::move(bytes), file, id.path());
    }
  }
  if (root.has("blob_sets")) {
    for (const JsonNode& set : root.at("blob_sets").elements()) {
      set.expectObject({"id", "format", "compression", "matte", "images"});
      const JsonNode id = set.at("id");
      SetBuilder builder;
      builder.id = static_cast<uint16_t>(id.integer(0, 999));
      readSetOptions(set, &builder);
      for (const JsonNode& image : set.at("images").elements()) addImage(contentDir, file, image, mode, &builder, inputs);
      // One blob id once per set.
      std::set<uint16_t> seen;
      for (const qmtools::BstBlob& b : builder.blobs) {
        // Checked once all images are in, so that a clash between a plain image and a nine-slice
        // cell is found too.
        if (!seen.insert(b.id).second) set.at("images").fail("duplicate id: image " + std::to_string(b.id) + " appears twice");
      }
      out->add(kBst, builder.id, writeSet(builder, set), file, id.path());
    }
  }
}

// Renders the same characters for each font and stores them as one blob set per font. Blob ids
// follow glyphOrder from the font's first id, so changing that order renumbers the glyphs.
void addFonts(const std::string& contentDir, const std::string& fontDir, const std::string& file,
              const std::u16string& glyphOrder, const ScreenMode& mode, ResourceList* out,
              std::set<std::string>* inputs) {
  JsonSource source(contentDir, file);
  inputs->insert(source.fullPath());
  const JsonNode root = source.root();
  root.expectObject({"fonts"});
  std::u32string characters;
  // Each UTF-16 unit becomes one character, so the order must hold no surrogate pairs.
  for (char16_t c : glyphOrder) characters.push_back(c);
  for (const JsonNode& font : root.at("fonts").elements()) {
    font.expectObject({"id", "set", "face", "size", "fill", "outline", "shadow", "tracking", "modes"});
    checkModeKeys(font, {"size", "outline", "shadow", "tracking"});
    const JsonNode id = font.at("id");
    const int first = static_cast<int>(id.integer(0, 999));
    // 100 glyphs from id 900 end at 999 and pass; from 901 the sum is 1001 and the font is
    // refused.
    if (first + static_cast<int>(characters.size()) > 1000) {
      id.fail("the font's " + std::to_string(characters.size()) + " glyphs from " + std::to_string(first) +
              " pass the last blob id 999");
    }
    const JsonNode setId = font.at("set");
    const JsonNode face = font.at("face");
    const std::string faceName = face.text();
    // Without a slash the name can only mean a file directly in fontDir.
    if (faceName.empty() || faceName.find('/') != std::string::npos) face.fail("must be a font file name");
    const std::string facePath = fontDir + "/" + faceName;
    if (FILE* f = std::fopen(facePath.c_str(), "rb")) {
      std::fclose(f);
    } else {
      face.fail("names a missing font file " + facePath);
    }
    inputs->insert(facePath);

    GlyphStyle style;
    style.pixelSize = mode.scale * forMode(font, mode, "size").number(4, 200);
    const std::vector<JsonNode> fill = font.at("fill").elements();
    if (fill.size() != 2) font.at("fill").fail("must be [top colour, bottom colour]");
    style.fillTop = parseColour(fill[0]);
    style.fillBottom = parseColour(fill[1]);
    // A mode's outline, shadow or tracking is looked up only when the font itself has that key.
    if (font.has("outline")) {
      const JsonNode o = forMode(font, mode, "outline");
      o.expectObject({"width", "colour"});
      const double w = o.at("width").number(0, 10);
      // Width 0 turns the outline off and has to bypass scaled(), which would make it one pixel.
      style.outline = w > 0 ? scaled(w, mode) : 0;
      style.outlineColour = parseColour(o.at("colour"));
    }
    if (font.has("shadow")) {
      const JsonNode s = forMode(font, mode, "shadow");
      s.expectObject({"x", "y", "colour"});
      // Offsets may be zero or negative, so they are rounded directly instead of through scaled().
      // Tracking below is treated alike.
      style.shadowX = static_cast<int>(std::lround(s.at("x").number(-10, 10) * mode.scale));
      style.shadowY = static_cast<int>(std::lround(s.at("y").number(-10, 10) * mode.scale));
      style.shadowColour = parseColour(s.at("colour"));
    }
    if (font.has("tracking")) {
      style.tracking = static_cast<int>(std::lround(forMode(font, mode, "tracking").number(-10, 10) * mode.scale));
    }
    const std::vector<RgbaImage> glyphs = rasteriseGlyphs(facePath, characters, style, file, font.path());
    SetBuilder builder;
    builder.id = static_cast<uint16_t>(setId.integer(0, 999));
    // Format 19 keeps the alpha of soft glyph edges, and zlib stores the pixels directly, so
    // writeSet reduces no colours.
    builder.options.format = 19;
    builder.options.compression = 8;
    // Relies on one glyph for each character, in the order they were passed in. The range check
    // above keeps the ids at 999 or below.
    for (size_t i = 0; i < glyphs.size(); ++i) builder.add(static_cast<uint16_t>(first + i), glyphs[i], id);
    out->add(kBst, builder.id, writeSet(builder, font), file, setId.path());
  }
}

}  // namespace qmcontent
