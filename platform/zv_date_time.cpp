/*
 * Reads the local clock and turns dates and times into text through the compat formatters. The
 * functions for the current moment read the clock and pass its fields to the general ones, which
 * all end in one helper that copies the text into the caller's buffer. That helper decides about
 * cutting, termination and the error result.
 */
#include "platform/zv_date_time.h"

#include <string>

#include "compat/local_time.h"
#include "compat/wide_text.h"

namespace {

int store(const std::string& text, char16_t* buffer, size_t size) {
  if (!buffer || size == 0) return -1;
  // Emptied before the text is checked, so a failure never leaves old contents behind.
  buffer[0] = 0;
  if (text.empty()) return -1;
  const std::u16string wide = compat::utf8ToWide(text);
  // One place is kept for the terminator: size 6 cuts "12:34:56" to "12:34".
  const size_t n = wide.size() < size - 1 ? wide.size() : size - 1;
  wide.copy(buffer, n);
  buffer[n] = 0;
  return 0;
}

}  // namespace

void ZVGetDateTime(ZVDateTime* out) {
  if (!out) return;
  const compat::LocalTime now = compat::localTimeNow();
  out->year = static_cast<uint16_t>(now.year);
  out->month = static_cast<uint16_t>(now.month);
  out->day = static_cast<uint16_t>(now.day);
  out->hour = static_cast<uint16_t>(now.hour);
  out->minute = static_cast<uint16_t>(now.minute);
  out->second = static_cast<uint16_t>(now.second);
  out->dayOfWeek = static_cast<uint32_t>(now.weekday);
}

int ZVFormatDate(char16_t* buffer, size_t size, uint16_t day, uint16_t month, uint16_t year) {
  return store(compat::formatLocalDate(year, month, day), buffer, size);
}

int ZVFormatTime(char16_t* buffer, size_t size, bool withSeconds, uint16_t hour, uint16_t minute,
                 uint16_t second) {
  return store(compat::formatLocalTime(hour, minute, second, withSeconds), buffer, size);
}

int ZVFormatDateTime(char16_t* date, char16_t* time, size_t dateSize, size_t timeSize,
                     bool withSeconds, uint16_t hour, uint16_t minute, uint16_t second,
                     uint16_t day, uint16_t month, uint16_t year) {
  // Both texts are produced before either result is tested, so a failed date does not keep the
  // time from being filled in.
  const int d = ZVFormatDate(date, dateSize, day, month, year);
  const int t = ZVFormatTime(time, timeSize, withSeconds, hour, minute, second);
  return (d < 0 || t < 0) ? -1 : 0;
}

int ZVFormatCurrentDateTime(char16_t* date, char16_t* time, size_t dateSize, size_t timeSize,
                            bool withSeconds) {
  ZVDateTime now;
  // One clock reading serves both texts; two readings around midnight could pair the old date with
  // the new time.
  ZVGetDateTime(&now);
  return ZVFormatDateTime(date, time, dateSize, timeSize, withSeconds, now.hour, now.minute,
                          now.second, now.day, now.month, now.year);
}

int ZVFormatCurrentDate(char16_t* buffer, size_t size) {
  ZVDateTime now;
  ZVGetDateTime(&now);
  return ZVFormatDate(buffer, size, now.day, now.month, now.year);
}

int ZVFormatCurrentTime(char16_t* buffer, size_t size, bool withSeconds) {
  ZVDateTime now;
  ZVGetDateTime(&now);
  return ZVFormatTime(buffer, size, withSeconds, now.hour, now.minute, now.second);
}
