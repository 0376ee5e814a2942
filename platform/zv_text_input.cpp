/*
 * Sets the input method's registry mode to 0 at start and writes the earlier value back at stop.
 * ZVSaveTextInputMode keeps that value in g_savedMode, so it must run before
 * ZVRestoreTextInputMode within the same process.
 */
#include "platform/zv_text_input.h"

#include "compat/registry.h"
#include "platform/zv_pending_services.h"

namespace {

constexpr char16_t kKeyPath[] = u"Software\\Tegic\\eT9\\IME";
constexpr char16_t kValueName[] = u"TextInputMode";

uint32_t g_savedMode = 0;
uint32_t g_storedMode = 0;

// SmartPhone-family devices of generation 5 or later drive the input method
// directly; no desktop is one.
bool drivesInputMethod() {
  // 0x405 passes with family 4 and generation 5; 0x305 fails on the family and 0x403 on the
  // generation.
  const uint16_t type = ZVGetDeviceType();
  return (type >> 8) == 4 && (type & 0xFF) >= 5;
}

}  // namespace

void ZVResetTextInputState() {
  g_savedMode = 0;
  g_storedMode = 0;
}

int32_t ZVSaveTextInputMode() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKeyPath, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
    return 2;
  }
  DWORD value = 0;
  DWORD size = sizeof(value);
  DWORD type = 0;
  // A value of 0 is skipped so that a second save, reading the zero written by the first, does not
  // overwrite the saved mode.
  if (RegQueryValueExW(key, kValueName, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
          ERROR_SUCCESS &&
      size == sizeof(value) && value != 0) {
    g_savedMode = value;
    const DWORD zero = 0;
    RegSetValueExW(key, kValueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero),
                   sizeof(zero));
  }
  RegCloseKey(key);
  return 2;
}

int32_t ZVRestoreTextInputMode() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKeyPath, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
    return 2;
  }
  // Without an earlier save this is the initial 0.
  const DWORD value = g_savedMode;
  RegSetValueExW(key, kValueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                 sizeof(value));
  RegCloseKey(key);
  return 1;
}

int32_t ZVStartTextInput() {
  const int32_t result = ZVSaveTextInputMode();
  // No desktop input method takes a mode escape: the device branch has
  // nothing to drive.
  return drivesInputMethod() ? 1 : result;
}

int32_t ZVStopTextInput() {
  // The registry is written back on every device; the family decides just the returned code.
  const int32_t result = ZVRestoreTextInputMode();
  return drivesInputMethod() ? 1 : result;
}

int32_t ZVSetTextInputMode(uint32_t mode) {
  g_storedMode = mode;
  return drivesInputMethod() ? 1 : 2;
}
