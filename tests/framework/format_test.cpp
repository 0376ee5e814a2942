/*
 * Checks the printf-style formatter by comparing what it writes with literal strings. Two helpers
 * format into 128-unit buffers, one through the wide entry point and one through the narrow one,
 * so most expectations fit on one line; checks on the buffer itself call the entry points
 * directly. The cases go from integer conversions and text in either character width to mismatched
 * arguments and very small capacities.
 */
#include "framework/zvf_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "compat/wide_text.h"

namespace {

// The buffer bounds the result at 127 units plus the terminator, so a longer expected text could
// not match.
template <typename... Args>
std::string wide(const char16_t* format, Args... args) {
  char16_t buffer[128];
  ZVFWStrPrintF(buffer, 128, format, args...);
  return compat::wideToUtf8(buffer);
}

template <typename... Args>
std::string narrow(const char* format, Args... args) {
  char buffer[128];
  ZVFStrPrintF(buffer, 128, format, args...);
  return buffer;
}

TEST(Format, IntegersAsTheSystemsFormatsUseThem) {
  EXPECT_EQ(wide(u"Level %d of %d", 5, 12), "Level 5 of 12");
  EXPECT_EQ(wide(u"%d", -2147483647 - 1), "-2147483648");
  EXPECT_EQ(wide(u"%02d:%02d", 7, 5), "07:05");
  EXPECT_EQ(wide(u"%02d", 123), "123");
  EXPECT_EQ(wide(u"%02d", -5), "-5");
  // The sign counts towards the width: "-05" fills three places, while "-5" already fills the two
  // of %02d.
  EXPECT_EQ(wide(u"%03d", -5), "-05");
  EXPECT_EQ(wide(u"%5d|%-5d|", 42, 42), "   42|42   |");
  EXPECT_EQ(wide(u"%u", 4000000000u), "4000000000");
  EXPECT_EQ(wide(u"%u", -1), "4294967295");  // 32 bits without a length
  EXPECT_EQ(wide(u"%x", 0xBEEFu), "beef");
  EXPECT_EQ(wide(u"%X", 0xBEEFu), "BEEF");
  EXPECT_EQ(wide(u"%08x", 0x1234u), "00001234");
  EXPECT_EQ(wide(u"%#x", 255), "0xff");
  EXPECT_EQ(wide(u"%x", -1), "ffffffff");
  EXPECT_EQ(wide(u"%o", 8), "10");
  EXPECT_EQ(wide(u"%hd", 40000), "-25536");  // narrowed to 16 bits
  EXPECT_EQ(wide(u"%hd", static_cast<int16_t>(-5)), "-5");
  // Only the low 16 bits are read: 70000 - 65536 = 4464.
  EXPECT_EQ(wide(u"%hu", 70000), "4464");
  EXPECT_EQ(wide(u"%hhx", 0x1FF), "ff");
  EXPECT_EQ(wide(u"%ld", 5000000000L), "5000000000");
  EXPECT_EQ(wide(u"%lx", 0x12345678ABCDLL), "12345678abcd");
  // The length modifier does not widen the argument; -1 read as 64 bits would print sixteen f
  // digits.
  EXPECT_EQ(wide(u"%lx", -1), "ffffffff");  // an int at its own width
  EXPECT_EQ(wide(u"%lld", LLONG_MIN), "-9223372036854775808");
  EXPECT_EQ(wide(u"%zu", sizeof(int)), "4");
  EXPECT_EQ(wide(u"%+d % d", 3, 3), "+3  3");
  EXPECT_EQ(wide(u"%.3d", 7), "007");
  // The star takes its width, 4, from the arguments, ahead of the value 9.
  EXPECT_EQ(wide(u"%*d", 4, 9), "   9");
  EXPECT_EQ(wide(u"%-*d|", 4, 9), "9   |");
  EXPECT_EQ(wide(u"%d %d", true, u'A'), "1 65");
}

TEST(Format, TextsAndCharacters) {
  EXPECT_EQ(wide(u"%s-Settings", u"Quillmoth"), "Quillmoth-Settings");
  // Narrow text passes through a wide buffer and back, so the two UTF-8 bytes have to survive as
  // one character.
  EXPECT_EQ(wide(u"%s", "narrow \xC3\xA9"), "narrow \xC3\xA9");
  EXPECT_EQ(wide(u"[%6s][%-6s]", u"ab", u"ab"), "[    ab][ab    ]");
  EXPECT_EQ(wide(u"%.2s", u"abcdef"), "ab");
  EXPECT_EQ(wide(u"%s", static_cast<const char16_t*>(nullptr)), "(null)");
  EXPECT_EQ(wide(u"%c%c", u'\u20AC', 'x'), "\xE2\x82\xAC" "x");
  EXPECT_EQ(wide(u"100%%"), "100%");
  EXPECT_EQ(narrow("%s_%x", "SA", 0x7072), "SA_7072");
  EXPECT_EQ(narrow("hsTable-%d", 26672), "hsTable-26672");
  EXPECT_EQ(narrow("%s", u"wide \u00e9"), "wide \xC3\xA9");
  EXPECT_EQ(narrow("%c", u'\u00e9'), "\xC3\xA9");
  EXPECT_EQ(narrow("ZVOnError %hd: default handler", -9), "ZVOnError -9: default handler");
  char16_t build[128];
  ZVFWStrPrintF(build, 128, u"CTL Build:\n%s\n%s\n\nApplication Build:\n%s\n%s", u"12:00:00",
                u"Jan  1 2010", u"13:00:00", u"Feb  2 2010");
  EXPECT_EQ(compat::wideToUtf8(build),
            "CTL Build:\n12:00:00\nJan  1 2010\n\nApplication Build:\n13:00:00\nFeb  2 2010");
}

TEST(Format, MismatchesAndMissingArgumentsPrintNothing) {
  EXPECT_EQ(wide(u"[%d]", u"text"), "[]");
  EXPECT_EQ(wide(u"[%s]", 5), "[]");
  // A missing argument leaves its place empty, and the literal text after it is still written.
  EXPECT_EQ(wide(u"[%d][%d]", 1), "[1][]");
  EXPECT_EQ(wide(u"[%q][%"), "[%q][%");
  EXPECT_EQ(wide(u"%d", 1, 2, 3), "1");
  int x = 0;
  EXPECT_EQ(wide(u"%p", static_cast<void*>(nullptr)), "0x0");
  EXPECT_EQ(wide(u"%p", &x).substr(0, 2), "0x");
  EXPECT_EQ(wide(u"%99999999d", 1).size(), 127u);  // held by the buffer, and quickly
}

TEST(Format, BoundedByTheCapacity) {
  char16_t buffer[8];
  for (char16_t& c : buffer) c = u'#';
  // Capacity counts the terminator: five units of text, the zero at index 5, and index 6 keeps its
  // marker.
  ZVFWStrPrintF(buffer, 6, u"%s and more", u"abc");
  EXPECT_EQ(std::u16string(buffer), u"abc a");
  EXPECT_EQ(buffer[6], u'#');  // nothing beyond the capacity
  EXPECT_EQ(ZVFFormatWide(buffer, 1, u"abc", {}), 0u);
  EXPECT_EQ(buffer[0], 0);
  buffer[0] = u'#';
  // With capacity 0 not even a terminator is written, so the marker stays.
  EXPECT_EQ(ZVFFormatWide(buffer, 0, u"abc", {}), 0u);
  EXPECT_EQ(buffer[0], u'#');
  char small[4];
  // The full text would be "00042"; three characters and the terminator fit.
  ZVFStrPrintF(small, 4, "%05d", 42);
  EXPECT_EQ(std::string(small), "000");
  EXPECT_EQ(ZVFWStrPrintF(buffer, 8, u"%d", 1), buffer);
}

}  // namespace
