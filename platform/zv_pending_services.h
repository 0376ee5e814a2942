// Services that the application shell starts and stops, gathered under the
// names the shell calls. Each lives in its own area of the platform layer.
#pragma once

#include <cstdint>

#include "compat/win32_types.h"
// The settings file and preferences (level 1), the system services.
#include "platform/zv_language.h"
#include "platform/zv_message_box.h"
#include "platform/zv_settings.h"
#include "platform/zv_system.h"
// Levels 0 and 2 and shutdown: the platform resource set.
#include "platform/zv_resource_set.h"
// Level 3 and shutdown: graphics, the screen layout and presentation, sound.
#include "platform/zv_graphics.h"
#include "platform/zv_screen.h"
#include "platform/zv_sound.h"

// Level 4 and shutdown: the system fonts.
#include "platform/zv_font.h"
