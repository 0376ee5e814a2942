// Blob drawing in pixels per second, against the floor of copying the same
// pixels with memcpy.
//
// Two scenes. The disc: a 64 x 64 RGB565 disc with a run-length mask (one
// opaque run a row, 50 pixels on average). The art: what the game draws, a
// set of format 19 shapes with soft edges (tiles, glyph-like rings, glows
// and a bar) whose opaque runs mix short and long as the game's art does; a
// played game draws only format 19, masked, almost always opaque (alpha 256),
// a glow now and then at a lower alpha, with runs of 24 pixels on average,
// most of them 8 to 63 long, and 83 % of the pixels at alpha nibble 15. The
// same shapes in RGB565 measure alpha and additive light on those runs.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "graphics_bench.h"
#include "platform/zv_blob.h"
#include "platform/zv_blob_set.h"
#include "platform/zv_graphics.h"
#include "platform/zv_plane.h"
#include "tools/lib/bst_writer.h"

namespace {

constexpr int kSide = 64;       // each blob is 64 x 64
constexpr int kBlobsPerRun = 60;  // drawn across a 480 x 640 plane
constexpr int kPlaneWidth = 480, kPlaneHeight = 640;

// One art shape: its coverage (0 to 1) at a pixel centre.
struct Shape {
  int width, height;
  double outer;  // radius of the outline: a disc, or a stadium when wider than high
  double inner;  // radius of the hole of a ring; 0 for none
  double coverage(int x, int y) const {
    // Distance from the centre line of a stadium (a point when square).
    const double r = height / 2.0;
    const double cx = std::clamp(x + 0.5, r, width - r), cy = height / 2.0;
    const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
    const double out = std::clamp(outer + 0.5 - d, 0.0, 1.0);
    const double in = inner > 0 ? std::clamp(d - inner + 0.5, 0.0, 1.0) : 1.0;
    return std::min(out, in);
  }
};

// Tiles, glyph-like rings, glows and a bar, in the sizes of the game's art.
const Shape kArtShapes[] = {
    {40, 40, 19.5, 0},   // a tile
    {32, 32, 15.5, 0},   // a small tile or glow
    {24, 24, 11.5, 0},   // a glow
    {30, 30, 14.5, 8},   // a glyph-like ring
    {22, 22, 10.5, 5},   // a small glyph-like ring
    {48, 48, 23.5, 0},   // a large tile
    {72, 14, 6.5, 0},    // a bar
};
constexpr int kArtShapeCount = sizeof kArtShapes / sizeof kArtShapes[0];
constexpr uint16_t kArtFormat19 = 10, kArtRgb565 = 20;  // the first id of each set

// Where the art scene draws its blobs: rows of the shapes in turn.
struct ArtPlacement {
  uint16_t shape;
  int16_t x, y;
};

struct Scene {
  ZVBlobSet set;
  ZVBlobSet art19;
  ZVBlobSet art17;
  ZVPlane target;
  long opaquePixels = 0;  // opaque pixels of the masked blob
  std::vector<ArtPlacement> art;
  std::vector<int> artRows[kArtShapeCount];  // opaque pixels of each shape's rows
  long artPixels = 0;  // opaque pixels of one art scene
  Scene() {
    graphicsbench::MemoryWindow::install(kPlaneWidth, kPlaneHeight);
    ZVGraphicsConfig config;
    config.window = graphicsbench::MemoryWindow::handle();
    ZVStartGraphics(config);
    ZVCreatePlane(&target, kPlaneWidth, kPlaneHeight, false);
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
    buildArt(random);
  }

