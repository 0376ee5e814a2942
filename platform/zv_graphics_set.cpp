/*
 * Picks the row of the mode table that suits the screen, and keeps the number of the graphics mode
 * in use. ZVSelectGraphicsSet reads the window or display, the device and the content into an
 * environment; ZVSelectGraphicsSetIn then ranks the rows from that environment alone, turning the
 * display if a rotated row wins. Choosing sets no mode: the code it yields takes effect through
 * ZVSetGraphicsMode, which stores it and passes it to the content.
 */
#include "platform/zv_graphics_set.h"

#include <algorithm>
#include <cstdlib>

#include "audio/tz_audio_device.h"
#include "compat/gdi.h"
#include "compat/gdi_window.h"
#include "platform/zv_graphics.h"
#include "platform/zv_graphics_content.h"
#include "platform/zv_screen.h"
#include "platform/zv_sound.h"
#include "platform/zv_system.h"

namespace {

constexpr int kUnset = 99;
uint16_t gGraphicsMode = 0xFFFF;

// The device-kind flag: the audio device answers its capability query with 4 or 1.
bool audioDeviceKind() {
  TzAudioDevice* device = ZVGetAudioDevice();
  if (!device) return false;
  const int32_t capability = device->querySoundCapability();
  return capability == 4 || capability == 1;
}

}  // namespace

int ZVSelectGraphicsSetIn(const ZVGraphicsSetEnvironment& env, int count,
                          const ScreenModeInfo* rows, uint16_t* code, int* index,
                          int* firstSupported, int* firstAvailable) {
  long bestDistance = 204800;
  int bestMatch = 0;
  int bound = kUnset;
  int taken = -1;
  bool available = false;
  int supported = kUnset, availableRow = kUnset;
  if (code) *code = kUnset;
  if (index) *index = kUnset;
  for (int i = count - 1; rows && i >= 0; --i) {
    const ScreenModeInfo& row = rows[i];
    const bool eligible = row.code < bound &&
                          (row.deviceCode == 0 || (row.deviceCode == -1 && env.deviceKind) ||
                           row.deviceCode == env.deviceId);
    if (!eligible || row.depth != env.displayDepth || row.width == 0 || row.height == 0) continue;
    // Codes must fall strictly from here on, so of rows sharing a code just the last that fits
    // counts. The bound moves even when the content lacks this mode, and it starts at 99, which
    // shuts out codes of 99 and up.
    bound = row.code;
    if (supported == kUnset) supported = i;
    // Fixed point with 2048 as scale 1: a 240 x 320 screen and a 176 x 208 row give 2792 and 3150,
    // so the scale is 2792 and the distance 744. The zero sizes skipped above would divide by
    // zero.
    const long scale = std::min(static_cast<long>(env.screenWidth) * 2048 / row.width,
                                static_cast<long>(env.screenHeight) * 2048 / row.height);
    const long distance = std::labs(scale - 2048);
    if (!env.hasMode || !env.hasMode(static_cast<uint16_t>(row.code))) continue;
    if (availableRow == kUnset) availableRow = i;
    available = true;
    int match = 0;
    if (row.width == env.screenWidth && row.height == env.screenHeight) {
      match = 3;
    } else if (row.width == env.screenHeight && row.height == env.screenWidth && env.canRotate) {
      match = 2;
    } else if (row.width == row.height &&
               (row.width == env.screenWidth || row.width == env.screenHeight)) {
      match = 1;
    }
    if (match >= bestMatch) {
      bestMatch = match;
      // A match of 2 or 3 is taken whatever its distance, so among equal ones the row nearest the
      // table's start stays; 0 and 1 must also come nearer than the row held.
      if (match > 1 || distance < bestDistance) {
        taken = i;
        bestDistance = distance;
        if (code) *code = static_cast<uint16_t>(row.code);
        if (index) *index = i;
      }
    }
  }
  if (firstSupported) *firstSupported = supported;
  if (firstAvailable) *firstAvailable = availableRow;
  if (taken >= 0 && bestMatch == 2) ZVRotateDisplayForMode(rows[taken].width, rows[taken].height);
  if (taken >= 0) return 0;
  return available ? -10 : -17;
}

int ZVSelectGraphicsSet(int count, const ScreenModeInfo* rows, uint16_t* code, int* index,
                        int* firstSupported, int* firstAvailable) {
  ZVGraphicsSetEnvironment env;
  if (!compat::windowImageSize(ZVGetGraphicsConfig().window, &env.screenWidth,
                               &env.screenHeight)) {
    env.screenWidth = ZVGetDisplayWidth();
    env.screenHeight = ZVGetDisplayHeight();
  }
  env.deviceKind = audioDeviceKind();
  env.deviceId = static_cast<int32_t>(ZVGetDeviceID());
  env.canRotate = ZVCanRotateDisplay();
  env.displayDepth = GetDeviceCaps(nullptr, BITSPIXEL);
  // Without content hasMode stays empty, every row is passed over and the result is -17.
  if (ZVGraphicsContent* content = ZVGetGraphicsContent()) {
    env.hasMode = [content](uint16_t mode) { return content->hasMode(mode); };
  }
  return ZVSelectGraphicsSetIn(env, count, rows, code, index, firstSupported, firstAvailable);
}

bool ZVScreenSupportsMode(int depth, int, int) { return GetDeviceCaps(nullptr, BITSPIXEL) == depth; }

int ZVSetGraphicsMode(uint16_t code) {
  gGraphicsMode = code;
  if (ZVGraphicsContent* content = ZVGetGraphicsContent()) content->setMode(code);
  return 0;
}

uint16_t ZVGetGraphicsMode() { return gGraphicsMode; }

void ZVResetGraphicsMode() { gGraphicsMode = 0xFFFF; }
