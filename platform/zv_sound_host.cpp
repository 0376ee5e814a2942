/*
 * Connects the sound code to the platform's resource set, device queries and stored preferences
 * through one replaceable host. Callers go through ZVGetSoundHost for each use, so a host
 * installed later takes effect at the next call.
 */
#include "platform/zv_sound_host.h"

#include <memory>

#include "platform/zv_resource.h"
#include "platform/zv_resource_manager.h"
#include "platform/zv_resource_set.h"
#include "platform/zv_system.h"
#include "platform/zv_window_proc.h"

namespace {

// A sample's resource from the resource set, released when deleted.
class SetResource : public ZVSoundResource {
 public:
  explicit SetResource(std::unique_ptr<ZVResource> resource) : resource_(std::move(resource)) {}
  const uint8_t* data() override { return resource_->getData(); }
  uint32_t size() override { return resource_->size; }

 private:
  std::unique_ptr<ZVResource> resource_;
};

class PlatformSoundHost : public ZVSoundHost {
 public:
  ZVSoundResource* findResource(uint32_t type, uint16_t id) override {
    CZVResourceManager* set = ZVGetResourceManager();
    if (!set) return nullptr;
    std::unique_ptr<ZVResource> found = set->find(type, id);
    // Ownership moves from the unique_ptr into the wrapper, and the caller must delete that;
    // deleting it destroys the ZVResource too.
    return found ? new SetResource(std::move(found)) : nullptr;
  }
  uint16_t deviceType() override { return ZVGetDeviceType(); }
  bool isOEMName(const char16_t* name) override { return ZVIsOEMName(name, false); }
  int32_t soundProfile() override { return ZVGetSoundProfile(); }
  ZVSoundPrefs& prefs() override { return ZVGetSPrefs(); }
};

PlatformSoundHost gPlatformHost;
ZVSoundHost* gHost = nullptr;

}  // namespace

void ZVSetSoundHost(ZVSoundHost* host) { gHost = host; }

// The reference is to an object this code does not own, so an installed host must outlive its use.
ZVSoundHost& ZVGetSoundHost() { return gHost ? *gHost : gPlatformHost; }
