/*
 * Checks the text helpers and the message string parser against tables of inputs and expected
 * results. Most tests hold a local table of cases and walk it, comparing what the function returns
 * and, where there is an output buffer or object, what is left in it. Inputs that do not fit a
 * table's shape, such as an unterminated buffer or a null pointer, are checked after the loop. The
 * last test runs the parser over the application's own message table, so an entry that stops
 * parsing fails here.
 */
#include "platform/zv_text_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compat/wide_text.h"
#include "platform/zv_message_string.h"
#include "platform/zv_message_strings.h"

namespace {

// Failure messages go to a narrow stream, so UTF-16 inputs are converted before they are appended
// with <<.
std::string narrow(const std::u16string& s) { return compat::wideToUtf8(s); }

TEST(TextUtils, ReplaceAll) {
  // The result is the number of replacements made, or -1; a null expected text means that only the
  // status and the terminator are checked.
  struct Case {
    const char16_t* text;
    size_t capacity;
    const char16_t* token;
    const char16_t* replacement;
    int result;
    const char16_t* expected;
  };
  // The fourth row shows the restart: "aab" has "ab" at 1 and becomes "ab", which now matches at 0
  // and becomes "b", two replacements. In the fifth, the first replacement gives six characters
  // plus the terminator, exactly 7, and the second would need 8, so the text keeps the first
  // change.
  const Case cases[] = {
      {u"A B C", 64, u" ", u"_", 2, u"A_B_C"},
      {u"Quillmoth Game-Settings", 64, u" ", u"_", 1, u"Quillmoth_Game-Settings"},
      {u"none", 64, u"x", u"y", 0, u"none"},
      {u"aab", 64, u"ab", u"b", 2, u"b"},       // the search restarts at the beginning
      {u"A B C", 7, u" ", u"__", -1, u"A__B C"},  // the second would not fit
      {u"a", 16, u"a", u"a", -1, u"a"},         // brings its token back: stops
      {u"a", 64, u"a", u"aa", -1, nullptr},     // grows until it does not fit
      {u"abc", 64, u"", u"x", 0, u"abc"},
  };
  for (const Case& c : cases) {
    // The filler is not zero, so a terminator lost by the function is not hidden by zeros that
    // were there before.
    std::vector<char16_t> buffer(c.capacity, u'#');
    // u16string::copy writes no terminator; the next line adds it, so each text must be shorter
    // than its capacity.
    std::u16string(c.text).copy(buffer.data(), std::u16string(c.text).size());
    buffer[std::u16string(c.text).size()] = 0;
    EXPECT_EQ(ZVWStrReplaceAll(buffer.data(), c.capacity, c.token, c.replacement), c.result)
        << narrow(c.text);
    if (c.expected) {
      EXPECT_EQ(std::u16string(buffer.data()), c.expected) << narrow(c.text);
    }
    // Holds for the cases returning -1 as well: a failed replacement still leaves a terminated
    // text within the capacity.
    EXPECT_LT(compat::wideLength(buffer.data()), c.capacity);
  }
  // No zero within the given capacity, so the text has no end to be found and the call must be
  // refused.
  char16_t unterminated[3] = {u'a', u'b', u'c'};
  EXPECT_EQ(ZVWStrReplaceAll(unterminated, 3, u"a", u"b"), -1);
}

TEST(TextUtils, UrlEncode) {
  struct Case {
    const char16_t* source;
    const char16_t* expected;
  };
  // A space becomes "+", so a real "+" has to be escaped as %2b. Hex digits are lower case. The
  // last but one row is a surrogate pair in the source: it is joined into one character first,
  // giving four UTF-8 bytes instead of two groups of three.
  const Case cases[] = {
      {u"a b&c!", u"a+b&c%21"},
      {u"", u""},
      {u"AZaz09_*-./&=?", u"AZaz09_*-./&=?"},
      {u"100%", u"100%25"},
      {u"#+:", u"%23%2b%3a"},
      {u"caf\u00e9", u"caf%e9"},                   // up to 255: the character itself
      {u"\u20ac", u"%e2%82%ac"},                   // above: its UTF-8 bytes
      {u"\U0001F600", u"%f0%9f%98%80"},
      {u"\n", u"%0a"},
  };
  for (const Case& c : cases) {
    char16_t out[64];
    EXPECT_EQ(ZVUrlEncode(out, 64, c.source), 0) << narrow(c.source);
    EXPECT_EQ(std::u16string(out), c.expected) << narrow(c.source);
  }
  char16_t small[6];
  EXPECT_EQ(ZVUrlEncode(small, 6, u"a b!"), -1);  // "a+b%21" needs 7
  // On failure the output is an empty string, not the part that fitted.
  EXPECT_EQ(small[0], 0);
  EXPECT_EQ(ZVUrlEncode(small, 6, u"a b"), 0);
  EXPECT_EQ(std::u16string(small), u"a+b");
}

TEST(TextUtils, LaunchAddress) {
  const char16_t* cases[][2] = {
      {u"www.example.com/x", u"http://www.example.com/x"},
      {u"http://example.com", u"http://example.com"},
      {u"https://example.com", u"https://example.com"},
      {u"HTTP://example.com", u"http://HTTP://example.com"},
      {u"-n", u"http://-n"},  // never an option of the browser launcher
      {u"", u"http://"},
  };
  for (const auto& c : cases) EXPECT_EQ(ZVBuildLaunchAddress(c[0]), c[1]);
  EXPECT_EQ(ZVLaunchURL(u""), -1);
  EXPECT_EQ(ZVLaunchURL(nullptr), -1);
}

TEST(TextUtils, Utf8EncodeAndDecode) {
  struct Encode {
    char16_t c;
    const char* bytes;
  };
  // The rows sit at the edges of the one, two and three byte forms: 0x7F, 0x7FF and 0x800, 0xFFFF.
  // The function takes a single UTF-16 unit, so half of a surrogate pair cannot be encoded and
  // 0xD800 comes out as the bytes of U+FFFD.
  const Encode encodes[] = {{u'A', "A"},          {0x7F, "\x7F"},         {0xE9, "\xC3\xA9"},
                            {0x7FF, "\xDF\xBF"},  {0x800, "\xE0\xA0\x80"}, {0x20AC, "\xE2\x82\xAC"},
                            {0xFFFF, "\xEF\xBF\xBF"}, {0xD800, "\xEF\xBF\xBD"}};
  for (const Encode& e : encodes) EXPECT_EQ(ZVUtf8Encode(e.c), e.bytes) << std::hex << static_cast<int>(e.c);
  EXPECT_EQ(ZVUtf8Encode(0), std::string("\xC0\x80", 2));

  struct Decode {
    const char* bytes;
    size_t available;
    char32_t c;
    size_t length;
  };
  // The length is how far a caller moves on, also after an error. For C3 followed by "(" it is 1,
  // so that "(" is decoded next. C1 BF would give 0x7F, which fits one byte, and is therefore
  // refused as a whole.
  const Decode decodes[] = {
      {"A", 1, U'A', 1},
      {"\xC3\xA9", 2, 0xE9, 2},
      {"\xE2\x82\xAC", 3, 0x20AC, 3},
      {"\xF0\x9F\x98\x80", 4, 0x1F600, 4},
      {"\xF0\x9F\x98", 3, 0xFFFD, 3},   // cut at the text's end
      {"\xF0\x9F\x98\x80", 2, 0xFFFD, 2},  // only two bytes available
      {"\xC3", 1, 0xFFFD, 1},
      {"\xC3(", 2, 0xFFFD, 1},         // a bad continuation is not swallowed
      {"\x80", 1, 0xFFFD, 1},
      {"\xFF", 1, 0xFFFD, 1},
      {"\xC1\xBF", 2, 0xFFFD, 2},      // overlong
      {"\xED\xA0\x80", 3, 0xFFFD, 3},  // a surrogate
      {"\xC0\x80", 2, 0, 2},           // how the character 0 is written
  };
  for (const Decode& d : decodes) {
    // A start value that no case expects shows up if the function leaves the length unset.
    size_t length = 99;
    EXPECT_EQ(ZVUtf8Decode(reinterpret_cast<const uint8_t*>(d.bytes), d.available, &length), d.c)
        << d.bytes;
    EXPECT_EQ(length, d.length) << d.bytes;
  }
  // With nothing available the length is 0, so a loop that advances by it has to test for the end
  // of the text itself.
  size_t length = 99;
  EXPECT_EQ(ZVUtf8Decode(nullptr, 0, &length), 0xFFFDu);
  EXPECT_EQ(length, 0u);
}

TEST(MessageStrings, Parsing) {
  struct Case {
    const char16_t* message;
    bool ok;
    ZVMessageIcon icon;
    ZVMessageButtons buttons;
    const char16_t* title;
    const char16_t* text;
  };
  using I = ZVMessageIcon;
  using B = ZVMessageButtons;
  // Fields are icon, title, text and buttons. Keywords match in either case, an unknown icon word
  // still parses and gives no icon, and fields after the fourth are ignored.
  const Case cases[] = {
      {u"ERROR|Application Error|Must quit.|Exit", true, I::Stop, B::Ok, u"Application Error", u"Must quit."},
      {u"CONFIRMATION|Button assigned|Re-assign?|YesNo", true, I::Question, B::YesNo, u"Button assigned", u"Re-assign?"},
      {u"warning|T|X|okcancel", true, I::Exclamation, B::OkCancel, u"T", u"X"},
      {u"Information|T|X|OK", true, I::Information, B::Ok, u"T", u"X"},
      {u"NOTE|T|X|YESNO", true, I::None, B::YesNo, u"T", u"X"},
      {u"ERROR|T|X|YesNo|extra", true, I::Stop, B::YesNo, u"T", u"X"},
      {u"ERROR||X|OK", true, I::Stop, B::Ok, u"", u"X"},
      {u"ERROR|Title|Text", false, I::None, B::Ok, u"", u""},  // three fields: nothing shown
      {u"", false, I::None, B::Ok, u"", u""},
  };
  for (const Case& c : cases) {
    // A new object for each case: the failing rows expect no icon, an OK button and empty texts,
    // which must not be left over from the row before.
    ZVMessageString m;
    EXPECT_EQ(ZVParseMessageString(c.message, &m), c.ok) << narrow(c.message);
    EXPECT_EQ(m.icon, c.icon) << narrow(c.message);
    EXPECT_EQ(m.buttonSet, c.buttons) << narrow(c.message);
    EXPECT_EQ(m.title, c.title);
    EXPECT_EQ(m.text, c.text);
  }
}

TEST(MessageStrings, TheTableParses) {
  int count = 0;
  for (const ZVStringEntry& entry : ZVPlatformMessageStrings()) {
    ZVMessageString m;
    EXPECT_TRUE(ZVParseMessageString(entry.text, &m)) << entry.id;
    ++count;
    if (entry.id == 4006) {
      EXPECT_EQ(m.icon, ZVMessageIcon::Stop);
      EXPECT_EQ(m.buttonSet, ZVMessageButtons::Ok);  // "Exit": a single OK button
      EXPECT_EQ(m.title, u"Application Error");
    }
    if (entry.id == 4021) {
      EXPECT_EQ(m.buttonSet, ZVMessageButtons::YesNo);
    }
  }
  // Has to change together with the table whenever an entry is added or removed.
  EXPECT_EQ(count, 9);
}

}  // namespace
