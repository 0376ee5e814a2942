// Everyday text, memory and system helpers of the framework and the game,
// over the platform layer's services. Lengths are u16; wide text is char16_t.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/zv_battery.h"

void ZVFMemSet(void* destination, size_t count, uint8_t value);
// Overlapping areas are allowed.
void ZVFMemMove(void* destination, const void* source, size_t count);

uint16_t ZVFWStrLen(const char16_t* text);
uint16_t ZVFStrLen(const char* text);

// Copy with the terminator; the destination must hold the source.
void ZVFWStrCopy(char16_t* destination, const char16_t* source);
char* ZVFStrCopy(char* destination, const char* source);
// At most n characters; shorter sources are padded with zeros up to n, and
// no terminator is added when the source has n characters or more.
char16_t* ZVFWStrNCopy(char16_t* destination, const char16_t* source, size_t n);
char* ZVFStrNCopy(char* destination, const char* source, size_t n);
// Appends; the destination must hold both.
void ZVFWStrCat(char16_t* destination, const char16_t* source);
void ZVFStrCat(char* destination, const char* source);

// -1, 0 or 1 by the first differing character (the smaller code sorts first).
int ZVFWStrCompare(const char16_t* a, const char16_t* b);
// The byte comparison, narrowed to 16 bits.
int16_t ZVFStrCompare(const char* a, const char* b);

// The first occurrence of token in text, or null.
const char16_t* ZVFWStrStr(const char16_t* text, const char16_t* token);
char16_t* ZVFWStrStr(char16_t* text, const char16_t* token);

// Replaces the first occurrence of token in text, in place, within a buffer
// of capacity characters. 0; -1 when an argument is null, the token does not
// occur or the result would not fit (the text is then unchanged).
int ZVFWStrReplace(char16_t* text, size_t capacity, const char16_t* token,
                   const char16_t* replacement);

// Decimal text of the value, with a minus sign for negative values. The
// buffer must hold 21 characters for 64-bit values, 12 for 32-bit ones.
void ZVFIntToWStr(char16_t* buffer, int64_t value);
void ZVFIntToStr(char* buffer, int64_t value);

// "<first year>-<current year>", or the current year alone when the first
// year's text equals it (without regard to case); cut to capacity.
void ZVFFormatYearRange(char16_t* destination, size_t capacity, const char16_t* firstYear);
// The same for a given current year.
void ZVFFormatYearRangeFor(char16_t* destination, size_t capacity, const char16_t* firstYear,
                           int currentYear);

// Forwards to the platform layer.
uint32_t ZVFRandom(uint32_t n);
uint16_t ZVFGetDeviceType();
uint32_t ZVFGetDeviceID();
uint32_t ZVFGetFreeMemory();
uint32_t ZVFGetCreatorCode();
void ZVFSleep(uint32_t ticks);
uint16_t ZVFGetLanguage();
void ZVFSetLanguage(uint16_t language);
void ZVFGetBatteryStatus(ZVBatteryStatus* status);
int ZVFFormatCurrentTime(char16_t* buffer, size_t size, bool withSeconds);
int32_t ZVFShowBuildDetails(const char* applicationDate, const char* applicationTime);
