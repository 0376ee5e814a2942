// The game's configuration hook and application factory.
#include <cstring>

#include "game/app_application.h"
#include "game/app_strings.h"
#include "platform/ctl_state.h"
#include "platform/zv_app_bridge.h"
#include "platform/zv_palette.h"

// Strings are registered first; the config then refers to its texts by string id.
int32_t AppConfigureGame(CTLStartupConfig* config) {
  AppRegisterStrings();
  config->appIdStringId = 800;
  config->highscoreScoreDivisor = 10;
  config->highscoreTableVersion = 2;
  config->appKeyStringId = 7422;
  config->iconId = 10;
  config->acceleratorsId = 11;
  config->classNameStringId = 7421;
  config->titleStringId = 7420;
  config->menuBarId = 7800;
  // Exactly four bytes are copied, without a terminator, so the code must not be read as a C
  // string.
  std::memcpy(config->creatorCode, "mQvZ", 4);
  config->blobTableSize = 1000;
  config->blobSetTableSize = 20;
  config->planeTableSize = 10;
  config->borderColour = static_cast<uint16_t>(ZVRGBToPaletteIndex(0, 0, 0));
  config->onMenuBarCreated = [](HWND) -> int32_t { return 0; };
  config->musicFolder[0] = 0;
  return 0;
}

// The caller owns the object. Construction only installs the gadget handler; services start in
// initialise().
CZVFApplication* AppCreateApplication() { return new CAppApplication; }
