// The local date and time, and their texts in the user's short formats.
//
// Buffer sizes count characters, terminator included; a text that does not
// fit is cut. Each formatter returns 0, or -1 when a field is out of range or
// there is no buffer (the buffer then holds an empty text).
#pragma once

#include <cstddef>
#include <cstdint>

struct ZVDateTime {
  uint16_t year = 0;
  uint16_t month = 0;   // 1-12
  uint16_t day = 0;     // 1-31
  uint16_t hour = 0;    // 0-23
  uint16_t minute = 0;
  uint16_t second = 0;
  uint32_t dayOfWeek = 0;  // 0 Sunday
};

void ZVGetDateTime(ZVDateTime* out);

int ZVFormatCurrentDateTime(char16_t* date, char16_t* time, size_t dateSize, size_t timeSize,
                            bool withSeconds);
int ZVFormatCurrentDate(char16_t* buffer, size_t size);
int ZVFormatCurrentTime(char16_t* buffer, size_t size, bool withSeconds);

int ZVFormatDateTime(char16_t* date, char16_t* time, size_t dateSize, size_t timeSize,
                     bool withSeconds, uint16_t hour, uint16_t minute, uint16_t second,
                     uint16_t day, uint16_t month, uint16_t year);
int ZVFormatDate(char16_t* buffer, size_t size, uint16_t day, uint16_t month, uint16_t year);
int ZVFormatTime(char16_t* buffer, size_t size, bool withSeconds, uint16_t hour, uint16_t minute,
                 uint16_t second);
