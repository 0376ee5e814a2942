// One frame of the game screen at mode 74 (480 x 640) with the built content,
// step and rendering through the dirty grid:
// - BM_BusyFrame: a busy board, 52 tiles falling in, a few fire and bonus
//   tiles glowing and the mascot walking in and reacting;
// - BM_IdleFrame: the same screen with nothing dirty;
// each against the floor, one plain copy of a 480 x 640 RGB565 frame buffer.
// Goal: a busy frame under 2 frame-buffer copies.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_ratios.h"
#include "compat/gdi.h"
#include "compat/gdi_window.h"
#include "framework/zvf_form_handler.h"
#include "framework/zvf_graphics.h"
#include "framework/zvf_ui.h"
#include "game/app_application.h"
#include "game/app_game_form.h"
#include "game/app_direct_start.h"
#include "game/app_moth.h"
#include "platform/ctl_state.h"
#include "platform/zv_database_path.h"
#include "platform/zv_graphics.h"
#include "platform/zv_graphics_set.h"
#include "platform/zv_resource_graphics_content.h"
#include "platform/zv_resource_set.h"
#include "platform/zv_system.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 640;

std::vector<uint16_t> g_window(static_cast<size_t>(kWidth) * kHeight);
HWND windowHandle() { return reinterpret_cast<HWND>(uintptr_t{0x6a6d}); }
uint16_t* windowPixels(HWND, int* width, int* height) {
  *width = kWidth;
  *height = kHeight;
  return g_window.data();
}
void windowPresent(HWND, const RECT*, int) {}
const compat::GdiWindowBackend kWindow{windowPixels, windowPresent};

ZVResourceGraphicsContent g_content;
CAppApplication* g_app = nullptr;
CAppGameForm* g_form = nullptr;

// A new board falling in, with glowing tiles and the mascot walking in.
void makeBusy() {
  g_form->createBoard();
  for (int i : {3, 11, 19, 27}) g_form->tile(i)->makeFire();
  for (int i : {5, 16, 33, 41}) g_form->tile(i)->setKind(i % 2 ? CAppTile::kBonus2 : CAppTile::kBonus4);
  if (CAppMoth* moth = g_form->moth()) {
    moth->init(-g_app->graphics()->getBlobWidth(CAppMoth::kImageBody));
    moth->react(true, true);
  }
}

bool startApplication() {
  const std::string home = std::filesystem::temp_directory_path().string() + "/bench-game-frame";
  std::filesystem::remove_all(home);
  ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  std::memcpy(g_ctlConfig.creatorCode, "mQvZ", 4);
  ZVSetContentFolder(QM_BINARY_DIR);
  if (ZVCreateResourceSet() != 0 || ZVAddResourceSources() != 0) return false;
  compat::setGdiWindowBackend(&kWindow);
  ZVSetGraphicsContent(&g_content);
  ZVGraphicsConfig config;
  config.window = windowHandle();
  config.planeTableSize = 10;
  config.blobTableSize = 1000;
  config.blobSetTableSize = 20;
  if (ZVStartGraphics(config) != 0) return false;
  g_app = new CAppApplication;
  if (g_app->initialise() != 0) return false;
  ZVSeedRandom(74);
  if (AppOpenGameScreen(g_app, 0) != 0) return false;
  g_form = dynamic_cast<CAppGameForm*>(g_app->ui()->formHandler()->findForm(CAppGameForm::kFormId));
  if (!g_form) return false;
  g_app->redraw();
  GdiFlush();
  return true;
}

void stopApplication() {
  delete g_app;
  g_app = nullptr;
  ZVStopGraphics();
  ZVSetGraphicsContent(nullptr);
  compat::setGdiWindowBackend(nullptr);
  ZVDestroyResourceSet();
}

void BM_PlainCopy(benchmark::State& state) {
  std::vector<uint16_t> from(static_cast<size_t>(kWidth) * kHeight, 0x1234);
  std::vector<uint16_t> to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(uint16_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainCopy);

void BM_BusyFrame(benchmark::State& state) {
  makeBusy();
  for (auto _ : state) {
    if (!g_form->isBoardBusy()) {
      state.PauseTiming();
      makeBusy();
      state.ResumeTiming();
    }
    g_app->step();
    g_app->renderFrame();
    GdiFlush();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BusyFrame);

void BM_IdleFrame(benchmark::State& state) {
  // Everything settled and drawn once; then nothing is dirty.
  for (int i = 0; i < 400 && g_form->isBoardBusy(); ++i) {
    g_app->step();
    g_app->renderFrame();
  }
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
  std::printf("\nthe busy frame against the idle frame:\n");
  benchratios::printRatio(reporter, "BM_BusyFrame", "BM_IdleFrame");
  benchmark::Shutdown();
  stopApplication();
  return 0;
}
