// Choosing the screen mode (the graphics set) for the screen from the game's
// table of modes and the graphics the content offers.
#pragma once

#include <cstdint>
#include <functional>

// One row of the game's table of screen modes (28 bytes).
struct ScreenModeInfo {
  int16_t code;         // also the graphics mode, and the ordering key
  uint16_t depth;       // bits per pixel
  uint16_t width;
  uint16_t height;
  int32_t deviceCode;   // 0 any device, -1 devices of the audio kind flag, else a device id
  uint8_t reserved[16];
};
static_assert(sizeof(ScreenModeInfo) == 28);

// What the choice depends on.
struct ZVGraphicsSetEnvironment {
  int screenWidth = 0;
  int screenHeight = 0;
  bool deviceKind = false;  // the audio device's capability query answered 4 or 1
  int32_t deviceId = 0;
  bool canRotate = false;
  int displayDepth = 16;
  std::function<bool(uint16_t mode)> hasMode;
};

// Walks the rows from the last to the first and takes the best match (exact
// size 3, rotated size 2, a square whose side equals a screen side 1, else
// 0; ties by distance of scale from 1) among rows with graphics in the
// content. Out values are 99 when unset. 0 when a row was taken, -10 when
// some rows had graphics but none was taken, -17 when none had.
int ZVSelectGraphicsSetIn(const ZVGraphicsSetEnvironment& environment, int count,
                          const ScreenModeInfo* rows, uint16_t* code, int* index,
                          int* firstSupported, int* firstAvailable);
// The same for this screen: the main window's client size, the installed
// content's modes, the device id and the audio device's kind.
int ZVSelectGraphicsSet(int count, const ScreenModeInfo* rows, uint16_t* code, int* index,
                        int* firstSupported, int* firstAvailable);

// True when the display's depth equals depth (the size plays no part).
bool ZVScreenSupportsMode(int depth, int width, int height);
// Stores the graphics mode and selects the content's graphics for it.
int ZVSetGraphicsMode(uint16_t code);
uint16_t ZVGetGraphicsMode();
// Back to no mode (0xFFFF), at the start of the graphics layer.
void ZVResetGraphicsMode();
