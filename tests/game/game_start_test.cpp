// The game start and the end-game and resume alerts' buttons on a stack of
// screens over the player form: a new game in the player's mode, a resumed
// game whose slot empties, a saved game that cannot be read, and a save that
// fails and keeps the game on screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/app_game_form.h"
#include "game/app_game_start.h"
#include "game/app_user_form.h"
#include "tests/framework/form_test_support.h"
#include "tests/game/sprite_host_double.h"

namespace formtest {
namespace {

constexpr uint16_t kTitle = 1000;
constexpr uint16_t kEndGameAlert = 1220;
constexpr uint16_t kResumeAlert = 1230;

// A game screen whose state cannot be measured (as when memory runs out),
// so no store of it succeeds.
class UnsavableGame : public CAppGameForm {
 public:
  int32_t serialize(ZVFStream* stream) override {
    return stream->mode == ZVFStream::kMemoryRead ? CAppGameForm::serialize(stream) : kZVNoMemory;
  }
};

class GameStartTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    for (uint16_t id : {kTitle, CAppGameForm::kFormId, CAppUserForm::kFormId, kEndGameAlert, kResumeAlert}) putForm(id, plainForm());
    start();
    app->registerFactory("frmtitle", [] { return static_cast<CZVFObject*>(new RecordingForm("title")); });
    user = new CAppUserForm();
    ASSERT_EQ(handler().openForm(CAppUserForm::kFormId, user, 0), 0);
    user->reset();
    user->setTutorial(false);
  }
  RecordingForm* openTitle() {
    auto* t = new RecordingForm("title");
    EXPECT_EQ(handler().openForm(kTitle, t, 77), 0);
    return t;
  }
  // The form ids from the bottom up, after the closing forms are gone.
  std::vector<uint16_t> stackIds() {
    handler().tick();
    std::vector<uint16_t> out;
    for (uint32_t i = 0; handler().formAt(i); ++i) out.push_back(handler().formAt(i)->formId());
    return out;
  }
  CAppGameForm* gameScreen() { return dynamic_cast<CAppGameForm*>(handler().findForm(CAppGameForm::kFormId)); }
  // A game of that score kept in the slot of the mode.
  void storeGame(int mode, uint32_t score) {
    gametest::HostDouble host;
    host.layouts[CAppGameForm::kLayoutBoardY] = 300;
    struct Game : CAppGameForm {
      void setScore(uint32_t s) { m_score = s; }
    } game;
    game.setHost(&host);
    game.setMode(static_cast<uint8_t>(mode));
    ASSERT_EQ(game.createBoard(), 0);
    game.setScore(score);
    ASSERT_EQ(user->storeSavedGame(mode, &game), 0);
  }

  CAppUserForm* user = nullptr;
};

TEST_F(GameStartTest, ANewGameOpensOverThePlayerFormInThePlayersMode) {
  user->setMode(1);
  RecordingForm* title = openTitle();
  ASSERT_EQ(StartGame(title), 0);
  EXPECT_EQ(stackIds(), (std::vector<uint16_t>{CAppUserForm::kFormId, CAppGameForm::kFormId}));
  CAppGameForm* game = gameScreen();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->mode(), 1);
  // The timed mode's first fire, less the one tick the stack has run.
  EXPECT_EQ(game->fireTimer(), CAppGameForm::kFirstFireTicks - 1);
  EXPECT_EQ(game->userData(), 77u);  // the caller's user parameter
  EXPECT_EQ(game->score(), 0u);
}

TEST_F(GameStartTest, AResumedGameIsTheSavedOneAndItsSlotEmpties) {
  storeGame(0, 4321);
  storeGame(1, 99);
  user->setResume(true);
  RecordingForm* title = openTitle();
  ASSERT_EQ(StartGame(title), 0);
  EXPECT_EQ(stackIds(), (std::vector<uint16_t>{CAppUserForm::kFormId, CAppGameForm::kFormId}));
  ASSERT_NE(gameScreen(), nullptr);
  EXPECT_EQ(gameScreen()->score(), 4321u);
  EXPECT_FALSE(gameScreen()->paused());
  EXPECT_FALSE(user->hasSavedGame(0));
  EXPECT_TRUE(user->hasSavedGame(1));  // the other mode's game stays
}

