/*
 * Answers the platform layer's questions about time, random numbers, the device and its folders.
 * The device is a fixed one: the version constants and the name "PocketPC" go through the same
 * decision functions that accept other versions, so ZVGetDeviceType, ZVGetSoundCapability and
 * ZVIsOSVersionAtLeast agree with each other. Only the tick clock keeps state of its own here,
 * guarded by a lock; the random numbers rest on the C library's generator.
 */
#include "platform/zv_system.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>

#include "compat/system_info.h"
#include "compat/tick_clock.h"
#include "compat/user_folders.h"
#include "compat/wide_text.h"
#include "platform/zv_registry_values.h"

namespace {

// Change these together with the platform name in ZVGetDeviceType: 5.1 with "PocketPC" gives
// 0x305, while 5.2 would give 0x306.
constexpr uint32_t kOsMajor = 5;
constexpr uint32_t kOsMinor = 1;
constexpr uint32_t kOsBuild = 14847;

// The millisecond clock wraps at 2^32 ms; dividing that by 10 would wrap the
// ticks at an odd value and break unsigned differences. Accumulating the
// clock in 64 bits makes the ticks wrap cleanly at 2^32.
struct TickState {
  std::mutex lock;
  bool started = false;
  uint32_t lastMs = 0;
  uint64_t totalMs = 0;
};

TickState& ticks() {
  static TickState state;
  return state;
}

bool equalText(const char16_t* a, const char16_t* b) {
  // A null equals nothing, not even another null.
  if (!a || !b) return false;
  while (*a && *a == *b) ++a, ++b;
  // The loop stops at a difference or at the end of a; the texts are equal only if both ended.
  // "Silent" against "Silently" compares 0 with 'l' and fails.
  return *a == *b;
}

}  // namespace

uint32_t ZVGetTicks() {
  TickState& state = ticks();
  std::lock_guard<std::mutex> hold(state.lock);
  // The clock is read under the lock. Read outside it, an older value could be stored after a
  // newer one and look like a clock set back.
  const uint32_t now = GetTickCount();
  // Unsigned subtraction survives the clock's wrap: from 0xFFFFFFF0 to 0x10 the step is 32 ms.
  const uint32_t step = now - state.lastMs;
  // A step of more than half the clock's range is a clock that was set back
  // (the virtual clock of a test), not time passing: start again from it.
  if (!state.started || step > 0x80000000u) {
    state.started = true;
    state.totalMs = now;
  } else {
    state.totalMs += step;
  }
  state.lastMs = now;
  return static_cast<uint32_t>(state.totalMs / 10);
}

// The clamp to 429496729 ticks keeps the product at 4294967290 at most, so a huge wait cannot wrap
// into a short one.
void ZVSleep(uint32_t ticks) { Sleep(std::min<uint32_t>(ticks, 0xFFFFFFFFu / 10) * 10); }

// The C library's generator, as on the handheld; the shell seeds it at start
// level 1 (std::srand is ZVSeedRandom).
void ZVSeedRandom(uint32_t seed) { std::srand(seed); }

uint32_t ZVStartSeed(uint32_t fallback) {
  const char* text = std::getenv("QUILLMOTH_SEED");
  if (!text || !*text) return fallback;
  uint64_t v = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return fallback;
    v = v * 10 + static_cast<uint64_t>(*p - '0');
    // Testing after each digit keeps v far below the 64-bit limit however long the text is.
    // 4294967295 is accepted, 4294967296 gives the fallback.
    if (v > 0xFFFFFFFFull) return fallback;
  }
  return static_cast<uint32_t>(v);
}

uint32_t ZVRandom(uint32_t n) {
  if (n == 0) return 0;
  return static_cast<uint32_t>(std::rand()) % n;
}

uint16_t ZVDeviceTypeFor(uint32_t major, uint32_t minor, const char16_t* platformType,
                         uint32_t queryError) {
  // Versions above 5 follow the same path as 5. For example, 5.1 refused with error 5 gives 0x405,
  // and 5.1 with any other error gives 0.
  if (major < 3) return 0;
  if (queryError != 0) {
    // A SmartPhone refuses the query; version 5.2 identifies itself only
    // through a successful query.
    if (queryError != kZVAccessDenied || (major >= 5 && minor == 2)) return 0;
    if (major == 3) return kZVDeviceSmartPhone3;
    if (major == 4) return kZVDeviceSmartPhone4;
    return kZVDeviceSmartPhone5;
  }
  const bool pocketPC = equalText(platformType, u"PocketPC");
  const bool smartPhone = equalText(platformType, u"SmartPhone");
  if (major == 3) {
    if (equalText(platformType, u"Palm PC2")) return kZVDevicePalmSize;
    if (pocketPC) return kZVDevicePocketPC3;
    if (smartPhone) return kZVDeviceSmartPhone3;
    return 0;
  }
  if (major == 4) {
    if (pocketPC) return kZVDevicePocketPC4;
    if (smartPhone) return kZVDeviceSmartPhone4;
    return 0;
  }
  if (minor == 2) {
    if (pocketPC) return kZVDevicePocketPC52;
    if (smartPhone) return kZVDeviceSmartPhone52;
    return 0;
  }
  if (pocketPC) return kZVDevicePocketPC5;
  if (smartPhone) return kZVDeviceSmartPhone5;
  return 0;
}

