// Message boxes built from message strings ("KIND|Title|Text|Buttons").
#pragma once

#include <cstdint>

// Result of a box that showed nothing or ended with another button.
constexpr int32_t kZVMessageNone = 65535;

// Shows the message string id over the main window: 0 for OK or Yes, 1 for
// Cancel or No, kZVMessageNone when the string is missing or malformed (then
// nothing is shown) or another button ended the box.
int32_t ZVMessageBox(uint16_t stringId);
// ZVMessageBox as u16.
uint16_t ZVShowAlert(uint16_t stringId);
// A topmost box "Application Message" with an OK button and no owner; returns
// the box's own result (1 for OK).
int32_t ZVShowMessage(const char16_t* text);
// A topmost box "Build Details" with the platform's and then the
// application's build time and date.
int32_t ZVShowBuildDetails(const char* applicationDate, const char* applicationTime);
