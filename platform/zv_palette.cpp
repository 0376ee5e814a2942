/*
 * Builds a 256-entry colour table once at start-up and answers lookups from it in both directions.
 * Colour to index is a linear search over the table; index to colour packs the entry in one of two
 * formats.
 */
#include "platform/zv_palette.h"

#include <array>

namespace {

std::array<ZVPaletteEntry, 256> makePalette() {
  std::array<ZVPaletteEntry, 256> p{};
  constexpr uint8_t kLevels[6] = {255, 204, 153, 102, 51, 0};
  int n = 0;
  // The colour cube in two halves by blue level; red slowest, green fastest.
  for (int half = 0; half < 2; ++half) {
    for (uint8_t red : kLevels) {
      for (int b = 0; b < 3; ++b) {
        const uint8_t blue = kLevels[half * 3 + b];
        for (uint8_t green : kLevels) {
          // The cube has 216 colours, and the last, black, is left out here because it is stored
          // at 255. Pure red lands at 108 (second half) + 12 (third blue) + 5 (last green) = 125.
          if (n < 215) p[n++] = ZVPaletteEntry{red, green, blue};
        }
      }
    }
  }
  // The greys take 215-224 and the five colours after them 225-229; the near-black filler then
  // runs from 230 to 254.
  constexpr uint8_t kGreys[10] = {0x11, 0x22, 0x44, 0x55, 0x77, 0x88, 0xAA, 0xBB, 0xDD, 0xEE};
  for (uint8_t g : kGreys) p[n++] = ZVPaletteEntry{g, g, g};
  p[n++] = ZVPaletteEntry{192, 192, 192};
  p[n++] = ZVPaletteEntry{128, 0, 0};
  p[n++] = ZVPaletteEntry{128, 0, 128};
  p[n++] = ZVPaletteEntry{0, 128, 0};
  p[n++] = ZVPaletteEntry{0, 128, 128};
  while (n < 255) p[n++] = ZVPaletteEntry{0, 0, 1};
  p[255] = ZVPaletteEntry{0, 0, 0};
  return p;
}

const std::array<ZVPaletteEntry, 256> kPalette = makePalette();

}  // namespace

const ZVPaletteEntry* ZVGetSystemPalette() { return kPalette.data(); }

int ZVRGBToPaletteIndex(int red, int green, int blue) {
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < 256; ++i) {
    const long dr = red - kPalette[i].red, dg = green - kPalette[i].green,
               db = blue - kPalette[i].blue;
    const long distance = dr * dr + dg * dg + db * db;
    // A negative distance means nothing has been compared yet. Black scores 1 at filler entry 230
    // but 0 at 255, so it still finds 255.
    if (bestDistance < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

uint32_t ZVPaletteColour(int index) {
  // The cast wraps the index into the table: 256 reads entry 0 and -1 reads entry 255.
  const ZVPaletteEntry& e = kPalette[static_cast<uint8_t>(index)];
  return static_cast<uint32_t>(e.red) | (static_cast<uint32_t>(e.green) << 8) |
         (static_cast<uint32_t>(e.blue) << 16);
}

uint16_t ZVPaletteRgb565(int index) {
  const ZVPaletteEntry& e = kPalette[static_cast<uint8_t>(index)];
  // For example 204, 153, 102 becomes 0xC800 | 0x04C0 | 0x000C = 0xCCCC.
  return static_cast<uint16_t>(((e.red & 0xF8) << 8) | ((e.green & 0xFC) << 3) | (e.blue >> 3));
}
