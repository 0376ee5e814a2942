// The game screen through the whole application with the built content and
// word list: a bot reads the board, finds real words among touching tiles
// with the dictionary and drags over them with the pen, through the
// application's pen path, until the game is over. On a virtual clock with a
// seeded generator a game repeats exactly.
//
// The pictures of mode 74 (a game in progress, a completed level, the burnt
// end) are compared with tests/game/reference/game-74-*.png; the clock's
// face shows the real time and is blanked in both. After a reviewed change
// of the art or the drawing,
//   QM_UPDATE_REFERENCES=1 ctest --test-dir build/test -R GameScreenApp
// writes new references; look at each before committing it. Each run leaves
// its pictures in the test scratch folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "compat/power_status.h"
#include "compat/tick_clock.h"
#include "framework/zvf_dict.h"
#include "framework/zvf_form_handler.h"
#include "framework/zvf_gadget_host.h"
#include "framework/zvf_menu_handler.h"
#include "framework/zvf_ui.h"
#include "game/app_application.h"
#include "game/app_game_form.h"
#include "game/app_direct_start.h"
#include "game/app_layouts.h"
#include "game/app_object_clock.h"
#include "game/app_preferences.h"
#include "game/app_user_form.h"
#include "platform/zv_system.h"
#include "tests/framework/drawing_fixture.h"
#include "tests/game/reference_picture.h"
#include "tests/game/word_bot.h"
#include "tools/lib/png_picture.h"
#include "widgets/zvf_control_event.h"

namespace {

constexpr int kFrameMs = 40;  // 4 ticks a frame
constexpr int kMaxFrames = 30000;

struct Mode {
  uint16_t code;
  int width, height;
};

struct Outcome {
  uint32_t score = 0;
  int words = 0;
  uint16_t level = 0;
  bool over = false;
  int stillChecks = 0;
};

class GameScreenApp : public ::testing::Test {
 protected:
  void start(const Mode& mode) {
    std::memcpy(g_ctlConfig.creatorCode, "mQvZ", 4);
    compat::setVirtualClock(true, 100000);
    compat::PowerStatus battery;
    battery.state = compat::PowerState::OnBattery;
    battery.percent = 70;
    compat::overridePowerStatus(&battery);
    ZVSetContentFolder(QM_BINARY_DIR);
    ASSERT_EQ(ZVCreateResourceSet(), 0);
    ASSERT_EQ(ZVAddResourceSources(), 0);
    ASSERT_EQ(qmtest::TestWindow::startGraphics(mode.width, mode.height, &content), 0);
    started = true;
    app = std::make_unique<CAppApplication>();
    ASSERT_EQ(app->initialise(), 0);
    ASSERT_EQ(app->graphics()->getLayoutCode(), mode.code);
  }

  void stop() {
    app.reset();
    if (!started) return;
    qmtest::TestWindow::stopGraphics();
    ZVDestroyResourceSet();
    compat::overridePowerStatus(nullptr);
    compat::setVirtualClock(false, 0);
    started = false;
  }

  void TearDown() override { stop(); }

  CAppGameForm* openGame(uint8_t mode, uint32_t seed) {
    ZVSeedRandom(seed);
    EXPECT_EQ(AppOpenGameScreen(app.get(), mode), 0);
    auto* form = dynamic_cast<CAppGameForm*>(app->ui()->formHandler()->findForm(CAppGameForm::kFormId));
    EXPECT_NE(form, nullptr);
    return form;
  }

  void frame(bool render) {
    compat::advanceVirtualClock(kFrameMs);
    app->step();
    if (render) app->renderFrame();
  }