  void buildArt(std::mt19937& random) {
    std::vector<qmtools::BstBlob> blobs19, blobs17;
    for (int i = 0; i < kArtShapeCount; ++i) {
      const Shape& shape = kArtShapes[i];
      qmtools::BstBlob b19{static_cast<uint16_t>(kArtFormat19 + i), shape.width, shape.height, {}, {}};
      qmtools::BstBlob b17{static_cast<uint16_t>(kArtRgb565 + i), shape.width, shape.height, {}, {}};
      for (int y = 0; y < shape.height; ++y) {
        int row = 0;
        for (int x = 0; x < shape.width; ++x) {
          const int nibble = static_cast<int>(std::lround(shape.coverage(x, y) * 15));
          const uint16_t colour = static_cast<uint16_t>(random() & 0xFFF0);
          b19.pixels.push_back(static_cast<uint16_t>(colour | nibble));
          b19.opaque.push_back(nibble > 0);
          b17.pixels.push_back(static_cast<uint16_t>(random()));
          b17.opaque.push_back(nibble > 0);
          row += nibble > 0;
        }
        artRows[i].push_back(row);
      }
      blobs19.push_back(std::move(b19));
      blobs17.push_back(std::move(b17));
    }
    qmtools::BstOptions options;
    options.compression = 8;
    const std::vector<uint8_t> bytes17 = qmtools::writeBst(blobs17, options);
    art17.parse(bytes17.data(), bytes17.size());
    options.format = 19;
    const std::vector<uint8_t> bytes19 = qmtools::writeBst(blobs19, options);
    art19.parse(bytes19.data(), bytes19.size());
    // Rows of shapes across the plane, each shape in turn.
    int shape = 0, x = 0, y = 0, rowHeight = 0;
    while (true) {
      const Shape& s = kArtShapes[shape];
      if (x + s.width > kPlaneWidth) {
        x = 0;
        y += rowHeight;
        rowHeight = 0;
      }
      if (y + s.height > kPlaneHeight) break;
      art.push_back({static_cast<uint16_t>(shape), static_cast<int16_t>(x), static_cast<int16_t>(y)});
      for (int count : artRows[shape]) artPixels += count;
      x += s.width;
      rowHeight = std::max(rowHeight, s.height);
      shape = (shape + 1) % kArtShapeCount;
    }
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
      uint16_t* base = s.target.imageBits + (i / 7) * 64 * kPlaneWidth + (i % 7) * 64;
      for (int y = 0; y < kSide; ++y) std::memcpy(base + y * kPlaneWidth, source.data() + y * kSide, perRow * 2);
    }
    benchmark::ClobberMemory();
  }
  state.counters["pixels/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kBlobsPerRun * perRow * kSide, benchmark::Counter::kIsRate);
}

// The art scene drawn from the set whose first id is `first`.
void drawArt(benchmark::State& state, uint16_t first, uint16_t flags, int alpha) {
  Scene& s = scene();
  for (auto _ : state) {
    for (const ArtPlacement& a : s.art) ZVDrawBlob(static_cast<uint16_t>(first + a.shape), a.x, a.y, flags, alpha);
    benchmark::ClobberMemory();
  }
  state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * s.artPixels,
                                                  benchmark::Counter::kIsRate);
}

void BM_ArtOpaque19(benchmark::State& state) { drawArt(state, kArtFormat19, 0, 256); }
void BM_ArtAlpha19(benchmark::State& state) { drawArt(state, kArtFormat19, 0, 128); }
void BM_ArtAlpha(benchmark::State& state) { drawArt(state, kArtRgb565, 0, 128); }
void BM_ArtAdditive(benchmark::State& state) { drawArt(state, kArtRgb565, 0x4000, 256); }

// Tiles as the game's face cache draws them: weighted blobs of a tile's
// size (48 x 48 at mode 74), a rounded square whose soft edges blend and
// whose inside is put whole, 50 of them across the plane in seven staggered
// columns.
struct WeightedTiles {
  static constexpr int kWidth = 48, kHeight = 48, kCount = 50;
  std::vector<uint16_t> pixels;
  std::vector<uint8_t> weights;
  ZVBlob blob;
  long rowPixels[kHeight] = {};  // drawn pixels of each row
  WeightedTiles() {
    const size_t n = static_cast<size_t>(kWidth) * kHeight;
    std::mt19937 random(3);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // A rectangle with corners of radius 8 and an edge of 1.5 pixels.
        const double cx = std::clamp(x + 0.5, 8.0, kWidth - 8.0), cy = std::clamp(y + 0.5, 8.0, kHeight - 8.0);
        const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
        const double coverage = std::clamp((8.5 - d) / 1.5, 0.0, 1.0);
        const int w = static_cast<int>(std::lround(coverage * 32));
        weights.push_back(w == 0 ? kBlobWeightNone : static_cast<uint8_t>(w));
        pixels.push_back(static_cast<uint16_t>(random()));
        rowPixels[y] += w > 0;
      }
    }
    pixels.resize(n + 4 * kHeight);
    ZVMakeWeightedBlob(&blob, pixels.data(), weights.data(), kWidth, kHeight);
  }
  static int x(int i) { return 8 + (i % 7) * 64; }
  static int y(int i) { return 8 + (i / 7) * 80 + (i % 2) * 24; }
  long drawnPixels() const {
    long total = 0;
    for (long r : rowPixels) total += r;
    return total * kCount;
  }
};

WeightedTiles& weightedTiles() {
  static WeightedTiles t;
  return t;
}

