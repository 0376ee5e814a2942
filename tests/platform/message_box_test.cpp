/*
 * Tests message boxes, string loading and application id parsing against a small string table. The
 * fixture registers that table before each test and clears it afterwards. The second test reads
 * the strings directly, then through a resource set, then directly again once the set is
 * destroyed. The global g_ctlConfig selects which string holds the application id.
 */
#include "platform/zv_message_box.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "compat/string_table.h"
#include "platform/ctl_state.h"
#include "platform/zv_resource_set.h"
#include "platform/zv_strings.h"

namespace {

// Box strings hold kind, title, text and buttons, separated by bars. String 800 carries the
// application id as its third number, 173.
const compat::StringTableEntry kStrings[] = {
    {4006, u"ERROR|Application Error|This game suffered an internal error.|Exit"},
    {5001, u"ERROR|Title|Text"},  // three fields
    {5002, u"CONFIRMATION|Sure?|Really?|YesNo"},
    {5003, u"INFORMATION|Info|Text|OKCancel"},
    {800, u"1 42 173 9"},
    {801, u"Level 5"},
};

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    compat::clearStringTables();
    compat::registerStringTable(kStrings, std::size(kStrings));
  }
  void TearDown() override { compat::clearStringTables(); }
};

// Headless, a box takes its first button: OK, or Yes.
TEST_F(MessageBoxTest, ResultsOfTheBoxes) {
  EXPECT_EQ(ZVMessageBox(4006), 0);
  EXPECT_EQ(ZVMessageBox(5002), 0);
  EXPECT_EQ(ZVMessageBox(5003), 0);
  EXPECT_EQ(ZVShowAlert(4006), 0);
  // Without the fourth field there are no buttons, so the result is kZVMessageNone, as for an id
  // that has no string.
  EXPECT_EQ(ZVMessageBox(5001), kZVMessageNone);  // shows nothing
  EXPECT_EQ(ZVMessageBox(9999), kZVMessageNone);
  EXPECT_EQ(ZVMessageBox(4021), 0);  // the platform's own message strings stand behind
  EXPECT_EQ(ZVShowMessage(u"hello"), 1);
  EXPECT_EQ(ZVShowBuildDetails(__DATE__, __TIME__), 1);
}

TEST_F(MessageBoxTest, StringsAndTheApplicationId) {
  auto text = ZVLoadString(801);
  ASSERT_TRUE(text);
  EXPECT_EQ(std::u16string(text.get()), u"Level 5");
  EXPECT_FALSE(ZVLoadString(9999));
  auto platform = ZVLoadString(4017);
  ASSERT_TRUE(platform);
  EXPECT_EQ(std::u16string(platform.get()).substr(0, 12), u"INFORMATION|");
  auto longOne = ZVLoadString(4006);
  ASSERT_TRUE(longOne);
  char16_t small[8];
  // The limit of 4 counts the terminator: "Level 5" is cut to three characters, and the return
  // value is the length without the terminator.
  EXPECT_EQ(ZVLoadStringTo(801, small, 4), 3);
  EXPECT_EQ(std::u16string(small), u"Lev");

  g_ctlConfig.appIdStringId = 800;
  EXPECT_EQ(ZVGetAppId(), 173);
  g_ctlConfig.appIdStringId = 9999;
  EXPECT_EQ(ZVGetAppId(), -1);
  struct Case {
    const char16_t* text;
    int16_t id;
  };
  // The third number must be complete and fit int16_t: 32767 passes, 32768 gives -1. Extra spaces
  // are skipped.
  const Case cases[] = {{u"1 2 3", 3},    {u"  1  2   -7 ", -7}, {u"1 2", -1},  {u"", -1},
                        {u"1 2 x", -1},  {u"1 2 32767", 32767}, {u"1 2 32768", -1},
                        {u"1 2 123456789", -1}, {u"1 2 -", -1}};
  for (const Case& c : cases) EXPECT_EQ(ZVParseAppId(c.text), c.id);

  // The same through the resource set, whose executable source holds the table.
  ASSERT_EQ(ZVCreateResourceSet(), 0);
  // Sources are added to an existing set, so the set is created first.
  ASSERT_EQ(ZVAddResourceSources(), 0);
  g_ctlConfig.appIdStringId = 800;
  EXPECT_EQ(ZVGetAppId(), 173);
  g_ctlConfig.appIdStringId = 9999;
  EXPECT_EQ(ZVGetAppId(), -1);
  char16_t through[32] = u"Reached #l";
  EXPECT_EQ(ZVSubstituteString(through, 32, u"#l", 801), 1);
  EXPECT_EQ(std::u16string(through), u"Reached Level 5");
  ZVDestroyResourceSet();

  char16_t line[32] = u"Reached #l!";
  EXPECT_EQ(ZVSubstituteString(line, 32, u"#l", 801), 1);
  EXPECT_EQ(std::u16string(line), u"Reached Level 5!");
  // When the replacement string is missing the call returns -1 and leaves the buffer as it was,
  // even though "!" occurs in it.
  EXPECT_EQ(ZVSubstituteString(line, 32, u"!", 9999), -1);
  EXPECT_EQ(std::u16string(line), u"Reached Level 5!");
}

}  // namespace
