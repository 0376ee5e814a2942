// Blobs: the program's sprites, their global table, blob clipping, drawing
// with flips, alpha and additive light, and the hit test.
//
// A blob is RGB565 (format 17) or 16-bit colour with 4-bit alpha (format 19:
// red in bits 12-15, green 8-11, blue 4-7, alpha 0-3 with 0 transparent and
// 15 opaque), with an optional run-length mask: run lengths alternating
// transparent, opaque, transparent ... from a transparent run, each row's
// runs adding up to the width and the alternation running on across rows.
// A masked blob's pixels hold only its opaque pixels, row by row.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/zv_graphics_fwd.h"

enum ZVBlobFormat : uint8_t {
  kBlobRgb565 = 17,
  kBlobAlpha4 = 19,
  kBlobArgb32 = 32,
  // Made in memory, never read from a file: see "Weighted blobs" below.
  kBlobWeighted = 48,
};

// Weighted blobs: a picture worked out in memory, every pixel of its
// rectangle an RGB565 target with a weight of its own. A pixel drawn ends,
// channel by channel, as d + floor((t - d) x w / 32) of what lay there (d),
// its target (t) and weight (w, 0-32: 32 puts the target, 0 leaves what lay
// there).
// - pixels: width x height targets row by row, then four values a row: the
//   first drawn column, the column after the last one, and a run of columns
//   between them whose weights are all 32, put without blending (from, to;
//   the same value twice when there is none), or, with kBlobWeightedSkip in
//   to, a run outside the picture, passed over; kBlobWeightedEdges in from
//   says that 1 to 8 pixels lie either side of a run of 8 or more. A row
//   that draws nothing has 0 for all four. pixelBytes covers both parts.
// - mask: width x height weights row by row (maskLength bytes); a pixel
//   outside the picture has kBlobWeightNone and, like one of weight 0, keeps
//   what lay there, but only a pixel inside marks a draw plane's mask.
// - hasMask is 1. They draw at full alpha, without additive light.
// A row's values outside the blob are cut to it when drawn.
constexpr uint16_t kBlobWeightedSkip = 0x8000;
constexpr uint16_t kBlobWeightedEdges = 0x8000;
constexpr uint8_t kBlobWeightFull = 32;
constexpr uint8_t kBlobWeightNone = 0x40;

// The four values of each row of a weighted blob from its weights, into
// rows (4 x height values): the run is the row's longest run of weight 32,
// or its longest run outside the picture when that is longer.
void ZVWeightedRows(const uint8_t* weights, int width, int height, uint16_t* rows);

// Drawing flags; other bits are ignored by the drawers.
constexpr uint16_t kBlobFlipVertical = 0x0800;
constexpr uint16_t kBlobFlipHorizontal = 0x1000;
constexpr uint16_t kBlobIgnoreClip = 0x2000;
constexpr uint16_t kBlobAdditive = 0x4000;
// Drawing by id takes the table index from the low 11 bits.
constexpr uint16_t kBlobIndexMask = 0x07FF;

// One blob; its pixels and mask live in its set's data block.
struct ZVBlob {
  uint8_t active = 0;
  int16_t width = 0;
  int16_t height = 0;
  uint8_t format = 0;
  uint8_t hasMask = 0;
  uint16_t* pixels = nullptr;
  const uint8_t* mask = nullptr;
  uint32_t pixelBytes = 0;  // length of the pixel data
  uint32_t maskOffset = 0;  // where the mask starts in this blob's data (pixel bytes, even)
  uint16_t id = 0;
  uint32_t maskLength = 0;  // bytes of the mask, checked against the size when parsed
};

// Makes *blob a weighted blob over pixels and weights, both width x height
// (pixels with room for the row values after the targets, which this works
// out): the other fields as a weighted blob has them.
void ZVMakeWeightedBlob(ZVBlob* blob, uint16_t* pixels, const uint8_t* weights, int width, int height);

// Checks a run-length mask against a blob's size: every row's runs add up to
// the width within `length` bytes, and the opaque pixels number at most
// `pixelCount`. Returns the number of opaque pixels, or -1.
long ZVCheckBlobMask(const uint8_t* mask, size_t length, int width, int height,
                     size_t pixelCount);

// The widest vectors that alpha, additive and format 19 draws use, in bytes:
// 64 where the processor has AVX-512, 32 with AVX2, otherwise 16, chosen at
// start.
// Setting it (tests do, to reach every width) holds it to 16, 32 or 64 and to
// what the processor has; returns the width now used.
int ZVBlobSpanBytes();
int ZVSetBlobSpanBytes(int bytes);

// The table (size 0 gives 64) and the registration of ids in it.
int ZVCreateBlobTable(uint16_t size);
void ZVFreeBlobTable();
int ZVBlobTableSize();
// Registers the blob at index id when the id lies inside the table.
void ZVRegisterBlob(ZVBlob* blob);
// Clears the entry of that id when it lies inside the table.
void ZVClearBlobEntry(uint16_t id);
// The entry of an id (index id AND 0x7FF), or null.
ZVBlob* ZVGetBlob(uint16_t id);

// Blob clipping: mode 0 none, 1 (the initial mode) the draw plane, 2 the
// rectangle. Flag 0x2000 on a draw skips the mode; nothing is ever written
// outside the draw plane.
void ZVClipBlobsToPlane();
void ZVClipBlobsToRectangle(const ZVRect& rect);
void ZVClipBlobsToRectangle(int x, int y, int width, int height);
void ZVClearBlobClipping();
int ZVGetBlobClip(ZVRect* rect);

// Draws a blob with its top-left corner at (x, y), alpha 0-256: 0; -1 for no
// blob, an inactive one, an id outside the table or a draw plane without
// pixels; -8 for a format it cannot draw, and for a weighted blob drawn with
// less than alpha 256 or with additive light, or whose lengths are too short
// for its size. Clipping cuts the destination; a flipped blob shows exactly the
// pixels the same unclipped flipped draw would put there.
int ZVDrawBlob(const ZVBlob* blob, int x, int y, uint16_t flags, int alpha);
int ZVDrawBlob(uint16_t id, int x, int y, uint16_t flags, int alpha);

struct ZVBlobDraw {
  uint16_t id;  // low 11 bits the index, the bits above the drawing flags
  int16_t x;
  int16_t y;
};
// Draws each blob opaque with the flags of its id: 0; -1 when the draw plane
// has no pixels or at an id outside the table (the rest is skipped).
int ZVDrawBlobs(int count, const ZVBlobDraw* list);

// 1 when the point lies on an opaque pixel of the blob placed at (bx, by).
int ZVCheckForPointInBlob(uint16_t id, int bx, int by, int px, int py);
