// The game's high scores and preferences through its start-up and shutdown:
// a first start finds no record, a second start gets back what the first
// one saved.
#include <gtest/gtest.h>

#include <string>

#include "framework/zvf_highscores.h"
#include "game/app_preferences.h"
#include "game/app_strings.h"
#include "platform/scratch_home.h"
#include "platform/zv_settings.h"
#include "tests/game/app_test_support.h"

namespace {

using namespace apptest;

class AppServicesTest : public AppTest {
 protected:
  void SetUp() override {
    ScratchHome::setIdentity(u"Quillmoth", ScratchHome::kKeyPath);
    g_ctlConfig.highscoreTableVersion = 2;
    AppRegisterStrings();  // the high scores' default rows
    ASSERT_EQ(ZVOpenSettingsFile(), 0);
  }
  void TearDown() override {
    AppTest::TearDown();
    ZVCloseSettingsFile();
  }
};

TEST_F(AppServicesTest, AFirstStartSavesWhatTheSecondStartRestores) {
  startPlatform(240, 240);
  app = std::make_unique<CAppApplication>();
  ASSERT_EQ(app->initialise(), 0);
  EXPECT_TRUE(app->isFirstRun());
  ASSERT_NE(app->preferences(), nullptr);
  ASSERT_NE(app->highscores(), nullptr);
  EXPECT_EQ(app->highscores()->tableCount(), 2);
  EXPECT_EQ(app->highscores()->getEntry(1, 5)->score, 2500u);
  EXPECT_EQ(app->preferences()->getUserCount(), 0);
  int16_t index;
  ASSERT_EQ(app->preferences()->addUser(u"Ada", &index), 1);
  app->preferences()->addBestWord(u"QUILL", 321);
  EXPECT_EQ(app->highscores()->insertScore(1, 7000, u"Ada", 0), 0);
  EXPECT_EQ(app->terminate(), 0);
  EXPECT_EQ(app->preferences(), nullptr);
  EXPECT_EQ(app->highscores(), nullptr);
  app.reset();

  ASSERT_EQ(ZVCloseSettingsFile(), 0);
  ASSERT_EQ(ZVOpenSettingsFile(), 0);
  app = std::make_unique<CAppApplication>();
  ASSERT_EQ(app->initialise(), 0);
  EXPECT_FALSE(app->isFirstRun());
  // The player list is rebuilt from the players' databases, and Ada has none.
  EXPECT_EQ(app->preferences()->getUserCount(), 0);
  EXPECT_EQ(app->preferences()->getCurrentUser(), -1);
  EXPECT_EQ(app->preferences()->bestWord(0).score, 321);
  EXPECT_EQ(std::u16string(app->preferences()->bestWord(0).name), u"Ada");
  EXPECT_EQ(app->highscores()->getEntry(1, 0)->score, 7000u);
  EXPECT_EQ(app->highscores()->getEntry(0, 0)->score, 5000u);
}

}  // namespace
