/*
 * Checks the platform's system services: ticks, random numbers, device and version queries, small
 * utilities and registry values. Where an answer depends on the device, a function that takes the
 * facts as arguments is run through a table, and the query without arguments is then compared with
 * the one device the program reports. Clock, random generator and registry are shared by the
 * process, so tests set a virtual clock, a seed or a scratch home before they rely on them.
 */
#include "platform/zv_system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "compat/tick_clock.h"
#include "compat/user_folders.h"
#include "compat/wide_text.h"
#include "platform/zv_registry_values.h"
#include "scratch_home.h"

namespace {

TEST(SystemTicks, TenMillisecondUnitsAndWrapSafeDifferences) {
  compat::setVirtualClock(true, 1234567);
  // Ticks are whole units of 10 ms, rounded down: 1234567 gives 123456. After 25 ms more, 1234592
  // gives 123459, so the remainder is carried and not dropped at each step.
  EXPECT_EQ(ZVGetTicks(), 123456u);
  compat::advanceVirtualClock(25);
  EXPECT_EQ(ZVGetTicks(), 123459u);

  // Across the millisecond clock's wrap the ticks still advance by the time
  // that passed, so unsigned differences stay right.
  compat::setVirtualClock(true, 0xFFFFFFFFu - 45);
  // The clock stands 45 ms before its largest value, and 100 ms later it reads 54. Dividing that
  // by 10 would give 5 and a huge jump backwards, whereas the ticks have to be exactly 10 further
  // on.
  const uint32_t before = ZVGetTicks();
  compat::advanceVirtualClock(100);
  EXPECT_EQ(ZVGetTicks() - before, 10u);
  // The virtual clock would otherwise stay in force for later tests.
  compat::setVirtualClock(false);
}

TEST(SystemRandom, ZeroAndOneAndTheSequence) {
  ZVSeedRandom(42);
  const uint32_t first = ZVRandom(1000);
  ZVSeedRandom(42);
  EXPECT_EQ(ZVRandom(0), 0u);  // does not advance the generator
  EXPECT_EQ(ZVRandom(1000), first);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(ZVRandom(1), 0u);
  // The C library's generator: the same seed, the same sequence.
  ZVSeedRandom(1);
  // With so large a limit the generator's value comes through unchanged. It is drawn before srand
  // because both share one state: seeding again rewinds it, and rand() then repeats the same first
  // value.
  const uint32_t a = ZVRandom(0xFFFFFFFFu);
  std::srand(1);
  EXPECT_EQ(static_cast<uint32_t>(std::rand()), a);
  for (int i = 0; i < 1000; ++i) EXPECT_LT(ZVRandom(7), 7u);
}

TEST(SystemDevice, FamilyTable) {
  struct Case {
    uint32_t major, minor;
    const char16_t* platform;
    uint32_t error;
    uint16_t expected;
  };
  // A null platform stands for a query that failed, with the error telling why. In the results the
  // high byte is the family, 3 for Pocket PC and 4 for SmartPhone, and 0 means the device is not
  // recognised.
  const Case cases[] = {
      {2, 11, u"PocketPC", 0, 0},
      {3, 0, u"Palm PC2", 0, 0x300},
      {3, 0, u"PocketPC", 0, 0x302},
      {3, 0, u"SmartPhone", 0, 0x402},
      {3, 0, u"Jupiter", 0, 0},
      {3, 0, nullptr, kZVAccessDenied, 0x402},
      {4, 20, u"PocketPC", 0, 0x303},
      {4, 21, u"SmartPhone", 0, 0x403},
      {4, 20, nullptr, kZVAccessDenied, 0x403},  // refuses the query: a SmartPhone
      {4, 20, nullptr, 87, 0},                   // any other error
      {5, 1, u"PocketPC", 0, 0x305},             // Windows Mobile 5.0 Pocket PC
      {5, 1, u"SmartPhone", 0, 0x405},
      {5, 1, nullptr, kZVAccessDenied, 0x405},
      {5, 2, u"PocketPC", 0, 0x306},
      {5, 2, u"SmartPhone", 0, 0x406},
      {5, 2, nullptr, kZVAccessDenied, 0},  // 5.2 never counts a refusal
      {6, 0, u"PocketPC", 0, 0x305},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZVDeviceTypeFor(c.major, c.minor, c.platform, c.error), c.expected)
        << c.major << "." << c.minor << " error " << c.error;
  }
  EXPECT_EQ(ZVGetDeviceType(), 0x305);
  EXPECT_NE(ZVGetDeviceType() >> 8, 4);  // never the SmartPhone family
}

