// Shared by the frame benchmarks: a 480 x 640 window whose client area is an
// image in memory, the graphics layer started over it with a content source,
// and the floor every frame is measured against, one plain copy of a
// 480 x 640 RGB565 frame buffer.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "compat/gdi.h"
#include "compat/gdi_window.h"
#include "platform/zv_graphics.h"
#include "platform/zv_graphics_content.h"
#include "platform/zv_graphics_set.h"

namespace benchframe {

constexpr int kWidth = 480;
constexpr int kHeight = 640;

inline std::vector<uint16_t>& windowImage() {
  static std::vector<uint16_t> image(static_cast<size_t>(kWidth) * kHeight);
  return image;
}
inline HWND windowHandle() { return reinterpret_cast<HWND>(uintptr_t{0x5157}); }
inline uint16_t* windowPixels(HWND, int* width, int* height) {
  *width = kWidth;
  *height = kHeight;
  return windowImage().data();
}
inline void windowPresent(HWND, const RECT*, int) {}
inline const compat::GdiWindowBackend kWindow{windowPixels, windowPresent};

// The window in place and the graphics layer started over it; false when the
// graphics layer refuses.
inline bool startWindowGraphics(ZVGraphicsContent* content) {
  compat::setGdiWindowBackend(&kWindow);
  ZVSetGraphicsContent(content);
  ZVGraphicsConfig config;
  config.window = windowHandle();
  config.planeTableSize = 10;
  config.blobTableSize = 1000;
  config.blobSetTableSize = 20;
  return ZVStartGraphics(config) == 0;
}

inline void stopWindowGraphics() {
  ZVStopGraphics();
  ZVSetGraphicsContent(nullptr);
  compat::setGdiWindowBackend(nullptr);
}

// The floor: one plain copy of the frame buffer.
inline void BM_PlainCopy(benchmark::State& state) {
  std::vector<uint16_t> from(static_cast<size_t>(kWidth) * kHeight, 0x1234);
  std::vector<uint16_t> to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(uint16_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace benchframe
