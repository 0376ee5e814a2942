// A full 480 x 640 present into the window image, unscaled and scaled,
// against the floor of copying the same frame with memcpy.
#include <cstring>
#include <random>

#include "graphics_bench.h"
#include "compat/gdi.h"
#include "platform/zv_graphics.h"
#include "platform/zv_screen.h"

namespace {

constexpr int kWidth = 480, kHeight = 640;

// Lays out a logical screen in the 480 x 640 window and fills the back buffer.
void setUp(int logicalWidth, int logicalHeight) {
  // The window must exist before its handle goes into the configuration, and graphics must be
  // started before the screen and its plane are set up.
  graphicsbench::MemoryWindow::install(kWidth, kHeight);
  ZVGraphicsConfig config;
  config.window = graphicsbench::MemoryWindow::handle();
  ZVStartGraphics(config);
  ZVSetFullScreen(true);
  ZVInitScreen(16, logicalWidth, logicalHeight);
  ZVCreateScreenPlane(logicalWidth, logicalHeight);
  std::mt19937 random(3);
  ZVPlane* back = ZVGetScreenPlane();
  // The fixed seed gives every run the same noise, with each 32-bit random value cut to its low 16
  // bits.
  for (int i = 0; i < logicalWidth * logicalHeight; ++i) back->imageBits[i] = static_cast<uint16_t>(random());
}

void present(benchmark::State& state, int logicalWidth, int logicalHeight) {
  setUp(logicalWidth, logicalHeight);
  // Set-up and shutdown stay outside this loop, so only the present itself is timed.
  for (auto _ : state) {
    ZVUpdateScreen(nullptr);
    GdiFlush();
    benchmark::ClobberMemory();
  }
  // Counts window pixels, 307,200 per iteration, whatever the logical size, so scaled cases
  // compare directly with the memcpy floor.
  state.counters["window pixels/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kWidth * kHeight, benchmark::Counter::kIsRate);
  ZVStopGraphics();
}

void BM_PresentUnscaled(benchmark::State& state) { present(state, 480, 640); }
void BM_PresentScaledUp2x(benchmark::State& state) { present(state, 240, 320); }
// Both scaled cases keep the window's 3:4 shape: 240 x 320 doubles on each axis, while 540 x 720
// shrinks to 8/9.
void BM_PresentScaledDown(benchmark::State& state) { present(state, 540, 720); }

// The floor: one memcpy of a 480 x 640 frame.
void BM_MemcpyFloor(benchmark::State& state) {
  std::vector<uint16_t> from(kWidth * kHeight, 0x1234), to(kWidth * kHeight);
  for (auto _ : state) {
    // Two bytes per pixel make each copy 614,400 bytes.
    std::memcpy(to.data(), from.data(), from.size() * 2);
    benchmark::ClobberMemory();
  }
  state.counters["window pixels/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kWidth * kHeight, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_MemcpyFloor);
BENCHMARK(BM_PresentUnscaled);
BENCHMARK(BM_PresentScaledUp2x);
BENCHMARK(BM_PresentScaledDown);

}  // namespace

int main(int argc, char** argv) {
  return graphicsbench::runWithRatios(argc, argv,
                                      {{"BM_PresentUnscaled", "BM_MemcpyFloor"},
                                       {"BM_PresentScaledUp2x", "BM_MemcpyFloor", 3},
                                       {"BM_PresentScaledDown", "BM_MemcpyFloor", 5}});
}
