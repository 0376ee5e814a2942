#include "compat/local_time.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <ctime>

namespace compat {
namespace {

// The user's time locale, kept from call to call on each thread: making one
// reads the locale's files, and the clock shows the time on every frame. It
// is made again when a variable that names it has changed.
class TimeLocale {
 public:
  TimeLocale() {
    std::string key;
    for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
      const char* value = std::getenv(name);
      key += value ? '=' : '-';
      if (value) key += value;
      key += '\n';
    }
    Cache& cache = cached();
    if (cache.handle == static_cast<locale_t>(0) || key != cache.key) {
      cache.reset(::newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0)));
      if (cache.handle == static_cast<locale_t>(0)) {
        cache.reset(::newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0)));
      }
      cache.key = cache.handle == static_cast<locale_t>(0) ? std::string() : key;
    }
    handle_ = cache.handle;
  }
  TimeLocale(const TimeLocale&) = delete;
  TimeLocale& operator=(const TimeLocale&) = delete;

  bool valid() const { return handle_ != static_cast<locale_t>(0); }
  locale_t get() const { return handle_; }

 private:
  struct Cache {
    std::string key;  // the variables the locale was made from
    locale_t handle = static_cast<locale_t>(0);
    void reset(locale_t next) {
      if (handle != static_cast<locale_t>(0)) ::freelocale(handle);
      handle = next;
    }
    ~Cache() { reset(static_cast<locale_t>(0)); }
  };
  static Cache& cached() {
    thread_local Cache cache;
    return cache;
  }

  locale_t handle_;
};

// Day of the week of a Gregorian date, 0 Sunday.
int weekdayOf(int year, int month, int day) {
  static const int offsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 3) year -= 1;
  return (year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % 7;
}

std::string format(const TimeLocale& locale, const std::string& pattern, const struct tm& when) {
  char buffer[128];
  const size_t n = ::strftime_l(buffer, sizeof buffer, pattern.c_str(), &when, locale.get());
  return std::string(buffer, n);
}

// The locale's time pattern, without its seconds when they are not wanted.
std::string timePattern(const TimeLocale& locale, bool withSeconds) {
  std::string pattern = ::nl_langinfo_l(T_FMT, locale.get());
  if (pattern == "%r") pattern = ::nl_langinfo_l(T_FMT_AMPM, locale.get());
  if (pattern == "%T" || pattern.empty()) pattern = "%H:%M:%S";
  if (withSeconds) return pattern;
  const size_t s = pattern.find("%S");
  if (s == std::string::npos) return pattern;
  size_t from = s;
  // Take the separator in front of the seconds with them ("%H:%M:%S").
  if (from > 0 && pattern[from - 1] != '%' && pattern[from - 1] != ' ') from -= 1;
  return pattern.erase(from, s + 2 - from);
}

}  // namespace

LocalTime localTimeNow() {
  const std::time_t now = std::time(nullptr);
  struct tm parts {};
  LocalTime out;
  if (::localtime_r(&now, &parts) == nullptr) return out;
  out.year = parts.tm_year + 1900;
  out.month = parts.tm_mon + 1;
  out.day = parts.tm_mday;
  out.hour = parts.tm_hour;
  out.minute = parts.tm_min;
  out.second = parts.tm_sec;
  out.weekday = parts.tm_wday;
  return out;
}

std::string formatLocalDate(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) {
    return std::string();
  }
  TimeLocale locale;
  if (!locale.valid()) return std::string();
  struct tm when {};
  when.tm_year = year - 1900;
  when.tm_mon = month - 1;
  when.tm_mday = day;
  when.tm_wday = weekdayOf(year, month, day);
  return format(locale, "%x", when);
}

std::string formatLocalTime(int hour, int minute, int second, bool withSeconds) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60) {
    return std::string();
  }
  TimeLocale locale;
  if (!locale.valid()) return std::string();
  struct tm when {};
  when.tm_hour = hour;
  when.tm_min = minute;
  when.tm_sec = second;
  return format(locale, timePattern(locale, withSeconds), when);
}

}  // namespace compat
