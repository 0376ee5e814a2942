// String resources of the platform layer: the executable's string table,
// with the platform's own message strings behind it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

// Copies string id into buffer (capacity in characters, terminator included)
// and returns its length, 0 when there is no such string. The program's
// string table is asked first, then the platform's message strings.
int ZVLoadStringTo(uint16_t id, char16_t* buffer, size_t capacity);

// A new copy of string id, at most 255 characters; null when it is missing
// or empty.
std::unique_ptr<char16_t[]> ZVLoadString(uint16_t id);

// The third space-separated number of a text; -1 when it has fewer than
// three numbers or the third is not a 16-bit decimal number.
int16_t ZVParseAppId(std::u16string_view text);
// The application id: ZVParseAppId of the string whose id the start-up
// configuration holds (800), through the resource set; when that text holds
// no id (the content's string of that id is a message), the executable's own
// string of the id. -1 when neither holds one.
int16_t ZVGetAppId();

// ZVWStrReplaceAll with the text of string id as the replacement; -1 when the
// string is missing (the text is then unchanged).
int ZVSubstituteString(char16_t* text, size_t capacity, const char16_t* token, uint16_t stringId);
