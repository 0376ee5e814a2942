// The high-score service: first start, restart, tables that were tampered
// with or are of another shape, insertion, the export code and its rule.
#include "framework/zvf_highscores.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <iterator>
#include <string>
#include <vector>

#include "compat/string_table.h"
#include "platform/ctl_state.h"
#include "platform/scratch_home.h"
#include "platform/zv_highscore.h"
#include "platform/zv_save_section.h"
#include "platform/zv_settings.h"
#include "platform/zv_strings.h"

namespace {

// Default table text: the row count, then one "name,score" line per rank. Both strings hold the
// same rows, so either one yields kDefaults.
const compat::StringTableEntry kStrings[] = {
    {900, u"6\nPlayer 1,5000\nPlayer 2,4500\nPlayer 3,4000\nPlayer 4,3500\nPlayer 5,3000\nPlayer 6,2500\n"},
    {901, u"6\nPlayer 1,5000\nPlayer 2,4500\nPlayer 3,4000\nPlayer 4,3500\nPlayer 5,3000\nPlayer 6,2500\n"},
};

// The scores of kStrings in rank order; the two have to change together.
const std::vector<uint32_t> kDefaults = {5000, 4500, 4000, 3500, 3000, 2500};

// Needs a valid table index, because getEntry returns null for any other and the result is
// dereferenced.
std::vector<uint32_t> scores(const CZVFHighscores& h, int t) {
  std::vector<uint32_t> out;
  for (int r = 0; r < h.rowsPerTable(); ++r) out.push_back(h.getEntry(t, r)->score);
  return out;
}

// Gives each test the default strings, a known table configuration and an open settings file. A
// service writes its tables when it is destroyed, so tests that read them back end its scope
// before reopening the file.
class HighscoresTest : public ::testing::Test {
 protected:
  // The running test's name becomes part of the scratch home's name, which keeps the tests of this
  // fixture apart.
  HighscoresTest()
      : home_("hs-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())) {}
  void SetUp() override {
    compat::registerStringTable(kStrings, std::size(kStrings));
    g_ctlConfig.highscoreTableVersion = 2;
    g_ctlConfig.highscoreScoreDivisor = 10;
    ASSERT_EQ(ZVOpenSettingsFile(), 0);
  }
  void TearDown() override {
    ZVCloseSettingsFile();
    compat::clearStringTables();
    // The configuration is global and one test raises the version to 3, so it is put back here.
    g_ctlConfig.highscoreTableVersion = 2;
  }
  // Reopens the settings file so that later reads come from what was stored. Call it once the
  // service is gone, or its last write comes after the reopening. A failed assertion leaves only
  // this function, not the calling test.
  void restart() {
    ASSERT_EQ(ZVCloseSettingsFile(), 0);
    ASSERT_EQ(ZVOpenSettingsFile(), 0);
  }
  // Reaches into the stored XML of one table; id 26672 is table 0. The table must have been
  // written before, as each lookup continues directly from the element found by the last.
  static TiXmlElement* tableKey(int id, const char* key) {
    ZVSaveSectionPtr root = ZVOpenRootSection(ZVGetSettingsFile());
    std::string name = "hsTable-" + std::to_string(id);
    return root->element()->FirstChildElement("CTL")->FirstChildElement(name.c_str())
        ->FirstChildElement(key);
  }

  ScratchHome home_;
};

TEST_F(HighscoresTest, FirstStartGivesTheDefaultsAndARestartKeepsTheScores) {
  {
    CZVFHighscores h(nullptr);
    EXPECT_EQ(h.typeId(), kZVFKindHighScores);
    ASSERT_EQ(h.initialise(2, 6, 900, 0), 0);
    EXPECT_EQ(scores(h, 0), kDefaults);
    EXPECT_EQ(scores(h, 1), kDefaults);
    EXPECT_EQ(std::u16string(h.getEntry(1, 5)->name), u"Player 6");
    // A tie goes below the score already there: 4500 stands at row 1, so Ada lands at row 2 and
    // the last row, 2500, drops off.
    EXPECT_EQ(h.insertScore(0, 4500, u"Ada", 3), 2);
    EXPECT_EQ(h.insertScore(1, 9000, u"Bea", 0), 0);
    EXPECT_EQ(h.getPosition(2, 9999), -1);
    EXPECT_EQ(h.getPosition(-1, 9999), -1);
    EXPECT_EQ(h.insertScore(2, 9999, u"x", 0), -1);
    EXPECT_EQ(h.getEntry(0, 6), nullptr);
    EXPECT_EQ(h.getEntry(0, -1), nullptr);
    EXPECT_EQ(h.getEntry(2, 0), nullptr);
  }  // the destructor writes the tables
  restart();
  CZVFHighscores h(nullptr);
  ASSERT_EQ(h.initialise(2, 6, 900, 0), 0);
  EXPECT_EQ(scores(h, 0), (std::vector<uint32_t>{5000, 4500, 4500, 4000, 3500, 3000}));
  EXPECT_EQ(std::u16string(h.getEntry(0, 2)->name), u"Ada");
  EXPECT_EQ(h.getEntry(0, 2)->userData, 3u);
  EXPECT_EQ(scores(h, 1)[0], 9000u);
  // Closing empties the service, so even table 0 is then refused with -1.
  EXPECT_EQ(h.close(), 0);
  EXPECT_EQ(h.tableCount(), 0);
  EXPECT_EQ(h.getPosition(0, 1), -1);
}

TEST_F(HighscoresTest, TamperedAndReshapedTablesComeBackAsTheDefaults) {
  {
    CZVFHighscores h(nullptr);
    ASSERT_EQ(h.initialise(2, 6, 900, 0), 0);
    h.insertScore(0, 8000, u"Ada", 0);
    h.insertScore(1, 8000, u"Ada", 0);
  }
  restart();
  // Alters a value of table 0 alone, while no service is alive to overwrite it. Table 1 keeping
  // its 8000 shows that each table is checked by itself.
  tableKey(26672, "cs")->SetAttribute("value", "12345678");
  {
    CZVFHighscores h(nullptr);
    ASSERT_EQ(h.initialise(2, 6, 900, 0), 0);
    EXPECT_EQ(scores(h, 0), kDefaults);   // tampered: -13, reset
    EXPECT_EQ(scores(h, 1)[0], 8000u);    // intact
  }
  // Changed only after the previous service has written its tables under version 2, so table 1 is
  // refused for its version although its content is intact.
  g_ctlConfig.highscoreTableVersion = 3;  // another version: -14, reset
  CZVFHighscores h(nullptr);
  ASSERT_EQ(h.initialise(2, 6, 900, 0), 0);
  EXPECT_EQ(scores(h, 1), kDefaults);
  EXPECT_EQ(h.table(1)->version, 3);
  EXPECT_EQ(h.table(1)->encodingVersion, 1);

  // Tables of another length read as -14; no default text fits them, so
  // they keep the rows they were created with.
  CZVFHighscores seven(nullptr);
  // The default text has six rows and these tables seven, so the scores stay 0.
  ASSERT_EQ(seven.initialise(1, 7, 900, 0), 0);
  EXPECT_EQ(scores(seven, 0), std::vector<uint32_t>(7, 0));
  seven.close();
}

TEST_F(HighscoresTest, ResetOnRequest) {
  CZVFHighscores h(nullptr);
  ASSERT_EQ(h.initialise(2, 6, 900, 0), 0);
  h.insertScore(0, 9000, u"A", 0);
  h.insertScore(1, 9000, u"A", 0);
  // Resets the named table only; table 0 must keep its 9000 until resetAll.
  h.resetTable(1);
  EXPECT_EQ(scores(h, 0)[0], 9000u);
  EXPECT_EQ(scores(h, 1), kDefaults);
  h.resetTable(7);  // ignored
  h.resetAll();
  EXPECT_EQ(scores(h, 0), kDefaults);
}

// The score to beat is the best of the default text, 5000, not whatever the table holds at the
// time. 5000 therefore gives no code and 5010 does.
TEST_F(HighscoresTest, TheExportCodeOnlyForAScoreAboveTheBuiltInBest) {
  CZVFHighscores h(nullptr);
  ASSERT_EQ(h.initialise(2, 6, 900, 0), 0);
  char16_t code[kZVHighscoreCodeSize];
  EXPECT_EQ(h.getExportCode(0, code), nullptr);
  h.insertScore(0, 5000, u"Tie", 0);
  EXPECT_EQ(h.getExportCode(0, code), nullptr);  // equal is not better
  h.insertScore(0, 5010, u"Best", 0);
  ASSERT_EQ(h.getExportCode(0, code), code);
  EXPECT_EQ(std::u16string(code).size(), 20u);
  char16_t expected[kZVHighscoreCodeSize];
  // Encoding the same table and score directly must give the same text, which ties the service's
  // code to the platform encoder.
  ASSERT_EQ(ZVEncodeHighscore(ZVGetAppId(), 2, 0, 5010, 0, 0, expected, kZVHighscoreCodeSize), 0);
  EXPECT_EQ(std::u16string(code), std::u16string(expected));
  EXPECT_EQ(h.getExportCode(1, code), nullptr);
  EXPECT_EQ(h.getExportCode(2, code), nullptr);
  // The code has 20 characters and needs 21 units with its terminator.
  EXPECT_EQ(h.getExportCode(0, code, 20), nullptr);  // no room for the terminator

  // Without its default string there is no code.
  CZVFHighscores other(nullptr);
  ASSERT_EQ(other.initialise(1, 6, 901, 0), 0);
  other.insertScore(0, 9000, u"A", 0);
  EXPECT_NE(other.getExportCode(0, code), nullptr);
  // The same score had a code one line earlier, so the default text is looked up at each request
  // and not kept from initialise.
  compat::clearStringTables();
  EXPECT_EQ(other.getExportCode(0, code), nullptr);
  other.close();
  h.close();
}

}  // namespace
