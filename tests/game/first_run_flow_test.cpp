// A whole first run from the title screen: the creation screen, games of
// both modes played level by level to their end screens, the high-score
// entry and table, and a restart that keeps the scores; the title's Play.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/game/whole_run_app.h"

namespace {

using apptest::GameView;
using apptest::narrow;
using apptest::wide;

class FirstRunFlow : public apptest::WholeRun {};

// A game of each mode from the title: each level to its end screen, on to
// the next, until the game is over; its score entered under a name typed
// and tapped on the entry screen; the table shows it, also after a restart.
TEST_F(FirstRunFlow, GamesOfBothModesFromTheTitleToAHighScoreThatOutlivesARestart) {
  createAnna();
  if (HasFatalFailure()) return;
  struct Entered {
    uint8_t mode;
    uint32_t score;
    std::u16string name;
    int row;
    std::u16string bestWord, longWord;
    uint16_t bestScore;
  };
  std::vector<Entered> entered;
  for (const uint8_t mode : {uint8_t{0}, uint8_t{1}}) {
    SCOPED_TRACE(mode == 0 ? "turn mode" : "timed mode");
    ASSERT_EQ(topId(), kAppTitleFormId);
    tap(mode == 0 ? CAppTitleForm::kTurnButton : CAppTitleForm::kTimedButton);
    CAppGameForm* g = game();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->mode(), mode);
    EXPECT_EQ(user()->mode(), mode);
    // A first game opens the tutorial over the game screen.
    EXPECT_EQ(topId(), kAppTutorialFormId);

    int levelsEnded = 0;
    uint32_t gameTicks = 0;
    ranTicks = 0;
    for (;;) {
      playOn();
      if (HasFatalFailure()) return;
      ASSERT_EQ(topId(), kAppLevelUpFormId);
      auto* eol = dynamic_cast<CAppLevelUpForm*>(top());
      ASSERT_NE(eol, nullptr);
      EXPECT_STREQ(eol->name(), "frmeol");
      gameTicks += ranTicks;
      const bool over = g->gameOver();
      // The level just played; after game over the screen names the one
      // before the level the game ended in.
      const uint16_t shown = over ? static_cast<uint16_t>(g->level() - 1) : g->level();
      SCOPED_TRACE("level " + std::to_string(g->level()) + (over ? ", game over" : ""));
      if (over) {
        EXPECT_EQ(gadgetText(CAppLevelUpForm::kLevelLabel), text(CAppLevelUpForm::kGameOverText));
      } else {
        EXPECT_EQ(gadgetText(CAppLevelUpForm::kLevelLabel), u"Level " + wide(std::to_string(shown)));
      }
      EXPECT_EQ(eol->summary().badge, CAppLevelUpForm::kFirstBadge + std::min<int>(shown, 31));
      EXPECT_EQ(gadgetText(CAppLevelUpForm::kTitleLabel), text(static_cast<uint16_t>(2270 + std::min<int>(shown, 31))));
      // The level's time is the time it was played: not while the tutorial
      // or a hint was over it, and from zero at each level.
      EXPECT_EQ(g->levelTime(), ranTicks) << narrow(gadgetText(CAppLevelUpForm::kLevelTime));
      EXPECT_EQ(g->gameTime(), gameTicks);
      char16_t clock[16];
      FormatCentiseconds(ranTicks, clock, 16);
      EXPECT_NE(gadgetText(CAppLevelUpForm::kLevelTime).find(clock), std::u16string::npos)
          << narrow(gadgetText(CAppLevelUpForm::kLevelTime));
      FormatCentiseconds(g->gameTime(), clock, 16);
      EXPECT_NE(gadgetText(CAppLevelUpForm::kGameTime).find(clock), std::u16string::npos);
      picture(std::string(mode == 0 ? "turn" : "timed") + "-eol-" + std::to_string(levelsEnded + 1));
      if (over) break;
      ++levelsEnded;
      const uint16_t level = g->level();
      ranTicks = 0;
      tap(CAppLevelUpForm::kContinueButton);
      EXPECT_EQ(g->level(), level + 1);
      EXPECT_EQ(g->levelTime(), ranTicks);
      const std::vector<uint16_t> after = stack();
      ASSERT_GE(after.size(), 2u);
      EXPECT_EQ(after[1], kAppGameFormId);
      EXPECT_EQ(forms().findForm(kAppLevelUpFormId), nullptr);
    }
    EXPECT_GE(levelsEnded, 1);

    // Game over: the score makes the mode's table, so the entry screen.
    const uint32_t score = g->score();
    const std::u16string bestWord = g->bestWord(), longWord = g->longWord();
    const uint16_t bestScore = g->bestWordScore();
    const int row = app->highscores()->getPosition(mode, score);
    ASSERT_GE(row, 0) << "a score of " << score << " makes no table";
    tap(CAppLevelUpForm::kContinueButton);
    ASSERT_EQ(topId(), kAppHScoreEntryFormId);
    EXPECT_STREQ(top()->name(), "frmhsent");
    EXPECT_EQ(gadgetText(CAppHScoreEntryForm::kNameField), u"ANNA");
    picture(std::string(mode == 0 ? "turn" : "timed") + "-entry");
    // The name: Anna's taken back, a new one typed and tapped.
    const std::u16string name = mode == 0 ? u"QUILL" : u"MOTHS";
    type(u"\b\b\b\b");
    EXPECT_EQ(gadgetText(CAppHScoreEntryForm::kNameField), u"");
    type(name.substr(0, 2));
    tapKeys(name.substr(2));
    if (HasFatalFailure()) return;
    EXPECT_EQ(gadgetText(CAppHScoreEntryForm::kNameField), name);
    tap(CAppHScoreEntryForm::kDoneButton);
    ASSERT_EQ(stack(), (std::vector<uint16_t>{kAppPlayerFormId, kAppHScoreDisplayFormId}));
    auto* display = dynamic_cast<CAppHScoreDisplayForm*>(top());
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->table(), mode);
    char16_t a[32], b[32], n[32];
    ASSERT_TRUE(display->rowText(row, a, b, n, 32));
    EXPECT_EQ(std::u16string(a), name);
    EXPECT_EQ(std::u16string(n), wide(std::to_string(score)));
    picture(std::string(mode == 0 ? "turn" : "timed") + "-scores");
    entered.push_back({mode, score, name, row, bestWord, longWord, bestScore});
    tap(kLeaveScoresButton);
    ASSERT_EQ(stack(), (std::vector<uint16_t>{kAppPlayerFormId, kAppTitleFormId}));
  }

  // A new start on the same folders: ANNA at her title, both scores kept.
  restart(8);
  if (HasFatalFailure()) return;
  ASSERT_EQ(stack(), (std::vector<uint16_t>{kAppPlayerFormId, kAppTitleFormId}));
  tap(CAppTitleForm::kScoresButton);
  auto* display = dynamic_cast<CAppHScoreDisplayForm*>(top());
  ASSERT_NE(display, nullptr);
  for (const Entered& e : entered) {
    SCOPED_TRACE(e.mode);
    display->showTable(e.mode);
    char16_t a[32], b[32], n[32];
    ASSERT_TRUE(display->rowText(e.row, a, b, n, 32));
    EXPECT_EQ(std::u16string(a), e.name);
    EXPECT_EQ(std::u16string(n), wide(std::to_string(e.score)));
    // Each game's best and longest word, in the word tables under ANNA.
    auto rows = [&](uint16_t table) {
      display->showTable(table);
      std::vector<std::u16string> out;
      for (int row = 0; display->rowText(row, a, b, n, 32); ++row) out.push_back(std::u16string(a) + u"|" + b + u"|" + n);
      return out;
    };
    ASSERT_FALSE(e.bestWord.empty());
    const std::u16string best = u"ANNA|" + e.bestWord + u"|" + wide(std::to_string(e.bestScore));
    const std::vector<std::u16string> bestRows = rows(CAppHScoreDisplayForm::kBestWords);
    EXPECT_NE(std::find(bestRows.begin(), bestRows.end(), best), bestRows.end()) << narrow(best);
    const std::u16string longest = u"ANNA|" + e.longWord + u"|" + wide(std::to_string(e.longWord.size()));
    const std::vector<std::u16string> longRows = rows(CAppHScoreDisplayForm::kLongWords);
    EXPECT_NE(std::find(longRows.begin(), longRows.end(), longest), longRows.end()) << narrow(longest);
  }
}

