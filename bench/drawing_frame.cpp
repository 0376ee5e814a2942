// One rendering of the application at 480 x 640 through the dirty grid: an
// idle frame (nothing dirty) and a full-screen redraw (a full-screen form
// copies its background plane, the back buffer is presented whole), each
// against the floor, one plain copy of a 480 x 640 RGB565 frame buffer.
//
//   bench_drawing_frame                 Google Benchmark runs and the ratios
//   bench_drawing_frame --idle-frames=N N idle frames and nothing else, for
//                                       valgrind --tool=callgrind
//                                       --toggle-collect='CZVFApplication::renderFrame()'
//   bench_drawing_frame --full-frames=N N full-screen redraws, likewise
#include "bench_ratios.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "compat/gdi.h"
#include "frame_window.h"
#include "framework/zvf_application.h"
#include "framework/zvf_graphics.h"
#include "platform/zv_graphics_content.h"
#include "tools/lib/pln_writer.h"

namespace {

using benchframe::BM_PlainCopy;
using benchframe::kHeight;
using benchframe::kWidth;

constexpr uint16_t kMode = 70;
constexpr uint16_t kBackground = 1;

// The background plane and the one mode, served from memory.
class Content : public ZVGraphicsContent {
 public:
  Content() {
    std::vector<uint16_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint16_t>(i * 2654435761u >> 16);
    m_background = qmtools::writePlnRaw(kWidth, kHeight, pixels);
  }
  int useResource(uint32_t type, uint16_t id, bool, const Use& use) override {
    if (type != kResourcePln || id != kBackground) return -5;
    return use(m_background.data(), m_background.size());
  }
  bool hasMode(uint16_t mode) override { return mode == kMode; }
  void setMode(uint16_t) override {}

 private:
  std::vector<uint8_t> m_background;
};

int16_t g_layout[140];

// The application: one mode, and one full-screen opaque form that redraws
// its background under the dirty cells, as every game screen does.
class FrameApp : public CZVFApplication {
 public:
  int32_t getScreenModes(const void** table) override {
    static const ScreenModeInfo row{static_cast<int16_t>(kMode), 16, kWidth, kHeight, 0, {}};
    *table = &row;
    return 1;
  }
  const int16_t* setScreenLayout(int32_t code) override {
    setScaleForLayout(code);
    return g_layout;
  }
  bool hasForms() const override { return true; }
  void drawForms() override {
    CZVFGraphics& g = *graphics();
    g.markOpaque(ZVFRect{0, 0, kWidth, kHeight});
    g.beginFormDraw();
    if (!g.computeVisible()) return;
    g.buildFormRectList();
    g.drawBackgroundPlane(kBackground);
  }
};

Content g_content;
FrameApp* g_app = nullptr;

bool startApplication() {
  if (!benchframe::startWindowGraphics(&g_content)) return false;
  g_app = new FrameApp;
  if (g_app->initialise() != 0 || !g_app->graphics()) return false;
  if (g_app->graphics()->loadPlane(kBackground, 0) != 0) return false;
  g_app->renderFrame();  // the first frame draws everything
  GdiFlush();
  return true;
}

void stopApplication() {
  delete g_app;
  g_app = nullptr;
  benchframe::stopWindowGraphics();
}

BENCHMARK(BM_PlainCopy);

void BM_IdleFrame(benchmark::State& state) {
  for (auto _ : state) g_app->renderFrame();
}
BENCHMARK(BM_IdleFrame);

void BM_FullRedraw(benchmark::State& state) {
  for (auto _ : state) {
    g_app->graphics()->invalidateAll();
    g_app->renderFrame();
    GdiFlush();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FullRedraw);

}  // namespace

int main(int argc, char** argv) {
  long idleFrames = -1, fullFrames = -1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--idle-frames=", 14) == 0) idleFrames = std::atol(argv[i] + 14);
    if (std::strncmp(argv[i], "--full-frames=", 14) == 0) fullFrames = std::atol(argv[i] + 14);
  }
  if (!startApplication()) {
    std::fprintf(stderr, "the application did not start\n");
    return 1;
  }
  if (idleFrames >= 0 || fullFrames >= 0) {
    for (long i = 0; i < idleFrames; ++i) g_app->renderFrame();
    for (long i = 0; i < fullFrames; ++i) {
      g_app->graphics()->invalidateAll();
      g_app->renderFrame();
    }
    stopApplication();
    return 0;
  }
  std::vector<char*> args = benchratios::withRepetitions(argc, argv);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  benchratios::RepetitionReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nratios against a plain copy of the frame buffer (the floor):\n");
  benchratios::printRatio(reporter, "BM_FullRedraw", "BM_PlainCopy", 3);
  benchratios::printRatio(reporter, "BM_IdleFrame", "BM_PlainCopy");
  benchmark::Shutdown();
  stopApplication();
  return 0;
}
