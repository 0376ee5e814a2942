// The executable's strings: the default rows of both high-score tables, the
// application id where ZVGetAppId reads it, and one text for each message the
// error handler shows.
#include "game/app_strings.h"

#include <gtest/gtest.h>

#include <string>

#include "compat/string_table.h"
#include "platform/zv_highscore.h"
#include "platform/zv_message_strings.h"
#include "platform/zv_strings.h"

namespace {

TEST(AppStrings, BothHighscoreDefaultsHoldSixRowsFrom5000Down) {
  // The string tables are shared by the whole program, so entries left by another test are removed
  // before the game's own are registered.
  compat::clearStringTables();
  AppRegisterStrings();
  for (uint16_t id : {900, 901}) {
    ZVHighscoreTable* t = ZVGetDefaultHighscoreTable(id);
    ASSERT_NE(t, nullptr) << id;
    ASSERT_EQ(t->length, 6) << id;
    for (int r = 0; r < 6; ++r) {
      const ZVHighscoreRow& row = ZVGetHighscoreRows(t)[r];
      // Row 0 has 5000 and row 5 has 2500. The names count from 1, and one character is enough for
      // the number because r stops at 5.
      EXPECT_EQ(row.score, 5000u - 500u * r);
      EXPECT_EQ(std::u16string(row.name), u"Player " + std::u16string(1, char16_t(u'1' + r)));
      EXPECT_EQ(row.userData, 0u);
    }
    // The table belongs to the caller, who must delete it.
    ZVDeleteHighscoreTable(t);
  }
  compat::clearStringTables();
}

TEST(AppStrings, TheApplicationIdAndOneTableOfMessages) {
  compat::clearStringTables();
  AppRegisterStrings();
  char16_t buffer[64];
  const int n = LoadStringW(nullptr, 800, buffer, 64);
  ASSERT_GT(n, 0);
  // LoadStringW returns the length without the terminator, which is the length the view needs.
  EXPECT_EQ(ZVParseAppId(std::u16string_view(buffer, static_cast<size_t>(n))), 117);

  for (uint16_t id = 4005; id <= 4010; ++id) {
    SCOPED_TRACE(id);
    const char16_t* platform = nullptr;
    for (const ZVStringEntry& e : ZVPlatformMessageStrings()) {
      if (e.id == id) platform = e.text;
    }
    ASSERT_NE(platform, nullptr);
    auto loaded = ZVLoadString(id);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(std::u16string(loaded.get()), std::u16string(platform));
  }
  // A failed ASSERT returns before this line, which is why each test also clears the tables at its
  // start.
  compat::clearStringTables();
}

}  // namespace
