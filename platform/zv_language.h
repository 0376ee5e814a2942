// The user-interface language, as a Windows language id: primary language in
// the low 10 bits, sublanguage above them (0x0809 English, United Kingdom).
#pragma once

#include <cstdint>

// The language setting (the platform preference "language").
uint16_t ZVGetLanguage();
void ZVSetLanguage(uint16_t language);

// The language the game offers for a user's language id: one of the ids the
// dictionary and the string tables know, English (1033) for any other.
uint16_t ZVLanguageForUserLangId(uint16_t userLangId);

// The language id of a locale name such as "en_GB.UTF-8" or "pt_BR@euro";
// "C", "POSIX", an empty or an unknown name give 0x0409 (English, US).
uint16_t ZVLangIdFromLocaleName(const char* name);

// The user's language id from the environment (LC_ALL, then LC_MESSAGES,
// then LANG, the first that is set and not empty).
uint16_t ZVGetUserDefaultLangId();

// ZVLanguageForUserLangId of the user's language.
uint16_t ZVGetDefaultLanguage();

// Sets the language setting to the default language; run on the first start.
void ZVDetectLanguage();
