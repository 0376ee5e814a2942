// The game's application over the built content at mode 74 (480 x 640) with
// one extra screen-sized form that names a menu and shows the night sky, as
// the game's screens show their own backgrounds under their menus; for the
// pictures of each menu kind open, compared with tests/game/reference.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/zvf_form.h"
#include "framework/zvf_form_handler.h"
#include "framework/zvf_menu_handler.h"
#include "framework/zvf_ui.h"
#include "game/app_application.h"
#include "game/app_layouts.h"
#include "platform/zv_resource_source.h"
#include "tests/platform/memory_resource_source.h"
#include "tests/framework/drawing_fixture.h"
#include "tests/game/reference_picture.h"
#include "tools/lib/form_writer.h"
#include "tools/lib/png_picture.h"

namespace apptest {

// One form description, and any menu records a test adds, served beside the
// built content: a screen-sized form without frame or background.
class MenuFormSource : public qmtest::MemoryResourceSource {
 public:
  static constexpr uint16_t kFormId = 1999;

  void put(uint16_t menuId) {
    qmtools::FormFields f;
    f.header.widthIndex = 137;   // the screen's width
    f.header.heightIndex = 136;  // and height
    f.header.menuId = menuId;
    MemoryResourceSource::put(zv::fourCC("kFRM"), kFormId, qmtools::writeForm(f));
  }
  void putMenu(uint16_t id, std::vector<uint8_t> bytes) {
    MemoryResourceSource::put(zv::fourCC("kMNU"), id, std::move(bytes));
  }
};

// A screen that shows the night sky under its menu.
class SkyForm : public CZVFForm {
 public:
  int32_t drawBackground() override {
    graphics()->drawBackgroundPlane(0);
    return 1;
  }
};

template <class Param>
class MenuPictureApp : public ::testing::TestWithParam<Param> {
 protected:
  static constexpr int kWidth = 480;
  static constexpr int kHeight = 640;

  void TearDown() override {
    app.reset();
    qmtest::TestWindow::stopGraphics();
    ZVDestroyResourceSet();
  }

  // Starts the application at mode 74 with the source beside the content,
  // opens the sky form and draws it once: the form, or null.
  SkyForm* openSky(std::unique_ptr<MenuFormSource> source, uint16_t menuId) {
    std::memcpy(g_ctlConfig.creatorCode, "mQvZ", 4);
    ZVSetContentFolder(QM_BINARY_DIR);
    if (ZVCreateResourceSet() != 0 || ZVAddResourceSources() != 0) return nullptr;
    ZVGetResourceManager()->addSource(std::move(source));
    if (qmtest::TestWindow::startGraphics(kWidth, kHeight, &content) != 0) return nullptr;
    app = std::make_unique<CAppApplication>();
    EXPECT_EQ(app->initialise(), 0);
    EXPECT_EQ(app->graphics()->getLayoutCode(), 74);
    auto* form = new SkyForm();
    if (forms()->openForm(MenuFormSource::kFormId, form, 0) != 0) return nullptr;
    if (!form->menuHandler() || form->menuHandler()->getMenuId() != menuId) return nullptr;
    app->renderFrame();
    return form;
  }
  CZVFFormHandler* forms() const { return app->ui()->formHandler(); }
  // The forms tick (closing menus go) and the screen is drawn.
  void frame() {
    forms()->tick();
    app->renderFrame();
  }
  // The window compared with (or written as) menu-NAME-74.png.
  void expectPicture(const std::string& shotName) {
    const std::vector<uint16_t> pixels = qmtest::TestWindow::pixels();
    const qmtools::RgbPicture picture = qmtools::pictureFromRgb565(pixels.data(), kWidth, kHeight, kWidth);
    matchesGameReference(picture, "menu-" + shotName + "-74.png");
  }

  ZVDatabaseTestFolders folders{"menu-pictures"};
  drawtest::ResourceSetContent content;
  std::unique_ptr<CAppApplication> app;
};

}  // namespace apptest
