// Shared by the graphics benchmarks: the ratio runner, and a window image in
// memory to present into.
#pragma once

#include "bench_ratios.h"

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "compat/gdi_window.h"

namespace graphicsbench {

using benchratios::runWithRatios;

// A window whose client area is an image in memory.
struct MemoryWindow {
  static HWND handle() { return reinterpret_cast<HWND>(uintptr_t{0xB3}); }
  static std::vector<uint16_t>& pixels() {
    static std::vector<uint16_t> p;
    return p;
  }
  static int& width() {
    static int w = 0;
    return w;
  }
  static int& height() {
    static int h = 0;
    return h;
  }
  static void install(int w, int h) {
    width() = w;
    height() = h;
    pixels().assign(static_cast<size_t>(w) * h, 0);
    static const compat::GdiWindowBackend backend{
        [](HWND hwnd, int* pw, int* ph) -> uint16_t* {
          if (hwnd != handle()) return nullptr;
          *pw = width();
          *ph = height();
          return pixels().data();
        },
        [](HWND, const RECT*, int) {}};
    compat::setGdiWindowBackend(&backend);
  }
};

}  // namespace graphicsbench
