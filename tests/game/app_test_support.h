// Shared set-up of the game's application tests: start-up content written
// in code (the mode list of all ten modes, the background plane, blob sets
// 0, 18 and 1-5 with the load screen's images, the close button and the
// panel, each image one colour so that its place shows), the real resource
// set over it, a window image of the chosen size, and the game's
// application object.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "game/app_application.h"
#include "game/app_layouts.h"
#include "platform/zv_shell.h"
#include "tests/framework/drawing_fixture.h"

namespace apptest {

using drawtest::ContentBuilder;
using drawtest::kBst;
using drawtest::kPln;
using drawtest::solidBlob;

struct Image {
  uint16_t id;
  int width;
  int height;
  uint16_t colour;
};

// The start-up's images by blob set.
inline const std::map<uint16_t, std::vector<Image>>& startupImages() {
  static const std::map<uint16_t, std::vector<Image>> sets = {
      {0, {{372, 12, 12, 0x07E0}, {373, 12, 12, 0x001F}}},
      {18, {{400, 8, 8, 0x1111}, {401, 8, 8, 0x2222}, {402, 8, 8, 0x3333}, {403, 8, 8, 0x4444},
            {404, 8, 8, 0x5555}, {405, 8, 8, 0x6666}, {406, 8, 8, 0x7777}, {407, 8, 8, 0x8888}}},
      {1, {{500, 4, 4, 0x0101}}},
      {2, {{501, 4, 4, 0x0202}}},
      {3, {{502, 4, 4, 0x0303}}},
      {4, {{470, 40, 20, 0xF800}, {471, 30, 20, 0xFC00}, {472, 60, 30, 0xFFE0},
           {482, 100, 10, 0x8410}, {483, 100, 10, 0x07FF}}},
      {5, {{480, 16, 16, 0xF81F}, {481, 16, 16, 0x781F}}},
      {20, {{840, 20, 10, 0x0841}}},
      {21, {{800, 4, 4, 0x0404}}},
  };
  return sets;
}

inline const Image& startupImage(uint16_t id) {
  for (const auto& [set, images] : startupImages()) {
    for (const Image& image : images) {
      if (image.id == id) return image;
    }
  }
  static const Image none{0, 0, 0, 0};
  return none;
}

// The background plane's pixel: varies along both axes.
inline uint16_t backgroundPixel(int x, int y) { return static_cast<uint16_t>(0x4000 | ((x + y * 3) & 0x3FF)); }

class AppTest : public ::testing::Test {
 protected:
  // Every set but those left out; the plane of the window's size.
  void writeContent(int width, int height, const std::vector<uint16_t>& missingSets = {}) {
    std::memcpy(g_ctlConfig.creatorCode, "mQvZ", 4);
    ModeListWriter modes;
    for (const ScreenModeInfo& row : kAppScreenModes) modes.add(static_cast<uint16_t>(row.code));
    content.add(zv::fourCC("kGML"), 0, modes.bytes());
    std::vector<uint16_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = backgroundPixel(x, y);
    }
    content.add(kPln, 0, qmtools::writePlnZlib(width, height, pixels));
    for (const auto& [set, images] : startupImages()) {
      if (std::find(missingSets.begin(), missingSets.end(), set) != missingSets.end()) continue;
      std::vector<qmtools::BstBlob> blobs;
      for (const Image& i : images) blobs.push_back(solidBlob(i.id, i.width, i.height, i.colour));
      content.add(kBst, set, qmtools::writeBst(blobs, {17, 8}));
    }
    content.write(folders.program());
  }

  // Content, resource set, graphics in a window of that size.
  void startPlatform(int width, int height, const std::vector<uint16_t>& missingSets = {}) {
    writeContent(width, height, missingSets);
    // The word list of the build, beside the content.
    std::filesystem::create_symlink(std::string(QM_BINARY_DIR) + "/QuillmothWords.pdb",
                                    folders.program() + "/QuillmothWords.pdb");
    ASSERT_EQ(ZVCreateResourceSet(), 0);
    ASSERT_EQ(ZVAddResourceSources(), 0);
    ASSERT_EQ(qmtest::TestWindow::startGraphics(width, height, &graphicsContent), 0);
    platformStarted = true;
  }

  void TearDown() override {
    app.reset();
    if (platformStarted) {
      qmtest::TestWindow::stopGraphics();
      ZVDestroyResourceSet();
    }
  }

  static uint16_t window(int x, int y) { return qmtest::TestWindow::at(x, y); }
  static uint16_t back(int x, int y) {
    const ZVPlane* p = ZVGetScreenPlane();
    return p->imageBits[static_cast<size_t>(y) * p->stride + x];
  }

  ZVDatabaseTestFolders folders{"app"};
  ContentBuilder content;
  drawtest::ResourceSetContent graphicsContent;
  std::unique_ptr<CAppApplication> app;
  bool platformStarted = false;
};

}  // namespace apptest