uint16_t ZVGetDeviceType() { return ZVDeviceTypeFor(kOsMajor, kOsMinor, u"PocketPC", 0); }

uint32_t ZVGetOSMajorVersion() { return kOsMajor; }
uint32_t ZVGetOSMinorVersion() { return kOsMinor; }

int ZVIsOSVersionAtLeast(uint32_t major, uint32_t minor) {
  // The minor number matters only when the majors are equal: 5.1 satisfies 4.20 but not 5.2.
  return (kOsMajor > major || (kOsMajor == major && kOsMinor >= minor)) ? 1 : 0;
}

uint16_t ZVSoundCapabilityFor(uint32_t major, uint32_t minor, uint32_t build) {
  // The minor is a plain integer, not a decimal fraction, so 4.3 comes before 4.20.
  if (major > 4 || (major == 4 && minor >= 20)) return 771;
  return build < 11171 ? 768 : 770;
}

uint16_t ZVGetSoundCapability() { return ZVSoundCapabilityFor(kOsMajor, kOsMinor, kOsBuild); }

uint32_t ZVGetDeviceID() { return 0; }
uint32_t ZVGetSecondaryDeviceID() { return 0; }

uint32_t ZVGetProcessorType() {
  const std::string machine = compat::machineArchitecture();
  if (machine == "x86_64" || machine == "amd64") return 8664;
  // The size test comes first because compare at position 2 throws on a text shorter than that.
  // i386 and i686 both match.
  if (machine.size() == 4 && machine[0] == 'i' && machine.compare(2, 2, "86") == 0) return 586;
  if (machine.compare(0, 3, "arm") == 0 || machine == "aarch64") return 2577;
  return 0;
}

uint32_t ZVGetFreeMemory() {
  // Clamped before the cast: 8 GiB would otherwise be cut to 0.
  return static_cast<uint32_t>(std::min<uint64_t>(compat::availableMemoryBytes(), 0xFFFFFFFFu));
}

int ZVGetProgramFolder(char16_t* buffer, size_t capacity) {
  if (!buffer || capacity == 0) return -1;
  buffer[0] = 0;
  const std::string folder = compat::programFolder();
  if (folder.empty()) return -1;
  std::u16string wide = compat::utf8ToWide(folder);
  if (wide.empty() || wide.back() != u'/') wide.push_back(u'/');
  // The extra one is the terminator, so 259 characters with the slash just fit into 260. Testing
  // before the copy leaves the buffer empty on failure.
  if (wide.size() + 1 > capacity) return -1;
  std::copy(wide.begin(), wide.end(), buffer);
  buffer[wide.size()] = 0;
  return 0;
}

uint16_t ZVSoundProfileFromName(const char16_t* name) {
  struct Entry {
    const char16_t* name;
    uint16_t code;
  };
  static const Entry kProfiles[] = {
      {u"Normal", kZVProfileNormal},   {u"Silent", kZVProfileSilent},
      {u"Vibrate", kZVProfileVibrate}, {u"Meeting", kZVProfileVibrate},
      {u"Outdoor", kZVProfileOutdoor}, {u"Automatic", kZVProfileAutomatic},
  };
  for (const Entry& e : kProfiles) {
    if (equalText(name, e.name)) return e.code;
  }
  return kZVProfileNone;
}

uint16_t ZVGetSoundProfile() { return ZVSoundProfileFromName(ZVReadActiveProfileName().c_str()); }

uint32_t ZVNextPowerOfTwo(uint32_t n) {
  if (n < 2) return 1;
  // Without this test p would shift from 2^31 to 0 and the loop would never end. For n = 5, p goes
  // 1, 2, 4, 8.
  if (n > 0x80000000u) return 0;
  uint32_t p = 1;
  while (p < n) p <<= 1;
  return p;
}

CRITICAL_SECTION* ZVInitializeCriticalSection(CRITICAL_SECTION* section) {
  // Null is passed through untouched, so the caller gets null back.
  if (section) InitializeCriticalSection(section);
  return section;
}

void ZVDeleteCriticalSection(CRITICAL_SECTION* section) {
  if (section) DeleteCriticalSection(section);
}

int ZVCreateMenuBars(int count) { return (count >= 0 && count <= 10) ? 0 : -1; }

void ZVShowMenuBar(int) {}

int ZVShowDialog(uint16_t) { return -1; }
