// Planes: off-screen RGB565 images with an optional mask, and the plane table
// through which content names them.
//
// A plane id names a table index: bit 0x4000 (load without mask) is cleared
// first, then an id of 2000 or more names index id - 2000 and a smaller id the
// index itself, so 7, 2007, 0x4007 and 0x4000 + 2007 all name index 7.
#pragma once

#include <cstdint>

#include "compat/win32_types.h"
#include "platform/zv_graphics_fwd.h"

// One plane. The record owns both bitmaps; freeing it deletes them.
struct ZVPlane {
  uint8_t active = 0;
  int16_t width = 0;   // pixels
  int16_t height = 0;  // pixels
  uint16_t stride = 0;  // row length in pixels (the width at 16 bits per pixel)
  uint16_t transparentIndex = 0;  // palette index the kPLN marked transparent, 0 when none
  HBITMAP image = nullptr;
  // Same width as the image and one row taller; 0xFFFF transparent, 0 opaque.
  HBITMAP mask = nullptr;
  // The bitmaps' pixel memory, kept beside the handles for the drawers.
  uint16_t* imageBits = nullptr;
  uint16_t* maskBits = nullptr;
};

constexpr uint16_t kPlaneWithoutMask = 0x4000;
constexpr uint16_t kPlaneIdBase = 2000;

// The table index an id names, or -1 when it names none.
int ZVPlaneIndex(uint16_t id);
// The record an id names; null for an index outside the table or, unless
// includeInactive, an inactive record.
ZVPlane* ZVGetPlane(uint16_t id, bool includeInactive = false);
int ZVPlaneTableSize();

// Makes the table (size 0 gives 32) and frees it; called by start and stop.
// When the table cannot be made it stays empty and no id names a plane.
void ZVCreatePlaneTable(uint16_t size);
void ZVFreePlaneTable();

// A top-down RGB565 bitmap with addressable pixels; null for a display of
// another depth or a size that cannot be made.
HBITMAP ZVCreateDIB(HDC dc, int width, int height, uint16_t** bits);
// ZVCreateDIB on the window's context, else a bitmap compatible with it;
// 0 or -2 when neither can be made.
int ZVCreatePlaneBitmap(HBITMAP* out, uint16_t** bits, int width, int height);
uint16_t* ZVGetPlaneBits(const ZVPlane* plane, bool mask);

// Clears the record and makes its bitmaps (a mask one row taller when asked):
// 0, -1 for a size outside 1-32767, -2 when a bitmap cannot be made.
int ZVCreatePlane(ZVPlane* plane, int width, int height, bool withMask);
// Deletes the bitmaps and clears the record; a plane that was the current
// draw plane stops being it.
void ZVFreePlane(ZVPlane* plane);

int ZVDeletePlane(uint16_t id);
int ZVDeleteAllPlanes();
// Loads the plane of that id from its kPLN resource unless it is active:
// 0, -3 for an id that names no plane, or the loader's failure.
int ZVLoadPlane(uint16_t id);
// Loads every index in turn; stops at the first failure other than -5.
int ZVLoadAllPlanes();
// Called by the framework before it loads a plane; nothing to do here.
int ZVPreparePlane(uint16_t id, int flag);
