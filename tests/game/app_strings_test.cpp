// The game's own string table: the default rows of both high-score tables.
#include "game/app_strings.h"

#include <gtest/gtest.h>

#include <string>

#include "compat/string_table.h"
#include "platform/zv_highscore.h"

namespace {

TEST(AppStrings, BothHighscoreDefaultsHoldSixRowsFrom5000Down) {
  compat::clearStringTables();
  AppRegisterStrings();
  for (uint16_t id : {900, 901}) {
    ZVHighscoreTable* t = ZVGetDefaultHighscoreTable(id);
    ASSERT_NE(t, nullptr) << id;
    ASSERT_EQ(t->length, 6) << id;
    for (int r = 0; r < 6; ++r) {
      const ZVHighscoreRow& row = ZVGetHighscoreRows(t)[r];
      EXPECT_EQ(row.score, 5000u - 500u * r);
      EXPECT_EQ(std::u16string(row.name), u"Player " + std::u16string(1, char16_t(u'1' + r)));
      EXPECT_EQ(row.userData, 0u);
    }
    ZVDeleteHighscoreTable(t);
  }
  compat::clearStringTables();
}

}  // namespace