  // Plays one whole game; the pictures are taken along the way when asked.
  Outcome play(uint8_t mode, uint32_t seed, bool pictures = false, int stopAfterWords = -1) {
    Outcome out;
    CAppGameForm* form = openGame(mode, seed);
    if (!form) return out;
    std::mt19937 rng(seed);
    uint32_t lastScore = 0;
    bool levelShot = false;
    bool playShot = false;
    for (int f = 0; f < kMaxFrames && !(form->burnFinished() && form->gameOver()); ++f) {
      frame(f % 97 == 0);
      // A hint or the end-of-level screen over the game: its first button
      // (close, or on to the next level).
      CZVFForm* top = app->ui()->formHandler()->getTopForm();
      if (top && top != form && !top->isClosing() && !form->gameOver()) {
        ZVFControlEvent press;
        press.gadgetId = 1;
        press.kind = 1;
        top->onControl(&press);
        continue;
      }
      EXPECT_GE(form->score(), lastScore);
      lastScore = form->score();
      if (pictures && !levelShot && form->levelComplete()) {
        levelShot = true;
        shoot("level");
      }
      if (form->gameOver() || form->levelComplete() || form->isBoardBusy() || form->boardChanged() ||
          form->leavingCount() > 0 || f % 3)
        continue;
      int onBoard = 0;
      for (int i = 0; i < CAppGameForm::kTileCount; ++i) onBoard += form->tile(i) != nullptr;
      EXPECT_EQ(onBoard, CAppGameForm::kTileCount);
      ++out.stillChecks;
      if (out.words == stopAfterWords) break;
      if (pictures && out.words == 6 && !playShot) {
        playShot = true;
        shoot("play");
        // The rest of the level at once: the gauge fills and the level
        // completes through the screen's own frames.
        form->addScore(CAppGameForm::levelStart(form->level() + 1u) - form->score());
        continue;
      }
      const std::vector<int> path = apptest::FindBoardWord(*form, *app->dictionary(), rng);
      if (path.empty()) {
        ZVFMenuEvent scramble;
        scramble.kind = 1;
        scramble.command = CAppGameForm::kCommandScramble;
        form->onMenu(&scramble);
        continue;
      }
      apptest::DragOverTiles(*app, *form, path);
      ++out.words;
    }
    if (pictures) {
      for (int f = 0; f < 10; ++f) frame(false);
      shoot("burnt");
    }
    out.score = form->score();
    out.level = form->level();
    out.over = form->gameOver() && form->burnFinished();
    return out;
  }

  // The whole screen redrawn, the clock's face blanked, compared with its
  // reference.
  void shoot(const std::string& what) {
    app->redraw();
    std::vector<uint16_t> pixels = qmtest::TestWindow::pixels();
    const int w = app->graphics()->getScreenWidth();
    const int h = app->graphics()->getScreenHeight();
    auto* form = dynamic_cast<CAppGameForm*>(app->ui()->formHandler()->findForm(CAppGameForm::kFormId));
    if (form && form->clock().isVisible()) {
      const int cw = app->graphics()->getBlobWidth(CAppObjectClock::kImageBackground);
      const int ch = app->graphics()->getBlobHeight(CAppObjectClock::kImageBackground);
      for (int y = form->clock().y(); y < std::min(h, form->clock().y() + ch); ++y) {
        for (int x = form->clock().x(); x < std::min(w, form->clock().x() + cw); ++x) {
          pixels[static_cast<size_t>(y) * w + x] = 0;
        }
      }
    }
    const qmtools::RgbPicture picture = qmtools::pictureFromRgb565(pixels.data(), w, h, w);
    const std::string name = "game-74-" + what + ".png";
    apptest::matchesGameReference(picture, name);
  }

