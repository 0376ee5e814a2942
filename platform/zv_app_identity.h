// What the platform services need to know of the running application: the
// names and codes that the start-up configuration and the string table give.
//
// The shell sets it during instance initialisation, after it has loaded the
// title and the registry key path and before start level 1; until then the
// product's own values are in force, so tests and tools need not set it.
#pragma once

#include <cstdint>
#include <string>

struct ZVAppIdentity {
  std::u16string title = u"Quillmoth";               // window title; names the settings file
  std::u16string registryKey = u"Software\\Quillmoth";  // the application's key (current user)
  uint32_t creatorCode = 0x5A76516D;                 // four-character code 'ZvQm', big-endian
  uint16_t appIdStringId = 800;                      // string whose third number is the app id
  bool compressSettingsFile = true;                  // settings file in the COMPR container
};

const ZVAppIdentity& ZVGetAppIdentity();
void ZVSetAppIdentity(const ZVAppIdentity& identity);
