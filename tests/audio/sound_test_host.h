// A sound host for tests: resources held in memory by type and id, and the
// device queries and preferences as the test sets them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/zv_sound_host.h"

// A RIFF WAV image of one channel of PCM: "RIFF" size "WAVE", a 16-byte
// "fmt " chunk, then "data".
inline std::vector<uint8_t> soundTestWave(uint32_t rate, uint16_t bits, const std::vector<uint8_t>& pcm) {
  std::vector<uint8_t> out;
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  const uint32_t align = bits / 8;
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  put(36 + static_cast<uint32_t>(pcm.size()), 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put(16, 4);
  put(1, 2);  // PCM
  put(1, 2);  // one channel
  put(rate, 4);
  put(rate * align, 4);
  put(align, 2);
  put(bits, 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put(static_cast<uint32_t>(pcm.size()), 4);
  out.insert(out.end(), pcm.begin(), pcm.end());
  if (pcm.size() & 1) out.push_back(0);
  return out;
}

class ZVSoundTestHost : public ZVSoundHost {
 public:
  static constexpr uint32_t kWAVE = 0x57415645;
  static constexpr uint32_t kPCM = 0x6B50434D;  // 'kPCM'
  static constexpr uint32_t kOGGV = 0x4F474756;

  class Resource : public ZVSoundResource {
   public:
    Resource(const std::vector<uint8_t>* bytes, bool lockable, int* released)
        : bytes_(bytes), lockable_(lockable), released_(released) {}
    ~Resource() override { ++*released_; }
    const uint8_t* data() override { return lockable_ ? bytes_->data() : nullptr; }
    uint32_t size() override { return static_cast<uint32_t>(bytes_->size()); }

   private:
    const std::vector<uint8_t>* bytes_;
    bool lockable_;
    int* released_;
  };

  void add(uint32_t type, uint16_t id, std::vector<uint8_t> bytes) { resources[{type, id}] = std::move(bytes); }

  ZVSoundResource* findResource(uint32_t type, uint16_t id) override {
    auto it = resources.find({type, id});
    if (it == resources.end()) return nullptr;
    ++found;
    return new Resource(&it->second, !(unlockable == id), &released);
  }
  uint16_t deviceType() override { return device; }
  bool isOEMName(const char16_t* name) override { return oem == name; }
  int32_t soundProfile() override { return profile; }
  ZVSoundPrefs& prefs() override { return soundPrefs; }

  std::map<std::pair<uint32_t, uint16_t>, std::vector<uint8_t>> resources;
  int found = 0;
  int released = 0;
  int unlockable = -1;  // an id whose bytes cannot be locked
  uint16_t device = 0;
  std::u16string oem;
  int32_t profile = 0;
  ZVSoundPrefs soundPrefs;
};
