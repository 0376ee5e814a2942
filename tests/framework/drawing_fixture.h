// Shared set-up of the framework's drawing tests: a content database written
// in code (planes, blob sets, strings, the mode list and the layout table),
// the real resource set over it, graphics content served from that set, a
// 480 x 640 window image, and an application with one screen mode whose
// forms are test doubles.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "framework/zvf_application.h"
#include "framework/zvf_graphics.h"
#include "framework/zvf_resource_manager.h"
#include "platform/ctl_state.h"
#include "platform/zv_byte_order.h"
#include "platform/zv_graphics.h"
#include "platform/zv_graphics_content.h"
#include "platform/zv_graphics_set.h"
#include "platform/zv_resource.h"
#include "platform/zv_resource_manager.h"
#include "platform/zv_resource_graphics_content.h"
#include "platform/zv_resource_set.h"
#include "platform/zv_screen.h"
#include "tests/platform/graphics_fixture.h"
#include "tests/platform/zv_database_test_folders.h"
#include "tools/lib/bst_writer.h"
#include "tools/lib/mode_list_writer.h"
#include "tools/lib/palm_database_writer.h"
#include "tools/lib/pln_writer.h"
#include "tools/lib/text_resource_writer.h"

namespace drawtest {

constexpr uint32_t kKres = zv::fourCC("KRES");
constexpr uint32_t kPln = zv::fourCC("kPLN");
constexpr uint32_t kBst = zv::fourCC("kBST");
constexpr uint16_t kMode = 70;  // the one screen mode of the tests: 480 x 640
constexpr int kWidth = 480;
constexpr int kHeight = 640;

// The platform's graphics content over the global resource set, counting
// the uses of each resource so that tests can see loads, and handing each
// over in a copy of exactly its size, so that a read past it trips ASan.
class ResourceSetContent : public ZVResourceGraphicsContent {
 public:
  int useResource(uint32_t type, uint16_t id, bool remappedOnly, const Use& use) override {
    return ZVResourceGraphicsContent::useResource(type, id, remappedOnly, [&](const uint8_t* data, size_t size) {
      ++uses[{type, id}];
      std::vector<uint8_t> exact(data, data + size);
      return use(exact.data(), exact.size());
    });
  }
  std::map<std::pair<uint32_t, uint16_t>, int> uses;
};

// Pixels of a test plane: a pattern that differs in every pixel of a row
// and every row, so a copy from the wrong place shows.
inline uint16_t planePixel(int x, int y) { return static_cast<uint16_t>((x * 7 + y * 131) ^ 0x5A5A); }

inline std::vector<uint16_t> planePixels(int width, int height) {
  std::vector<uint16_t> p(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) p[static_cast<size_t>(y) * width + x] = planePixel(x, y);
  }
  return p;
}

// A blob of one colour; with `ring`, only the border pixel ring is opaque.
inline qmtools::BstBlob solidBlob(uint16_t id, int width, int height, uint16_t colour,
                                  bool ring = false) {
  qmtools::BstBlob b;
  b.id = id;
  b.width = width;
  b.height = height;
  b.pixels.assign(static_cast<size_t>(width) * height, colour);
  if (ring) {
    b.opaque.assign(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (x == 0 || y == 0 || x == width - 1 || y == height - 1) b.opaque[y * width + x] = 1;
      }
    }
  }
  return b;
}

// One content database of the tests, written into the program folder.
struct ContentBuilder {
  std::vector<std::tuple<uint32_t, uint16_t, std::vector<uint8_t>>> resources;

