#include "platform/zv_sound_host.h"

namespace {

class DefaultSoundHost : public ZVSoundHost {
 public:
  ZVSoundResource* findResource(uint32_t, uint16_t) override { return nullptr; }
  uint16_t deviceType() override { return 0; }
  bool isOEMName(const char16_t*) override { return false; }
  int32_t soundProfile() override { return 0; }
  ZVSoundPrefs& prefs() override { return prefs_; }

 private:
  ZVSoundPrefs prefs_;
};

DefaultSoundHost gDefaultHost;
ZVSoundHost* gHost = nullptr;

}  // namespace

void ZVSetSoundHost(ZVSoundHost* host) { gHost = host; }

ZVSoundHost& ZVGetSoundHost() { return gHost ? *gHost : gDefaultHost; }