  ZVDatabaseTestFolders folders{"game-screen"};
  drawtest::ResourceSetContent content;
  std::unique_ptr<CAppApplication> app;
  bool started = false;
};

TEST_F(GameScreenApp, BotGamesOfBothModesEndInEveryShapeAndRepeatWithTheirSeed) {
  const Mode modes[] = {{67, 240, 240}, {74, 480, 640}, {91, 800, 480}};
  for (const Mode& m : modes) {
    for (uint8_t mode : {0, 1}) {
      Outcome runs[2];
      for (Outcome& run : runs) {
        start(m);
        if (HasFatalFailure()) return;
        run = play(mode, 7u + m.code);
        // For the eye: each shape's burnt end (scratch only).
        app->redraw();
        const std::vector<uint16_t> pixels = qmtest::TestWindow::pixels();
        qmtools::writePng(std::string(QM_TEST_SCRATCH) + "/game-" + std::to_string(m.code) + "-mode" +
                              std::to_string(mode) + "-end.png",
                          qmtools::pictureFromRgb565(pixels.data(), m.width, m.height, m.width));
        stop();
      }
      SCOPED_TRACE("screen mode " + std::to_string(m.code) + ", game mode " + std::to_string(mode));
      EXPECT_TRUE(runs[0].over) << runs[0].words << " words";
      EXPECT_GT(runs[0].words, 0);
      EXPECT_GT(runs[0].stillChecks, 0);
      EXPECT_GT(runs[0].score, 0u);
      EXPECT_EQ(runs[0].score, runs[1].score);
      EXPECT_EQ(runs[0].words, runs[1].words);
      EXPECT_EQ(runs[0].level, runs[1].level);
    }
  }
}

// A game played a little at 240 x 320 and saved comes back in a later start
// at 480 x 640 tile for tile, each tile at rest on the larger screen's own
// grid at its tile size.
TEST_F(GameScreenApp, AGameSavedAt240x320ComesBackAt480x640OnTheLargerGrid) {
  struct Tile {
    char16_t letter;
    uint32_t kind;
  };
  CAppUserForm user;
  std::vector<Tile> tiles;
  uint32_t score = 0;
  uint16_t level = 0;
  int smallSize = 0;
  {
    start({68, 240, 320});
    if (HasFatalFailure()) return;
    ASSERT_GE(play(0, 11, false, 4).words, 4);
    auto* form = dynamic_cast<CAppGameForm*>(app->ui()->formHandler()->findForm(CAppGameForm::kFormId));
    ASSERT_NE(form, nullptr);
    for (int i = 0; i < CAppGameForm::kTileCount; ++i) {
      ASSERT_NE(form->tile(i), nullptr);
      tiles.push_back({form->tile(i)->letter(), form->tile(i)->kind()});
    }
    score = form->score();
    level = form->level();
    smallSize = form->tile(0)->width();
    EXPECT_GT(score, 0u);
    ASSERT_EQ(user.storeSavedGame(0, form), 0);
    stop();
  }
  start({74, 480, 640});
  if (HasFatalFailure()) return;
  CAppGameForm* form = openGame(0, 99);
  ASSERT_NE(form, nullptr);
  const int size = form->tile(0)->width();
  EXPECT_GT(size, smallSize);
  ASSERT_EQ(user.restoreSavedGame(0, form, true), 0);
  EXPECT_EQ(form->score(), score);
  EXPECT_EQ(form->level(), level);
  for (int i = 0; i < CAppGameForm::kTileCount; ++i) {
    SCOPED_TRACE(i);
    const CAppTile* t = form->tile(i);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->letter(), tiles[i].letter);
    EXPECT_EQ(t->kind(), tiles[i].kind);
    int x = 0, y = 0;
    form->restPosition(i, &x, &y);
    EXPECT_EQ(t->x(), x);
    EXPECT_EQ(t->y(), y);
    EXPECT_EQ(t->width(), size);
    EXPECT_FALSE(t->isFalling());
  }
  // And the game goes on there.
  for (int f = 0; f < 20; ++f) frame(true);
  EXPECT_FALSE(form->gameOver());
}

TEST_F(GameScreenApp, EndingTheGameAsksForConfirmationWithTheScreensIdAsItsParameter) {
  start({74, 480, 640});
  if (HasFatalFailure()) return;
  CAppGameForm* form = openGame(0, 1);
  ASSERT_NE(form, nullptr);
  ZVFMenuEvent end;
  end.kind = 1;
  end.command = CAppGameForm::kCommandEndGame;
  const int32_t r = form->onMenu(&end);
  CZVFFormHandler* forms = app->ui()->formHandler();
  CZVFForm* probe = app->createAlertForm(CAppGameForm::kEndGameAlertId);
  const bool alerts = probe != nullptr;
  delete probe;
  if (alerts) {
    EXPECT_EQ(r, kZVFHandled);
    ASSERT_EQ(forms->getTopFormId(), CAppGameForm::kEndGameAlertId);
    // The value names the screen; no address goes through 32 bits.
    EXPECT_EQ(forms->getTopForm()->userData(), CAppGameForm::kFormId);
    // For the eye: the confirmation over the paused board (scratch only).
    app->redraw();
    const std::vector<uint16_t> pixels = qmtest::TestWindow::pixels();
    qmtools::writePng(std::string(QM_TEST_SCRATCH) + "/game-74-end-alert.png",
                      qmtools::pictureFromRgb565(pixels.data(), 480, 640, 480));
  } else {
    // Without the alert forms nothing opens and the menu passes it on.
    EXPECT_EQ(r, kZVFNotHandled);
    EXPECT_EQ(forms->getTopFormId(), CAppGameForm::kFormId);
  }
}

