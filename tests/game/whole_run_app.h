// Whole runs of the game for the tests: the application over the built
// content in a 480 x 640 window (another size on request), a save folder and
// settings of the test's own, the virtual clock, and starts and restarts on
// them as the program makes them. A test drives the real screens through
// the application's pen, key and character paths; a bot (word_bot.h) plays
// the game screen with words of the word list. With the seeds every run is
// the same. Pictures for the eye go to the test scratch folder as
// first-run-*.png.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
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

namespace apptest {

// A board as a player sees it: the letter and the kind of every tile.
struct Board {
  std::u16string letters;
  std::vector<uint32_t> kinds;
  bool operator==(const Board&) const = default;
};

inline Board boardOf(const CAppGameForm& game) {
  Board b;
  for (int i = 0; i < CAppGameForm::kTileCount; ++i) {
    const CAppTile* t = game.tile(i);
    b.letters += t ? t->letter() : u'?';
    b.kinds.push_back(t ? t->kind() : 99u);
  }
  return b;
}

inline std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }
inline std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

class WholeRun : public ::testing::Test {
 public:
  // A frame of 40 ms, 4 ticks of the game.
  static constexpr int kFrameMs = 40;
  static constexpr uint32_t kFrameTicks = 4;
  static constexpr int kMaxFrames = 40000;
  static constexpr uint16_t kCreateForm = 1195;
  static constexpr uint16_t kCreateButton = 1206;
  static constexpr uint16_t kNameField = 1210;
  static constexpr uint16_t kCloseButton = 1;
  static constexpr uint16_t kLeaveScoresButton = 2;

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
    ASSERT_EQ(qmtest::TestWindow::startGraphics(480, 640, &content), 0);
    platform = true;
  }

  void TearDown() override {
    stop();
    ZVCloseSettingsFile();
    if (platform) {
      qmtest::TestWindow::stopGraphics();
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
    qmtest::TestWindow::stopGraphics();
    ASSERT_EQ(qmtest::TestWindow::startGraphics(w, h, &content), 0);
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
    EXPECT_EQ(gadgetText(kNameField), u"ANNA");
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

inline GameView viewOf(const CAppGameForm& g) {
  return {boardOf(g), g.mode(), g.score(), g.level(), g.progress(), g.levelBestWord(), g.bonusWord(),
          g.gameTime(), g.levelTime()};
}

inline void expectSameGame(const GameView& was, const CAppGameForm& g) {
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
  EXPECT_NEAR(now.levelTime, was.levelTime, 3 * WholeRun::kFrameTicks);
}

}  // namespace apptest
