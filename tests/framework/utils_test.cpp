/*
 * Checks the string, memory and number helpers, then the thin forwards to the platform layer. The
 * helpers run on small local buffers, often filled with a marker first, so that a write too many
 * or a missing terminator shows. The forwards are compared with the platform's own calls, using
 * shared state such as the random seed, the language and the virtual clock.
 */
#include "framework/zvf_utils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "compat/tick_clock.h"
#include "compat/wide_text.h"
#include "platform/ctl_state.h"
#include "platform/zv_battery.h"
#include "platform/zv_date_time.h"
#include "platform/zv_language.h"
#include "platform/zv_system.h"

namespace {

// Characters compare as unsigned values: 0xFFFF ranks above 'a', where a signed 16-bit reading
// would make it -1 and reverse the order. The narrow "\xFF" checks the same for bytes. A prefix
// ranks below the longer text.
TEST(Utils, Compare) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    int expected;
  };
  const Case cases[] = {{u"AB", u"ABC", -1}, {u"B", u"AB", 1}, {u"", u"", 0},
                        {u"abc", u"abc", 0}, {u"\uFFFF", u"a", 1}, {u"a", u"\uFFFF", -1}};
  for (const Case& c : cases) EXPECT_EQ(ZVFWStrCompare(c.a, c.b), c.expected);
  EXPECT_LT(ZVFStrCompare("a", "b"), 0);
  EXPECT_GT(ZVFStrCompare("\xFF", "a"), 0);
  EXPECT_EQ(ZVFStrCompare("same", "same"), 0);
}

// The capacity counts the terminator: "2008-2010" has 9 characters and fits in 10. With 5 the call
// returns -1 and leaves the text as it was. Only the first match is replaced, and a missing token
// also gives -1.
TEST(Utils, ReplaceFirst) {
  struct Case {
    const char16_t* text;
    size_t capacity;
    const char16_t* token;
    const char16_t* replacement;
    int result;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"Level %d of %d", 32, u"%d", u"5", 0, u"Level 5 of %d"},
      {u"no token", 32, u"%d", u"5", -1, u"no token"},
      {u"#a-#a", 32, u"#a", u"2008-2010", 0, u"2008-2010-#a"},
      {u"#a", 5, u"#a", u"2008-2010", -1, u"#a"},  // would not fit: unchanged
      {u"#a", 10, u"#a", u"2008-2010", 0, u"2008-2010"},
  };
  for (const Case& c : cases) {
    char16_t buffer[32];
    // The buffer holds 32 characters in every row; the smaller capacities are only what the
    // function is told.
    ZVFWStrCopy(buffer, c.text);
    EXPECT_EQ(ZVFWStrReplace(buffer, c.capacity, c.token, c.replacement), c.result);
    EXPECT_EQ(std::u16string(buffer), c.expected);
  }
  EXPECT_EQ(ZVFWStrReplace(nullptr, 8, u"a", u"b"), -1);
}

TEST(Utils, CopiesAndLengths) {
  char16_t buffer[8];
  for (char16_t& c : buffer) c = u'#';
  // A short source is padded with zeros up to the count: "ab" with 5 writes two letters and three
  // zeros, and the marker at index 5 survives.
  ZVFWStrNCopy(buffer, u"ab", 5);
  EXPECT_EQ(std::u16string(buffer, 6), std::u16string(u"ab\0\0\0#", 6));
  ZVFWStrNCopy(buffer, u"abcdefgh", 3);
  EXPECT_EQ(buffer[3], 0);  // untouched from before: no terminator was added
  EXPECT_EQ(std::u16string(buffer, 3), u"abc");
  char bytes[8] = "#######";
  ZVFStrNCopy(bytes, "xyz", 4);
  EXPECT_EQ(std::string(bytes, 5), std::string("xyz\0#", 5));
  ZVFWStrCopy(buffer, u"ab");
  ZVFWStrCat(buffer, u"cd");
  EXPECT_EQ(std::u16string(buffer), u"abcd");
  EXPECT_EQ(ZVFWStrLen(buffer), 4);
  EXPECT_EQ(ZVFWStrLen(nullptr), 0);
  EXPECT_EQ(ZVFStrLen("hello"), 5);
  char narrow[16];
  ZVFStrCopy(narrow, "ab");
  ZVFStrCat(narrow, "cd");
  EXPECT_EQ(std::string(narrow), "abcd");
  EXPECT_EQ(ZVFWStrStr(buffer, u"cd"), buffer + 2);
  EXPECT_EQ(ZVFWStrStr(buffer, u"x"), nullptr);
  uint8_t area[6] = {1, 2, 3, 4, 5, 6};
  // The ranges overlap by three bytes. A plain forward copy would spread the 1 through the area,
  // so area[4] would be 1 instead of 4.
  ZVFMemMove(area + 1, area, 4);
  EXPECT_EQ(area[1], 1);
  EXPECT_EQ(area[4], 4);
  // The count comes before the value, the reverse of memset: two bytes are set to 9.
  ZVFMemSet(area, 2, 9);
  EXPECT_EQ(area[0], 9);
  EXPECT_EQ(area[1], 9);
}

