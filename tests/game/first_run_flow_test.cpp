// Whole runs of the game over the built content, from the first start on an
// empty save folder, through the real screens and the application's pen,
// key and character paths: the creation screen, the title, games of both
// modes played level by level by a bot that spells words of the word list
// (word_bot.h), the end-of-level screen, the high-score entry and table; and
// restarts on the same save folder that bring back the high scores, a game
// saved with "Save and end", and a game left open when the program ended.
// On the virtual clock with a seeded generator every run is the same.
//
// Each run leaves pictures of its screens in the test scratch folder
// (first-run-*.png), for the eye.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "compat/power_status.h"
#include "compat/tick_clock.h"
#include "compat/window_messages.h"
#include "framework/zvf_form.h"
#include "framework/zvf_form_handler.h"
#include "framework/zvf_highscores.h"
#include "framework/zvf_menu_handler.h"
#include "framework/zvf_resource_manager.h"
#include "framework/zvf_ui.h"
#include "game/app_alert_form.h"
#include "game/app_application.h"
#include "game/app_game_form.h"
#include "game/app_hscore_forms.h"
#include "game/app_level_up_form.h"
#include "game/app_preferences.h"
#include "game/app_screens.h"
#include "game/app_title_form.h"
#include "game/app_tutorial_form.h"
#include "game/app_user_form.h"
#include "platform/ctl_state.h"
#include "platform/scratch_home.h"
#include "platform/zv_app_bridge.h"
#include "platform/zv_settings.h"
#include "platform/zv_system.h"
#include "tests/framework/drawing_fixture.h"
#include "tests/game/word_bot.h"
#include "tools/lib/png_picture.h"
#include "widgets/zvf_gadget.h"
#include "widgets/zvf_gadget_keyboard.h"

