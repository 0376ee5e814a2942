// The content's own cost at start-up: opening the content databases, choosing
// the mode and loading what the start-up loads (plane 0, blob sets 0, 18, 1,
// 2, 3, 4 and 5, decoded into the plane and blob tables), against the same
// start-up stopped before the content (the resource set, the databases'
// lists and graphics only). Run it in the build folder that holds the
// databases. The goal for the whole first frame is 150 ms; the figures here
// are what the content adds to it.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "graphics_bench.h"
#include "platform/zv_blob_set.h"
#include "platform/zv_graphics.h"
#include "platform/zv_plane.h"
#include "platform/zv_resource_graphics_content.h"
#include "platform/zv_resource_manager.h"
#include "platform/zv_resource_set.h"
#include "tools/lib/byte_writer.h"

namespace {

struct Mode {
  uint16_t code;
  int width, height;
};
const Mode kModes[] = {{67, 240, 240}, {74, 480, 640}, {91, 800, 480}};

ZVResourceGraphicsContent g_content;

// One start-up; `content` loads the start-up's art as well.
bool startUp(const Mode& mode, bool content) {
  if (ZVCreateResourceSet() != 0) return false;
  ZVGetResourceManager()->addSourceDatabases(fourCharCode("ZvQm"), fourCharCode("KRES"));
  graphicsbench::MemoryWindow::install(mode.width, mode.height);
  ZVSetGraphicsContent(&g_content);
  ZVGraphicsConfig config;
  config.window = graphicsbench::MemoryWindow::handle();
  config.planeTableSize = 10;
  config.blobTableSize = 1000;
  config.blobSetTableSize = 20;
  bool ok = ZVStartGraphics(config) == 0;
  if (ok && content) {
    ok = ZVGetResourceManager()->setModeAndLanguage(mode.code, 1033) == 0 && ZVLoadPlane(2000) == 0;
    for (uint16_t set : {0, 18, 1, 2, 3, 4, 5}) ok = ok && ZVLoadBlobSet(set, 0, false) == 0;
  }
  ZVStopGraphics();
  ZVSetGraphicsContent(nullptr);
  ZVDestroyResourceSet();
  return ok;
}

void BM_StartUpWithContent(benchmark::State& state) {
  const Mode& mode = kModes[state.range(0)];
  for (auto _ : state) {
    if (!startUp(mode, true)) {
      state.SkipWithError("the content databases are missing: run in the build folder");
      return;
    }
  }
  state.SetLabel("mode " + std::to_string(mode.code));
}
void BM_StartUpWithoutContent(benchmark::State& state) {
  const Mode& mode = kModes[state.range(0)];
  for (auto _ : state) startUp(mode, false);
  state.SetLabel("mode " + std::to_string(mode.code));
}
double minimum(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

BENCHMARK(BM_StartUpWithContent)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Repetitions(9)
    ->ReportAggregatesOnly(true)->ComputeStatistics("min", minimum);
BENCHMARK(BM_StartUpWithoutContent)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Repetitions(9)
    ->ReportAggregatesOnly(true)->ComputeStatistics("min", minimum);

}  // namespace

int main(int argc, char** argv) {
  // The databases lie beside the game, in the build folder ("." is searched).
  if (chdir(QM_BINARY_DIR) != 0) return 1;
  const std::string with = "BM_StartUpWithContent/", without = "BM_StartUpWithoutContent/";
  const std::string median = "/repeats:9_median";
  return graphicsbench::runWithRatios(argc, argv,
                                      {{with + "0" + median, without + "0" + median},
                                       {with + "1" + median, without + "1" + median},
                                       {with + "2" + median, without + "2" + median}});
}
