// FIXME: these entry points do nothing yet; each is filled by the area named
// beside it as that area lands (settings file, resource set, graphics, sound,
// fonts, system services).
#include <string>

#include "compat/message_box.h"
#include "compat/string_table.h"
#include "compat/window.h"
#include "compat/win32_types.h"
#include "platform/ctl_state.h"
#include "platform/zv_pending_services.h"

namespace {
ZVUPrefs g_uPrefs;
ZVSPrefs g_sPrefs;
ZVDisplayLayout g_layout{0, 0, 480, 640, 2048, 0};
}  // namespace

ZVUPrefs& ZVGetUPrefs() { return g_uPrefs; }
ZVSPrefs& ZVGetSPrefs() { return g_sPrefs; }

int32_t ZVOpenSettingsFile() { return 0; }   // settings file
int32_t ZVReadCTLPrefs() { return 0; }       // settings file
int32_t ZVWriteCTLPrefs() { return 0; }      // settings file
int32_t ZVCloseSettingsFile() { return 0; }  // settings file

int32_t ZVStartGraphics() {
  ZVGraphicsConfig config;
  config.window = g_ctlState.mainWindow;
  config.planeTableSize = g_ctlConfig.planeTableSize;
  config.blobTableSize = g_ctlConfig.blobTableSize;
  config.blobSetTableSize = g_ctlConfig.blobSetTableSize;
  return ZVStartGraphics(config);
}
int32_t ZVStartSound() { return 0; }     // sound
int32_t ZVStopSound() { return 0; }      // sound
int32_t ZVEnableSound(int32_t) { return -1; }
int32_t ZVUpdateAudioDevice() { return 0; }
int32_t ZVStartFont() { return 0; }  // fonts
int32_t ZVStopFont() { return 0; }   // fonts

uint16_t ZVGetDeviceType() { return 0x0300; }  // system services
uint16_t ZVGetDefaultLanguage() { return 0x0409; }
void ZVSetLanguage(uint16_t) {}
int32_t ZVMessageBox(uint16_t stringId) {
  // "kind|title|text|buttons"
  char16_t buffer[1024];
  const int n = LoadStringW(nullptr, stringId, buffer, 1024);
  if (n <= 0) return 65535;
  std::u16string fields[4];
  int field = 0;
  for (int i = 0; i < n; ++i) {
    if (buffer[i] == u'|' && field < 3) {
      ++field;
    } else {
      fields[field].push_back(buffer[i]);
    }
  }
  const int r = MessageBoxW(compat::mainWindow(), fields[2].c_str(), fields[1].c_str(), MB_OK | MB_ICONERROR);
  return r == IDOK ? 0 : 65535;
}

const ZVDisplayLayout& ZVGetDisplayLayout() {
  const ZVScreenState& screen = ZVGetScreenState();
  g_layout = ZVDisplayLayout{screen.display.x,     screen.display.y, screen.display.width,
                             screen.display.height, screen.scale,     screen.scaled};
  return g_layout;
}
