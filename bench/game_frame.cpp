// One frame of the game screen at mode 74 (480 x 640) with the built content,
// step and rendering through the dirty grid:
// - BM_BusyFrame: a busy board, 52 tiles falling in, a few fire and bonus
//   tiles glowing and the mascot walking in and reacting;
// - BM_BusyFrameCopies: the same busy frames with only their copies made:
//   the game steps, and each frame rectangle gets its background from the
//   game's plane and is presented, with nothing drawn over it; the part of a
//   busy frame that no drawing can make cheaper;
// - BM_WordFrame: the frames after a word of the board's own, spelt with
//   the pen through the application: its tiles fly off, their columns fall
//   and refill, the score and the gauge count up and the marquee shows the
//   word; the frames a player sees most while the board is busy;
// - BM_IdleFrame: the same screen with nothing dirty;
// each against the floor, one plain copy of a 480 x 640 RGB565 frame buffer.
// Goal: a busy frame under 2 frame-buffer copies.
//
// The frame is the game's own: the screens below the game screen are those a
// game start leaves (the player form alone), and the clock moves by the busy
// frame period before every step, as the frame timer does while the board is
// busy. The player has the hints off, so that no hint pop-up stops the game
// once the first board has settled.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench_ratios.h"
#include "compat/gdi.h"
#include "compat/tick_clock.h"
#include "frame_window.h"
#include "framework/zvf_form_handler.h"
#include "framework/zvf_graphics.h"
#include "framework/zvf_ui.h"
#include "game/app_application.h"
#include "game/app_game_form.h"
#include "game/app_direct_start.h"
#include "game/app_moth.h"
#include "game/app_user_form.h"
#include "platform/ctl_state.h"
#include "platform/zv_database_path.h"
#include "platform/zv_graphics.h"
#include "platform/zv_resource_graphics_content.h"
#include "platform/zv_resource_set.h"
#include "platform/zv_system.h"
#include "tests/game/word_bot.h"

