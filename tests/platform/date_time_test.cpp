/*
 * Checks the date and time formatters, which fill caller-supplied UTF-16 buffers and return 0 or
 * -1. The expected strings hold only in the C locale, so the fixture selects it before each test.
 * Results are converted to UTF-8 for comparison.
 */
#include "platform/zv_date_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "compat/wide_text.h"

namespace {

std::string text(const char16_t* s) { return compat::wideToUtf8(s); }

class DateTime : public ::testing::Test {
 protected:
  // LC_ALL outranks LANG and the other LC_ variables, so the machine's own locale cannot alter the
  // expected text.
  void SetUp() override { ::setenv("LC_ALL", "C", 1); }
  void TearDown() override { ::unsetenv("LC_ALL"); }
};

TEST_F(DateTime, GivenMomentsInTheCLocale) {
  char16_t date[32];
  char16_t time[32];
  // Day comes before month in the arguments, though the output puts month first.
  EXPECT_EQ(ZVFormatDate(date, 32, 31, 1, 2010), 0);
  EXPECT_EQ(text(date), "01/31/10");
  EXPECT_EQ(ZVFormatTime(time, 32, true, 13, 5, 9), 0);
  EXPECT_EQ(text(time), "13:05:09");
  EXPECT_EQ(ZVFormatTime(time, 32, false, 13, 5, 9), 0);
  EXPECT_EQ(text(time), "13:05");
  EXPECT_EQ(ZVFormatDateTime(date, time, 32, 32, false, 7, 0, 0, 29, 2, 2008), 0);
  EXPECT_EQ(text(date), "02/29/08");
  EXPECT_EQ(text(time), "07:00");
}

TEST_F(DateTime, BadFieldsAndSmallBuffers) {
  // Starts non-empty so the check below proves that a rejected month clears the buffer.
  char16_t buffer[32] = u"old";
  EXPECT_EQ(ZVFormatDate(buffer, 32, 1, 13, 2010), -1);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(ZVFormatTime(buffer, 32, true, 24, 0, 0), -1);
  EXPECT_EQ(ZVFormatTime(nullptr, 32, true, 1, 0, 0), -1);
  char16_t small[4];
  // Truncation still returns 0; four units hold three characters plus the terminator.
  EXPECT_EQ(ZVFormatTime(small, 4, true, 13, 5, 9), 0);
  EXPECT_EQ(text(small), "13:");  // cut to its capacity, terminated
}

TEST_F(DateTime, CurrentTime) {
  ZVDateTime now;
  ZVGetDateTime(&now);
  EXPECT_GE(now.year, 2020);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_LE(now.dayOfWeek, 6u);
  char16_t date[32];
  char16_t time[32];
  EXPECT_EQ(ZVFormatCurrentDateTime(date, time, 32, 32, true), 0);
  // The clock moves, so only lengths are compared: 8 for 13:05:09, 5 without seconds.
  EXPECT_EQ(text(date).size(), 8u);
  EXPECT_EQ(text(time).size(), 8u);
  EXPECT_EQ(ZVFormatCurrentDate(date, 32), 0);
  EXPECT_EQ(ZVFormatCurrentTime(time, 32, false), 0);
  EXPECT_EQ(text(time).size(), 5u);
}

}  // namespace
