/*
 * Converts text between UTF-16 and bytes, which are UTF-8 for CP_UTF8 and Windows-1252 for every
 * other code page value. The two Win32-named functions at the end choose the converter, build the
 * whole result in a temporary string, and only then report its size, refuse it or copy it out.
 * Malformed UTF-8 and unpaired surrogates become U+FFFD instead of failing the call. Nothing here
 * keeps state between calls.
 */
#include "compat/wide_text.h"

#include <algorithm>
#include <vector>

namespace compat {
namespace {

// Bytes 0x80-0x9F of Windows-1252; the rest of the code page equals Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char16_t kReplacement = 0xFFFD;

// Needs cp at or below 0x10FFFF, or the first unit would leave the surrogate range. U+1F600 less
// 0x10000 is 0xF600, whose top bits 0x3D and low ten bits 0x200 give D83D DE00.
void appendCodePoint(std::u16string& out, char32_t cp) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(cp));
  }
}

// Encodes whatever it is given, so the caller must already have replaced surrogates. U+20AC takes
// the three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

size_t wideLength(const char16_t* text) {
  size_t n = 0;
  if (text) {
    while (text[n]) ++n;
  }
  return n;
}

// Both used and valid must be non-null. With input available, used is at least 1 even on failure,
// which keeps the loop in utf8ToWide moving forward.
char32_t decodeUtf8(const unsigned char* bytes, size_t available, size_t* used, bool* valid) {
  *valid = false;
  *used = available > 0 ? 1 : 0;
  if (available == 0) return kReplacement;
  const unsigned char lead = bytes[0];
  if (lead < 0x80) {
    *valid = true;
    return lead;
  }
  size_t extra;
  char32_t cp;
  char32_t minimum;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, minimum = 0x10000;
  } else {
    return kReplacement;
  }
  size_t k = 0;
  // Stops before the first byte that is not a continuation, leaving it to be decoded as the next
  // lead: E2 82 41 uses two bytes for one replacement, and the 41 survives as A.
  while (k < extra && 1 + k < available && (bytes[1 + k] & 0xC0) == 0x80) {
    cp = (cp << 6) | (bytes[1 + k] & 0x3F);
    ++k;
  }
  *used = 1 + k;
  // Rejects truncated sequences, overlong forms (C0 80 yields 0, below its minimum of 0x80),
  // values past Unicode's end and encoded surrogates.
  if (k != extra || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return kReplacement;
  }
  *valid = true;
  return cp;
}

std::u16string utf8ToWide(std::string_view utf8) {
  std::u16string out;
  // Enough for any input, since no sequence yields more units than it has bytes; four bytes give
  // at most two.
  out.reserve(utf8.size());
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  size_t i = 0;
  while (i < utf8.size() && bytes[i] != 0) {
    size_t used = 0;
    bool valid = false;
    const char32_t cp = decodeUtf8(bytes + i, utf8.size() - i, &used, &valid);
    appendCodePoint(out, valid ? cp : kReplacement);
    i += used;
  }
  return out;
}

std::string wideToUtf8(std::u16string_view wide) {
  std::string out;
  out.reserve(wide.size());
  for (size_t i = 0; i < wide.size(); ++i) {
    char32_t cp = wide[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
        wide[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600; the extra increment then skips the low
      // half.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacement;
    }
    appendUtf8(out, cp);
  }
  return out;
}

char16_t ansiToWide(unsigned char c) {
  if (c >= 0x80 && c < 0xA0) return kCp1252High[c - 0x80];
  return c;
}

int wideToAnsi(char16_t c) {
  // U+0080 to U+009F must go through the table: U+0081 is found there and maps to itself, while
  // U+0080 is absent and gives -1.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (int i = 0; i < 32; ++i) {
    if (kCp1252High[i] == c) return 0x80 + i;
  }
  return -1;
}

}  // namespace compat

// A cchWide of 0 returns the units needed without touching wide. A buffer that is too small gets
// nothing written and returns 0.
int MultiByteToWideChar(UINT codePage, DWORD, const char* multi, int cbMulti, char16_t* wide,
                        int cchWide) {
  if (!multi || cchWide < 0) return 0;
  const bool terminated = cbMulti < 0;
  const size_t inLen = terminated ? std::char_traits<char>::length(multi) + 1
                                  : static_cast<size_t>(cbMulti);
  std::u16string converted;
  if (codePage == CP_UTF8) {
    converted = compat::utf8ToWide(std::string_view(multi, inLen));
    // inLen counts the terminator, but utf8ToWide stops at it, so it is put back here. The other
    // branch converts it like any byte.
    if (terminated) converted.push_back(0);
  } else {
    converted.reserve(inLen);
    for (size_t i = 0; i < inLen; ++i) {
      converted.push_back(compat::ansiToWide(static_cast<unsigned char>(multi[i])));
    }
  }
  if (cchWide == 0) return static_cast<int>(converted.size());
  if (converted.size() > static_cast<size_t>(cchWide)) return 0;
  std::copy(converted.begin(), converted.end(), wide);
  return static_cast<int>(converted.size());
}

int WideCharToMultiByte(UINT codePage, DWORD, const char16_t* wide, int cchWide, char* multi,
                        int cbMulti, const char* defaultChar, BOOL* usedDefault) {
  if (!wide || cbMulti < 0) return 0;
  const bool terminated = cchWide < 0;
  const size_t inLen = terminated ? compat::wideLength(wide) : static_cast<size_t>(cchWide);
  std::string converted;
  if (usedDefault) *usedDefault = FALSE;
  if (codePage == CP_UTF8) {
    converted = compat::wideToUtf8(std::u16string_view(wide, inLen));
  } else {
    converted.reserve(inLen);
    for (size_t i = 0; i < inLen; ++i) {
      const int c = compat::wideToAnsi(wide[i]);
      if (c < 0) {
        converted.push_back(defaultChar ? *defaultChar : '?');
        if (usedDefault) *usedDefault = TRUE;
      } else {
        converted.push_back(static_cast<char>(c));
      }
    }
  }
  // wideLength leaves the terminator out, so both code pages need it added before the size is
  // reported or checked.
  if (terminated) converted.push_back(0);
  if (cbMulti == 0) return static_cast<int>(converted.size());
  if (converted.size() > static_cast<size_t>(cbMulti)) return 0;
  std::copy(converted.begin(), converted.end(), multi);
  return static_cast<int>(converted.size());
}