TEST(SystemDevice, VersionsAndSoundCapability) {
  struct Cap {
    uint32_t major, minor, build;
    uint16_t expected;
  };
  // Below version 4.20 the build decides: 11000 gives 768 and 11171 gives 770, whatever the minor
  // version. From 4.20 on the version alone is enough, so even build 1 gives 771.
  const Cap caps[] = {{3, 0, 9348, 768},   {3, 0, 11171, 770}, {4, 10, 11000, 768},
                      {4, 20, 1, 771},     {5, 1, 14847, 771}, {4, 19, 12000, 770}};
  for (const Cap& c : caps) {
    EXPECT_EQ(ZVSoundCapabilityFor(c.major, c.minor, c.build), c.expected) << c.major << "." << c.minor;
  }
  EXPECT_EQ(ZVGetSoundCapability(), 771);
  EXPECT_EQ(ZVGetOSMajorVersion(), 5u);
  EXPECT_EQ(ZVGetOSMinorVersion(), 1u);
  // The major version is compared first: 5.1 is at least 4.20 although 1 is less than 20.
  EXPECT_EQ(ZVIsOSVersionAtLeast(4, 20), 1);
  EXPECT_EQ(ZVIsOSVersionAtLeast(5, 1), 1);
  EXPECT_EQ(ZVIsOSVersionAtLeast(5, 2), 0);
  EXPECT_EQ(ZVIsOSVersionAtLeast(6, 0), 0);
  EXPECT_EQ(ZVGetDeviceID(), 0u);
  EXPECT_EQ(ZVGetSecondaryDeviceID(), 0u);
  EXPECT_GT(ZVGetFreeMemory(), 0u);
}

TEST(SystemUtilities, NextPowerOfTwo) {
  // The result is the smallest power of two not below the input, with 0 giving 1. Above 0x80000000
  // the next power no longer fits in 32 bits and the result is 0, which callers must not take for
  // a size.
  const uint32_t cases[][2] = {{0, 1},          {1, 1},          {2, 2},
                               {3, 4},          {64, 64},        {65, 128},
                               {0x80000000u, 0x80000000u},       {0x80000001u, 0}};
  for (const auto& c : cases) EXPECT_EQ(ZVNextPowerOfTwo(c[0]), c[1]) << c[0];
}

TEST(SystemUtilities, ProgramFolderEndsWithItsSeparator) {
  char16_t buffer[260];
  ASSERT_EQ(ZVGetProgramFolder(buffer, 260), 0);
  const std::string folder = compat::wideToUtf8(buffer);
  EXPECT_EQ(folder, compat::programFolder() + "/");
  char16_t tiny[4];
  EXPECT_EQ(ZVGetProgramFolder(tiny, 4), -1);
  // A buffer that is too small holds an empty text after the failure, not the beginning of a path.
  EXPECT_EQ(tiny[0], 0);
}

TEST(SystemUtilities, SoundProfiles) {
  struct Case {
    const char16_t* name;
    uint16_t code;
  };
  // Names are matched with their case, Vibrate and Meeting share a code, and an unknown or null
  // name gives 0, the same as no profile.
  const Case cases[] = {{u"Normal", 1},   {u"Silent", 2},    {u"Vibrate", 3},
                        {u"Meeting", 3},  {u"Outdoor", 4},   {u"Automatic", 5},
                        {u"normal", 0},   {u"", 0},          {nullptr, 0}};
  for (const Case& c : cases) EXPECT_EQ(ZVSoundProfileFromName(c.name), c.code);

  ScratchHome home("sound-profile");
  EXPECT_EQ(ZVGetSoundProfile(), 0);  // no profile set
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"ControlPanel\\Profiles\\", 0, nullptr, 0,
                            KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const char16_t silent[] = u"Silent";
  // The size is in bytes and includes the terminating zero: 7 characters of 2 bytes make 14.
  RegSetValueExW(key, u"ActiveProfile", 0, REG_SZ, reinterpret_cast<const BYTE*>(silent),
                 sizeof silent);
  RegCloseKey(key);
  EXPECT_EQ(ZVGetSoundProfile(), 2);
}