TEST(Utils, IntegersToText) {
  struct Case {
    int64_t value;
    const char* text;
  };
  // INT64_MIN has no positive counterpart in 64 bits, so simply negating it would overflow. Its
  // text takes 20 characters plus the terminator, within the 24 of each buffer. 4294967295 would
  // come out as -1 if cut to 32 signed bits.
  const Case cases[] = {{0, "0"}, {-1, "-1"}, {32767, "32767"}, {-2147483648LL, "-2147483648"},
                        {INT64_MIN, "-9223372036854775808"}, {4294967295LL, "4294967295"}};
  for (const Case& c : cases) {
    char16_t wide[24];
    char narrow[24];
    ZVFIntToWStr(wide, c.value);
    ZVFIntToStr(narrow, c.value);
    EXPECT_EQ(compat::wideToUtf8(wide), c.text);
    EXPECT_EQ(std::string(narrow), c.text);
  }
}

TEST(Utils, YearRange) {
  char16_t out[16];
  // Equal years collapse to one, and a null start counts as empty text. A capacity of 6 leaves
  // room for five characters and the terminator, hence "2008-".
  ZVFFormatYearRangeFor(out, 16, u"2008", 2010);
  EXPECT_EQ(std::u16string(out), u"2008-2010");
  ZVFFormatYearRangeFor(out, 16, u"2010", 2010);
  EXPECT_EQ(std::u16string(out), u"2010");
  ZVFFormatYearRangeFor(out, 6, u"2008", 2010);
  EXPECT_EQ(std::u16string(out), u"2008-");  // cut to its capacity
  ZVFFormatYearRangeFor(out, 16, nullptr, 2010);
  EXPECT_EQ(std::u16string(out), u"-2010");
  ZVFFormatYearRange(out, 16, u"2008");
  // The end year is not an argument here, so only the part before it is compared.
  EXPECT_EQ(std::u16string(out).substr(0, 5), u"2008-");
}

// Each forward reaches its own platform call with its arguments, seen from
// the platform's side (a forward to the wrong call, or one that drops its
// argument, differs here).
TEST(Utils, Forwards) {
  // Seeding twice with 7 replays the sequence. The forward must give the two numbers that the
  // platform gave, which it could not do with a generator of its own.
  ZVSeedRandom(7);
  const uint32_t first = ZVRandom(1000), second = ZVRandom(1000);
  ZVSeedRandom(7);
  EXPECT_EQ(ZVFRandom(1000), first);
  EXPECT_EQ(ZVFRandom(1000), second);
  EXPECT_LT(ZVFRandom(3), 3u);

  std::memcpy(g_ctlConfig.creatorCode, "mQvZ", 4);
  // 'm' is 0x6D and, as the first byte, becomes the lowest; 'Z', 0x5A, becomes the highest.
  EXPECT_EQ(ZVFGetCreatorCode(), 0x5A76516Du);  // the stored bytes, little-endian
  EXPECT_EQ(ZVFGetDeviceType(), ZVGetDeviceType());
  EXPECT_EQ(ZVFGetDeviceID(), ZVGetDeviceID());

  for (uint16_t language : {1036, 1031, 1033}) {
    ZVFSetLanguage(language);
    EXPECT_EQ(ZVGetLanguage(), language);
    // The platform stores a different number before the forward reads, 1037 after 1036, so a
    // getter that merely remembered the last set value would fail.
    ZVSetLanguage(static_cast<uint16_t>(language + 1));
    EXPECT_EQ(ZVFGetLanguage(), language + 1);
  }

  ZVBatteryStatus mine{}, platform{};
  ZVFGetBatteryStatus(&mine);
  ZVGetBatteryStatus(&platform);
  EXPECT_EQ(mine.charge, platform.charge);
  EXPECT_LE(mine.charge, 100);

  // The time with and without seconds: the flag reaches the platform.
  compat::setVirtualClock(true, 1000);
  char16_t withSeconds[32], without[32], platformText[32];
  ASSERT_EQ(ZVFFormatCurrentTime(withSeconds, 32, true), 0);
  ASSERT_EQ(ZVFormatCurrentTime(platformText, 32, true), 0);
  ASSERT_EQ(ZVFFormatCurrentTime(without, 32, false), 0);
  EXPECT_GT(std::u16string(withSeconds).size(), std::u16string(without).size());
  EXPECT_EQ(std::u16string(withSeconds).size(), std::u16string(platformText).size());

  EXPECT_GT(ZVFGetFreeMemory(), 0u);
  // Sleeping counts ticks of 10 ms.
  const DWORD before = GetTickCount();
  ZVFSleep(5);
  // Exact only under the virtual clock set above: 5 ticks x 10 ms = 50. On the real clock the
  // difference could vary.
  EXPECT_EQ(GetTickCount() - before, 50u);
  compat::setVirtualClock(false);
}

}  // namespace