// The title's Play (its button bar) as its mode's button: after a resumed
// game ended without saving it starts a new game rather than report the
// empty slot unreadable; with a game saved in the mode it offers that game
// rather than start another, which ending without saving would throw away
// together with the saved one. A slot that cannot be read back leads to the
// title and its alert, and no tutorial over them. The resume alert's back
// and New game buttons on the way.
TEST_F(FirstRunFlow, PlayOnTheTitleStartsTheModesGameOrOffersTheSavedOne) {
  createAnna();
  if (HasFatalFailure()) return;
  auto endGame = [&](uint16_t button) {
    ZVFMenuEvent end;
    end.kind = 1;
    end.command = CAppGameForm::kCommandEndGame;
    game()->onMenu(&end);
    frame();
    ASSERT_EQ(topId(), CAppGameForm::kEndGameAlertId);
    tap(button);
    ASSERT_EQ(stack(), (std::vector<uint16_t>{kAppPlayerFormId, kAppTitleFormId}));
  };
  auto play = [&]() {
    ZVFMenuEvent event;
    event.kind = 1;
    event.command = CAppTitleForm::kCommandNewGame;
    top()->onMenu(&event);
    frames(2);
  };
  tap(CAppTitleForm::kTurnButton);
  playOn(2);
  if (HasFatalFailure()) return;
  endGame(CAppAlertForm::kButtonSaveGame);
  if (HasFatalFailure()) return;
  // A game in the slot: Play offers it; the alert's back button keeps it.
  const std::vector<uint16_t> offered = {kAppPlayerFormId, kAppTitleFormId, CAppTitleForm::kResumeAlertId};
  play();
  ASSERT_EQ(stack(), offered);
  tap(CAppAlertForm::kButtonCancel);
  ASSERT_EQ(stack(), (std::vector<uint16_t>{kAppPlayerFormId, kAppTitleFormId}));
  EXPECT_TRUE(user()->hasSavedGame(0));
  play();
  ASSERT_EQ(stack(), offered);
  tap(CAppAlertForm::kButtonResume);
  ASSERT_NE(game(), nullptr);
  EXPECT_FALSE(user()->hasSavedGame(0));
  playOn(1);
  if (HasFatalFailure()) return;
  endGame(CAppAlertForm::kButtonEndWithoutSaving);
  if (HasFatalFailure()) return;
  // Nothing saved: Play starts a new game, the tutorial over it.
  play();
  EXPECT_EQ(stack(), (std::vector<uint16_t>{kAppPlayerFormId, kAppGameFormId, kAppTutorialFormId}));
  ASSERT_NE(game(), nullptr);
  EXPECT_EQ(game()->score(), 0u);
  EXPECT_FALSE(user()->resume());
  // Saved again, then the alert's New game: a new game, the slot emptied.
  tap(kCloseButton);
  playOn(1);
  if (HasFatalFailure()) return;
  endGame(CAppAlertForm::kButtonSaveGame);
  if (HasFatalFailure()) return;
  tap(CAppTitleForm::kTurnButton);
  ASSERT_EQ(stack(), offered);
  tap(CAppAlertForm::kButtonNewGame);
  ASSERT_NE(game(), nullptr);
  EXPECT_EQ(game()->score(), 0u);
  EXPECT_FALSE(user()->hasSavedGame(0));

  // A slot whose game cannot be read back into a game screen.
  tap(kCloseButton);
  endGame(CAppAlertForm::kButtonEndWithoutSaving);
  if (HasFatalFailure()) return;
  ASSERT_EQ(user()->storeSavedGame(0, top()), 0);
  const uint16_t length = user()->savedLength(0);
  play();
  ASSERT_EQ(topId(), CAppTitleForm::kResumeAlertId);
  tap(CAppAlertForm::kButtonResume);
  EXPECT_EQ(stack(), (std::vector<uint16_t>{kAppPlayerFormId, kAppTitleFormId, 1240}));
  EXPECT_EQ(user()->savedLength(0), length);
}

}  // namespace