  ContentBuilder& add(uint32_t type, uint16_t id, std::vector<uint8_t> data) {
    resources.emplace_back(type, id, std::move(data));
    return *this;
  }
  ContentBuilder& string(uint16_t id, std::u16string_view text) {
    return add(zv::fourCC("kSTR"), id, TextResourceWriter::narrow(text));
  }
  // The kSCA layout table: value i is 1000 + i, stored big-endian.
  ContentBuilder& layout(int count) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < count; ++i) {
      bytes.push_back(static_cast<uint8_t>((1000 + i) >> 8));
      bytes.push_back(static_cast<uint8_t>((1000 + i) & 0xFF));
    }
    return add(zv::fourCC("kSCA"), 1, bytes);
  }
  void write(const std::string& folder, const std::string& name = "Content") const {
    PalmDatabaseWriter w(PalmDatabaseWriter::Form::kResource, name, kKres, zv::fourCC("ZvQm"));
    for (const auto& [type, id, data] : resources) w.addResource(type, id, data);
    ASSERT_TRUE(w.writeTo(folder + "/" + name + ".pdb"));
  }
};

// An opaque or see-through form of the test application: its area, and what
// it draws when some cell of it is visible.
struct TestForm {
  ZVFRect area{0, 0, 0, 0};
  bool opaque = false;
  std::function<void(CZVFGraphics&)> draw;
  int drawn = 0;  // renderings in which some cell of the form was visible
};

// The application of the tests: one 480 x 640 mode, and forms drawn in the
// order of a rendering (the pre-draw query from the top down, the drawing
// from the bottom up).
class DrawingApp : public CZVFApplication {
 public:
  DrawingApp() {
    m_mode = ScreenModeInfo{static_cast<int16_t>(kMode), 16, kWidth, kHeight, 0, {}};
  }
  int32_t getScreenModes(const void** table) override {
    *table = &m_mode;
    return 1;
  }
  // The tests register the classes they make by name themselves.
  int32_t registerFactories() override { return 0; }
  void reportError(const char* source, int line, int32_t status) override {
    errors.push_back(std::string(source) + " " + std::to_string(status));
  }
  bool hasForms() const override { return true; }
  void drawForms() override {
    CZVFGraphics& g = *graphics();
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
      g.markOpaque((*it)->opaque ? (*it)->area : ZVFRect{0, 0, 0, 0});
    }
    for (TestForm* f : forms) {
      g.beginFormDraw();
      if (!g.computeVisible()) continue;
      g.buildFormRectList();
      ++f->drawn;
      if (f->draw) f->draw(g);
    }
  }
  void setFontManager(CZVFFontManager* fonts) { m_pFontManager = fonts; }

  std::vector<TestForm*> forms;  // bottom first
  std::vector<std::string> errors;

 private:
  ScreenModeInfo m_mode;
};

// The whole environment: folders, content, resource set, graphics layer.
// Tests add resources to `content` and call start().
class DrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memcpy(g_ctlConfig.creatorCode, "mQvZ", 4);
    content.add(zv::fourCC("kGML"), 0, ModeListWriter().add(kMode).bytes()).layout(140);
  }

  // Writes the content, makes the resource set and starts graphics.
  void startPlatform(int planeTable = 10) {
    content.write(folders.program());
    ASSERT_EQ(ZVCreateResourceSet(), 0);
    ASSERT_EQ(ZVAddResourceSources(), 0);
    ASSERT_EQ(qmtest::TestWindow::startGraphics(kWidth, kHeight, &graphicsContent, planeTable), 0);
  }
  // The above and an initialised application.
  void start(int planeTable = 10) {
    startPlatform(planeTable);
    app = std::make_unique<DrawingApp>();
    ASSERT_EQ(app->initialise(), 0);
    ASSERT_NE(app->graphics(), nullptr);
  }

  void TearDown() override {
    app.reset();
    qmtest::TestWindow::stopGraphics();
    ZVDestroyResourceSet();
  }

  CZVFGraphics& graphics() { return *app->graphics(); }
  CZVFResourceManager& resources() { return *app->resources(); }
  int loads(uint32_t type, uint16_t id) { return graphicsContent.uses[{type, id}]; }
  // A back-buffer pixel.
  static uint16_t back(int x, int y) {
    const ZVPlane* p = ZVGetScreenPlane();
    return p->imageBits[static_cast<size_t>(y) * p->stride + x];
  }

  ZVDatabaseTestFolders folders{"drawing"};
  ContentBuilder content;
  ResourceSetContent graphicsContent;
  std::unique_ptr<DrawingApp> app;
};

}  // namespace drawtest
