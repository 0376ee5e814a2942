// Services that the application shell starts and stops, whose full
// implementation lives in its own area of the platform layer. Each entry point
// here is the name the shell calls.
#pragma once

#include <cstdint>

#include "compat/win32_types.h"

// The shell's preference record (section zvUPrefs of the settings file).
struct ZVUPrefs {
  int16_t eventTimeout = 10;
  int16_t timerTimeout = -1;  // frame period in 10 ms ticks; 0 or less: no frames
  int32_t currentState = 512;
  int32_t nextState = 512;    // 256 ends the message loop
};

// The platform's stored preferences that the shell and window procedure use
// (section zvSPrefs).
struct ZVSPrefs {
  bool previouslyRun = false;
  int32_t defaultLandscapeOrientation = 0;
};

ZVUPrefs& ZVGetUPrefs();
ZVSPrefs& ZVGetSPrefs();

// Levels 0 and 2 and shutdown: the platform resource set.
#include "platform/zv_resource_set.h"

// Level 1 and shutdown: the settings file and the platform preferences.
int32_t ZVOpenSettingsFile();
int32_t ZVReadCTLPrefs();
int32_t ZVWriteCTLPrefs();
int32_t ZVCloseSettingsFile();

// Level 3 and shutdown. ZVStartGraphics() starts the graphics layer with the
// start-up configuration; ZVStopGraphics is the graphics layer's.
int32_t ZVStartGraphics();
int32_t ZVStartSound();
int32_t ZVStopSound();
int32_t ZVEnableSound(int32_t on);
int32_t ZVUpdateAudioDevice();

// Level 4 and shutdown.
int32_t ZVStartFont();
int32_t ZVStopFont();

// System services.
uint16_t ZVGetDeviceType();
uint16_t ZVGetDefaultLanguage();
void ZVSetLanguage(uint16_t language);
// Shows the message box of a string resource "kind|title|text|buttons".
int32_t ZVMessageBox(uint16_t stringId);

// Screen layout and presentation: the graphics layer's own (zv_screen.h);
// the display rectangle in the form the window procedure reads.
#include "platform/zv_graphics.h"
#include "platform/zv_screen.h"

struct ZVDisplayLayout {
  int16_t x, y, width, height;  // the display rectangle; x, y 0 or negative
  uint32_t scale;               // 1/2048 units
  uint8_t scaled;
};
const ZVDisplayLayout& ZVGetDisplayLayout();
