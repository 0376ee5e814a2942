// System services of the platform layer: ticks, random numbers, the device
// family and system version, memory, the program folder, the sound profile
// and critical sections. Every function runs on the main thread unless noted.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compat/critical_section.h"

// ---- Time and random numbers ----------------------------------------------

// The tick count in 10 ms units. It wraps at 2^32 ticks, so compare ticks only
// through their unsigned difference. Safe on any thread.
uint32_t ZVGetTicks();
// Sleeps ticks x 10 ms.
void ZVSleep(uint32_t ticks);

// Seeds the C library's generator; start level 1 seeds it once with the ticks.
void ZVSeedRandom(uint32_t seed);
// The start-up seed: QUILLMOTH_SEED when it holds a decimal number below
// 2^32 (so a scripted headless game repeats), else the fallback.
uint32_t ZVStartSeed(uint32_t fallback);
// 0 when n is 0 (the generator does not advance), otherwise the next value of
// the C library's generator (0 to RAND_MAX, at least 32767) modulo n.
// Main thread only.
uint32_t ZVRandom(uint32_t n);

// ---- Device and system ------------------------------------------------------

// Device family codes: high byte the family, low byte the generation.
constexpr uint16_t kZVDevicePalmSize = 0x300;
constexpr uint16_t kZVDevicePocketPC3 = 0x302;
constexpr uint16_t kZVDevicePocketPC4 = 0x303;
constexpr uint16_t kZVDevicePocketPC5 = 0x305;
constexpr uint16_t kZVDevicePocketPC52 = 0x306;
constexpr uint16_t kZVDeviceSmartPhone3 = 0x402;
constexpr uint16_t kZVDeviceSmartPhone4 = 0x403;
constexpr uint16_t kZVDeviceSmartPhone5 = 0x405;
constexpr uint16_t kZVDeviceSmartPhone52 = 0x406;

// Error of a refused platform-type query that still identifies a SmartPhone.
constexpr uint32_t kZVAccessDenied = 5;

// The family code of a device of system version major.minor whose platform
// type query gave platformType (queryError 0), or failed with queryError.
uint16_t ZVDeviceTypeFor(uint32_t major, uint32_t minor, const char16_t* platformType,
                         uint32_t queryError);

// This machine counts as a Pocket PC of the Windows Mobile 5 generation
// (0x305): a pen-driven device with a stereo speaker whose Escape key quits,
// without any of the SmartPhone paths.
uint16_t ZVGetDeviceType();

// The system version that goes with ZVGetDeviceType (5.1, build 14847).
uint32_t ZVGetOSMajorVersion();
uint32_t ZVGetOSMinorVersion();
int ZVIsOSVersionAtLeast(uint32_t major, uint32_t minor);

// 771 from version 4.20 on; before that 768 below build 11171, else 770.
uint16_t ZVSoundCapabilityFor(uint32_t major, uint32_t minor, uint32_t build);
uint16_t ZVGetSoundCapability();

// 0 on this platform (a four-character device code on others).
uint32_t ZVGetDeviceID();
uint32_t ZVGetSecondaryDeviceID();

// The processor type in the system's numbering (8664 x86-64, 586 x86,
// 2577 ARM), 0 when unknown.
uint32_t ZVGetProcessorType();

// Available physical memory in bytes, held to 32 bits.
uint32_t ZVGetFreeMemory();

// Writes the executable's folder with its trailing "/" into buffer (capacity
// in characters, 260 by convention). 0, or -1 when it is unknown or does not
// fit (the buffer then holds an empty text).
int ZVGetProgramFolder(char16_t* buffer, size_t capacity);

// Sound profiles.
constexpr uint16_t kZVProfileNone = 0;
constexpr uint16_t kZVProfileNormal = 1;
constexpr uint16_t kZVProfileSilent = 2;
constexpr uint16_t kZVProfileVibrate = 3;
constexpr uint16_t kZVProfileOutdoor = 4;
constexpr uint16_t kZVProfileAutomatic = 5;

// The code of a profile name (exact comparison), 0 for any other.
uint16_t ZVSoundProfileFromName(const char16_t* name);
// The active profile from the registry value "ActiveProfile".
uint16_t ZVGetSoundProfile();

// 1 for n below 2, otherwise the smallest power of two not below n; 0 when
// n is above 2^31 (no 32-bit power of two is large enough).
uint32_t ZVNextPowerOfTwo(uint32_t n);

// ---- Platform objects ---------------------------------------------------------

// Initialises the critical section in place and returns it.
CRITICAL_SECTION* ZVInitializeCriticalSection(CRITICAL_SECTION* section);
void ZVDeleteCriticalSection(CRITICAL_SECTION* section);

// The handheld's shell menu bars and dialog templates have no desktop
// counterpart: no bar is created (0 up to 10 bars, -1 above), showing one does
// nothing, and no dialog template exists (-1).
int ZVCreateMenuBars(int count);
void ZVShowMenuBar(int command);
int ZVShowDialog(uint16_t id);
