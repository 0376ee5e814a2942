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

// Level 3 and shutdown: graphics (platform/zv_graphics.h) and sound
// (platform/zv_sound.h).
#include "platform/zv_graphics.h"
#include "platform/zv_sound.h"

// Level 4 and shutdown.
int32_t ZVStartFont();
int32_t ZVStopFont();

// Screen layout and presentation.
#include "platform/zv_screen.h"