void BM_WeightedTiles(benchmark::State& state) {
  scene();
  const WeightedTiles& t = weightedTiles();
  for (auto _ : state) {
    for (int i = 0; i < WeightedTiles::kCount; ++i) ZVDrawBlob(&t.blob, WeightedTiles::x(i), WeightedTiles::y(i), 0, 256);
    benchmark::ClobberMemory();
  }
  state.counters["pixels/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * t.drawnPixels(), benchmark::Counter::kIsRate);
}

// Its floor: memcpy of each tile row's drawn pixels.
void BM_WeightedTilesFloor(benchmark::State& state) {
  Scene& s = scene();
  const WeightedTiles& t = weightedTiles();
  for (auto _ : state) {
    for (int i = 0; i < WeightedTiles::kCount; ++i) {
      uint16_t* base = s.target.imageBits + static_cast<size_t>(WeightedTiles::y(i)) * kPlaneWidth + WeightedTiles::x(i);
      for (int y = 0; y < WeightedTiles::kHeight; ++y) {
        std::memcpy(base + y * kPlaneWidth, t.pixels.data() + y * WeightedTiles::kWidth, t.rowPixels[y] * 2);
      }
    }
    benchmark::ClobberMemory();
  }
  state.counters["pixels/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * t.drawnPixels(), benchmark::Counter::kIsRate);
}

// The floor of the art scene: memcpy of each shape's opaque pixels, a row
// at a time, where the scene draws it.
void BM_ArtMemcpyFloor(benchmark::State& state) {
  Scene& s = scene();
  std::vector<uint16_t> source(kPlaneWidth, 0x1234);
  for (auto _ : state) {
    for (const ArtPlacement& a : s.art) {
      uint16_t* base = s.target.imageBits + static_cast<size_t>(a.y) * kPlaneWidth + a.x;
      const std::vector<int>& rows = s.artRows[a.shape];
      for (size_t y = 0; y < rows.size(); ++y) std::memcpy(base + y * kPlaneWidth, source.data(), rows[y] * 2);
    }
    benchmark::ClobberMemory();
  }
  state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * s.artPixels,
                                                  benchmark::Counter::kIsRate);
}

BENCHMARK(BM_MemcpyFloor);
BENCHMARK(BM_MaskedOpaque);
BENCHMARK(BM_MaskedFlipped);
BENCHMARK(BM_MaskedAlpha);
BENCHMARK(BM_MaskedAdditive);
BENCHMARK(BM_UnmaskedOpaque);
BENCHMARK(BM_ArtMemcpyFloor);
BENCHMARK(BM_ArtOpaque19);
BENCHMARK(BM_ArtAlpha19);
BENCHMARK(BM_ArtAlpha);
BENCHMARK(BM_ArtAdditive);
BENCHMARK(BM_WeightedTilesFloor);
BENCHMARK(BM_WeightedTiles);


// The run lengths of the art scene, weighted by pixels, and its share of
// pixels at alpha nibble 15, so that a reader can hold them against the
// game's.
void printArtRuns() {
  Scene& s = scene();
  const int bounds[] = {1, 4, 8, 16, 32, 64, 128, 1 << 30};
  long pixels[8] = {}, runs = 0, total = 0, full = 0;
  for (const ArtPlacement& a : s.art) {
    const Shape& shape = kArtShapes[a.shape];
    for (int y = 0; y < shape.height; ++y) {
      int run = 0;
      for (int x = 0; x <= shape.width; ++x) {
        const int nibble = x < shape.width ? static_cast<int>(std::lround(shape.coverage(x, y) * 15)) : 0;
        full += nibble == 15;
        if (nibble > 0) {
          ++run;
          continue;
        }
        if (run == 0) continue;
        int b = 0;
        while (run >= bounds[b + 1]) ++b;
        pixels[b] += run;
        total += run;
        ++runs;
        run = 0;
      }
    }
  }
  std::printf("art scene: %zu blobs, %ld opaque pixels in runs of %.1f on average, %.0f %% at alpha 15; runs",
              s.art.size(), total, runs ? static_cast<double>(total) / runs : 0.0, total ? 100.0 * full / total : 0.0);
  const char* names[] = {"1-3", "4-7", "8-15", "16-31", "32-63", "64-127", "128+"};
  for (int b = 0; b < 7; ++b) std::printf(" %s %.0f %%", names[b], total ? 100.0 * pixels[b] / total : 0.0);
  std::printf(" of the pixels\n");
}

}  // namespace

int main(int argc, char** argv) {
  printArtRuns();
  return graphicsbench::runWithRatios(argc, argv,
                                      {{"BM_MaskedOpaque", "BM_MemcpyFloor"},
                                       {"BM_MaskedFlipped", "BM_MemcpyFloor"},
                                       {"BM_MaskedAlpha", "BM_MemcpyFloor", 4},
                                       {"BM_MaskedAdditive", "BM_MemcpyFloor", 4},
                                       {"BM_ArtOpaque19", "BM_ArtMemcpyFloor"},
                                       {"BM_ArtAlpha19", "BM_ArtMemcpyFloor", 4},
                                       {"BM_ArtAlpha", "BM_ArtMemcpyFloor", 4},
                                       {"BM_ArtAdditive", "BM_ArtMemcpyFloor", 4},
                                       {"BM_WeightedTiles", "BM_WeightedTilesFloor"}});
}
