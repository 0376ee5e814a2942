// Conversions between UTF-8, UTF-16 (char16_t) and the ANSI code page.
//
// The ANSI code page is Windows-1252 on every machine, from a fixed table, so
// single-byte content texts read the same everywhere.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "compat/win32_types.h"

namespace compat {

// Length of a zero-terminated UTF-16 string.
size_t wideLength(const char16_t* text);

// Decodes one UTF-8 sequence from at most `available` bytes. *used is the
// bytes it takes (at least 1 when available > 0): a sequence cut short takes
// its lead byte and the continuation bytes present. *valid is false for an
// invalid, overlong, surrogate or cut sequence, whose result is U+FFFD.
char32_t decodeUtf8(const unsigned char* bytes, size_t available, size_t* used, bool* valid);

// UTF-8 to UTF-16. Four-byte sequences become surrogate pairs; invalid or
// truncated sequences become U+FFFD. Decoding stops at a zero byte.
std::u16string utf8ToWide(std::string_view utf8);

// UTF-16 to UTF-8. Unpaired surrogates become U+FFFD.
std::string wideToUtf8(std::u16string_view wide);

// One Windows-1252 byte to its UTF-16 unit (the five unassigned bytes map to
// themselves, as Windows does).
char16_t ansiToWide(unsigned char c);

// A UTF-16 unit to Windows-1252, or -1 when the code page has no such character.
int wideToAnsi(char16_t c);

}  // namespace compat

constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;

// Win32-style entry points over the functions above. Sizes are in units of
// the destination; a size of 0 asks for the length needed. The result counts
// the units written (or needed), 0 on failure. cbMulti or cchWide of -1 means
// "zero-terminated, and count the terminator".
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* multi, int cbMulti,
                        char16_t* wide, int cchWide);
int WideCharToMultiByte(UINT codePage, DWORD flags, const char16_t* wide, int cchWide,
                        char* multi, int cbMulti, const char* defaultChar, BOOL* usedDefault);
