// The registry values the platform layer reads, and the checked readers that
// every other reader of a registry value uses.
//
//   SaveDir         application key, current user: folder of the settings file
//   SaveDir0..9     application key, current user: further database folders
//   ActiveProfile   "ControlPanel\Profiles\", current user: the sound profile
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "compat/registry.h"

// Reads a text value of at most maxBytes bytes (UTF-16, terminator included).
// False when the key or value is missing, is not text or is longer.
bool ZVReadRegistryText(HKEY root, const char16_t* keyPath, const char16_t* valueName,
                        size_t maxBytes, std::u16string* out);

// Reads a 32-bit number value; false when it is missing or not a number.
bool ZVReadRegistryNumber(HKEY root, const char16_t* keyPath, const char16_t* valueName,
                          uint32_t* out);

// Writes a 32-bit number value, creating the key when needed.
bool ZVWriteRegistryNumber(HKEY root, const char16_t* keyPath, const char16_t* valueName,
                           uint32_t value);

// The folder named by "SaveDir" (index -1) or "SaveDir%d" (0 to 9) under the
// application's key; false when it is not set.
bool ZVReadSaveDirSetting(int index, std::u16string* folder);

// The name of the active sound profile; empty when none is set.
std::u16string ZVReadActiveProfileName();
