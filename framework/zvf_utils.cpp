/*
 * Small text and memory helpers that accept null for most pointers, doing nothing or treating it
 * as empty text, followed by one-line calls into the platform layer. The richer helpers rest on
 * the simpler ones: appending wide text is a copy to its end, wide numbers are widened from the
 * narrow digits, and the year range takes the clock's year and leaves the text to
 * ZVFFormatYearRangeFor. Plain copies and appends do not check the destination's size; the
 * functions with a capacity do.
 */
#include "framework/zvf_utils.h"

#include <cstring>
#include <string>

#include "compat/wide_text.h"
#include "platform/zv_date_time.h"
#include "platform/zv_language.h"
#include "platform/ctl_state.h"
#include "platform/zv_message_box.h"
#include "platform/zv_system.h"

void ZVFMemSet(void* destination, size_t count, uint8_t value) {
  if (destination && count) std::memset(destination, value, count);
}

void ZVFMemMove(void* destination, const void* source, size_t count) {
  if (destination && source && count) std::memmove(destination, source, count);
}

uint16_t ZVFWStrLen(const char16_t* text) {
  return static_cast<uint16_t>(compat::wideLength(text));
}

// The length wraps at 16 bits: a text of 65536 bytes reports 0.
uint16_t ZVFStrLen(const char* text) { return static_cast<uint16_t>(text ? std::strlen(text) : 0); }

void ZVFWStrCopy(char16_t* destination, const char16_t* source) {
  if (!destination) return;
  // A null source empties the destination instead of leaving its old text.
  if (!source) {
    destination[0] = 0;
    return;
  }
  while ((*destination++ = *source++) != 0) {
  }
}

char* ZVFStrCopy(char* destination, const char* source) {
  if (destination) std::strcpy(destination, source ? source : "");
  return destination;
}

char16_t* ZVFWStrNCopy(char16_t* destination, const char16_t* source, size_t n) {
  if (!destination) return destination;
  size_t i = 0;
  for (; source && i < n && source[i]; ++i) destination[i] = source[i];
  // Also covers a null source, for which all n characters become zero.
  for (; i < n; ++i) destination[i] = 0;
  return destination;
}

char* ZVFStrNCopy(char* destination, const char* source, size_t n) {
  if (!destination) return destination;
  size_t i = 0;
  for (; source && i < n && source[i]; ++i) destination[i] = source[i];
  for (; i < n; ++i) destination[i] = 0;
  return destination;
}

void ZVFWStrCat(char16_t* destination, const char16_t* source) {
  if (!destination) return;
  // With a null source the copy only rewrites the terminator, so the text stays as it was.
  ZVFWStrCopy(destination + compat::wideLength(destination), source);
}

void ZVFStrCat(char* destination, const char* source) {
  if (destination && source) std::strcat(destination, source);
}

int ZVFWStrCompare(const char16_t* a, const char16_t* b) {
  if (!a) a = u"";
  if (!b) b = u"";
  while (*a && *a == *b) ++a, ++b;
  if (*a == *b) return 0;
  return *a < *b ? -1 : 1;
}

int16_t ZVFStrCompare(const char* a, const char* b) {
  // Bytes compare as unsigned, so 0xE9 sorts after 'z': 233 - 122 gives 111. The result is the
  // difference itself, not just -1, 0 or 1.
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a ? a : "");
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b ? b : "");
  while (*x && *x == *y) ++x, ++y;
  return static_cast<int16_t>(static_cast<int>(*x) - static_cast<int>(*y));
}

const char16_t* ZVFWStrStr(const char16_t* text, const char16_t* token) {
  if (!text || !token) return nullptr;
  const std::u16string_view haystack(text);
  // An empty token is found at position 0, so the result is then text itself.
  const size_t at = haystack.find(std::u16string_view(token));
  return at == std::u16string_view::npos ? nullptr : text + at;
}

char16_t* ZVFWStrStr(char16_t* text, const char16_t* token) {
  // The cast to const picks the other overload; without it this function would call itself without
  // end.
  return const_cast<char16_t*>(ZVFWStrStr(static_cast<const char16_t*>(text), token));
}

