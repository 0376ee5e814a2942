// The start-up over the built content in each of the ten modes: the load
// screen has every image it draws, its bar advances with the steps, and its
// last picture matches the reference under tests/game/reference
// (loadscreen-CODE.png) within a small tolerance. After a reviewed change of
// the art, QM_UPDATE_REFERENCES=1 ctest -R StartupPictures writes new
// references; look at each before committing it. Each run leaves its
// pictures in the test scratch folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/app_application.h"
#include "game/app_layouts.h"
#include "game/app_load_screen.h"
#include "tests/framework/drawing_fixture.h"
#include "tests/game/reference_picture.h"
#include "tools/lib/png_picture.h"

namespace {

class StartupPictures : public ::testing::TestWithParam<int> {
 protected:
  void TearDown() override {
    app.reset();
    qmtest::TestWindow::stopGraphics();
    ZVDestroyResourceSet();
  }
  ZVDatabaseTestFolders folders{"pictures"};
  drawtest::ResourceSetContent content;
  std::unique_ptr<CAppApplication> app;
};

TEST_P(StartupPictures, TheLoadScreenOfEachModeMatchesItsReference) {
  const ScreenModeInfo& row = kAppScreenModes[GetParam()];
  std::memcpy(g_ctlConfig.creatorCode, "mQvZ", 4);
  // The databases the build wrote beside the game.
  ZVSetContentFolder(QM_BINARY_DIR);
  ASSERT_EQ(ZVCreateResourceSet(), 0);
  ASSERT_EQ(ZVAddResourceSources(), 0);
  ASSERT_EQ(qmtest::TestWindow::startGraphics(row.width, row.height, &content), 0);

  std::vector<uint16_t> last;
  std::vector<int> bars;
  int missing = 0;
  qmtest::TestWindow::onPresent([&] {
    CZVFGraphics* g = app ? app->graphics() : nullptr;
    if (!g || !app->loadScreen()) return;
    for (uint16_t id : {470, 471, 472, 480, 481, 482, 483}) missing += g->getBlob(id) == nullptr;
    last = qmtest::TestWindow::pixels();
    bars.push_back(app->loadScreen()->getPercent());
  });
  app = std::make_unique<CAppApplication>();
  ASSERT_EQ(app->initialise(), 0);
  qmtest::TestWindow::onPresent(nullptr);
  EXPECT_EQ(app->graphics()->getLayoutCode(), row.code);
  EXPECT_EQ(missing, 0);
  ASSERT_FALSE(bars.empty());
  for (size_t i = 1; i < bars.size(); ++i) EXPECT_GT(bars[i], bars[i - 1]);

  const qmtools::RgbPicture picture =
      qmtools::pictureFromRgb565(last.data(), row.width, row.height, row.width);
  const std::string name = "loadscreen-" + std::to_string(row.code) + ".png";
  apptest::matchesGameReference(picture, name);
}

INSTANTIATE_TEST_SUITE_P(AllModes, StartupPictures, ::testing::Range(0, kAppScreenModeCount));

}  // namespace
