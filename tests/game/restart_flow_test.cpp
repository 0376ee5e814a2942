// Restarts on the player's save folder: games saved with "Save and end"
// and games, end screens, entries, tables and other screens open as the
// program ends come back as they were, also on a screen of another size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/whole_run_app.h"

namespace {

using apptest::expectSameGame;
using apptest::GameView;
using apptest::narrow;
using apptest::viewOf;

class RestartFlow : public apptest::WholeRun {};

// A turn-mode game kept with "Save and end" and a timed-mode game still
// open when the program ends: after a restart the open game is back on its
// screen behind the pause panel, and the kept one comes back through the
// title's resume alert, each tile for tile.
TEST_F(RestartFlow, SavedGamesComeBackTileForTileAfterARestart) {
  createAnna();
  if (HasFatalFailure()) return;
  auto endGameMenu = [&]() {
    ZVFMenuEvent end;
    end.kind = 1;
    end.command = CAppGameForm::kCommandEndGame;
    game()->onMenu(&end);
    frame();
    ASSERT_EQ(topId(), CAppGameForm::kEndGameAlertId);
  };

  // The turn mode's game, saved and ended.
  tap(CAppTitleForm::kTurnButton);
  playOn(6);
  if (HasFatalFailure()) return;
  ASSERT_GT(game()->score(), 0u);
  const GameView turn = viewOf(*game());
  endGameMenu();
  if (HasFatalFailure()) return;
  tap(CAppAlertForm::kButtonSaveGame);
  ASSERT_EQ(stack(), (std::vector<uint16_t>{kAppPlayerFormId, kAppTitleFormId}));
  EXPECT_TRUE(user()->hasSavedGame(0));
  EXPECT_FALSE(user()->hasSavedGame(1));

  // The timed mode's game, open as the program ends.
  tap(CAppTitleForm::kTimedButton);
  ASSERT_NE(game(), nullptr);
  EXPECT_EQ(game()->mode(), 1);
  playOn(6);
  if (HasFatalFailure()) return;
  const GameView timed = viewOf(*game());
  picture("timed-before-exit");
  restart(9);
  if (HasFatalFailure()) return;
  ASSERT_EQ(stack(), (std::vector<uint16_t>{kAppPlayerFormId, kAppGameFormId}));
  ASSERT_NE(game(), nullptr);
  EXPECT_TRUE(game()->paused());
  expectSameGame(timed, *game());
  EXPECT_TRUE(user()->hasSavedGame(0));
  picture("timed-after-restart");
  // The pause panel's button, and the game plays on.
  tap(CAppGameForm::kGadgetResume);
  EXPECT_FALSE(game()->paused());
  playOn(2);
  if (HasFatalFailure()) return;
  EXPECT_GT(game()->score(), timed.score);
  // Ended without saving: no game in the timed mode's slot.
  endGameMenu();
  if (HasFatalFailure()) return;
  tap(CAppAlertForm::kButtonEndWithoutSaving);
  ASSERT_EQ(stack(), (std::vector<uint16_t>{kAppPlayerFormId, kAppTitleFormId}));
  EXPECT_FALSE(user()->hasSavedGame(1));

  // Another start: the title, and the saved turn-mode game on request.
  restart(10);
  if (HasFatalFailure()) return;
  ASSERT_EQ(stack(), (std::vector<uint16_t>{kAppPlayerFormId, kAppTitleFormId}));
  ASSERT_TRUE(user()->hasSavedGame(0));
  EXPECT_FALSE(user()->hasSavedGame(1));
  tap(CAppTitleForm::kTurnButton);
  ASSERT_EQ(topId(), CAppTitleForm::kResumeAlertId);
  tap(CAppAlertForm::kButtonResume);
  ASSERT_NE(game(), nullptr);
  EXPECT_FALSE(game()->paused());
  expectSameGame(turn, *game());
  // The slot is emptied once its game is back on the board.
  EXPECT_FALSE(user()->hasSavedGame(0));
  playOn(2);
  if (HasFatalFailure()) return;
  EXPECT_GT(game()->score(), turn.score);
  picture("turn-resumed");
}

// The program ends while the end-of-level screen is up, and again while the
// high-score entry waits for a name: each restart brings the screen back
// over its game, with the same level, times and score, and goes on from it.
TEST_F(RestartFlow, TheEndOfLevelAndTheEntryOpenAtExitComeBackOverTheirGame) {
  createAnna();
  if (HasFatalFailure()) return;
  tap(CAppTitleForm::kTurnButton);
  playOn();
  if (HasFatalFailure()) return;
  ASSERT_EQ(topId(), kAppLevelUpFormId);
  ASSERT_FALSE(game()->gameOver());
  const GameView level1 = viewOf(*game());
  const std::u16string levelLabel = gadgetText(CAppLevelUpForm::kLevelLabel);
  const std::u16string levelTime = gadgetText(CAppLevelUpForm::kLevelTime);
  const std::u16string gameTime = gadgetText(CAppLevelUpForm::kGameTime);
  const uint16_t badge = dynamic_cast<CAppLevelUpForm*>(top())->summary().badge;
  restart(11);
  if (HasFatalFailure()) return;
  ASSERT_EQ(stack(), (std::vector<uint16_t>{kAppPlayerFormId, kAppGameFormId, kAppLevelUpFormId}));
  ASSERT_NE(game(), nullptr);
  expectSameGame(level1, *game());
  EXPECT_EQ(narrow(gadgetText(CAppLevelUpForm::kLevelLabel)), narrow(levelLabel));
  EXPECT_EQ(narrow(gadgetText(CAppLevelUpForm::kLevelTime)), narrow(levelTime));
  EXPECT_EQ(narrow(gadgetText(CAppLevelUpForm::kGameTime)), narrow(gameTime));
  EXPECT_EQ(dynamic_cast<CAppLevelUpForm*>(top())->summary().badge, badge);
  picture("eol-after-restart");
  tap(CAppLevelUpForm::kContinueButton);
  ASSERT_NE(game(), nullptr);
  EXPECT_EQ(game()->level(), level1.level + 1);
  EXPECT_EQ(game()->levelTime(), 0u);
  // The game restored with the screens waits behind its pause panel.
  if (game()->paused()) tap(CAppGameForm::kGadgetResume);
  EXPECT_FALSE(game()->paused());

  // On to the game's end, and the entry.
  while (true) {
    playOn();
    if (HasFatalFailure()) return;
    ASSERT_EQ(topId(), kAppLevelUpFormId);
    const bool over = game()->gameOver();
    tap(CAppLevelUpForm::kContinueButton);
    if (over) break;
  }
  ASSERT_EQ(topId(), kAppHScoreEntryFormId);
  const uint32_t score = game()->score();
  const int row = app->highscores()->getPosition(0, score);
  type(u"\b\bNE");
  EXPECT_EQ(gadgetText(CAppHScoreEntryForm::kNameField), u"ANNE");
  restart(12);
  if (HasFatalFailure()) return;
  ASSERT_EQ(stack(), (std::vector<uint16_t>{kAppPlayerFormId, kAppGameFormId, kAppLevelUpFormId,
                                            kAppHScoreEntryFormId}));
  ASSERT_NE(game(), nullptr);
  EXPECT_EQ(game()->score(), score);
  EXPECT_TRUE(game()->gameOver());
  picture("entry-after-restart");
  // The name as it was being typed.
  EXPECT_EQ(gadgetText(CAppHScoreEntryForm::kNameField), u"ANNE");
  tap(CAppHScoreEntryForm::kDoneButton);
  ASSERT_EQ(stack(), (std::vector<uint16_t>{kAppPlayerFormId, kAppHScoreDisplayFormId}));
  const ZVHighscoreRow* r = app->highscores()->getEntry(0, row);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->score, score);
  EXPECT_EQ(std::u16string(r->name), u"ANNE");
}

