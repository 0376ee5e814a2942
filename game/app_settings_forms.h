// The settings, control and about screens by form id, for the callers that
// open them (the application menu's commands 1005-1008).
#pragma once

#include <cstdint>

class CZVFForm;

// A new form of the class that serves that id (1040 sound, 1060 controls,
// 1071 key capture, 1080 language, 1100 about), or null for another id or
// without memory. The caller opens it through the form handler.
CZVFForm* AppCreateSettingsForm(uint16_t formId);