// End game from the panel: the question takes the panel's place, so that
// Keep playing leaves neither the panel nor the paused board behind it; the
// application menu opened from the panel goes away with its command too.
TEST_F(GameScreenApp, EndGameFromThePanelClosesThePanelAndKeepPlayingGoesBackToTheGame) {
  start({74, 480, 640});
  if (HasFatalFailure()) return;
  CAppGameForm* form = openGame(0, 1);
  ASSERT_NE(form, nullptr);
  CZVFFormHandler* forms = app->ui()->formHandler();
  while (forms->getTopForm() != form && forms->getTopForm()) {
    forms->getTopForm()->markClosing();
    frame(false);
  }
  ASSERT_EQ(forms->getTopForm(), form);
  CZVFForm* probe = app->createAlertForm(CAppGameForm::kEndGameAlertId);
  if (!probe) GTEST_SKIP() << "no alert forms";
  delete probe;
  constexpr uint32_t kNavigation = 1;
  // The panel (the second soft key), then its third row, End game.
  for (uint32_t key : {113u, 40u, 40u, 13u}) {
    app->ui()->handleKey(key, 0, kNavigation);
    frame(true);
  }
  ASSERT_EQ(forms->getTopFormId(), CAppGameForm::kEndGameAlertId);
  EXPECT_FALSE(form->menuHandler()->isMenuActive());
  EXPECT_FALSE(form->paused());
  // Keep playing (the alert's button 2).
  ZVFControlEvent keep;
  keep.gadgetId = 2;
  keep.kind = 1;
  forms->getTopForm()->onControl(&keep);
  frame(true);
  frame(true);
  EXPECT_EQ(forms->getTopForm(), form);
  EXPECT_FALSE(form->menuHandler()->isMenuActive());
  EXPECT_FALSE(form->paused());
  EXPECT_EQ(form->pauseCount(), 0);
  EXPECT_TRUE(form->isActive());
}

TEST_F(GameScreenApp, TheScreenNeedsThePlayerFormAndTakesItsMode) {
  start({74, 480, 640});
  if (HasFatalFailure()) return;
  CZVFFormHandler* forms = app->ui()->formHandler();
  // The start-up's screens go first.
  forms->closeAllForms();
  forms->tick();
  ASSERT_EQ(forms->formCount(), 0u);
  // No player form and no direct start: the load fails with -50.
  EXPECT_EQ(forms->openForm(CAppGameForm::kFormId, new CAppGameForm(), 0), -50);
  EXPECT_EQ(forms->findForm(CAppGameForm::kFormId), nullptr);
  // Its planes went with it (a failed form gets no removal event).
  EXPECT_EQ(app->graphics()->getPlaneWidth(1), 0);
  auto* user = new CAppUserForm();
  user->setMode(1);
  ASSERT_EQ(forms->openForm(CAppUserForm::kFormId, user, 0), 0);
  auto* game = new CAppGameForm();
  game->setMode(0);
  ASSERT_EQ(forms->openForm(CAppGameForm::kFormId, game, 0), 0);
  EXPECT_EQ(app->graphics()->getPlaneWidth(1), 480);
  EXPECT_EQ(game->mode(), 1);
  EXPECT_EQ(game->fireTimer(), CAppGameForm::kFirstFireTicks);
}

TEST_F(GameScreenApp, ARestoredGameShowsItsScoreGaugeAndMascotAtOnce) {
  start({74, 480, 640});
  if (HasFatalFailure()) return;
  const Outcome o = play(0, 5, false, 8);
  ASSERT_EQ(o.words, 8);
  auto* played = dynamic_cast<CAppGameForm*>(app->ui()->formHandler()->findForm(CAppGameForm::kFormId));
  ASSERT_NE(played, nullptr);
  CAppUserForm slots;
  ASSERT_GT(played->score(), 0u);
  ASSERT_EQ(slots.storeSavedGame(0, played), 0);
  CAppGameForm* restored = openGame(0, 6);
  ASSERT_NE(restored, nullptr);
  ASSERT_NE(restored, played);
  ASSERT_EQ(slots.restoreSavedGame(0, restored, true), 0);
  EXPECT_EQ(restored->score(), played->score());
  EXPECT_EQ(restored->shownScore(), played->score());
  EXPECT_EQ(restored->gaugePos(), restored->gaugeTarget());
  EXPECT_TRUE(restored->gaugeArrived());
  EXPECT_FALSE(restored->paused());
}

TEST_F(GameScreenApp, PicturesOfMode74MatchTheirReferences) {
  start({74, 480, 640});
  if (HasFatalFailure()) return;
  const Outcome o = play(0, 74, true);
  EXPECT_TRUE(o.over);
  // After the end delay the game's best and longest words are on record.
  for (int f = 0; f < 40; ++f) frame(false);
  auto* form = dynamic_cast<CAppGameForm*>(app->ui()->formHandler()->findForm(CAppGameForm::kFormId));
  ASSERT_NE(form, nullptr);
  ASSERT_NE(form->bestWord()[0], 0);
  const CAppPreferences* prefs = app->preferences();
  ASSERT_NE(prefs, nullptr);
  EXPECT_EQ(std::u16string(prefs->bestWord(0).word), std::u16string(form->bestWord()));
  EXPECT_EQ(std::u16string(prefs->longWord(0).word), std::u16string(form->longWord()));
}

}  // namespace