// The high-score display as the program ends, switched to the timed mode's
// table: after the restart it shows that table's rows under that table's
// title, not the first table's rows under the timed title.
TEST_F(RestartFlow, TheScoresTableShownAtExitIsShownAfterARestart) {
  createAnna();
  if (HasFatalFailure()) return;
  app->highscores()->insertScore(1, 9000, u"WICK", 0);
  tap(CAppTitleForm::kScoresButton);
  auto* display = dynamic_cast<CAppHScoreDisplayForm*>(top());
  ASSERT_NE(display, nullptr);
  ASSERT_EQ(display->table(), 0);
  // The switch's right arrow: the next table.
  const ZVFRect r = top()->getGadget(CAppHScoreDisplayForm::kTableSwitch)->screenRect();
  tapAt(r.x + r.width - 4, r.y + r.height / 2);
  ASSERT_EQ(display->table(), 1);
  const std::u16string title = gadgetText(CAppHScoreDisplayForm::kTableSwitch);
  EXPECT_EQ(narrow(title), narrow(text(2311)));
  restart(21);
  if (HasFatalFailure()) return;
  ASSERT_EQ(stack(), (std::vector<uint16_t>{kAppPlayerFormId, kAppHScoreDisplayFormId}));
  display = dynamic_cast<CAppHScoreDisplayForm*>(top());
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display->table(), 1);
  EXPECT_EQ(narrow(gadgetText(CAppHScoreDisplayForm::kTableSwitch)), narrow(title));
  char16_t a[32], b[32], n[32];
  ASSERT_TRUE(display->rowText(0, a, b, n, 32));
  EXPECT_EQ(std::u16string(a) + u"|" + n, u"WICK|9000");
  picture("scores-after-restart");
  // And on from there: the next table, then back to the title.
  tapAt(r.x + r.width - 4, r.y + r.height / 2);
  EXPECT_EQ(display->table(), 2);
  tap(kLeaveScoresButton);
  EXPECT_EQ(stack(), (std::vector<uint16_t>{kAppPlayerFormId, kAppTitleFormId}));
}

