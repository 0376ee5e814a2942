/*
 * Checks the conversions between UTF-8, UTF-16 and the ANSI code page, with malformed input as
 * well as good. Bad UTF-8 turns into U+FFFD while the sound characters around it are kept, and a
 * wide character that the code page lacks gives -1. Expected values are literals, except in the
 * round trip, which feeds one converter's output to the other.
 */
#include "compat/wide_text.h"

#include <gtest/gtest.h>

namespace {

TEST(WideText, Utf8DecodingTable) {
  struct Case {
    std::string utf8;
    std::u16string wide;
  };
  const Case cases[] = {
      {"abc", u"abc"},
      {"\xC3\xA9", u"\u00E9"},
      {"\xE2\x82\xAC", u"\u20AC"},
      {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},      // four bytes: a surrogate pair
      {"a\xF0\x9F\x98", u"a\xFFFD"},              // truncated at the end
      {"\xC3", u"\xFFFD"},                        // lone lead byte
      {"\x80x", u"\xFFFDx"},                      // lone continuation byte
      {"\xC0\xAF", u"\xFFFD"},                    // overlong
      {"\xED\xA0\x80", u"\xFFFD"},                // encoded surrogate
      {std::string("ab\0cd", 5), u"ab"},          // stops at the terminator
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compat::utf8ToWide(c.utf8), c.wide) << c.utf8;
  }
}

TEST(WideText, Utf8RoundTrip) {
  const std::u16string text = u"Quill \u00E9\u20AC \xD83D\xDE00 moth";
  EXPECT_EQ(compat::utf8ToWide(compat::wideToUtf8(text)), text);
  // An unpaired surrogate has no UTF-8 form, so the three bytes of U+FFFD stand in for it.
  EXPECT_EQ(compat::wideToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");
}

TEST(WideText, AnsiCodePage) {
  EXPECT_EQ(compat::ansiToWide(0x80), u'\u20AC');
  EXPECT_EQ(compat::ansiToWide(0xE9), u'\u00E9');
  EXPECT_EQ(compat::ansiToWide(0x81), u'\u0081');
  EXPECT_EQ(compat::wideToAnsi(u'\u2019'), 0x92);
  EXPECT_EQ(compat::wideToAnsi(u'\u4E00'), -1);

  char16_t out[8];
  // Length -1 converts and counts the terminator too: two quotes, h, i and the zero make 5.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\x93hi\x94", -1, out, 8), 5);
  EXPECT_EQ(std::u16string(out), u"\u201Chi\u201D");
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, nullptr, 0), 3);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abcdef", 6, out, 4), 0);  // too small
}

}  // namespace
