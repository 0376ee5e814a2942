/*
 * Edits and converts 16-bit text for the platform layer, keeping no state between calls. The two
 * functions that write to a caller's buffer build the result in a std::u16string and copy it out
 * only when it fits with its terminator, so a failure leaves no half-written text. Opening an
 * address chains the prefix step, the UTF-8 conversion and the system launcher.
 */
#include "platform/zv_text_utils.h"

#include <algorithm>
#include <string_view>

#include "compat/launch_url.h"
#include "compat/wide_text.h"

namespace {

// Returns capacity itself when no terminator lies inside the buffer, which is how ZVWStrReplaceAll
// tells an unterminated text from a full one.
size_t boundedLength(const char16_t* text, size_t capacity) {
  size_t n = 0;
  while (n < capacity && text[n]) ++n;
  return n;
}

bool keptAsIs(char16_t c) {
  if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) return true;
  return std::u16string_view(u"_*-./&=?").find(c) != std::u16string_view::npos;
}

void appendEscape(std::u16string& out, unsigned value) {
  static const char16_t kHex[] = u"0123456789abcdef";
  out.push_back(u'%');
  out.push_back(kHex[(value >> 4) & 15]);
  out.push_back(kHex[value & 15]);
}

}  // namespace

int ZVWStrReplaceAll(char16_t* text, size_t capacity, const char16_t* token,
                     const char16_t* replacement) {
  if (!text || capacity == 0 || !token || !*token || !replacement) return 0;
  const size_t length = boundedLength(text, capacity);
  if (length == capacity) return -1;  // not terminated inside its buffer
  std::u16string work(text, length);
  const std::u16string_view find(token);
  const std::u16string_view put(replacement);
  // Each replacement that does not bring the token back removes one of the
  // finitely many occurrences a text of this capacity can hold.
  const size_t limit = capacity;
  int count = 0;
  size_t at;
  while ((at = work.find(find)) != std::u16string::npos) {
    if (static_cast<size_t>(count) >= limit) return -1;
    // The token was just found, so the subtraction cannot wrap. With 5 characters, a token of 1
    // and a replacement of 3, the need is 5 - 1 + 3 + 1 = 8.
    if (work.size() - find.size() + put.size() + 1 > capacity) return -1;
    work.replace(at, find.size(), put);
    // Copied back in every round, so a later -1 still leaves the result of the rounds before it.
    std::copy(work.begin(), work.end(), text);
    text[work.size()] = 0;
    ++count;
  }
  return count;
}

int ZVUrlEncode(char16_t* destination, size_t capacity, const char16_t* source) {
  if (!destination || capacity == 0) return -1;
  // Emptied before the source is read, so source and destination must not be the same buffer.
  destination[0] = 0;
  if (!source) return 0;
  std::u16string out;
  const size_t n = compat::wideLength(source);
  for (size_t i = 0; i < n; ++i) {
    const char16_t c = source[i];
    if (keptAsIs(c)) {
      out.push_back(c);
    } else if (c == u' ') {
      out.push_back(u'+');
    } else if (c <= 0xFF) {
      appendEscape(out, c);
    } else {
      // A surrogate pair is converted as one character: D83D DE00 becomes %f0%9f%98%80. Converted
      // singly, each half would be a lone surrogate.
      size_t take = 1;
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && source[i + 1] >= 0xDC00 &&
          source[i + 1] <= 0xDFFF) {
        take = 2;
      }
      for (unsigned char byte : compat::wideToUtf8(std::u16string_view(source + i, take))) {
        appendEscape(out, byte);
      }
      i += take - 1;
    }
    if (out.size() + 1 > capacity) return -1;
  }
  std::copy(out.begin(), out.end(), destination);
  destination[out.size()] = 0;
  return 0;
}

std::u16string ZVBuildLaunchAddress(const char16_t* address) {
  std::u16string text = address ? std::u16string(address) : std::u16string();
  // Both prefixes are 7 characters long, so one cut serves both comparisons; a shorter address
  // simply matches neither.
  const std::u16string_view head = std::u16string_view(text).substr(0, 7);
  if (head != u"http://" && head != u"https:/") text.insert(0, u"http://");
  return text;
}

int ZVLaunchURL(const char16_t* address) {
  if (!address || !*address) return -1;
  const std::u16string full = ZVBuildLaunchAddress(address);
  return compat::launchUrl(compat::wideToUtf8(full)) ? 0 : -1;
}

std::string ZVUtf8Encode(char16_t character) {
  // The explicit length 2 states the size of the pair, which keeps a zero byte out of the encoded
  // text.
  if (character == 0) return std::string("\xC0\x80", 2);
  return compat::wideToUtf8(std::u16string_view(&character, 1));
}

char32_t ZVUtf8Decode(const uint8_t* bytes, size_t available, size_t* length) {
  size_t used = 0;
  bool valid = false;
  char32_t result = 0xFFFD;
  if (bytes && available >= 2 && bytes[0] == 0xC0 && bytes[1] == 0x80) {
    // C0 80 is how the character 0 is written.
    used = 2;
    result = 0;
  } else if (bytes) {
    result = compat::decodeUtf8(bytes, available, &used, &valid);
  }
  if (length) *length = used;
  return result;
}
