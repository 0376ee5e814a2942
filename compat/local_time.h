// The local date and time, and their texts in the user's own format (the
// LC_TIME / LC_ALL / LANG locale, or the C locale when that one is missing).
#pragma once

#include <string>

namespace compat {

struct LocalTime {
  int year = 0;    // e.g. 2010
  int month = 0;   // 1-12
  int day = 0;     // 1-31
  int hour = 0;    // 0-23
  int minute = 0;  // 0-59
  int second = 0;  // 0-60
  int weekday = 0; // 0 Sunday - 6 Saturday
};

LocalTime localTimeNow();

// The short date of the locale ("%x"), e.g. "01/31/10" in the C locale.
// Empty when a field is out of range.
std::string formatLocalDate(int year, int month, int day);

// The time of the locale ("%X"), with or without its seconds field, e.g.
// "13:05:09" or "13:05" in the C locale. Empty when a field is out of range.
std::string formatLocalTime(int hour, int minute, int second, bool withSeconds);

}  // namespace compat
