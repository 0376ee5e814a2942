// The game's menus over the built content at mode 74 (480 x 640): a form
// whose description names a menu shows it as the game does, and each kind
// open matches its reference under tests/game/reference (menu-NAME-74.png)
// within a small tolerance. After a reviewed change of the menus' art or
// records, QM_UPDATE_REFERENCES=1 ctest -R MenuPictures writes new
// references; look at each before committing it. Each run leaves its
// pictures in the test scratch folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "framework/zvf_form.h"
#include "framework/zvf_form_handler.h"
#include "framework/zvf_menu_handler.h"
#include "framework/zvf_ui.h"
#include "game/app_application.h"
#include "game/app_layouts.h"
#include "platform/zv_resource_source.h"
#include "tests/framework/drawing_fixture.h"
#include "tests/game/reference_picture.h"
#include "tools/lib/form_writer.h"
#include "tools/lib/png_picture.h"

namespace {

constexpr uint16_t kFormId = 1999;

// One form description served beside the built content: a screen-sized
// form without frame or background, so that the night sky shows.
class FormSource : public CZVResourceSource {
 public:
  void put(uint16_t menuId) {
    qmtools::FormFields f;
    f.header.widthIndex = 137;   // the screen's width
    f.header.heightIndex = 136;  // and height
    f.header.menuId = menuId;
    bytes = qmtools::writeForm(f);
  }
  std::unique_ptr<ZVResource> getResource(uint32_t type, uint16_t id) override {
    if (type != zv::fourCC("kFRM") || id != kFormId) return nullptr;
    auto r = std::make_unique<ZVResource>();
    r->source = this;
    r->data = bytes.data();
    r->size = static_cast<uint32_t>(bytes.size());
    r->type = type;
    r->id = id;
    return r;
  }
  int releaseResource(ZVResource* r) override {
    r->source = nullptr;
    r->data = nullptr;
    return 0;
  }
  int preload(const std::vector<ZVRemapEntry>&) override { return 0; }
  int loadAll() override { return 0; }
  int unloadAll() override { return 0; }
  std::vector<uint8_t> bytes;
};

// A screen that shows the night sky, as the game's screens show their own
// backgrounds under their menus.
class SkyForm : public CZVFForm {
 public:
  int32_t drawBackground() override {
    graphics()->drawBackgroundPlane(0);
    return 1;
  }
};

struct Shot {
  const char* name;
  uint16_t menu;                 // the form's menu
  std::vector<uint32_t> keys;    // navigation keys pressed after it loaded
  int tapX = -1, tapY = -1;      // a tap before the keys, when set
};
void PrintTo(const Shot& s, std::ostream* os) { *os << s.name; }

class MenuPictures : public ::testing::TestWithParam<Shot> {
 protected:
  void TearDown() override {
    app.reset();
    qmtest::TestWindow::stopGraphics();
    ZVDestroyResourceSet();
  }
  ZVDatabaseTestFolders folders{"menu-pictures"};
  drawtest::ResourceSetContent content;
  std::unique_ptr<CAppApplication> app;
};

TEST_P(MenuPictures, EachMenuOpenAtMode74MatchesItsReference) {
  const Shot& shot = GetParam();
  const ScreenModeInfo* mode = nullptr;
  for (const ScreenModeInfo& row : kAppScreenModes) {
    if (row.code == 74) mode = &row;
  }
  ASSERT_NE(mode, nullptr);
  std::memcpy(g_ctlConfig.creatorCode, "mQvZ", 4);
  ZVSetContentFolder(QM_BINARY_DIR);
  ASSERT_EQ(ZVCreateResourceSet(), 0);
  ASSERT_EQ(ZVAddResourceSources(), 0);
  auto source = std::make_unique<FormSource>();
  source->put(shot.menu);
  ZVGetResourceManager()->addSource(std::move(source));
  ASSERT_EQ(qmtest::TestWindow::startGraphics(mode->width, mode->height, &content), 0);
  app = std::make_unique<CAppApplication>();
  ASSERT_EQ(app->initialise(), 0);
  ASSERT_EQ(app->graphics()->getLayoutCode(), 74);

  CZVFFormHandler* forms = app->ui()->formHandler();
  auto* form = new SkyForm();
  ASSERT_EQ(forms->openForm(kFormId, form, 0), 0);
  ASSERT_NE(form->menuHandler(), nullptr);
  ASSERT_EQ(form->menuHandler()->getMenuId(), shot.menu);
  app->renderFrame();
  if (shot.tapX >= 0) {
    forms->handlePen(1, static_cast<int16_t>(shot.tapX), static_cast<int16_t>(shot.tapY), 0);
    forms->handlePen(0, static_cast<int16_t>(shot.tapX), static_cast<int16_t>(shot.tapY), 0);
    forms->tick();
    app->renderFrame();
  }
  for (uint32_t k : shot.keys) {
    forms->handleKey(k, 0, 1);
    forms->tick();
    app->renderFrame();
  }
  std::vector<uint16_t> pixels = qmtest::TestWindow::pixels();
  const qmtools::RgbPicture picture = qmtools::pictureFromRgb565(pixels.data(), mode->width, mode->height, mode->width);
  const std::string name = std::string("menu-") + shot.name + "-74.png";
  apptest::matchesGameReference(picture, name);
}

// 113 is the second soft key: the quick menu's "Menu" button. The title's
// button bar shares the width among its three buttons: "Menu" is the last.
INSTANTIATE_TEST_SUITE_P(
    GameMenus, MenuPictures,
    ::testing::Values(Shot{"quick", 11, {}}, Shot{"game-panel", 11, {113, 40}}, Shot{"title-bar", 10, {}},
                      Shot{"application", 10, {40}, 400, 615}),
    [](const ::testing::TestParamInfo<Shot>& info) {
      std::string n = info.param.name;
      for (char& c : n) c = c == '-' ? '_' : c;
      return n;
    });

}  // namespace