// A game open at exit comes back in a window of another size, on the grid
// of that screen mode: the same board, and the pen finds its tiles there.
TEST_F(RestartFlow, AGameOpenAtExitComesBackOnAnotherScreen) {
  createAnna();
  if (HasFatalFailure()) return;
  tap(CAppTitleForm::kTurnButton);
  playOn(3);
  if (HasFatalFailure()) return;
  struct Window {
    int width, height, mode;
  };
  for (const Window& w : {Window{240, 320, 68}, Window{800, 480, 91}, Window{240, 240, 67}}) {
    SCOPED_TRACE(w.mode);
    const GameView was = viewOf(*game());
    restartInWindow(w.width, w.height, static_cast<uint32_t>(w.mode));
    if (HasFatalFailure()) return;
    EXPECT_EQ(app->graphics()->getLayoutCode(), w.mode);
    ASSERT_EQ(stack(), (std::vector<uint16_t>{kAppPlayerFormId, kAppGameFormId}));
    expectSameGame(was, *game());
    for (int i = 0; i < CAppGameForm::kTileCount; ++i) {
      int x = 0, y = 0;
      game()->restPosition(i, &x, &y);
      EXPECT_EQ(game()->tile(i)->x(), x) << i;
      EXPECT_EQ(game()->tile(i)->y(), y) << i;
    }
    tap(CAppGameForm::kGadgetResume);
    playOn(1);
    if (HasFatalFailure()) return;
    EXPECT_GT(game()->score(), was.score);
    picture("window-" + std::to_string(w.mode));
  }
}

// A screen over a game as the program ends: the restart brings back the
// player's stack of screens with the game, and the screen on top does what
// it did before. The tutorial is not kept (its pages take gadgets off its
// form, so its state could not be read back into a new one, and the
// player's whole stack, the game in progress with it, would give way to the
// player selection).
enum class AtExit { kTutorialFromTheMenu, kScrambleHint, kEndGameAlert, kBurnDown, kGameOverScreen };

class ScreensOpenAtExit : public apptest::WholeRun, public ::testing::WithParamInterface<AtExit> {
 protected:
  void menu(uint16_t command) {
    ZVFMenuEvent event;
    event.kind = 1;
    event.command = command;
    game()->onMenu(&event);
    frame();
  }
};

