// The message strings of the executable's string table, one
// "KIND|Title|Text|Buttons" string each. The error handler shows 4005 to 4010
// by status code; 4017 and 4021 are the game's own alerts.
#pragma once

#include <cstdint>
#include <span>

struct ZVStringEntry {
  uint16_t id;
  const char16_t* text;
};

std::span<const ZVStringEntry> ZVPlatformMessageStrings();
