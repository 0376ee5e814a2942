// FIXME: these entry points do nothing yet; each is filled by the area named
// beside it as that area lands (graphics, sound, fonts, screen).
#include "compat/window.h"
#include "compat/win32_types.h"
#include "platform/zv_pending_services.h"

namespace {
ZVDisplayLayout g_layout{0, 0, 480, 640, 2048, 0};
}  // namespace

int32_t ZVStartGraphics() { return 0; }  // graphics
int32_t ZVStopGraphics() { return 0; }   // graphics
int32_t ZVStartFont() { return 0; }  // fonts
int32_t ZVStopFont() { return 0; }   // fonts

const ZVDisplayLayout& ZVGetDisplayLayout() { return g_layout; }  // screen
int32_t ZVComputeScreenLayout(int32_t) { return 0; }
int32_t ZVDrawScreenBorders() { return 0; }
void ZVSetPaintDC(HDC) {}
int32_t ZVGetDisplayOrientation() { return 1; }
int32_t ZVSetFullScreen(int32_t) { return 0; }
void ZVDeleteScaledPlane() {}
int16_t ZVGetScreenHeight() { return 640; }
bool ZVIsFullScreen() { return false; }
