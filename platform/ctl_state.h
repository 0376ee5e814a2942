// The start-up configuration block that the game's hook fills, and the
// platform's global state.
#pragma once

#include <cstdint>

#include "compat/win32_types.h"

struct CTLStartupConfig {
  uint16_t appIdStringId;         // the string whose third number is the application id
  int16_t highscoreScoreDivisor;  // the export code divides scores by it
  uint8_t highscoreTableVersion;
  uint16_t appKeyStringId;        // the application's registry key path
  uint16_t iconId;
  uint16_t acceleratorsId;
  uint16_t classNameStringId;
  uint16_t titleStringId;         // window title; base of the settings file's name
  int16_t menuBarId;              // shell menu bar; 0 or less: none
  HWND menuBar;
  // Four characters as stored: the hook copies "mQvZ", which read as a
  // big-endian code is 'ZvQm'.
  uint8_t creatorCode[4];
  uint16_t blobTableSize;
  uint16_t blobSetTableSize;
  uint16_t planeTableSize;
  uint16_t borderColour;          // system-palette index of the letterbox borders
  int32_t (*onMenuBarCreated)(HWND menuBar);
  char16_t musicFolder[128];
  uint8_t disableInputMethod;
  uint8_t compressSettingsFile;
};

struct CTLState {
  HINSTANCE instance;
  HWND mainWindow;
  HWND menuBar;
  int32_t menuBarHeight;
  char16_t title[128];
  char16_t className[128];
  char16_t appKeyPath[512];
  uint8_t screenSuspended;
  uint8_t applicationStarted;
  uint32_t lastFrameTick;  // 10 ms units
  uint8_t quit;
  uint8_t stopping;
};

extern CTLStartupConfig g_ctlConfig;
extern CTLState g_ctlState;

// The creator code as a big-endian four-character code ('ZvQm' in the game).
uint32_t ZVGetCreatorCode();
