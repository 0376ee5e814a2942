// The game's application: its start-up behind the load screen in each of
// the ten modes, what shows when it is done, the close button, the first
// run, missing content, the shutdown and a restart, and the word list.
#include "game/app_application.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/zvf_dict.h"
#include "framework/zvf_font_manager.h"
#include "framework/zvf_graphics.h"
#include "framework/zvf_minimise.h"
#include "platform/zv_graphics_pipe.h"
#include "platform/zv_settings.h"
#include "tests/game/app_test_support.h"

namespace {

using namespace apptest;

// The filled part of the progress bar in the window: pixels of the full
// bar's colour on the bar's first row.
int filledBar(int screenWidth) {
  const int y = ZVFCurrentLayout[kLayoutLoadBarY];
  int filled = 0;
  for (int x = 0; x < screenWidth; ++x) filled += qmtest::TestWindow::at(x, y) == startupImage(483).colour;
  return filled;
}

class EachMode : public AppTest, public ::testing::WithParamInterface<int> {};

TEST_P(EachMode, StartsInAWindowOfItsSize) {
  {
    const ScreenModeInfo& row = kAppScreenModes[GetParam()];
    startPlatform(row.width, row.height);
    app = std::make_unique<CAppApplication>();
    ASSERT_EQ(app->initialise(), 0);
    ASSERT_NE(app->graphics(), nullptr);
    EXPECT_EQ(app->graphics()->getLayoutCode(), row.code);
    EXPECT_EQ(app->graphics()->getScreenWidth(), row.width);
    EXPECT_EQ(ZVFCurrentLayout[kLayoutScreenWidth], row.width);
    EXPECT_EQ(ZVFCurrentLayout[kLayoutScreenHeight], row.height);
    EXPECT_EQ(app->loadScreen(), nullptr);
    // The close button sits in the top right corner, the layout's margin in.
    const CZVFMinimise* button = app->minimise();
    ASSERT_NE(button, nullptr);
    const int margin = ZVFCurrentLayout[kLayoutCloseButtonMargin];
    EXPECT_EQ(button->x(), row.width - margin - 12);
    EXPECT_EQ(button->y(), margin);
  }
}

INSTANTIATE_TEST_SUITE_P(AppTest, EachMode, ::testing::Range(0, kAppScreenModeCount));

TEST_F(AppTest, TheLoadScreenBarAdvancesAtEachStepThenTheBackgroundAndCloseButtonShow) {
  constexpr int kW = 240, kH = 320;
  startPlatform(kW, kH);
  std::vector<int> bars;
  std::vector<uint16_t> firstPicture;
  qmtest::TestWindow::onPresent([&] {
    if (!ZVFCurrentLayout) return;
    if (firstPicture.empty()) firstPicture = qmtest::TestWindow::pixels();
    bars.push_back(filledBar(kW));
  });
  app = std::make_unique<CAppApplication>();
  ASSERT_EQ(app->initialise(), 0);
  qmtest::TestWindow::onPresent(nullptr);
  // 20 planned steps; the screen draws from the step after it has its
  // images (the fifth) to the last one of the start-up (the nineteenth);
  // the bar of 100 pixels fills by the steps alone.
  std::vector<int> expected;
  for (int step = 5; step <= 19; ++step) expected.push_back(step * 100 / 20);
  EXPECT_EQ(bars, expected);
  EXPECT_EQ(app->loadScreen(), nullptr);

  // The first picture: the background, the title pair centred at y [87],
  // the empty bar centred at [103], the corner images at the bottom.
  ASSERT_EQ(firstPicture.size(), static_cast<size_t>(kW * kH));
  auto at = [&](int x, int y) { return firstPicture[static_cast<size_t>(y) * kW + x]; };
  const int16_t* layout = ZVFCurrentLayout;
  EXPECT_EQ(at(1, 1), backgroundPixel(1, 1));
  const int titleX = (kW - 70) / 2;
  EXPECT_EQ(at(titleX, layout[kLayoutTitleY]), startupImage(470).colour);
  EXPECT_EQ(at(titleX + 40, layout[kLayoutTitleY]), startupImage(471).colour);
  EXPECT_EQ(at(titleX + 69, layout[kLayoutTitleY] + 19), startupImage(471).colour);
  EXPECT_EQ(at(titleX - 1, layout[kLayoutTitleY]), backgroundPixel(titleX - 1, layout[kLayoutTitleY]));
  EXPECT_EQ(at((kW - 60) / 2, layout[kLayoutTitleArtY]), startupImage(472).colour);
  EXPECT_EQ(at((kW - 100) / 2 + 99, layout[kLayoutLoadBarY]), startupImage(482).colour);
  const int margin = layout[kLayoutLoadCornerMargin];
  const int bottom = layout[kLayoutLoadCornerBottom];
  EXPECT_EQ(at(margin, bottom - 16), startupImage(480).colour);
  EXPECT_EQ(at(kW - margin - 1, bottom - 1), startupImage(481).colour);

  // The first frame afterwards: the background over the whole window and
  // the close button, nothing of the load screen left.
  EXPECT_EQ(app->step(), 1);
  app->renderFrame();
  EXPECT_EQ(window(kW / 2, layout[kLayoutLoadBarY]), backgroundPixel(kW / 2, layout[kLayoutLoadBarY]));
  EXPECT_EQ(window(titleX, layout[kLayoutTitleY]), backgroundPixel(titleX, layout[kLayoutTitleY]));
  const int buttonX = kW - layout[kLayoutCloseButtonMargin] - 12;
  EXPECT_EQ(window(buttonX, layout[kLayoutCloseButtonMargin]), startupImage(372).colour);
  EXPECT_EQ(window(buttonX - 1, layout[kLayoutCloseButtonMargin]),
            backgroundPixel(buttonX - 1, layout[kLayoutCloseButtonMargin]));
}

TEST_F(AppTest, TheCloseButtonQuitsOnlyWhenReleasedInside) {
  startPlatform(320, 240);
  app = std::make_unique<CAppApplication>();
  ASSERT_EQ(app->initialise(), 0);
  const CZVFMinimise* button = app->minimise();
  const int16_t x = static_cast<int16_t>(button->x() + 2), y = static_cast<int16_t>(button->y() + 2);

  EXPECT_EQ(app->handlePen(1, x, y, 0), 1);
  EXPECT_EQ(app->step(), 1);
  app->renderFrame();
  EXPECT_EQ(window(button->x(), button->y()), startupImage(373).colour);
  EXPECT_EQ(app->handlePen(2, 10, 100, 0), 1);
  EXPECT_EQ(app->handlePen(0, 10, 100, 0), 1);
  EXPECT_EQ(app->step(), 1);
  app->renderFrame();
  EXPECT_EQ(window(button->x(), button->y()), startupImage(372).colour);

  EXPECT_EQ(app->handlePen(1, x, y, 0), 1);
  EXPECT_EQ(app->handlePen(0, x, y, 0), 1);
  EXPECT_EQ(app->step(), -11);
}

TEST_F(AppTest, TheCloseButtonDrawsOnlyWhereTheFramePresents) {
  startPlatform(320, 240);
  app = std::make_unique<CAppApplication>();
  ASSERT_EQ(app->initialise(), 0);
  CZVFMinimise* button = app->minimise();
  CZVFGraphics* g = app->graphics();
  app->renderFrame();
  app->renderFrame();  // the first frames draw everything
  ASSERT_TRUE(g->pipe()->empty());
  button->draw();
  EXPECT_TRUE(g->pipe()->empty());
  g->invalidateRect(button->x() + 3, button->y() + 3, 1, 1);
  button->draw();  // not before the frame's list is built
  EXPECT_TRUE(g->pipe()->empty());
  g->BuildDirtyRectList();
  button->draw();
  EXPECT_FALSE(g->pipe()->empty());
  g->flush();
  g->clearDirty();
  // The pressed button shows at the next frame.
  EXPECT_EQ(app->handlePen(1, static_cast<int16_t>(button->x() + 2), static_cast<int16_t>(button->y() + 2), 0), 1);
  app->renderFrame();
  EXPECT_EQ(window(button->x(), button->y()), startupImage(373).colour);
}

TEST_F(AppTest, AFirstRunWithNoStoredPreferencesStarts) {
  startPlatform(240, 240);
  app = std::make_unique<CAppApplication>();
  ASSERT_EQ(app->initialise(), 0);
  EXPECT_TRUE(app->isFirstRun());
}

class MissingSet : public AppTest, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(MissingSet, EndsTheStartUpWithItsFailure) {
  {
    startPlatform(240, 320, {GetParam()});
    app = std::make_unique<CAppApplication>();
    EXPECT_LT(app->initialise(), 0);
    // Whatever was up goes down cleanly.
    EXPECT_EQ(app->terminate(), 0);
    EXPECT_EQ(app->loadScreen(), nullptr);
    EXPECT_EQ(app->graphics(), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(AppTest, MissingSet, ::testing::Values(0, 18, 1, 2, 3, 4, 5));

TEST_F(AppTest, TheShutdownShowsItsLoadScreenAndTakesEverythingDown) {
  startPlatform(240, 320);
  app = std::make_unique<CAppApplication>();
  ASSERT_EQ(app->initialise(), 0);
  int presents = 0;
  qmtest::TestWindow::onPresent([&] { ++presents; });
  app->setRestarting(true);
  EXPECT_EQ(app->terminate(), 0);
  qmtest::TestWindow::onPresent(nullptr);
  // Drawn after the close button, the player, preferences, high scores,
  // fonts, controls and dictionary steps and the framework's first three.
  EXPECT_EQ(presents, 10);
  EXPECT_EQ(app->loadScreen(), nullptr);
  EXPECT_EQ(app->minimise(), nullptr);
  EXPECT_EQ(app->fontManager(), nullptr);
  EXPECT_EQ(app->dictionary(), nullptr);
  EXPECT_EQ(app->graphics(), nullptr);
  EXPECT_EQ(ZVFCurrentLayout, nullptr);
}

TEST_F(AppTest, ARestartBringsTheGameBackInTheSameMode) {
  startPlatform(480, 640);
  app = std::make_unique<CAppApplication>();
  ASSERT_EQ(app->initialise(), 0);
  const uint32_t factories = app->factories().count();
  ASSERT_EQ(app->restart(), 0);
  EXPECT_EQ(app->graphics()->getLayoutCode(), 74);
  EXPECT_EQ(app->factories().count(), factories);
  EXPECT_NE(app->minimise(), nullptr);
  EXPECT_EQ(app->loadScreen(), nullptr);
  EXPECT_FALSE(app->isRestarting());
}

TEST_F(AppTest, OpensTheEnglishWordList) {
  startPlatform(240, 320);
  app = std::make_unique<CAppApplication>();
  ASSERT_EQ(app->initialise(), 0);
  ASSERT_NE(app->dictionary(), nullptr);
  EXPECT_TRUE(app->dictionary()->isWord(u"QUILL"));
  EXPECT_TRUE(app->dictionary()->isWord(u"MOTH"));
  EXPECT_FALSE(app->dictionary()->isWord(u"QXZT"));
}

TEST_F(AppTest, TheThrottleDropsToTenFramesASecondAfter25QuietFrames) {
  startPlatform(240, 320);
  app = std::make_unique<CAppApplication>();
  ASSERT_EQ(app->initialise(), 0);
  app->setIdleFrames(0);
  std::vector<int> periods;
  for (int frame = 1; frame <= 26; ++frame) {
    app->preStep();
    periods.push_back(ZVGetUPrefs().timerTimeout);
    EXPECT_EQ(ZVGetUPrefs().eventTimeout, periods.back());
  }
  std::vector<int> expected(24, 2);
  expected.push_back(10);
  expected.push_back(10);
  EXPECT_EQ(periods, expected);
  EXPECT_EQ(app->idleFrames(), 25u);
  // A change on screen: the next step is back at 20 ms.
  app->setIdleFrames(0);
  app->preStep();
  EXPECT_EQ(ZVGetUPrefs().timerTimeout, 2);
}

TEST_F(AppTest, ThePanelIsNineSlicesAroundABrownCentre) {
  startPlatform(240, 320);
  app = std::make_unique<CAppApplication>();
  ASSERT_EQ(app->initialise(), 0);
  ZVDrawToScreen();
  // 44 x 36 at (10, 20): three edge images across, two down.
  app->drawPanel(10, 20, 44, 36);
  app->graphics()->flush();
  auto colour = [](uint16_t id) { return startupImage(id).colour; };
  const struct {
    int x, y;
    uint16_t image;
  } cases[] = {
      {10, 20, 400}, {17, 27, 400}, {46, 20, 404}, {53, 27, 404}, {10, 48, 402}, {46, 55, 403},
      {18, 20, 401}, {34, 27, 401}, {42, 20, 401}, {18, 48, 405}, {45, 55, 405},
      {10, 28, 406}, {10, 47, 406}, {46, 28, 407}, {53, 40, 407},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(back(c.x, c.y), colour(c.image));
  }
  const uint16_t brown = CZVFGraphics::packColour(66, 32, 16);
  EXPECT_EQ(back(18, 28), brown);
  EXPECT_EQ(back(45, 47), brown);
  EXPECT_EQ(back(9, 20), backgroundPixel(9, 20));
}

}  // namespace

namespace {

using namespace apptest;

TEST_F(AppTest, TheFontManagerAnswersFromTheLayout) {
  startPlatform(480, 640);
  app = std::make_unique<CAppApplication>();
  ASSERT_EQ(app->initialise(), 0);
  CZVFFontManager* fonts = app->fontManager();
  ASSERT_NE(fonts, nullptr);
  const int16_t* layout = ZVFCurrentLayout;
  EXPECT_EQ(fonts->getLineGap(0), layout[kLayoutFontLineGap]);
  EXPECT_EQ(fonts->getIconGap(154), layout[kLayoutFontIconGap]);
  EXPECT_EQ(fonts->getCharGap(0), layout[kLayoutFontCharGap]);
  EXPECT_EQ(fonts->getGlyphWidth(0), layout[kLayoutFontGlyphWidth]);
  EXPECT_EQ(fonts->getImageHeight(667), layout[kLayoutFontImageHeight]);
  EXPECT_EQ(fonts->getImageHeight(372), 12);  // any other image: its own height
  // The game's letter order: upper case, digits, others, lower case.
  EXPECT_EQ(fonts->upperRun(), 0);
  EXPECT_EQ(fonts->digitRun(), 26);
  EXPECT_EQ(fonts->lowerRun(), 51);
}

}  // namespace

namespace {

using namespace apptest;

TEST_F(AppTest, AFatalAlertThatCannotBeShownQuits) {
  startPlatform(240, 320);
  app = std::make_unique<CAppApplication>();
  ASSERT_EQ(app->initialise(), 0);
  // No alert form exists yet: the plain alert fails and changes nothing.
  EXPECT_LT(app->showAlert(7420, 7421, 7422), 0);
  EXPECT_FALSE(app->isQuitting());
  EXPECT_LT(app->showFatalAlert(), 0);
  EXPECT_TRUE(app->isQuitting());
  EXPECT_EQ(app->step(), -11);
}

}  // namespace