TEST_F(GameStartTest, AResumeWithAnUnreadableGameGoesToTheTitleAndKeepsTheSlot) {
  // Level 0: refused.
  std::vector<uint8_t> bytes(2 + 6 + 310 + 52 * CAppTile::kSavedSize, 0);
  const uint16_t length = static_cast<uint16_t>(bytes.size() - 2);
  bytes[0] = static_cast<uint8_t>(length >> 8);
  bytes[1] = static_cast<uint8_t>(length);
  ZVFStream s;
  s.mode = ZVFStream::kMemoryRead;
  s.buffer = bytes.data();
  s.size = static_cast<uint32_t>(bytes.size());
  ASSERT_EQ(user->serializeSlot(0, &s), 0);
  user->setResume(true);
  RecordingForm* title = openTitle();
  ASSERT_EQ(StartGame(title), 0);
  // The alert 1240 comes from the game's alert form, which this
  // application does not have; the title is back over the player form.
  EXPECT_EQ(stackIds(), (std::vector<uint16_t>{CAppUserForm::kFormId, kTitle}));
  EXPECT_EQ(user->savedLength(0), length);
}

TEST_F(GameStartTest, WithoutAPlayerFormNoGameStarts) {
  user->markClosing();
  handler().tick();
  RecordingForm* title = openTitle();
  EXPECT_EQ(StartGame(title), kZVMissing);
  EXPECT_EQ(stackIds(), (std::vector<uint16_t>{kTitle}));
}

TEST_F(GameStartTest, SavingAtTheEndGameAlertKeepsTheGameAndLeavesToTheTitle) {
  RecordingForm* title = openTitle();
  ASSERT_EQ(StartGame(title), 0);
  ASSERT_EQ(gameScreen()->createBoard(), 0);
  auto* alert = new RecordingForm("alert");
  ASSERT_EQ(handler().openForm(kEndGameAlert, alert, 0), 0);
  EXPECT_EQ(AppSaveGameAndLeave(alert), kZVFHandled);
  EXPECT_EQ(stackIds(), (std::vector<uint16_t>{CAppUserForm::kFormId, kTitle}));
  EXPECT_TRUE(user->hasSavedGame(0));
}

TEST_F(GameStartTest, ASaveThatFailsKeepsTheGameOnScreen) {
  auto* game = new UnsavableGame();
  ASSERT_EQ(handler().openForm(CAppGameForm::kFormId, game, 0), 0);
  auto* alert = new RecordingForm("alert");
  ASSERT_EQ(handler().openForm(kEndGameAlert, alert, 0), 0);
  EXPECT_EQ(AppSaveGameAndLeave(alert), kZVFHandled);
  // The alert closed; the game screen is still there and nothing was kept.
  EXPECT_EQ(stackIds(), (std::vector<uint16_t>{CAppUserForm::kFormId, CAppGameForm::kFormId}));
  EXPECT_FALSE(game->isClosing());
  EXPECT_FALSE(user->hasSavedGame(0));
  // The failed store is reported (the alert that says so may report its own
  // missing description after it in this content).
  EXPECT_NE(std::find(app->errors.begin(), app->errors.end(), "app_game_start -1"), app->errors.end());
}

TEST_F(GameStartTest, EndingWithoutSavingDropsTheSlotOfTheMode) {
  storeGame(1, 5);
  user->setMode(1);
  RecordingForm* title = openTitle();
  ASSERT_EQ(StartGame(title), 0);
  auto* alert = new RecordingForm("alert");
  ASSERT_EQ(handler().openForm(kEndGameAlert, alert, 0), 0);
  EXPECT_EQ(AppEndGameWithoutSaving(alert), kZVFHandled);
  EXPECT_EQ(stackIds(), (std::vector<uint16_t>{CAppUserForm::kFormId, kTitle}));
  EXPECT_FALSE(user->hasSavedGame(1));
}

TEST_F(GameStartTest, TheResumeAlertsNewGameDropsTheSavedOne) {
  storeGame(0, 4321);
  auto* alert = new RecordingForm("alert");
  ASSERT_EQ(handler().openForm(kResumeAlert, alert, 0), 0);
  EXPECT_EQ(AppStartFromResumeAlert(alert, false), kZVFHandled);
  EXPECT_FALSE(user->resume());
  EXPECT_FALSE(user->hasSavedGame(0));
  ASSERT_NE(gameScreen(), nullptr);
  EXPECT_EQ(gameScreen()->score(), 0u);
}

}  // namespace
}  // namespace formtest
