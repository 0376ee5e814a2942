// Services that the application shell starts and stops, whose full
// implementation lives in its own area of the platform layer. Each entry point
// here is the name the shell calls.
#pragma once

#include <cstdint>

#include "compat/win32_types.h"
// Landed: the settings file and preferences (level 1), the system services.
#include "platform/zv_language.h"
#include "platform/zv_message_box.h"
#include "platform/zv_settings.h"
#include "platform/zv_system.h"

// Levels 0 and 2 and shutdown: the platform resource set.
#include "platform/zv_resource_set.h"

// Level 3 and shutdown (the sound half is platform/zv_sound.h).
#include "platform/zv_sound.h"
int32_t ZVStartGraphics();
int32_t ZVStopGraphics();

// Level 4 and shutdown.
int32_t ZVStartFont();
int32_t ZVStopFont();

// Screen layout and presentation.
struct ZVDisplayLayout {
  int16_t x, y, width, height;  // the display rectangle; x, y 0 or negative
  uint32_t scale;               // 1/2048 units
  uint8_t scaled;
};
const ZVDisplayLayout& ZVGetDisplayLayout();
int32_t ZVComputeScreenLayout(int32_t keep);
int32_t ZVDrawScreenBorders();
void ZVSetPaintDC(HDC dc);
int32_t ZVGetDisplayOrientation();
int32_t ZVSetFullScreen(int32_t on);
void ZVDeleteScaledPlane();
int16_t ZVGetScreenHeight();
bool ZVIsFullScreen();
