// Start and stop of the graphics layer, and the drawing state: the current
// draw plane, the drawing context into which its bitmap is selected (system
// text and lines draw through it), sprite clipping and the paint context.
#pragma once

#include <cstdint>

#include "compat/win32_types.h"
#include "platform/zv_graphics_fwd.h"

// What the start-up configuration gives the graphics layer.
struct ZVGraphicsConfig {
  HWND window = nullptr;          // the main window; its client area is the screen
  uint16_t planeTableSize = 0;    // 0 gives 32
  uint16_t blobTableSize = 0;     // 0 gives 64
  uint16_t blobSetTableSize = 0;  // 0 gives 32
  uint16_t borderColour = 255;    // system-palette index of the letterbox borders
};

// Makes the plane table, resets the screen records, makes the memory device
// contexts and the blob tables (their failure is returned) and computes a
// first screen layout. Start level 3 calls it; a second call restarts.
int ZVStartGraphics(const ZVGraphicsConfig& config);
// Start level 3: the same with the start-up configuration block, the main
// window and the program's resource set as the content.
int ZVStartGraphics();
// Unloads every blob set, frees the tables, the back buffer and the scaled
// plane, deletes the device contexts and restores the display orientation.
int ZVStopGraphics();
const ZVGraphicsConfig& ZVGetGraphicsConfig();

// The memory device contexts of the graphics layer.
enum class ZVGraphicsDC { Drawing, Scaled, BorderFirst, BorderSecond, Spare };
HDC ZVGetGraphicsDC(ZVGraphicsDC which);

// The back buffer becomes the current draw plane.
int ZVDrawToScreen();
// That plane becomes the current draw plane: 0, or -3 for none.
int ZVDrawToPlane(ZVPlane* plane);
int ZVDrawToPlane(uint16_t id);
// The current draw plane, or null.
ZVPlane* ZVGetDrawPlane();
// A plane that is being freed stops being the current draw plane.
void ZVForgetDrawPlane(const ZVPlane* plane);

// The paint context the window procedure sets while it handles a paint
// message; presentation draws through it instead of the window's context.
void ZVSetPaintDC(HDC dc);
HDC ZVGetPaintDC();

// Sprite clipping, which plane copies and transformed drawing respect.
void ZVClipSpritesToRectangle(const ZVRect& rect);
void ZVClipSpritesToRectangle(int x, int y, int width, int height);
void ZVClearSpriteClipping();
bool ZVGetSpriteClip(ZVRect* rect);
