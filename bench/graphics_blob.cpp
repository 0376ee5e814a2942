// Blob drawing in pixels per second, against the floor of copying the same
// pixels with memcpy.
#include <cstring>
#include <random>

#include "graphics_bench.h"
#include "platform/zv_blob.h"
#include "platform/zv_blob_set.h"
#include "platform/zv_graphics.h"
#include "platform/zv_plane.h"
#include "tools/lib/bst_writer.h"

namespace {

constexpr int kSide = 64;       // each blob is 64 x 64
constexpr int kBlobsPerRun = 60;  // drawn across a 480 x 640 plane

struct Scene {
  ZVBlobSet set;
  ZVPlane target;
  long opaquePixels = 0;  // opaque pixels of the masked blob
  Scene() {
    graphicsbench::MemoryWindow::install(480, 640);
    ZVGraphicsConfig config;
    config.window = graphicsbench::MemoryWindow::handle();
    ZVStartGraphics(config);
    ZVCreatePlane(&target, 480, 640, false);
    ZVDrawToPlane(&target);
    // Blob 1: a disc (about 79 % opaque) with a run-length mask; blob 2 the
    // same size without mask; colours from a palette of 256.
    std::mt19937 random(1);
    qmtools::BstBlob disc{1, kSide, kSide, {}, {}};
    qmtools::BstBlob square{2, kSide, kSide, {}, {}};
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        const int dx = 2 * x + 1 - kSide, dy = 2 * y + 1 - kSide;
        const bool inside = dx * dx + dy * dy < kSide * kSide;
        opaquePixels += inside;
        disc.opaque.push_back(inside);
        disc.pixels.push_back(static_cast<uint16_t>((random() % 256) * 0x0101));
        square.pixels.push_back(static_cast<uint16_t>((random() % 256) * 0x0101));
      }
    }
    const std::vector<uint8_t> bytes = qmtools::writeBst({disc, square}, {});
    set.parse(bytes.data(), bytes.size());
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

void drawMany(benchmark::State& state, uint16_t id, uint16_t flags, int alpha, long pixelsPerBlob) {
  Scene& s = scene();
  for (auto _ : state) {
    for (int i = 0; i < kBlobsPerRun; ++i) {
      ZVDrawBlob(id, (i % 7) * 64, (i / 7) * 64, flags, alpha);
    }
    benchmark::ClobberMemory();
  }
  state.counters["pixels/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kBlobsPerRun * pixelsPerBlob, benchmark::Counter::kIsRate);
  (void)s;
}

void BM_MaskedOpaque(benchmark::State& state) { drawMany(state, 1, 0, 256, scene().opaquePixels); }
void BM_MaskedFlipped(benchmark::State& state) { drawMany(state, 1, 0x1800, 256, scene().opaquePixels); }
void BM_MaskedAlpha(benchmark::State& state) { drawMany(state, 1, 0, 128, scene().opaquePixels); }
void BM_MaskedAdditive(benchmark::State& state) { drawMany(state, 1, 0x4000, 256, scene().opaquePixels); }
void BM_UnmaskedOpaque(benchmark::State& state) { drawMany(state, 2, 0, 256, kSide * kSide); }

// The floor: memcpy of the masked blob's opaque pixels, row by row.
void BM_MemcpyFloor(benchmark::State& state) {
  Scene& s = scene();
  std::vector<uint16_t> source(kSide * kSide, 0x1234);
  const long perRow = s.opaquePixels / kSide;
  for (auto _ : state) {
    for (int i = 0; i < kBlobsPerRun; ++i) {
      uint16_t* base = s.target.imageBits + (i / 7) * 64 * 480 + (i % 7) * 64;
      for (int y = 0; y < kSide; ++y) std::memcpy(base + y * 480, source.data() + y * kSide, perRow * 2);
    }
    benchmark::ClobberMemory();
  }
  state.counters["pixels/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kBlobsPerRun * perRow * kSide, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_MemcpyFloor);
BENCHMARK(BM_MaskedOpaque);
BENCHMARK(BM_MaskedFlipped);
BENCHMARK(BM_MaskedAlpha);
BENCHMARK(BM_MaskedAdditive);
BENCHMARK(BM_UnmaskedOpaque);

}  // namespace

int main(int argc, char** argv) {
  return graphicsbench::runWithRatios(argc, argv,
                                      {{"BM_MaskedOpaque", "BM_MemcpyFloor"},
                                       {"BM_MaskedFlipped", "BM_MemcpyFloor"},
                                       {"BM_MaskedAlpha", "BM_MemcpyFloor", 4},
                                       {"BM_MaskedAdditive", "BM_MemcpyFloor", 4}});
}
