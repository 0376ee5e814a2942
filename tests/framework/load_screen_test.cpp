// The load screen's steps and time on the virtual clock, the frame metrics'
// clamping, and the close button's press and release rules.
#include <gtest/gtest.h>

#include <vector>

#include "compat/tick_clock.h"
#include "framework/zvf_application.h"
#include "framework/zvf_load_screen.h"
#include "framework/zvf_metrics.h"
#include "framework/zvf_minimise.h"
#include "framework/zvf_ui.h"

namespace {

// Runs a load screen, the frame metrics and the close button on a clock that tests move by hand.
// The fixture switches to that clock before a test and back afterwards, so elapsed time is exact.
// CountingLoadScreen replaces drawing and the resource calls and notes the step count at each
// draw, which shows when advance draws. BoxButton gives the close button a fixed rectangle; the
// pen tests feed it phases and positions, then compare its answers, its pressed state and the
// application's quit flag.
class CountingLoadScreen : public CZVFLoadScreen {
 public:
  using CZVFLoadScreen::CZVFLoadScreen;
  void draw(bool) override { drawnAt.push_back(stepsDone()); }
  int32_t acquireResources() override { return 0; }
  int32_t releaseResources() override { return 0; }
  std::vector<int> drawnAt;
};

class VirtualClock : public ::testing::Test {
 protected:
  void SetUp() override { compat::setVirtualClock(true, 1000000); }
  // The switch outlives the fixture, so without this later tests would inherit a clock that stands
  // still.
  void TearDown() override { compat::setVirtualClock(false); }
  // One tick is ten milliseconds: the total of 300 ticks is three seconds.
  static void ticks(uint32_t n) { compat::advanceVirtualClock(n * 10); }
};

using LoadScreen = VirtualClock;

TEST_F(LoadScreen, TwentyStepsInOneSecondShowAHundredPercentOnlyAtThreeSeconds) {
  CZVFApplication app;
  CountingLoadScreen screen(&app);
  EXPECT_EQ(screen.totalTime(), 300u);
  // Plans add up. stepsDone stops at the plan, so the 20 below needs 12 + 8, not just the last 8.
  screen.planSteps(12);
  screen.planSteps(8);
  for (int i = 0; i < 20; ++i) {
    ticks(5);
    screen.advance();
  }
  // 100 ticks: every step done, a third of the time.
  EXPECT_EQ(screen.stepsDone(), 20);
  // The lower of the two shares shows: 20 of 20 steps, but 100 of 300 ticks, which is 33.3 and
  // rounds down.
  EXPECT_EQ(screen.getPercent(), 33);
  EXPECT_FALSE(screen.isDone());
  ticks(199);
  EXPECT_EQ(screen.getPercent(), 99);
  EXPECT_FALSE(screen.isDone());
  ticks(1);
  EXPECT_EQ(screen.getPercent(), 100);
  EXPECT_TRUE(screen.isDone());
}

TEST_F(LoadScreen, StepsBoundThePercentWhileTimeRunsAhead) {
  CZVFApplication app;
  CountingLoadScreen screen(&app);
  EXPECT_EQ(screen.getPercent(), 0);  // no steps planned: the time alone
  screen.planSteps(3);
  // Time is now past the 300 ticks, so the steps hold the percentage back: 0 of 3, then 1 of 3.
  ticks(400);
  EXPECT_EQ(screen.getPercent(), 0);
  screen.advance();
  EXPECT_EQ(screen.getPercent(), 33);
  // The time is up, so it closes whatever the steps.
  EXPECT_TRUE(screen.isDone());
}

TEST_F(LoadScreen, AShutdownScreenClosesRightAfterItsLastStep) {
  CZVFApplication app;
  app.setRestarting(true);
  CountingLoadScreen screen(&app);
  EXPECT_TRUE(screen.finishesOnSteps());
  screen.planSteps(11);
  for (int i = 0; i < 10; ++i) screen.advance();
  // No tick has passed, so the steps alone count here: 10 of 11 is 90.9, shown as 90.
  EXPECT_EQ(screen.getPercent(), 90);
  EXPECT_FALSE(screen.isDone());
  screen.advance();
  EXPECT_EQ(screen.getPercent(), 100);
  EXPECT_TRUE(screen.isDone());
}

TEST_F(LoadScreen, AdvancingBeyondThePlanKeepsThePlanAndDrawsEachTime) {
  CZVFApplication app;
  CountingLoadScreen screen(&app);
  screen.planSteps(2);
  app.setIdleFrames(7);
  for (int i = 0; i < 4; ++i) screen.advance();
  EXPECT_EQ(screen.stepsDone(), 2);
  // The count rises before the draw, hence 1 first; calls beyond the plan of 2 still draw.
  EXPECT_EQ(screen.drawnAt, (std::vector<int>{1, 2, 2, 2}));
  EXPECT_EQ(app.idleFrames(), 0u);
}

TEST_F(LoadScreen, TimeAcrossTheTickCountsWrapStillCounts) {
  compat::setVirtualClock(true, 0xFFFFFFFFu - 500);
  CZVFApplication app;
  CountingLoadScreen screen(&app);
  // 1500 ms from 500 below the top ends at 999, yet must count as 150 of 300 ticks.
  ticks(150);  // past the wrap of the millisecond clock
  EXPECT_EQ(screen.getPercent(), 50);
}

using Metrics = VirtualClock;

TEST_F(Metrics, AFrameOf35TicksIsClampedByEachCallersBounds) {
  CZVFMetrics metrics(nullptr);
  ticks(35);
  metrics.update();
  EXPECT_EQ(metrics.frameTime(), 35u);
  EXPECT_EQ(metrics.getFrameTime(1, 20), 20u);   // game screen
  EXPECT_EQ(metrics.getFrameTime(1, 50), 35u);   // marquee
  EXPECT_EQ(metrics.getFrameTime(0, 100), 35u);  // checkbox
  // No time has passed since the last update, so the frame is 0 ticks and the lower bound decides.
  metrics.update();
  EXPECT_EQ(metrics.getFrameTime(1, 20), 1u);
  EXPECT_EQ(metrics.getFrameTime(0, 20), 0u);
}

TEST_F(Metrics, SecondsPassedCountOnlyWholeSecondBoundaries) {
  CZVFMetrics metrics(nullptr);
  ticks(60);
  metrics.update();
  const uint32_t first = metrics.secondsPassed();
  // Exactly one second crosses one boundary wherever the first 60 ticks left the clock.
  ticks(100);
  metrics.update();
  EXPECT_EQ(metrics.secondsPassed(), 1u);
  metrics.update();
  EXPECT_EQ(metrics.secondsPassed(), 0u);
  EXPECT_LE(first, 1u);
}

class BoxButton : public CZVFMinimise {
 public:
  explicit BoxButton(CZVFApplication* app) : CZVFMinimise(app) { setRect(100, 10, 20, 20); }
  void draw() override {}
};

struct PenCase {
  const char* name;
  // Phase 1 presses, 2 moves and 0 releases.
  std::vector<std::tuple<int, int, int>> pens;  // phase, x, y
  std::vector<int> answers;
  bool quits;
};

TEST(Minimise, PressAndReleaseRules) {
  // Both edges count as inside, so the button takes x 100 to 120 and y 10 to 30. Answer 1 means
  // taken, 2 passed on; after a press inside, even pens outside are taken until the release.
  const std::vector<PenCase> cases = {
      {"inside down and up", {{1, 105, 15}, {0, 110, 20}}, {1, 1}, true},
      {"far edges are inside", {{1, 120, 30}, {0, 120, 30}}, {1, 1}, true},
      {"moves inside are taken", {{1, 100, 10}, {2, 119, 29}, {0, 119, 29}}, {1, 1, 1}, true},
      {"released outside", {{1, 105, 15}, {2, 50, 50}, {0, 50, 50}}, {1, 1, 1}, false},
      {"outside and not pressed passes on", {{1, 99, 15}, {2, 121, 15}, {0, 10, 10}}, {2, 2, 2}, false},
      {"released outside, then a new tap outside passes on",
       {{1, 105, 15}, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}}, {1, 1, 2, 2}, false},
  };
  for (const PenCase& c : cases) {
    SCOPED_TRACE(c.name);
    CZVFApplication app;
    BoxButton button(&app);
    std::vector<int> answers;
    for (auto [phase, x, y] : c.pens) {
      answers.push_back(button.handlePen(phase, static_cast<int16_t>(x), static_cast<int16_t>(y)));
    }
    EXPECT_EQ(answers, c.answers);
    EXPECT_EQ(app.isQuitting(), c.quits);
    EXPECT_FALSE(button.isPressed());
  }
}

TEST(Minimise, TheApplicationOffersThePenToTheButtonBeforeTheForms) {
  // The application owns its close button and deletes it.
  struct ButtonApp : CZVFApplication {
    void setMinimise(CZVFMinimise* m) { m_pMinimise = m; }
  } app;
  ASSERT_EQ(app.initialise(), 0);
  auto* button = new BoxButton(&app);
  app.setMinimise(button);
  EXPECT_EQ(app.handlePen(1, 105, 15, 0), 1);
  EXPECT_TRUE(button->isPressed());
  EXPECT_EQ(app.handlePen(0, 105, 15, 0), 1);
  EXPECT_TRUE(app.isQuitting());
  // The quit takes effect at the next step, before any form ticks.
  EXPECT_EQ(app.step(), -11);
}

}  // namespace
