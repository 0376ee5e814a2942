// Forward declarations of the platform layer's graphics types.
#pragma once

#include <cstdint>

struct ZVPlane;
struct ZVBlob;
class ZVBlobSet;
class ZVGraphicsPipe;
class ZVJpegDecoder;
class ZVGraphicsContent;
struct ZVGraphicsConfig;
struct ZVScreenState;
struct ScreenModeInfo;

// A rectangle of the graphics layer: top-left corner and size, in pixels.
struct ZVRect {
  int16_t x = 0;
  int16_t y = 0;
  int16_t width = 0;
  int16_t height = 0;
};