TEST_P(ScreensOpenAtExit, ComeBackWithThePlayersGame) {
  createAnna();
  if (HasFatalFailure()) return;
  tap(CAppTitleForm::kTurnButton);
  playOn(3);
  if (HasFatalFailure()) return;
  ASSERT_GT(game()->score(), 0u);
  std::vector<uint16_t> restored = {kAppPlayerFormId, kAppGameFormId};
  std::u16string hintText;
  switch (GetParam()) {
    case AtExit::kTutorialFromTheMenu:
      // The menu's tutorial opens at its first page; it is paged on to its
      // third.
      menu(1012);
      ASSERT_EQ(topId(), kAppTutorialFormId);
      EXPECT_EQ(gadgetText(CAppTutorialForm::kPageNumber), u"1/9");
      EXPECT_EQ(top()->getGadget(CAppTutorialForm::kPrevButton), nullptr);
      tap(CAppTutorialForm::kNextButton);
      tap(CAppTutorialForm::kNextButton);
      EXPECT_EQ(gadgetText(CAppTutorialForm::kPageNumber), u"3/9");
      break;
    case AtExit::kScrambleHint:
      // The first scramble's hint, once the new letters have landed.
      menu(CAppGameForm::kCommandScramble);
      for (int f = 0; f < 200 && topId() != kAppHintFormId; ++f) frame();
      ASSERT_EQ(topId(), kAppHintFormId);
      hintText = gadgetText(20);
      restored.push_back(kAppHintFormId);
      break;
    case AtExit::kEndGameAlert:
      menu(CAppGameForm::kCommandEndGame);
      ASSERT_EQ(topId(), CAppGameForm::kEndGameAlertId);
      restored.push_back(CAppGameForm::kEndGameAlertId);
      break;
    case AtExit::kBurnDown:
    case AtExit::kGameOverScreen:
      // On to the game's end: halfway through its burn-down, or the end
      // screen after it.
      for (;;) {
        playOn(-1, true);
        if (HasFatalFailure()) return;
        if (topId() == kAppLevelUpFormId && !game()->gameOver()) {
          tap(CAppLevelUpForm::kContinueButton);
          continue;
        }
        ASSERT_TRUE(game()->gameOver());
        if (GetParam() == AtExit::kBurnDown) break;
        playOn();
        if (HasFatalFailure()) return;
        ASSERT_EQ(topId(), kAppLevelUpFormId);
        restored.push_back(kAppLevelUpFormId);
        break;
      }
      if (GetParam() == AtExit::kBurnDown) {
        frames(10);
        ASSERT_FALSE(game()->burnFinished());
        ASSERT_GT(game()->burnProgress(), 0);
      }
      break;
  }
  const GameView was = viewOf(*game());
  restart(20);
  if (HasFatalFailure()) return;
  EXPECT_EQ(stack(), restored);
  ASSERT_NE(game(), nullptr);
  expectSameGame(was, *game());
  EXPECT_TRUE(game()->paused());
  switch (GetParam()) {
    case AtExit::kTutorialFromTheMenu:
      tap(CAppGameForm::kGadgetResume);
      EXPECT_FALSE(game()->paused());
      break;
    case AtExit::kScrambleHint:
      EXPECT_EQ(narrow(gadgetText(20)), narrow(hintText));
      tap(kCloseButton);
      EXPECT_EQ(topId(), kAppGameFormId);
      break;
    case AtExit::kBurnDown:
      // The burn-down goes on to the end screen of the game.
      tap(CAppGameForm::kGadgetResume);
      for (int f = 0; f < 200 && topId() != kAppLevelUpFormId; ++f) frame();
      ASSERT_EQ(topId(), kAppLevelUpFormId);
      [[fallthrough]];
    case AtExit::kGameOverScreen:
      // The score goes on to the high scores.
      EXPECT_EQ(gadgetText(CAppLevelUpForm::kLevelLabel), text(CAppLevelUpForm::kGameOverText));
      {
        const int row = app->highscores()->getPosition(0, was.score);
        tap(CAppLevelUpForm::kContinueButton);
        if (row >= 0) {
          ASSERT_EQ(topId(), kAppHScoreEntryFormId);
          tap(CAppHScoreEntryForm::kDoneButton);
          const ZVHighscoreRow* entry = app->highscores()->getEntry(0, row);
          ASSERT_NE(entry, nullptr);
          EXPECT_EQ(entry->score, was.score);
          EXPECT_EQ(std::u16string(entry->name), u"ANNA");
        }
        EXPECT_EQ(stack(), (std::vector<uint16_t>{kAppPlayerFormId, kAppHScoreDisplayFormId}));
      }
      break;
    case AtExit::kEndGameAlert:
      // Save and end keeps the game played before the restart.
      tap(CAppAlertForm::kButtonSaveGame);
      ASSERT_EQ(stack(), (std::vector<uint16_t>{kAppPlayerFormId, kAppTitleFormId}));
      tap(CAppTitleForm::kTurnButton);
      tap(CAppAlertForm::kButtonResume);
      ASSERT_NE(game(), nullptr);
      expectSameGame(was, *game());
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreensOpenAtExit,
                         ::testing::Values(AtExit::kTutorialFromTheMenu, AtExit::kScrambleHint,
                                           AtExit::kEndGameAlert, AtExit::kBurnDown, AtExit::kGameOverScreen),
                         [](const ::testing::TestParamInfo<AtExit>& info) {
                           switch (info.param) {
                             case AtExit::kTutorialFromTheMenu: return std::string("TutorialFromTheMenu");
                             case AtExit::kScrambleHint: return std::string("ScrambleHint");
                             case AtExit::kEndGameAlert: return std::string("EndGameAlert");
                             case AtExit::kBurnDown: return std::string("BurnDown");
                             case AtExit::kGameOverScreen: return std::string("GameOverScreen");
                           }
                           return std::string("Other");
                         });

}  // namespace
