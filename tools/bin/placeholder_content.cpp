// Writes a placeholder start-up content database (plain shapes in the
// game's colours) so that the game starts before its authored content is
// built:
//   placeholder_content LAYOUT_FOLDER OUTPUT.pdb
// FIXME: replaced by the content pipeline's databases.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/zv_byte_order.h"
#include "tools/lib/bst_writer.h"
#include "tools/lib/layout_compiler.h"
#include "tools/lib/mode_list_writer.h"
#include "tools/lib/palm_database_writer.h"
#include "tools/lib/pln_writer.h"

namespace {

// Packs 8-bit channels as RGB565 by dropping their low bits: (250, 240, 220) becomes 31, 60 and
// 27, so 0xFF9B. Nothing is clamped, so a channel outside 0-255 would spill into its neighbour's
// bits.
uint16_t rgb(int r, int g, int b) {
  return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// Leaves opaque empty, which makes writeBst store the blob without a mask and keep each of its
// pixels.
qmtools::BstBlob box(uint16_t id, int width, int height, uint16_t fill, uint16_t edge) {
  qmtools::BstBlob b;
  b.id = id;
  b.width = width;
  b.height = height;
  b.pixels.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool border = x == 0 || y == 0 || x == width - 1 || y == height - 1;
      b.pixels[static_cast<size_t>(y) * width + x] = border ? edge : fill;
    }
  }
  return b;
}

// A close button: a cross on a round-cornered square.
qmtools::BstBlob closeButton(uint16_t id, int size, uint16_t fill) {
  qmtools::BstBlob b = box(id, size, size, fill, rgb(40, 20, 10));
  // One pass draws both strokes and keeps them three pixels inside the square: at size 16, i runs
  // from 3 to 12 while the second stroke goes from column 12 back to 3.
  for (int i = 3; i < size - 3; ++i) {
    b.pixels[static_cast<size_t>(i) * size + i] = rgb(250, 240, 220);
    b.pixels[static_cast<size_t>(i) * size + (size - 1 - i)] = rgb(250, 240, 220);
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: placeholder_content LAYOUT_FOLDER OUTPUT.pdb\n");
    return 2;
  }
  qmtools::LayoutSet layouts;
  std::string error;
  if (!qmtools::readLayoutSources(argv[1], &layouts, &error)) {
    std::fprintf(stderr, "placeholder_content: %s\n", error.c_str());
    return 1;
  }
  PalmDatabaseWriter db(PalmDatabaseWriter::Form::kResource, "QuillmothPlaceholder", zv::fourCC("KRES"),
                        zv::fourCC("ZvQm"));
  ModeListWriter modes;
  for (const qmtools::LayoutMode& m : layouts.modes) modes.add(static_cast<uint16_t>(m.code));
  db.addResource(zv::fourCC("kGML"), 0, modes.bytes());

  // The background: large enough for every mode, a dusk gradient.
  constexpr int kSide = 800;
  std::vector<uint16_t> sky(static_cast<size_t>(kSide) * kSide);
  for (int y = 0; y < kSide; ++y) {
    // From y = 0 to 799 the colour moves from (60, 30, 70) to (109, 54, 21), so the channels stay
    // in the range rgb() needs.
    for (int x = 0; x < kSide; ++x) sky[static_cast<size_t>(y) * kSide + x] = rgb(60 + y / 16, 30 + y / 32, 70 - y / 16);
  }
  db.addResource(zv::fourCC("kPLN"), 0, qmtools::writePlnZlib(kSide, kSide, sky));

  // With zlib the RGB565 pixels are stored directly, so no palette limits a set's colours.
  const qmtools::BstOptions zlib{17, 8};
  const uint16_t cream = rgb(250, 236, 200), amber = rgb(240, 160, 40), brown = rgb(66, 32, 16);
  // No error text is asked of writeBst: the largest blob below, 80 x 40, takes 6400 bytes, well
  // under the 65535 a descriptor can hold.
  auto set = [&](uint16_t id, const std::vector<qmtools::BstBlob>& blobs) {
    db.addResource(zv::fourCC("kBST"), id, qmtools::writeBst(blobs, zlib));
  };
  set(0, {closeButton(372, 16, amber), closeButton(373, 16, rgb(200, 110, 20))});
  std::vector<qmtools::BstBlob> panel;
  for (uint16_t id = 400; id <= 407; ++id) panel.push_back(box(id, 8, 8, brown, amber));
  set(18, panel);
  // Fill and edge are the same colour here, so sets 1 to 3 each hold one plain 4 x 4 square, with
  // ids 501 to 503.
  for (uint16_t id = 1; id <= 3; ++id) set(id, {box(static_cast<uint16_t>(500 + id), 4, 4, cream, cream)});
  set(4, {box(470, 60, 24, cream, amber), box(471, 60, 24, amber, cream), box(472, 80, 40, cream, brown),
          box(482, 120, 10, brown, cream), box(483, 120, 10, amber, cream)});
  set(5, {box(480, 16, 16, amber, brown), box(481, 16, 16, amber, brown)});
  if (!db.writeTo(argv[2])) {
    std::fprintf(stderr, "placeholder_content: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