int ZVFWStrReplace(char16_t* text, size_t capacity, const char16_t* token,
                   const char16_t* replacement) {
  // An empty token is refused because find would match it at position 0 and the replacement would
  // be inserted there.
  if (!text || !token || !replacement || capacity == 0 || !*token) return -1;
  size_t length = 0;
  while (length < capacity && text[length]) ++length;
  if (length == capacity) return -1;
  std::u16string work(text, length);
  const size_t at = work.find(token);
  if (at == std::u16string::npos) return -1;
  work.replace(at, compat::wideLength(token), replacement);
  // Checked on the copy, before text is touched. Replacing "%" in "a%b" with "xyz" gives 5
  // characters, which fit a capacity of 6 but not 5.
  if (work.size() + 1 > capacity) return -1;
  work.copy(text, work.size());
  text[work.size()] = 0;
  return 0;
}

void ZVFIntToStr(char* buffer, int64_t value) {
  if (!buffer) return;
  char digits[24];
  int n = 0;
  // Negating as unsigned also works for the lowest int64_t, whose magnitude, 9223372036854775808,
  // has no positive int64_t.
  uint64_t magnitude = value < 0 ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  // The body runs once even for 0, which gives "0". Digits come out lowest first, 305 as 5, 0, 3,
  // and are written back in reverse below.
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  char* out = buffer;
  if (value < 0) *out++ = '-';
  while (n) *out++ = digits[--n];
  *out = 0;
}

void ZVFIntToWStr(char16_t* buffer, int64_t value) {
  if (!buffer) return;
  char narrow[24];
  ZVFIntToStr(narrow, value);
  size_t i = 0;
  for (; narrow[i]; ++i) buffer[i] = static_cast<char16_t>(narrow[i]);
  buffer[i] = 0;
}

void ZVFFormatYearRangeFor(char16_t* destination, size_t capacity, const char16_t* firstYear,
                           int currentYear) {
  if (!destination || capacity == 0) return;
  char16_t current[24];
  ZVFIntToWStr(current, currentYear);
  const std::u16string first = firstYear ? std::u16string(firstYear) : std::u16string();
  const std::u16string now(current);
  // Different lengths can't match, and this start value also keeps the loop from indexing past
  // now.
  bool same = first.size() == now.size();
  for (size_t i = 0; same && i < first.size(); ++i) {
    char16_t a = first[i];
    char16_t b = now[i];
    if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a - u'A' + u'a');
    if (b >= u'A' && b <= u'Z') b = static_cast<char16_t>(b - u'A' + u'a');
    same = a == b;
  }
  const std::u16string result = same ? now : first + u"-" + now;
  // One place is kept for the terminator: with a capacity of 6, "2004-2009" is cut to "2004-".
  const size_t n = result.size() < capacity - 1 ? result.size() : capacity - 1;
  result.copy(destination, n);
  destination[n] = 0;
}

void ZVFFormatYearRange(char16_t* destination, size_t capacity, const char16_t* firstYear) {
  ZVDateTime now;
  ZVGetDateTime(&now);
  ZVFFormatYearRangeFor(destination, capacity, firstYear, now.year);
}

uint32_t ZVFRandom(uint32_t n) { return ZVRandom(n); }
uint16_t ZVFGetDeviceType() { return ZVGetDeviceType(); }
uint32_t ZVFGetDeviceID() { return ZVGetDeviceID(); }
uint32_t ZVFGetFreeMemory() { return ZVGetFreeMemory(); }
uint32_t ZVFGetCreatorCode() { return ZVGetCreatorCode(); }
void ZVFSleep(uint32_t ticks) { ZVSleep(ticks); }
uint16_t ZVFGetLanguage() { return ZVGetLanguage(); }
void ZVFSetLanguage(uint16_t language) { ZVSetLanguage(language); }
void ZVFGetBatteryStatus(ZVBatteryStatus* status) { ZVGetBatteryStatus(status); }
int ZVFFormatCurrentTime(char16_t* buffer, size_t size, bool withSeconds) {
  return ZVFormatCurrentTime(buffer, size, withSeconds);
}
int32_t ZVFShowBuildDetails(const char* applicationDate, const char* applicationTime) {
  return ZVShowBuildDetails(applicationDate, applicationTime);
}