namespace {

constexpr int kFrameMs = 40;
constexpr uint32_t kFrameTicks = 4;
constexpr int kMaxFrames = 40000;
constexpr uint16_t kCreateForm = 1195;
constexpr uint16_t kCreateButton = 1206;
constexpr uint16_t kCloseButton = 1;
constexpr uint16_t kLeaveScoresButton = 2;

// A board as a player sees it: the letter and the kind of every tile.
struct Board {
  std::u16string letters;
  std::vector<uint32_t> kinds;
  bool operator==(const Board&) const = default;
};

Board boardOf(const CAppGameForm& game) {
  Board b;
  for (int i = 0; i < CAppGameForm::kTileCount; ++i) {
    const CAppTile* t = game.tile(i);
    b.letters += t ? t->letter() : u'?';
    b.kinds.push_back(t ? t->kind() : 99u);
  }
  return b;
}

std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

class FirstRunFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The game's own configuration, as its start-up makes it.
    AppConfigureGame(&g_ctlConfig);
    ZVSetContentFolder(QM_BINARY_DIR);
    std::filesystem::create_directories(folders.defaultSave());
    ScratchHome::setIdentity(u"Quillmoth", u"Software\\Tests\\Quillmoth");
    ASSERT_EQ(ZVOpenSettingsFile(), 0);
    compat::setVirtualClock(true, 100000);
    compat::PowerStatus battery;
    battery.state = compat::PowerState::OnBattery;
    battery.percent = 70;
    compat::overridePowerStatus(&battery);
    ASSERT_EQ(ZVCreateResourceSet(), 0);
    ASSERT_EQ(ZVAddResourceSources(), 0);
    qmtest::TestWindow::install(480, 640);
    ZVSetGraphicsContent(&content);
    ZVGraphicsConfig config;
    config.window = qmtest::TestWindow::handle();
    config.planeTableSize = 10;
    config.blobTableSize = 1000;
    config.blobSetTableSize = 20;
    ASSERT_EQ(ZVStartGraphics(config), 0);
    platform = true;
  }

  void TearDown() override {
    stop();
    ZVCloseSettingsFile();
    if (platform) {
      ZVStopGraphics();
      ZVSetGraphicsContent(nullptr);
      qmtest::TestWindow::uninstall();
      ZVDestroyResourceSet();
    }
    compat::overridePowerStatus(nullptr);
    compat::setVirtualClock(false, 0);
  }

  // A start of the game with the seed; the load screen's frames follow.
  void start(uint32_t seed) {
    ZVSeedRandom(seed);
    app = std::make_unique<CAppApplication>();
    ASSERT_EQ(app->initialise(), 0);
    frames(3);
  }
  // The shutdown as the program's end makes it: the current player's
  // screens and games, the preferences and the high scores are saved.
  void stop() {
    if (app) {
      app->setRestarting(true);
      app->terminate();
    }
    app.reset();
  }
  // The program ends and starts again on the same save folder and settings.
  void restart(uint32_t seed) {
    stop();
    ASSERT_EQ(ZVCloseSettingsFile(), 0);
    ASSERT_EQ(ZVOpenSettingsFile(), 0);
    start(seed);
  }

  // The same, in a window of another size: the screen mode that fits it.
  void restartInWindow(int w, int h, uint32_t seed) {
    stop();
    ZVStopGraphics();
    qmtest::TestWindow::uninstall();
    qmtest::TestWindow::install(w, h);
    ZVGraphicsConfig config;
    config.window = qmtest::TestWindow::handle();
    config.planeTableSize = 10;
    config.blobTableSize = 1000;
    config.blobSetTableSize = 20;
    ASSERT_EQ(ZVStartGraphics(config), 0);
    width = w;
    height = h;
    restart(seed);
  }

  CZVFFormHandler& forms() { return *app->ui()->formHandler(); }
  CZVFForm* top() { return forms().getTopForm(); }
  uint16_t topId() { return forms().getTopFormId(); }
  CAppUserForm* user() { return dynamic_cast<CAppUserForm*>(forms().findForm(kAppPlayerFormId)); }
  CAppGameForm* game() { return dynamic_cast<CAppGameForm*>(forms().findForm(kAppGameFormId)); }
  std::vector<uint16_t> stack() {
    std::vector<uint16_t> ids;
    for (uint32_t i = 0; i < forms().formCount(); ++i) {
      CZVFForm* f = forms().formAt(i);
      if (f && !f->isClosing()) ids.push_back(f->formId());
    }
    return ids;
  }
  std::u16string text(uint16_t stringId) {
    char16_t buffer[256] = {};
    app->resources()->getString(stringId, buffer, 256);
    return buffer;
  }
  std::u16string gadgetText(uint16_t id) {
    const char16_t* t = top() ? top()->getGadgetText(id) : nullptr;
    return t ? t : u"";
  }

  // One frame of 40 ms: the step, and the drawing of the screen. The frames
  // that find the game running (not paused, not over, and on top once the
  // screens that close have gone) are counted in `ranTicks`.
  void frame() {
    CAppGameForm* g = game();
    if (g && !g->paused() && !g->gameOver() && stack().back() == kAppGameFormId) ranTicks += kFrameTicks;
    compat::advanceVirtualClock(kFrameMs);
    app->step();
    app->renderFrame();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }

  // The pen down and up on the middle of a gadget of the top form.
  void tap(uint16_t gadgetId) {
    CZVFGadget* g = top() ? top()->getGadget(gadgetId) : nullptr;
    ASSERT_NE(g, nullptr) << "no gadget " << gadgetId << " on form " << topId();
    const ZVFRect r = g->screenRect();
    tapAt(r.x + r.width / 2, r.y + r.height / 2);
  }
  void tapAt(int x, int y) {
    app->handlePen(kZVFPenDown, static_cast<int16_t>(x), static_cast<int16_t>(y), 0);
    frame();
    app->handlePen(kZVFPenUp, static_cast<int16_t>(x), static_cast<int16_t>(y), 0);
    frames(2);
  }
  // Characters typed on the desktop keyboard; 8 is Backspace.
  void type(const std::u16string& characters) {
    for (char16_t c : characters) {
      ZVSystemEvent e{qmtest::TestWindow::handle(), WM_CHAR, static_cast<WPARAM>(c), 1};
      app->handleSystemEvent(&e);
      frame();
    }
  }
  // Letters tapped with the pen on the top form's on-screen keyboard
  // (gadget 10), whose cells share its face evenly.
  void tapKeys(const std::u16string& letters) {
    auto* keyboard = dynamic_cast<CZVFGadgetKeyboard*>(top()->getGadget(10));
    ASSERT_NE(keyboard, nullptr);
    const ZVFRect r = keyboard->screenRect();
    for (char16_t c : letters) {
      bool found = false;
      for (int row = 0; row < 4 && !found; ++row) {
        for (int column = 0; column < 10 && !found; ++column) {
          const ZVFKeyboardKey* key = keyboard->keyAt(column, row);
          if (!key || key->column != column || key->row != row) continue;
          if (key->character != c && key->shifted != c) continue;
          found = true;
          tapAt(r.x + (2 * column + 1) * r.width / 20, r.y + (2 * row + 1) * r.height / 8);
        }
      }
      ASSERT_TRUE(found) << "no key for " << static_cast<int>(c);
    }
  }

  // The presented window, for the eye, in the scratch folder.
  void picture(const std::string& name) {
    app->redraw();
    const std::vector<uint16_t> pixels = qmtest::TestWindow::pixels();
    qmtools::writePng(std::string(QM_TEST_SCRATCH) + "/first-run-" + name + ".png",
                      qmtools::pictureFromRgb565(pixels.data(), width, height, width));
  }

  // The first start: the creation screen takes ANNA and the title follows.
  void createAnna() {
    start(7);
    ASSERT_EQ(topId(), kCreateForm);
    type(u"ANNA");
    EXPECT_EQ(gadgetText(1210), u"ANNA");
    tap(kCreateButton);
    frames(3);
    ASSERT_EQ(stack(), (std::vector<uint16_t>{kAppPlayerFormId, kAppTitleFormId}));
  }

  // Plays on with the bot until a screen other than the game, a hint or the
  // tutorial is on top (hints and the tutorial are closed by their button),
  // until the bot has spelt `words` words, or with stopAtGameOver as the
  // game is over.
  void playOn(int words = -1, bool stopAtGameOver = false) {
    std::mt19937 rng(seed++);
    int spelt = 0;
    for (int f = 0; f < kMaxFrames; ++f) {
      CAppGameForm* g = game();
      ASSERT_NE(g, nullptr);
      const uint16_t id = topId();
      if (id == kAppHintFormId || id == kAppTutorialFormId) {
        tap(kCloseButton);
        continue;
      }
      if (id != kAppGameFormId || (stopAtGameOver && g->gameOver())) return;
      if (words >= 0 && spelt >= words && !g->isBoardBusy() && !g->boardChanged() && g->leavingCount() == 0) {
        return;
      }
      frame();
      if (topId() != kAppGameFormId || g->gameOver() || g->levelComplete() || g->isBoardBusy() ||
          g->boardChanged() || g->leavingCount() > 0 || f % 3 || (words >= 0 && spelt >= words))
        continue;
      const std::vector<int> path = apptest::FindBoardWord(*g, *app->dictionary(), rng);
      if (path.empty()) {
        ZVFMenuEvent scramble;
        scramble.kind = 1;
        scramble.command = CAppGameForm::kCommandScramble;
        g->onMenu(&scramble);
        continue;
      }
      apptest::DragOverTiles(*app, *g, path);
      ++spelt;
    }
    FAIL() << "the game did not leave its screen in " << kMaxFrames << " frames";
  }

  ZVDatabaseTestFolders folders{"first-run"};
  drawtest::ResourceSetContent content;
  std::unique_ptr<CAppApplication> app;
  bool platform = false;
  uint32_t seed = 1;
  uint32_t ranTicks = 0;
  int width = 480;
  int height = 640;
};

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

