// PLN images (kPLN resources), decoded into planes.
//
// Header, big-endian:
//   0  u16  data offset: where the pixel data (coding 2: the palette) starts
//   2  u32  unpacked size (used by 32-bit displays only)
//   6  u32  stored size: length of the data given to the decoder
//   10 u16  width, 12 u16 height (pixels)
//   14 u8   flags: bit 0 transparency (a mask is made); bits 1-3 the coding:
//           0 raw RGB565, 2 packed palette indices, 4 JPEG stream, 8 zlib
//   15 u8   transparent palette index (with bit 0)
//   16 u8   palette entry count for coding 2 (0 means 256)
// Palettes and pixels are little-endian RGB565.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/zv_graphics_fwd.h"

constexpr size_t kPlnHeaderSize = 16;
// The largest side of an image the loader accepts, in pixels.
constexpr int kPlnMaxSide = 2048;

enum ZVPlnCoding : uint8_t {
  kPlnRaw = 0,
  kPlnPacked = 2,
  kPlnJpeg = 4,
  kPlnZlib = 8,
};

// Decodes a PLN image of `size` bytes into the plane (which is made anew):
// 0; -1 for a malformed image (a header, palette or stream outside the data,
// a size of 0 or above 32767, a JPEG stream shorter than its header or of
// another size than the image, a packed stream that is not well formed) or a
// zlib failure; -2 when a bitmap cannot be made. On failure the plane is
// left freed. A raw or packed image that holds more data than the image
// takes stops at the image's end; palette indices past the palette give
// black.
int ZVLoadPlaneFromPLNMemPtr(ZVPlane* plane, const uint8_t* data, size_t size, int reserved,
                             bool withoutMask);
// Looks kPLN `resourceId` up in the content and decodes it: -5 when missing.
int ZVLoadPlaneFromPln(ZVPlane* plane, uint16_t resourceId, int reserved, bool withoutMask);
