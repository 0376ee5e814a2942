/*
 * Checks how the user's language is chosen, in three steps: environment variables give a locale
 * name, the name gives a language id, and the id gives the language number the program stores. The
 * first two tests feed fixed tables to the pure mappings. The last one runs the whole chain
 * through the process environment and the shared preferences.
 */
#include "platform/zv_language.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/zv_settings.h"

namespace {

// Regional ids can fold into one language: 0x0C07 is 3079 but gives 1031, the same as 0x0407. Ids
// without an entry of their own end at 1033.
TEST(Language, DefaultLanguageTable) {
  const uint16_t cases[][2] = {
      {0x0404, 1032}, {0x0804, 1028}, {0x0C04, 1028},  // Chinese: Taiwan, PRC, Hong Kong
      {0x0406, 1030}, {0x0407, 1031}, {0x0C07, 1031},  // Danish, German, German (Austria)
      {0x0409, 1033}, {0x0809, 2057}, {0x0C09, 1033},  // English: US, UK, Australia
      {0x040A, 1034}, {0x0C0A, 1034}, {0x080A, 2058}, {0x2C0A, 2058},  // Spanish
      {0x040B, 1035}, {0x040C, 1036}, {0x0C0C, 1036}, {0x0410, 1040}, {0x0411, 1041},
      {0x0412, 1042}, {0x0413, 1043}, {0x0414, 1044}, {0x0814, 1044},
      {0x0416, 1046}, {0x0816, 2070},                  // Portuguese: Brazil, Portugal
      {0x0419, 1049}, {0x041D, 1053}, {0x081D, 1053},
      {0x0415, 1033}, {0x0405, 1033}, {0x0000, 1033},  // Polish, Czech, none: English
  };
  for (const auto& c : cases) EXPECT_EQ(ZVLanguageForUserLangId(c[0]), c[1]) << std::hex << c[0];
}

TEST(Language, LocaleNamesToLanguageIds) {
  struct Case {
    const char* name;
    uint16_t id;
  };
  // Codeset and modifier play no part, so de_AT.UTF-8@euro gives 0x0C07, and letter case is
  // ignored. An unknown, empty or null name gives 0x0409.
  const Case cases[] = {
      {"en_GB.UTF-8", 0x0809}, {"en_US.UTF-8", 0x0409}, {"en", 0x0409},
      {"pt_BR", 0x0416},       {"pt_PT.UTF-8", 0x0816}, {"pt", 0x0816},
      {"pl_PL.UTF-8", 0x0415}, {"de_AT.UTF-8@euro", 0x0C07}, {"de_DE", 0x0407},
      {"zh_TW.Big5", 0x0404},  {"zh_CN.GB18030", 0x0804}, {"es_ES", 0x0C0A},
      {"es_MX", 0x080A},       {"es", 0x0C0A},          {"nb_NO.UTF-8", 0x0414},
      {"nn_NO", 0x0814},       {"sv_FI", 0x081D},       {"fr_CA", 0x0C0C},
      {"FR_fr", 0x040C},       {"C", 0x0409},           {"POSIX", 0x0409},
      {"C.UTF-8", 0x0409},     {"", 0x0409},            {"xx_YY", 0x0409},
      {nullptr, 0x0409},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZVLangIdFromLocaleName(c.name), c.id) << (c.name ? c.name : "(null)");
  }
}

TEST(Language, EnvironmentPrecedenceAndDetection) {
  ::unsetenv("LC_ALL");
  ::setenv("LC_MESSAGES", "", 1);
  ::setenv("LANG", "pt_BR.UTF-8", 1);
  // LC_MESSAGES is set but empty here, which counts as unset, so LANG decides.
  EXPECT_EQ(ZVGetUserDefaultLangId(), 0x0416);
  ::setenv("LC_MESSAGES", "en_GB.UTF-8", 1);
  EXPECT_EQ(ZVGetUserDefaultLangId(), 0x0809);
  ::setenv("LC_ALL", "de_DE.UTF-8", 1);
  EXPECT_EQ(ZVGetUserDefaultLangId(), 0x0407);
  EXPECT_EQ(ZVGetDefaultLanguage(), 1031);

  // Starting from 0 shows that the 1031 read below comes from detection.
  ZVSetLanguage(0);
  ZVDetectLanguage();
  EXPECT_EQ(ZVGetLanguage(), 1031);
  EXPECT_EQ(ZVGetSPrefs().language, 1031);  // the preference itself
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  ::unsetenv("LANG");
  EXPECT_EQ(ZVGetDefaultLanguage(), 1033);
}

}  // namespace
