// Drawing into the current draw plane: plane copies with clipping, fills,
// vertical gradients, lines and single pixels. Every drawer clips to the
// draw plane before it touches memory.
#pragma once

#include <cstdint>

#include "platform/zv_graphics_fwd.h"

// Clips a copy of (width x height) from source (sx, sy) to dest (dx, dy)
// against both planes: 0 nothing remains, 1 values changed, 2 inside already.
int ZVClipCopy(const ZVPlane* source, const ZVPlane* dest, int& sx, int& sy, int& dx, int& dy,
               int& width, int& height);
// Copies a rectangle of a plane onto the current draw plane, after sprite
// clipping; a masked source keeps the destination where it is transparent.
// 0, or -3 when the plane is null.
int ZVSpriteDraw(const ZVPlane* plane, int sx, int sy, int dx, int dy, int width, int height);
// The whole plane to (0, 0): 0, or -3 for an id that names no plane.
int ZVDrawPlane(uint16_t id);

// Fills [x1, x2) x [y1, y2) with the colour by the blend rules of the flags
// (0x4000 additive) and alpha (0-256).
void ZVFillRect16(int x1, int y1, int x2, int y2, uint16_t colour, uint16_t flags, int alpha);
// A vertical gradient over [x1, x2) x [y1, y2) from the top colour towards
// the bottom colour (reached only in the row after the last).
void ZVFillGradient(int x1, int y1, int x2, int y2, uint16_t top, uint16_t bottom, uint16_t flags,
                    int alpha);
// A one-pixel line through the drawing context (the end point is not drawn).
void ZVDrawLine(int x1, int y1, int x2, int y2, uint16_t colour);

struct ZVPlotPoint {
  int16_t x;
  int16_t y;
  uint16_t colour;
};
// Single pixels; coordinates outside the draw plane are ignored.
void ZVLLPlot(int x, int y, uint16_t colour);
void ZVPlot(int x, int y, uint16_t colour);
void ZVPlotList(int count, const ZVPlotPoint* points);
