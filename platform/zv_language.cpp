/*
 * Picks the user-interface language from the environment and keeps it in the platform preferences.
 * A locale name is split into language and country, looked up in two tables to form a Windows
 * language id, and that id is then reduced to one the game offers. Unknown input falls back to US
 * English at both stages, so detection always yields a usable id.
 */
#include "platform/zv_language.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/zv_settings.h"

namespace {

constexpr uint16_t kEnglishUS = 0x0409;

// The sublanguage goes above the 10 primary bits: 0x04 with 2 gives 0x0804.
uint16_t makeLangId(uint16_t primary, uint16_t sub) {
  return static_cast<uint16_t>((sub << 10) | primary);
}

// Language codes (ISO 639) to the primary language and the sublanguage of
// the language's home country.
struct Language {
  const char* code;
  uint16_t primary;
  uint16_t sub;
};
// The sublanguage here applies when the name has no country or one that kRegions does not list for
// the language.
const Language kLanguages[] = {
    {"ar", 0x01, 1}, {"bg", 0x02, 1}, {"ca", 0x03, 1}, {"zh", 0x04, 2}, {"cs", 0x05, 1},
    {"da", 0x06, 1}, {"de", 0x07, 1}, {"el", 0x08, 1}, {"en", 0x09, 1}, {"es", 0x0A, 3},
    {"fi", 0x0B, 1}, {"fr", 0x0C, 1}, {"he", 0x0D, 1}, {"hu", 0x0E, 1}, {"is", 0x0F, 1},
    {"it", 0x10, 1}, {"ja", 0x11, 1}, {"ko", 0x12, 1}, {"nl", 0x13, 1}, {"nb", 0x14, 1},
    {"no", 0x14, 1}, {"nn", 0x14, 2}, {"pl", 0x15, 1}, {"pt", 0x16, 2}, {"ro", 0x18, 1},
    {"ru", 0x19, 1}, {"hr", 0x1A, 1}, {"sk", 0x1B, 1}, {"sq", 0x1C, 1}, {"sv", 0x1D, 1},
    {"th", 0x1E, 1}, {"tr", 0x1F, 1}, {"id", 0x21, 1}, {"uk", 0x22, 1}, {"be", 0x23, 1},
    {"sl", 0x24, 1}, {"et", 0x25, 1}, {"lv", 0x26, 1}, {"lt", 0x27, 1}, {"vi", 0x2A, 1},
};

// Countries whose sublanguage differs from the home country's.
struct Region {
  const char* code;
  const char* country;
  uint16_t sub;
};
const Region kRegions[] = {
    {"zh", "TW", 1}, {"zh", "CN", 2}, {"zh", "HK", 3}, {"zh", "SG", 4}, {"zh", "MO", 5},
    {"en", "US", 1}, {"en", "GB", 2}, {"en", "AU", 3}, {"en", "CA", 4}, {"en", "NZ", 5},
    {"en", "IE", 6}, {"en", "ZA", 7}, {"es", "ES", 3}, {"es", "MX", 2}, {"es", "GT", 4},
    {"es", "CR", 5}, {"es", "PA", 6}, {"es", "DO", 7}, {"es", "VE", 8}, {"es", "CO", 9},
    {"es", "PE", 10}, {"es", "AR", 11}, {"es", "EC", 12}, {"es", "CL", 13}, {"es", "UY", 14},
    {"es", "PY", 15}, {"es", "BO", 16}, {"es", "SV", 17}, {"es", "HN", 18}, {"es", "NI", 19},
    {"es", "PR", 20}, {"es", "US", 21}, {"pt", "BR", 1}, {"pt", "PT", 2}, {"fr", "BE", 2},
    {"fr", "CA", 3}, {"fr", "CH", 4}, {"fr", "LU", 5}, {"de", "CH", 2}, {"de", "AT", 3},
    {"de", "LU", 4}, {"de", "LI", 5}, {"it", "CH", 2}, {"nl", "BE", 2}, {"sv", "FI", 2},
};

}  // namespace

uint16_t ZVGetLanguage() { return ZVGetSPrefs().language; }

// Changes the preference in memory; nothing is saved here.
void ZVSetLanguage(uint16_t language) { ZVGetSPrefs().language = language; }

// Most languages ignore the sublanguage; English, Spanish and Portuguese keep two variants each.
// 0x0809 has primary 9 and sublanguage 2 and gives 2057, while Australian English, sublanguage 3,
// gives 1033.
uint16_t ZVLanguageForUserLangId(uint16_t userLangId) {
  const uint16_t primary = userLangId & 0x3FF;
  const uint16_t sub = userLangId >> 10;
  switch (primary) {
    case 4: return sub == 1 ? 1032 : 1028;
    case 6: return 1030;
    case 7: return 1031;
    case 9: return sub == 2 ? 2057 : 1033;
    // Sublanguages 1 and 3 both mean Spain; every other Spanish variant shares 2058.
    case 10: return (sub == 1 || sub == 3) ? 1034 : 2058;
    case 11: return 1035;
    case 12: return 1036;
    case 16: return 1040;
    case 17: return 1041;
    case 18: return 1042;
    case 19: return 1043;
    case 20: return 1044;
    case 22: return sub == 2 ? 2070 : 1046;
    case 25: return 1049;
    case 29: return 1053;
    default: return 1033;
  }
}

uint16_t ZVLangIdFromLocaleName(const char* name) {
  if (!name) return kEnglishUS;
  // "language[_COUNTRY][.charset][@modifier]"
  std::string text(name);
  // Cuts at whichever mark comes first, so "pt_BR@euro" leaves "pt_BR".
  const size_t end = text.find_first_of(".@");
  if (end != std::string::npos) text.resize(end);
  const size_t underscore = text.find('_');
  // Without an underscore the whole text is the language. A hyphen does not split, so "en-GB"
  // matches nothing and gives the default.
  std::string language = text.substr(0, underscore);
  std::string country = underscore == std::string::npos ? std::string() : text.substr(underscore + 1);
  for (char& c : language) {
    // Folds ASCII letters by hand, which does not depend on the process locale.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (char& c : country) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  for (const Language& l : kLanguages) {
    if (language != l.code) continue;
    uint16_t sub = l.sub;
    for (const Region& r : kRegions) {
      // "de_AT" becomes 0x0C07, while "de_DE" is not listed and keeps 0x0407.
      if (language == r.code && country == r.country) sub = r.sub;
    }
    return makeLangId(l.primary, sub);
  }
  return kEnglishUS;
}

uint16_t ZVGetUserDefaultLangId() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // The first variable with a value decides even if its name is unknown: LC_ALL=C gives US
    // English whatever LANG says.
    if (value && *value) return ZVLangIdFromLocaleName(value);
  }
  return kEnglishUS;
}

uint16_t ZVGetDefaultLanguage() { return ZVLanguageForUserLangId(ZVGetUserDefaultLangId()); }

// Replaces any language already chosen.
void ZVDetectLanguage() { ZVSetLanguage(ZVGetDefaultLanguage()); }
