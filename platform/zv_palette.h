// The system palette (the Palm OS 8-bit palette) and closest-colour lookup.
#pragma once

#include <cstdint>

struct ZVPaletteEntry {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

// The 256 entries; entry 255 is black.
const ZVPaletteEntry* ZVGetSystemPalette();
// The entry with the smallest squared distance; the first of equals wins.
int ZVRGBToPaletteIndex(int red, int green, int blue);
// A palette entry as a COLORREF-style 0x00BBGGRR value and as RGB565.
uint32_t ZVPaletteColour(int index);
uint16_t ZVPaletteRgb565(int index);