// What a player sees of a game: the board, the score, the level and its
// progress, the records, the times.
struct GameView {
  Board board;
  uint8_t mode = 0;
  uint32_t score = 0;
  uint16_t level = 0;
  uint16_t progress = 0;
  std::u16string bestWord;
  std::u16string bonusWord;
  uint32_t gameTime = 0;
  uint32_t levelTime = 0;
};

GameView viewOf(const CAppGameForm& g) {
  return {boardOf(g), g.mode(), g.score(), g.level(), g.progress(), g.levelBestWord(), g.bonusWord(),
          g.gameTime(), g.levelTime()};
}

void expectSameGame(const GameView& was, const CAppGameForm& g) {
  const GameView now = viewOf(g);
  EXPECT_EQ(narrow(now.board.letters), narrow(was.board.letters));
  EXPECT_EQ(now.board.kinds, was.board.kinds);
  EXPECT_EQ(now.mode, was.mode);
  EXPECT_EQ(now.score, was.score);
  EXPECT_EQ(g.shownScore(), was.score);
  EXPECT_EQ(now.level, was.level);
  EXPECT_EQ(now.progress, was.progress);
  EXPECT_EQ(narrow(now.bestWord), narrow(was.bestWord));
  EXPECT_EQ(narrow(now.bonusWord), narrow(was.bonusWord));
  EXPECT_EQ(now.gameTime, was.gameTime);
  EXPECT_NEAR(now.levelTime, was.levelTime, 3 * kFrameTicks);
}

// A turn-mode game kept with "Save and end" and a timed-mode game still
// open when the program ends: after a restart the open game is back on its
// screen behind the pause panel, and the kept one comes back through the
// title's resume alert, each tile for tile.
TEST_F(FirstRunFlow, SavedGamesComeBackTileForTileAfterARestart) {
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
TEST_F(FirstRunFlow, TheEndOfLevelAndTheEntryOpenAtExitComeBackOverTheirGame) {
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
TEST_F(FirstRunFlow, TheScoresTableShownAtExitIsShownAfterARestart) {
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

// The title's Play (its button bar) as its mode's button: after a resumed
// game ended without saving it starts a new game rather than report the
// empty slot unreadable; with a game saved in the mode it offers that game
// rather than start another, which ending without saving would throw away
// together with the saved one. A slot that cannot be read back leads to the
// title and its alert, and no tutorial over them.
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
  // A game in the slot: Play offers it.
  play();
  ASSERT_EQ(stack(), (std::vector<uint16_t>{kAppPlayerFormId, kAppTitleFormId, CAppTitleForm::kResumeAlertId}));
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

// A screen over a game as the program ends: the restart brings back the
// player's stack of screens with the game, and the screen on top does what
// it did before. The tutorial is not kept (its pages take gadgets off its
// form, so its state could not be read back into a new one, and the
// player's whole stack, the game in progress with it, would give way to the
// player selection).
enum class AtExit { kTutorialFromTheMenu, kScrambleHint, kEndGameAlert, kBurnDown, kGameOverScreen };

class ScreensOpenAtExit : public FirstRunFlow, public ::testing::WithParamInterface<AtExit> {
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

// A game open at exit comes back in a window of another size, on the grid
// of that screen mode: the same board, and the pen finds its tiles there.
TEST_F(FirstRunFlow, AGameOpenAtExitComesBackOnAnotherScreen) {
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

}  // namespace
