// The graphics layer of the fuzz targets that draw: started once on a
// window image in memory (the tests' window), with no content.
#pragma once

#include "platform/graphics_fixture.h"
#include "platform/zv_graphics.h"

namespace qmfuzz {

inline void startGraphics() {
  qmtest::TestWindow::install(240, 320);
  ZVGraphicsConfig config;
  config.window = qmtest::TestWindow::handle();
  config.planeTableSize = 10;
  config.blobTableSize = 1000;
  config.blobSetTableSize = 20;
  ZVStartGraphics(config);
}

}  // namespace qmfuzz