namespace {

using benchframe::BM_PlainCopy;

ZVResourceGraphicsContent g_content;
CAppApplication* g_app = nullptr;
CAppGameForm* g_form = nullptr;

// A new board falling in, with glowing tiles and the mascot walking in. The
// game builds a board only as its screen loads, when everything is drawn
// anew; here the tiles of the board before go, so their places are drawn
// again (glows included).
void makeBusy() {
  for (int i = 0; i < CAppGameForm::kTileCount; ++i) {
    if (const CAppTile* t = g_form->tile(i)) {
      const int margin = t->width() / 4;
      g_app->graphics()->invalidateRect(t->x() - margin, t->y() - margin, t->width() + 2 * margin,
                                        t->height() + 2 * margin);
    }
  }
  g_form->createBoard();
  for (int i : {3, 11, 19, 27}) g_form->tile(i)->makeFire();
  for (int i : {5, 16, 33, 41}) g_form->tile(i)->setKind(i % 2 ? CAppTile::kBonus2 : CAppTile::kBonus4);
  if (CAppMoth* moth = g_form->moth()) {
    moth->init(-g_app->graphics()->getBlobWidth(CAppMoth::kImageBody));
    moth->react(true, true);
  }
}

// A new game screen in place of the last one: the player form below it, as a
// game start leaves it. False when it does not open.
bool openGame() {
  CZVFFormHandler* forms = g_app->ui()->formHandler();
  forms->closeFormsUntil(CAppUserForm::kFormId);
  forms->tick();
  if (AppOpenGameScreen(g_app, 0) != 0) return false;
  g_form = dynamic_cast<CAppGameForm*>(forms->findForm(CAppGameForm::kFormId));
  if (!g_form || forms->formCount() != 2) return false;
  g_app->redraw();
  return true;
}

bool startApplication() {
  const std::string home = std::filesystem::temp_directory_path().string() + "/bench-game-frame";
  std::filesystem::remove_all(home);
  ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  std::memcpy(g_ctlConfig.creatorCode, "mQvZ", 4);
  ZVSetContentFolder(QM_BINARY_DIR);
  if (ZVCreateResourceSet() != 0 || ZVAddResourceSources() != 0) return false;
  if (!benchframe::startWindowGraphics(&g_content)) return false;
  compat::setVirtualClock(true, 100000);
  g_app = new CAppApplication;
  if (g_app->initialise() != 0) return false;
  ZVSeedRandom(74);
  // A game start closes every screen above the player form (the title and,
  // without players, the creation screen) before the game screen opens.
  CZVFFormHandler* forms = g_app->ui()->formHandler();
  forms->closeFormsUntil(CAppUserForm::kFormId);
  forms->tick();
  // A player with the hints off: no pop-up stops the game when the board
  // settles, so that every frame measured is the game screen's.
  auto* user = dynamic_cast<CAppUserForm*>(forms->findForm(CAppUserForm::kFormId));
  if (!user) return false;
  user->setHints(0);
  if (!openGame()) return false;
  GdiFlush();
  return true;
}

void stopApplication() {
  delete g_app;
  g_app = nullptr;
  benchframe::stopWindowGraphics();
  ZVDestroyResourceSet();
}

BENCHMARK(BM_PlainCopy);

// One frame: the frame period passes, the game steps and draws.
void frame() {
  compat::advanceVirtualClock(CAppApplication::kBusyPeriod * 10);
  g_app->step();
  g_app->renderFrame();
}

// A busy frame's step, then its copies alone, as renderFrame would make them
// for a screen whose only form draws nothing but its background.
void copiesFrame() {
  compat::advanceVirtualClock(CAppApplication::kBusyPeriod * 10);
  g_app->step();
  CZVFGraphics* g = g_app->graphics();
  ZVDrawToScreen();
  g->BuildDirtyRectList();
  for (const ZVFRect& r : g->frameRects()) g->drawPlaneRect(CAppGameForm::kPlaneGame, r, r.x, r.y);
  g->flush();
  g->presentDirty();
  g->clearDirty();
}

// Busy frames one after another, a new board falling in whenever the last
// one has settled.
void busyFrames(benchmark::State& state, void (*oneFrame)()) {
  makeBusy();
  for (auto _ : state) {
    if (!g_form->isBoardBusy()) {
      state.PauseTiming();
      makeBusy();
      state.ResumeTiming();
    }
    oneFrame();
    GdiFlush();
    benchmark::ClobberMemory();
  }
}

void BM_BusyFrame(benchmark::State& state) { busyFrames(state, frame); }
BENCHMARK(BM_BusyFrame);

void BM_BusyFrameCopies(benchmark::State& state) { busyFrames(state, copiesFrame); }
BENCHMARK(BM_BusyFrameCopies);

// Frames until the board is still, and two more.
void settle() {
  for (int i = 0; i < 2000 && g_form->isBoardBusy(); ++i) frame();
  frame();
  frame();
}

std::mt19937 g_wordRng(74);

// A word spelt on a still board, so that the frames that follow are a
// word's. The game is kept from ending between words, as a long run of words
// would: its fire and burnt tiles turn plain, burn marks go, and a level
// starts on before the next word could complete this one (no level-end
// screen). A board with no word on it, or a game that ends, gives way to a
// new game. False when no new game opens.
bool spellWord() {
  for (int attempt = 0; attempt < 4; ++attempt) {
    settle();
    for (int i = 0; i < CAppGameForm::kTileCount; ++i) {
      CAppTile* t = g_form->tile(i);
      if (!t) continue;
      if (t->kind() == CAppTile::kFire || t->kind() == CAppTile::kBurnt) t->setKind(CAppTile::kPlain);
      if (t->isMarked()) t->clearMark();
    }
    settle();
    while (!g_form->gameOver() && g_form->progress() >= 40) g_form->nextLevel();
    if (!g_form->gameOver()) {
      const std::vector<int> path = apptest::FindBoardWord(*g_form, *g_app->dictionary(), g_wordRng);
      if (!path.empty()) {
        apptest::DragOverTiles(*g_app, *g_form, path);
        if (g_form->isBoardBusy()) return true;
      }
    }
    if (!openGame()) return false;
  }
  return false;
}

void BM_WordFrame(benchmark::State& state) {
  if (!spellWord()) {
    state.SkipWithError("no word could be spelt");
    return;
  }
  for (auto _ : state) {
    if (!g_form->isBoardBusy()) {
      state.PauseTiming();
      const bool spelt = spellWord();
      state.ResumeTiming();
      if (!spelt) {
        state.SkipWithError("no word could be spelt");
        break;
      }
    }
    frame();
    GdiFlush();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_WordFrame);

void BM_IdleFrame(benchmark::State& state) {
  // Everything settled and drawn once; then nothing is dirty.
  settle();
  g_app->renderFrame();
  for (auto _ : state) {
    g_app->renderFrame();
    GdiFlush();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_IdleFrame);

}  // namespace

int main(int argc, char** argv) {
  if (!startApplication()) {
    std::fprintf(stderr, "the game screen did not start (content in %s)\n", QM_BINARY_DIR);
    return 1;
  }
  std::vector<char*> args = benchratios::withRepetitions(argc, argv);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  benchratios::RepetitionReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nratios against a plain copy of the frame buffer (the floor; goal: busy under 2):\n");
  benchratios::printRatio(reporter, "BM_BusyFrame", "BM_PlainCopy", 2);
  benchratios::printRatio(reporter, "BM_IdleFrame", "BM_PlainCopy");
  std::printf("\nthe copies alone of a busy frame, against a plain copy and against the whole busy frame:\n");
  benchratios::printRatio(reporter, "BM_BusyFrameCopies", "BM_PlainCopy");
  benchratios::printRatio(reporter, "BM_BusyFrameCopies", "BM_BusyFrame");
  std::printf("\na word's frames against a plain copy and against the busy frame:\n");
  benchratios::printRatio(reporter, "BM_WordFrame", "BM_PlainCopy");
  benchratios::printRatio(reporter, "BM_WordFrame", "BM_BusyFrame");
  std::printf("\nthe busy frame against the idle frame:\n");
  benchratios::printRatio(reporter, "BM_BusyFrame", "BM_IdleFrame");
  benchmark::Shutdown();
  stopApplication();
  return 0;
}
