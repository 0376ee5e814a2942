// The game's table of screen modes and the screen-layout table of each mode,
// compiled from content/layouts at build time (app_layout_tables.cpp is
// generated; the index constants come from game/app_layout_index.h).
#pragma once

#include <cstdint>

#include "game/app_layout_index.h"
#include "platform/zv_graphics_set.h"

struct AppLayoutTable {
  int16_t code;
  int16_t values[kAppLayoutValueCount];
};

// In table order: the order decides ties when the screen set-up chooses.
extern const ScreenModeInfo kAppScreenModes[kAppScreenModeCount];
extern const AppLayoutTable kAppLayouts[kAppScreenModeCount];

// The layout table of a mode code, or null when no mode has that code.
const int16_t* AppFindLayout(int32_t code);
