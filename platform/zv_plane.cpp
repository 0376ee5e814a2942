/*
 * Keeps a heap array of plane records and manages the bitmaps they own. Ids are turned into
 * indices by ZVPlaneIndex, and loading, lookup and deletion by id go through it.
 * ZVCreatePlaneTable has to run first: until then the count is 0 and no id resolves. Records are
 * released through ZVFreePlane, which also detaches the plane from drawing.
 */
#include "platform/zv_plane.h"

#include <new>

#include "compat/gdi.h"
#include "platform/zv_graphics.h"
#include "platform/zv_pln_image.h"

namespace {

ZVPlane* gPlanes = nullptr;
int gPlaneCount = 0;

}  // namespace

int ZVPlaneIndex(uint16_t id) {
  id &= static_cast<uint16_t>(~kPlaneWithoutMask);
  const int index = id >= kPlaneIdBase ? id - kPlaneIdBase : id;
  // With an empty table this test fails for any index, so callers need no separate check for a
  // missing table.
  return index < gPlaneCount ? index : -1;
}

ZVPlane* ZVGetPlane(uint16_t id, bool includeInactive) {
  const int index = ZVPlaneIndex(id);
  if (index < 0) return nullptr;
  ZVPlane* plane = &gPlanes[index];
  return plane->active || includeInactive ? plane : nullptr;
}

int ZVPlaneTableSize() { return gPlaneCount; }

void ZVCreatePlaneTable(uint16_t size) {
  // An existing table is released first; overwriting gPlanes would leak its records and bitmaps.
  ZVFreePlaneTable();
  const int count = size ? size : 32;
  gPlanes = new (std::nothrow) ZVPlane[count];
  gPlaneCount = gPlanes ? count : 0;
}

void ZVFreePlaneTable() {
  // This must come before delete[], because ZVPlane has no destructor and its bitmap handles would
  // be lost with the array.
  ZVDeleteAllPlanes();
  delete[] gPlanes;
  gPlanes = nullptr;
  gPlaneCount = 0;
}

HBITMAP ZVCreateDIB(HDC dc, int width, int height, uint16_t** bits) {
  if (bits) *bits = nullptr;
  if (GetDeviceCaps(dc, BITSPIXEL) != 16) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 16;
  // BI_BITFIELDS makes the three bmiColors values below act as the red, green and blue masks,
  // which fixes the 5-6-5 layout.
  info.bmiHeader.biCompression = BI_BITFIELDS;
  info.bmiColors[0] = 0xF800;
  info.bmiColors[1] = 0x07E0;
  info.bmiColors[2] = 0x001F;
  void* memory = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
  if (bitmap && bits) *bits = static_cast<uint16_t*>(memory);
  return bitmap;
}

int ZVCreatePlaneBitmap(HBITMAP* out, uint16_t** bits, int width, int height) {
  HWND window = ZVGetGraphicsConfig().window;
  HDC dc = window ? GetDC(window) : nullptr;
  uint16_t* memory = nullptr;
  HBITMAP bitmap = ZVCreateDIB(dc, width, height, &memory);
  if (!bitmap) {
    bitmap = CreateCompatibleBitmap(dc, width, height);
    BITMAP info{};
    if (bitmap && GetObjectW(bitmap, sizeof info, &info)) memory = static_cast<uint16_t*>(info.bmBits);
    // A bitmap without addressable pixels is of no use here, since the drawers write through the
    // pointer, so it counts as a failure.
    if (bitmap && !memory) {
      DeleteObject(bitmap);
      bitmap = nullptr;
    }
  }
  if (dc) ReleaseDC(window, dc);
  *out = bitmap;
  if (bits) *bits = memory;
  return bitmap ? 0 : -2;
}

uint16_t* ZVGetPlaneBits(const ZVPlane* plane, bool mask) {
  if (!plane) return nullptr;
  return mask ? plane->maskBits : plane->imageBits;
}

int ZVCreatePlane(ZVPlane* plane, int width, int height, bool withMask) {
  if (!plane) return -1;
  // The old contents go before the size is checked, so even a call that returns -1 for a bad size
  // leaves the record cleared.
  ZVFreePlane(plane);
  // The height limit is one lower than the width limit because the mask gets height + 1 rows.
  if (width < 1 || height < 1 || width > 32767 || height > 32766) return -1;
  if (ZVCreatePlaneBitmap(&plane->image, &plane->imageBits, width, height) < 0) return -2;
  if (withMask && ZVCreatePlaneBitmap(&plane->mask, &plane->maskBits, width, height + 1) < 0) {
    // Releases the image already made, so a failed mask leaves no half-built plane.
    ZVFreePlane(plane);
    return -2;
  }
  // Set only once the bitmaps exist; until then ZVGetPlane hides the record by default.
  plane->active = 1;
  plane->width = static_cast<int16_t>(width);
  plane->height = static_cast<int16_t>(height);
  plane->stride = static_cast<uint16_t>(width);
  return 0;
}

void ZVFreePlane(ZVPlane* plane) {
  if (!plane) return;
  // Done before the bitmaps are deleted, so the current draw plane cannot be left pointing at
  // freed pixels. The reset at the end nulls the handles, which makes a second call harmless.
  ZVForgetDrawPlane(plane);
  if (plane->image) DeleteObject(plane->image);
  if (plane->mask) DeleteObject(plane->mask);
  *plane = ZVPlane{};
}

int ZVDeletePlane(uint16_t id) {
  ZVPlane* plane = ZVGetPlane(id);
  if (plane) ZVFreePlane(plane);
  return 0;
}

int ZVDeleteAllPlanes() {
  for (int i = 0; i < gPlaneCount; ++i) ZVFreePlane(&gPlanes[i]);
  return 0;
}

int ZVLoadPlane(uint16_t id) {
  const int index = ZVPlaneIndex(id);
  if (index < 0) return -3;
  ZVPlane* plane = &gPlanes[index];
  // An active plane is kept as it is, even if this id differs from the earlier one in its
  // without-mask bit.
  if (plane->active) return 0;
  // The program's own resources hold no bitmaps, so every plane comes from
  // the kPLN resource of its index.
  const int status =
      ZVLoadPlaneFromPln(plane, static_cast<uint16_t>(index), 0, (id & kPlaneWithoutMask) != 0);
  return status < 0 ? status : 0;
}

int ZVLoadAllPlanes() {
  // Loading starts from an empty table; planes loaded before are freed
  // rather than forgotten.
  ZVDeleteAllPlanes();
  for (int i = 0; i < gPlaneCount; ++i) {
    const int status = ZVLoadPlane(static_cast<uint16_t>(i));
    // A status of -5 passes on to the next index; another failure ends the loop without freeing
    // the planes already loaded.
    if (status < 0 && status != -5) return status;
  }
  return 0;
}

int ZVPreparePlane(uint16_t, int) { return 0; }
