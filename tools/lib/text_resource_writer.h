// Writes the two single-string resource kinds.
#pragma once

#include <string_view>
#include <vector>

class TextResourceWriter {
 public:
  // kSTR: the text in the ANSI code page (Windows-1252; characters it lacks
  // become "?"), then a zero byte.
  static std::vector<uint8_t> narrow(std::u16string_view text);
  // tSTR: the text as 16-bit little-endian characters, then a zero character.
  static std::vector<uint8_t> wide(std::u16string_view text);
  // The ANSI bytes of a text, without a terminator.
  static std::vector<uint8_t> ansiBytes(std::u16string_view text);
};
