// The executable's strings: the application id where ZVGetAppId reads it,
// and one text for each message the error handler shows.
#include "game/app_strings.h"

#include <gtest/gtest.h>

#include <string>

#include "compat/string_table.h"
#include "platform/zv_message_strings.h"
#include "platform/zv_strings.h"

namespace {

TEST(AppStrings, TheApplicationIdAndOneTableOfMessages) {
  compat::clearStringTables();
  AppRegisterStrings();
  char16_t buffer[64];
  const int n = LoadStringW(nullptr, 800, buffer, 64);
  ASSERT_GT(n, 0);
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
  compat::clearStringTables();
}

}  // namespace
