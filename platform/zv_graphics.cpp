/*
 * Holds the state that the drawing code shares: the memory contexts, the current draw plane, the
 * sprite clip and the paint context, all in one static record. Choosing a draw plane sets the
 * pointer for code that writes pixels and also selects the plane's bitmap into the first context,
 * so that GDI output lands in the same place. Starting always stops first, which makes a restart
 * the same as a first start.
 */
#include "platform/zv_graphics.h"

#include "compat/gdi.h"
#include "platform/ctl_state.h"
#include "platform/zv_blob.h"
#include "platform/zv_blob_set.h"
#include "platform/zv_graphics_content.h"
#include "platform/zv_graphics_set.h"
#include "platform/zv_pending_services.h"
#include "platform/zv_plane.h"
#include "platform/zv_resource_graphics_content.h"
#include "platform/zv_screen.h"

namespace {

// Has to match the number of ZVGraphicsDC values, because ZVGetGraphicsDC uses them as array
// indexes without a check.
constexpr int kContextCount = 5;

struct DrawingState {
  ZVGraphicsConfig config;
  HDC contexts[kContextCount] = {};
  ZVPlane* drawPlane = nullptr;
  HDC paintDC = nullptr;
  bool spriteClip = false;
  ZVRect spriteRect;
};

DrawingState gState;

// With a null plane the earlier bitmap stays selected, so a GDI drawer has to test the draw plane
// as well as the context.
void selectIntoDrawingContext(ZVPlane* plane) {
  HDC dc = gState.contexts[0];
  if (dc && plane && plane->image) SelectObject(dc, plane->image);
}

}  // namespace

int ZVStartGraphics(const ZVGraphicsConfig& config) {
  ZVStopGraphics();
  gState.config = config;
  ZVCreatePlaneTable(config.planeTableSize);
  ZVResetScreen();
  ZVResetGraphicsMode();
  for (HDC& dc : gState.contexts) dc = CreateCompatibleDC(nullptr);
  const int status = ZVStartGraphicsBlob();
  // On this failure the plane table and the contexts remain; the next stop or start releases them.
  if (status < 0) return status;
  ZVComputeScreenLayout(false);
  return 0;
}

int ZVStartGraphics() {
  // Static because the installed content is only borrowed and must outlive this call. Content that
  // was installed earlier is kept.
  static ZVResourceGraphicsContent resourceSet;
  if (!ZVGetGraphicsContent()) ZVSetGraphicsContent(&resourceSet);
  ZVSetLandscapePreference(&ZVGetSPrefs().defaultLandscapeOrientation);
  ZVGraphicsConfig config;
  config.window = g_ctlState.mainWindow;
  config.planeTableSize = g_ctlConfig.planeTableSize;
  config.blobTableSize = g_ctlConfig.blobTableSize;
  config.blobSetTableSize = g_ctlConfig.blobSetTableSize;
  config.borderColour = g_ctlConfig.borderColour;
  return ZVStartGraphics(config);
}

int ZVStopGraphics() {
  ZVStopGraphicsBlob();
  ZVFreePlaneTable();
  ZVDeleteScreenPlane();
  ZVDeleteScaledPlane();
  for (HDC& dc : gState.contexts) {
    if (dc) DeleteDC(dc);
    // Clearing the handle lets a second stop run without deleting the context twice.
    dc = nullptr;
  }
  ZVRestoreDisplayOrientation();
  gState.drawPlane = nullptr;
  gState.paintDC = nullptr;
  gState.spriteClip = false;
  return 0;
}

const ZVGraphicsConfig& ZVGetGraphicsConfig() { return gState.config; }

HDC ZVGetGraphicsDC(ZVGraphicsDC which) { return gState.contexts[static_cast<int>(which)]; }

int ZVDrawToScreen() {
  ZVPlane* screen = ZVGetScreenPlane();
  // Without an active back buffer the draw plane becomes null, and the call still returns 0.
  gState.drawPlane = screen && screen->active ? screen : nullptr;
  selectIntoDrawingContext(gState.drawPlane);
  return 0;
}

int ZVDrawToPlane(ZVPlane* plane) {
  if (!plane || !plane->active) return -3;
  gState.drawPlane = plane;
  selectIntoDrawingContext(plane);
  return 0;
}

int ZVDrawToPlane(uint16_t id) { return ZVDrawToPlane(ZVGetPlane(id)); }

ZVPlane* ZVGetDrawPlane() { return gState.drawPlane; }

void ZVForgetDrawPlane(const ZVPlane* plane) {
  if (plane && gState.drawPlane == plane) gState.drawPlane = nullptr;
}

void ZVSetPaintDC(HDC dc) { gState.paintDC = dc; }
HDC ZVGetPaintDC() { return gState.paintDC; }

void ZVClipSpritesToRectangle(const ZVRect& rect) {
  gState.spriteClip = true;
  gState.spriteRect = rect;
}

void ZVClipSpritesToRectangle(int x, int y, int width, int height) {
  ZVClipSpritesToRectangle(ZVRect{static_cast<int16_t>(x), static_cast<int16_t>(y),
                                  static_cast<int16_t>(width), static_cast<int16_t>(height)});
}

void ZVClearSpriteClipping() { gState.spriteClip = false; }

bool ZVGetSpriteClip(ZVRect* rect) {
  // The rectangle is filled in even when clipping is off, so the caller must go by the returned
  // flag.
  if (rect) *rect = gState.spriteRect;
  return gState.spriteClip;
}
