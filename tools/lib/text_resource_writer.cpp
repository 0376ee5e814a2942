/*
 * Turns UTF-16 text into resource bytes one char16_t at a time: one byte each in the ANSI form,
 * two in the wide form. narrow() is ansiBytes() plus its terminator.
 */
#include "tools/lib/text_resource_writer.h"

#include "compat/wide_text.h"

std::vector<uint8_t> TextResourceWriter::ansiBytes(std::u16string_view text) {
  std::vector<uint8_t> out;
  out.reserve(text.size());
  for (char16_t c : text) {
    // A negative result means no ANSI byte exists. Substituting a character rather than skipping
    // it keeps the byte count equal to text.size().
    const int b = compat::wideToAnsi(c);
    out.push_back(b < 0 ? static_cast<uint8_t>('?') : static_cast<uint8_t>(b));
  }
  return out;
}

std::vector<uint8_t> TextResourceWriter::narrow(std::u16string_view text) {
  std::vector<uint8_t> out = ansiBytes(text);
  out.push_back(0);
  return out;
}

std::vector<uint8_t> TextResourceWriter::wide(std::u16string_view text) {
  std::vector<uint8_t> out;
  out.reserve(text.size() * 2 + 2);
  for (char16_t c : text) {
    out.push_back(static_cast<uint8_t>(c & 0xFF));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
  out.push_back(0);
  out.push_back(0);
  return out;
}
