// The text-input mode of the device's input method: the registry value
// "TextInputMode" is 0 while the program has the focus, and the value found
// before is written back when it loses the focus.
#pragma once

#include <cstdint>

int32_t ZVSaveTextInputMode();
int32_t ZVRestoreTextInputMode();
int32_t ZVStartTextInput();
int32_t ZVStopTextInput();
int32_t ZVSetTextInputMode(uint32_t mode);
// Forgets the saved and stored modes (tests).
void ZVResetTextInputState();
