// The screen: the logical screen the game draws into, its layout in the
// window (unscaled when the sizes nearly agree, else scaled by one factor and
// letterboxed), the back buffer, presentation, borders, full-screen mode and
// the display orientation.
//
// On this platform the screen is the main window's client area; the display
// never rotates (orientation 1, turning refused), and full-screen mode is
// state that the layout reads.
#pragma once

#include <cstdint>

#include "platform/zv_graphics_fwd.h"
#include "platform/zv_plane.h"

// Scale factors are in 1/2048 units.
constexpr uint32_t kScaleUnit = 2048;

enum ZVBorder { kBorderLeft, kBorderRight, kBorderTop, kBorderBottom };

struct ZVScreenState {
  // Width and height: the usable area of the window. x and y are 0 or
  // negative: the image's top-left corner lies at (-x, -y) in the window.
  ZVRect display{0, 0, 240, 268};
  ZVRect logical;  // 0, 0 and the chosen mode's size; width 0 until set
  uint32_t scale = kScaleUnit;
  uint8_t scaled = 0;
  ZVRect present;  // the image's area in presentation coordinates
  ZVRect borders[4];
  uint32_t borderColour = 0;  // 0x00BBGGRR from the system palette
  uint16_t borderPlanes[2] = {0xFFFF, 0xFFFF};
  ZVPlane backBuffer;
  uint8_t direct16 = 0;
  ZVPlane scaledPlane;  // width: the present width raised to a multiple of 4
  uint8_t fullScreen = 0;
  uint8_t fullScreenAllowed = 0;
  uint8_t restoreOrientation = 0;  // 0 none, else 1-4
  uint8_t requestedOrientation = 5;  // 1 or 3 portrait, 2 or 4 landscape, 5 either
  uint8_t layoutComputed = 0;
};

const ZVScreenState& ZVGetScreenState();

// What pen mapping needs of the layout: the display rectangle and the scale.
struct ZVDisplayLayout {
  int16_t x, y, width, height;  // the display rectangle; x, y 0 or negative
  uint32_t scale;               // 1/2048 units
  uint8_t scaled;
};
ZVDisplayLayout ZVGetDisplayLayout();
// Back to the state before any layout (called by ZVStartGraphics).
void ZVResetScreen();

// The logical screen size and the usable display size.
int ZVGetScreenWidth();
int ZVGetScreenHeight();
int ZVGetDisplayWidth();
int ZVGetDisplayHeight();

// The border colour from the palette; with the display's depth the logical
// screen becomes width x height and the layout is computed: 0, else -17.
int ZVInitScreen(int depth, int width, int height);
// Fits the logical screen into the window (with keep and a layout already
// computed, returns at once) and returns the logical screen.
ZVRect ZVComputeScreenLayout(bool keep);
// The back buffer of the logical size, made the current draw plane: 0, or -2.
int ZVCreateScreenPlane(int width, int height);
void ZVDeleteScreenPlane();
void ZVDeleteScaledPlane();
ZVPlane* ZVGetScreenPlane();

// Presents a rectangle of the back buffer in logical coordinates, or all of
// it for null. Scaled, exactly the window pixels whose source lies in the
// rectangle are presented, so dirty presents add up to a full one. The
// pixels reach the screen at the next GdiFlush.
int ZVUpdateScreen(const ZVRect* rect);
// Point-sampled scaling into [rect] of the destination: destination pixel
// (X, Y) takes source ((X x 2048) / scale, (Y x 2048) / scale); samples
// outside the source and rows outside the destination are skipped.
void ZVScaleBlit(const uint16_t* source, int sourceWidth, int sourceHeight, uint16_t* dest,
                 int destStride, int destRows, uint32_t scale, const ZVRect& rect);
// Paints the letterbox borders and the border pictures.
int ZVDrawScreenBorders();
int ZVSetScreenBorderPlanes(uint16_t first, uint16_t second);

// Full-screen mode: switching on also allows changes from then on; switching
// off while changes are not allowed does nothing. Returns the previous state.
bool ZVSetFullScreen(bool on);
bool ZVIsFullScreen();

// Orientation: 1 none, 2 a quarter turn, 3 half, 4 three quarters.
int ZVGetDisplayOrientation();
bool ZVCanRotateDisplay();
// 0 when the display has o already, 2 for o outside 1-4, -1 when refused.
int ZVSetDisplayOrientation(int orientation, bool forced);
int ZVRotateDisplayForMode(int width, int height);
bool ZVIsRequestedOrientation();
int ZVRestoreDisplayOrientation();
void ZVRememberLandscapeOrientation();
// Where the platform preference defaultLandscapeOrientation lives (the
// settings layer's record); null keeps a value of the screen's own.
void ZVSetLandscapePreference(int32_t* preference);