TEST(SystemUtilities, CriticalSectionsAndShellStubs) {
  CRITICAL_SECTION section;
  ASSERT_EQ(ZVInitializeCriticalSection(&section), &section);
  EnterCriticalSection(&section);
  EnterCriticalSection(&section);  // recursive
  LeaveCriticalSection(&section);
  LeaveCriticalSection(&section);
  ZVDeleteCriticalSection(&section);
  EXPECT_EQ(ZVInitializeCriticalSection(nullptr), nullptr);
  // Ten menu bars are the most that are accepted; 11 is refused.
  EXPECT_EQ(ZVCreateMenuBars(10), 0);
  EXPECT_EQ(ZVCreateMenuBars(11), -1);
  EXPECT_EQ(ZVShowDialog(7832), -1);
}

TEST(RegistryValues, TextIsBoundedAndNumbersRoundTrip) {
  ScratchHome home("registry-values");
  std::u16string text;
  // Index -1 stands for the value SaveDir without a number, and index 3 for SaveDir3.
  EXPECT_FALSE(ZVReadSaveDirSetting(-1, &text));
  EXPECT_FALSE(ZVReadSaveDirSetting(10, &text));
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, ScratchHome::kKeyPath, 0, nullptr, 0, KEY_WRITE,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const char16_t folder[] = u"/tmp/saves";
  RegSetValueExW(key, u"SaveDir3", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder), sizeof folder);
  // 300 bytes of text: longer than the 256 a save folder may have.
  const std::u16string longFolder(149, u'x');
  RegSetValueExW(key, u"SaveDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(longFolder.c_str()),
                 static_cast<DWORD>((longFolder.size() + 1) * 2));
  RegCloseKey(key);
  EXPECT_TRUE(ZVReadSaveDirSetting(3, &text));
  EXPECT_EQ(text, u"/tmp/saves");
  // The value exists but is too long, and it is refused whole rather than cut, since a shortened
  // path would name another folder.
  EXPECT_FALSE(ZVReadSaveDirSetting(-1, &text));

  uint32_t number = 0;
  EXPECT_FALSE(ZVReadRegistryNumber(HKEY_CURRENT_USER, u"Software\\Tegic\\eT9\\IME", u"TextInputMode", &number));
  EXPECT_TRUE(ZVWriteRegistryNumber(HKEY_CURRENT_USER, u"Software\\Tegic\\eT9\\IME", u"TextInputMode", 2));
  EXPECT_TRUE(ZVReadRegistryNumber(HKEY_CURRENT_USER, u"Software\\Tegic\\eT9\\IME", u"TextInputMode", &number));
  EXPECT_EQ(number, 2u);
}

}  // namespace

namespace {

// A registry file edited by hand: a line with a non-hex pair is skipped and the
// lines around it are kept.
TEST(RegistryValues, MalformedLinesAreSkipped) {
  ScratchHome home("registry-malformed");
  const std::string file =
      "hkcu\\software\\quillmoth\\quillmoth|language=4:zz\n"
      "hkcu\\software\\tegic\\et9\\ime|textinputmode=4:02000000\n"
      "hkcu\\software\\quillmoth\\quillmoth|odd=4:020\n"
      "no separator at all\n"
      "hkcu\\software\\quillmoth\\quillmoth|other=4:0x010000\n"
      "hkcu\\software\\quillmoth\\quillmoth|sound=4:0A000000\n";
  ASSERT_EQ(compat::writeFileAtomic(compat::registryPath(), file.data(), file.size()), 0);
  // The file was written past the registry functions, so it has to be loaded again before they can
  // see it.
  compat::registryReload();
  uint32_t number = 0;
  EXPECT_FALSE(ZVReadRegistryNumber(HKEY_CURRENT_USER, ScratchHome::kKeyPath, u"language", &number));
  // Three digits do not make whole bytes, and in the next case the 0x prefix is not a hex pair.
  // Both lines are dropped rather than read in part.
  EXPECT_FALSE(ZVReadRegistryNumber(HKEY_CURRENT_USER, ScratchHome::kKeyPath, u"odd", &number));
  EXPECT_FALSE(ZVReadRegistryNumber(HKEY_CURRENT_USER, ScratchHome::kKeyPath, u"other", &number));
  ASSERT_TRUE(ZVReadRegistryNumber(HKEY_CURRENT_USER, u"Software\\Tegic\\eT9\\IME", u"TextInputMode", &number));
  EXPECT_EQ(number, 2u);
  ASSERT_TRUE(ZVReadRegistryNumber(HKEY_CURRENT_USER, ScratchHome::kKeyPath, u"sound", &number));
  // The bytes are little-endian: 0A 00 00 00 is 10. This is the last line of the file, so the bad
  // lines before it did not end the loading.
  EXPECT_EQ(number, 10u);
}

}  // namespace
