// Shared set-up of the graphics tests: a window image the GDI presents into,
// content served from memory, and the graphics layer started around each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "compat/gdi.h"
#include "compat/gdi_window.h"
#include "platform/zv_graphics.h"
#include "platform/zv_graphics_content.h"
#include "platform/zv_plane.h"

namespace qmtest {

// A window whose client area is an image in memory; counts its presents.
class TestWindow {
 public:
  static HWND handle() { return reinterpret_cast<HWND>(uintptr_t{0x5157}); }
  static void install(int width, int height) {
    state().width = width;
    state().height = height;
    state().pixels.assign(static_cast<size_t>(width) * height, 0);
    state().presents = 0;
    state().rects.clear();
    state().onPresent = nullptr;
    static const compat::GdiWindowBackend backend{pixelsOf, presentOf};
    compat::setGdiWindowBackend(&backend);
  }
  static void uninstall() {
    compat::setGdiWindowBackend(nullptr);
    state().onPresent = nullptr;
  }
  // Installs a window of that size and starts graphics in it over the
  // content, with the table sizes of the tests: ZVStartGraphics's result.
  static int startGraphics(int width, int height, ZVGraphicsContent* content, int planeTable = 10) {
    install(width, height);
    ZVSetGraphicsContent(content);
    ZVGraphicsConfig config;
    config.window = handle();
    config.planeTableSize = static_cast<uint16_t>(planeTable);
    config.blobTableSize = 1000;
    config.blobSetTableSize = 20;
    return ZVStartGraphics(config);
  }
  // Stops graphics and takes the window away.
  static void stopGraphics() {
    ZVStopGraphics();
    ZVSetGraphicsContent(nullptr);
    uninstall();
  }
  // Called after each present, with the window's pixels as presented.
  static void onPresent(std::function<void()> hook) { state().onPresent = std::move(hook); }
  static void resize(int width, int height) {
    state().width = width;
    state().height = height;
    state().pixels.assign(static_cast<size_t>(width) * height, 0);
  }
  static std::vector<uint16_t>& pixels() { return state().pixels; }
  static int width() { return state().width; }
  static int height() { return state().height; }
  static int presents() { return state().presents; }
  static const std::vector<RECT>& lastRects() { return state().rects; }
  static uint16_t at(int x, int y) { return state().pixels[static_cast<size_t>(y) * state().width + x]; }

 private:
  struct State {
    std::vector<uint16_t> pixels;
    int width = 0;
    int height = 0;
    int presents = 0;
    std::vector<RECT> rects;
    std::function<void()> onPresent;
  };
  static State& state() {
    static State s;
    return s;
  }
  static uint16_t* pixelsOf(HWND window, int* width, int* height) {
    if (window != handle() || state().pixels.empty()) return nullptr;
    *width = state().width;
    *height = state().height;
    return state().pixels.data();
  }
  static void presentOf(HWND, const RECT* rects, int count) {
    ++state().presents;
    state().rects.assign(rects, rects + count);
    if (state().onPresent) state().onPresent();
  }
};

// Content held in memory: resources by type and id, and a list of modes.
class MemoryContent : public ZVGraphicsContent {
 public:
  void add(uint32_t type, uint16_t id, std::vector<uint8_t> bytes) {
    m_resources[{type, id}] = std::move(bytes);
  }
  void addMode(uint16_t mode) { m_modes.insert(mode); }
  int useResource(uint32_t type, uint16_t id, bool, const Use& use) override {
    auto it = m_resources.find({type, id});
    if (it == m_resources.end()) return -5;
    // A copy of exactly the resource's size, so a read past it trips ASan.
    std::vector<uint8_t> exact(it->second);
    return use(exact.data(), exact.size());
  }
  bool hasMode(uint16_t mode) override { return m_modes.count(mode) != 0; }
  void setMode(uint16_t mode) override { m_mode = mode; }
  uint16_t mode() const { return m_mode; }

 private:
  std::map<std::pair<uint32_t, uint16_t>, std::vector<uint8_t>> m_resources;
  std::set<uint16_t> m_modes;
  uint16_t m_mode = 0;
};

// Starts graphics with a 480 x 640 window and the memory content.
class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(TestWindow::startGraphics(480, 640, &content), 0);
  }
  void TearDown() override {
    ZVFreePlane(&target);
    TestWindow::stopGraphics();
  }
  // A plane of that size filled with one colour, made the draw plane.
  void drawInto(int width, int height, uint16_t fill, bool withMask = false) {
    ASSERT_EQ(ZVCreatePlane(&target, width, height, withMask), 0);
    for (int i = 0; i < width * height; ++i) target.imageBits[i] = fill;
    ASSERT_EQ(ZVDrawToPlane(&target), 0);
  }
  uint16_t px(int x, int y) const { return target.imageBits[y * target.stride + x]; }

  MemoryContent content;
  ZVPlane target;
};

}  // namespace qmtest
