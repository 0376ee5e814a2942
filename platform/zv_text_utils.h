// Text utilities of the platform layer. Every function that writes into a
// caller's buffer takes its capacity in characters, terminator included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Replaces every occurrence of token in text, in place; after each
// replacement the search starts again at the beginning. Returns the number of
// replacements, or -1 when the next replacement would not fit in capacity or
// more replacements were made than the text could ever need (a replacement
// that brings the token back); the text then holds the last whole result.
int ZVWStrReplaceAll(char16_t* text, size_t capacity, const char16_t* token,
                     const char16_t* replacement);

// URL encoding: letters, digits and _ * - . / & = ? stay, a space becomes
// "+", any other character up to 255 becomes "%xx" (lowercase hexadecimal)
// and a character above 255 the "%xx" of each of its UTF-8 bytes. Returns 0,
// or -1 when the result does not fit (the destination is then empty).
int ZVUrlEncode(char16_t* destination, size_t capacity, const char16_t* source);

// The address as the browser gets it: "http://" is put in front of an address
// that starts with neither "http://" nor "https:/".
std::u16string ZVBuildLaunchAddress(const char16_t* address);

// Opens the address in the web browser. 0, or -1 when no browser could be
// started or the address is empty.
int ZVLaunchURL(const char16_t* address);

// UTF-8 of one 16-bit character: 1 to 3 bytes; the character 0 gives C0 80
// and a lone surrogate the replacement character.
std::string ZVUtf8Encode(char16_t character);

// Decodes one character from at most available bytes and stores the number of
// bytes it took (at least 1 when available is not 0). Four-byte sequences give
// characters above U+FFFF; invalid or truncated sequences give U+FFFD.
char32_t ZVUtf8Decode(const uint8_t* bytes, size_t available, size_t* length);
