// The scrolling mode on the virtual clock: a root handler 240 x 100 whose
// children reach down to 300 scrolls between 0 and -200. A drag starts after
// a vertical move of 20 pixels and cancels the children's gesture; a fling
// glides with friction; content left beyond an end bounces back over 50
// ticks and ends exactly in range; the scroll bar shows while it moves.
#include "compat/tick_clock.h"
#include "platform/zv_blend.h"
#include "tests/widgets/gadget_test_support.h"

namespace gadgettest {
namespace {

class ScrollTest : public GadgetTest {
 protected:
  void SetUp() override {
    GadgetTest::SetUp();
    compat::setVirtualClock(true, 1000000);
    makeRoot(0, 0, 240, 100);
    world().sizes[1] = ZVFRect{0, 0, 240, 150};
    world().sizes[2] = ZVFRect{0, 0, 240, 150};
    GadgetListWriter w;
    w.button(at(1, 0, 0), {}).button(at(2, 0, 50), {});  // 0..150 and 150..300
    load(w);
    root->setScrolling(true, 0x001F);
    root->tick();  // the previous tick is now
    world().input.clear();
  }
  void TearDown() override {
    compat::setVirtualClock(false);
    GadgetTest::TearDown();
  }
  // Advances the clock by n ticks of 10 ms.
  static void wait(int n) { compat::advanceVirtualClock(static_cast<DWORD>(10 * n)); }
  // One handler tick after n ticks of the clock.
  void tickAfter(int n) {
    wait(n);
    root->tick();
  }
};

TEST_F(ScrollTest, TheContentIsTallerThanTheHandler) {
  EXPECT_EQ(root->inner().height, 100);
  EXPECT_EQ(root->contentHeight(), 300);
  ZVFRect origin;
  root->getContentOrigin(&origin);
  EXPECT_EQ(origin.height, 32767);
}

TEST_F(ScrollTest, NineteenPixelsReachTheChildrenTwentyStartADrag) {
  world().penAnswers = {{2, 1}};
  EXPECT_EQ(root->handlePen(kZVFPenDown, 50, 60), 1);
  EXPECT_EQ(root->handlePen(kZVFPenMove, 50, 41), 1);
  EXPECT_EQ(world().input, (std::vector<std::string>{"pen 2 1 50 60", "pen 2 2 50 41"}));
  world().input.clear();
  // The first dragging move cancels the gesture (its answer is the cancel
  // pass's) and scrolls; later moves reach no child.
  EXPECT_EQ(root->handlePen(kZVFPenMove, 50, 40), 1);
  EXPECT_EQ(world().input, (std::vector<std::string>{"pen 2 64 50 40"}));
  EXPECT_TRUE(root->isDragging());
  EXPECT_EQ(root->scrollY(), -20);
  EXPECT_EQ(root->handlePen(kZVFPenMove, 50, 30), 2);
  EXPECT_EQ(root->scrollY(), -30);
  EXPECT_EQ(root->handlePen(kZVFPenUp, 50, 30), 2);
  EXPECT_FALSE(root->isDragging());
  EXPECT_EQ(world().input.size(), 1u);
  // The children now sit higher on the screen.
  EXPECT_EQ(gadget(2)->screenRect().y, 120);
}

TEST_F(ScrollTest, PastAnEndTheContentFollowsAtHalfSpeedOrLess) {
  root->handlePen(kZVFPenDown, 50, 10);
  root->handlePen(kZVFPenMove, 50, 40);
  EXPECT_EQ(root->scrollY(), 30);
  // 30 beyond the top: a move of 30 moves 30 * (300 - 30) / 600.
  root->handlePen(kZVFPenMove, 50, 70);
  EXPECT_EQ(root->scrollY(), 43);
}

TEST_F(ScrollTest, APointOutsideEndsTheDrag) {
  root->handlePen(kZVFPenDown, 50, 50);
  root->handlePen(kZVFPenMove, 50, 20);
  ASSERT_TRUE(root->isDragging());
  EXPECT_EQ(root->handlePen(kZVFPenMove, 50, 101), 2);
  EXPECT_FALSE(root->isDragging());
}

TEST_F(ScrollTest, ABounceFromTheTopTakesFiftyTicksAndEndsAtZero) {
  root->handlePen(kZVFPenDown, 50, 50);
  root->handlePen(kZVFPenMove, 50, 80);
  wait(1);
  root->handlePen(kZVFPenMove, 50, 80);  // at rest: velocity 0
  root->tick();                          // with the pen down: the previous tick is now
  root->handlePen(kZVFPenUp, 50, 80);
  ASSERT_EQ(root->scrollY(), 30);
  ASSERT_EQ(root->velocity(), 0);
  // Ticks 1, 10 and 20 of the bounce from 30 with peak velocity -307.
  const std::map<int, int> checkpoints = {{1, 29}, {10, 24}, {20, 13}, {50, 0}};
  for (int t = 1; t <= 50; ++t) {
    tickAfter(1);
    EXPECT_TRUE(root->isBouncing()) << t;
    auto c = checkpoints.find(t);
    if (c != checkpoints.end()) {
      EXPECT_EQ(root->scrollY(), c->second) << "tick " << t;
    }
  }
  tickAfter(1);
  EXPECT_FALSE(root->isBouncing());
  EXPECT_EQ(root->scrollY(), 0);
  EXPECT_EQ(root->velocity(), 0);
}

TEST_F(ScrollTest, AFlingBeyondTheBottomBouncesBackToTheLowestPosition) {
  root->handlePen(kZVFPenDown, 50, 90);
  root->handlePen(kZVFPenMove, 50, 60);
  wait(1);
  root->handlePen(kZVFPenMove, 50, 10);
  root->handlePen(kZVFPenUp, 50, 10);
  EXPECT_EQ(root->scrollY(), -80);
  EXPECT_EQ(root->velocity(), -50 * 256);
  int ticks = 0;
  int lowest = 0;
  while ((root->velocity() != 0 || root->isBouncing() || root->scrollY() < -200) && ticks < 500) {
    tickAfter(1);
    lowest = std::min<int>(lowest, root->scrollY());
    ++ticks;
  }
  EXPECT_LT(ticks, 500);
  EXPECT_LT(lowest, -200);  // it went past the end...
  EXPECT_EQ(root->scrollY(), -200);  // ...and came back exactly
}

TEST_F(ScrollTest, AFastFlingGlidesInItsOwnDirection) {
  root->handlePen(kZVFPenDown, 50, 99);
  root->handlePen(kZVFPenMove, 50, 79);
  wait(1);
  root->handlePen(kZVFPenMove, 50, 0);
  root->tick();
  root->handlePen(kZVFPenUp, 50, 0);
  const int16_t before = root->scrollY();
  ASSERT_EQ(root->velocity(), -79 * 256);
  // Three ticks at once: velocity times time passes 16 bits.
  tickAfter(3);
  EXPECT_EQ(root->scrollY(), before + ((-79 * 256 * 3) >> 8));
}

TEST_F(ScrollTest, FrictionSlowsAGlideToAStop) {
  root->handlePen(kZVFPenDown, 50, 90);
  root->handlePen(kZVFPenMove, 50, 70);
  wait(2);
  root->handlePen(kZVFPenMove, 50, 60);
  root->tick();
  root->handlePen(kZVFPenUp, 50, 60);
  ASSERT_EQ(root->velocity(), -10 * 256 / 2);
  // One tick: position -30 - 5, velocity less a 32nd.
  tickAfter(1);
  EXPECT_EQ(root->scrollY(), -35);
  EXPECT_EQ(root->velocity(), -1280 + 40);
  for (int i = 0; i < 300 && (root->velocity() != 0 || root->isBouncing()); ++i) tickAfter(1);
  EXPECT_EQ(root->velocity(), 0);
  EXPECT_GE(root->scrollY(), -200);
  EXPECT_LE(root->scrollY(), 0);
}

TEST_F(ScrollTest, APenDownStopsTheMotionAndJumpsBackIntoRange) {
  root->handlePen(kZVFPenDown, 50, 50);
  root->handlePen(kZVFPenMove, 50, 80);
  root->handlePen(kZVFPenUp, 50, 80);
  tickAfter(1);
  ASSERT_TRUE(root->isBouncing());
  root->handlePen(kZVFPenDown, 50, 50);
  EXPECT_FALSE(root->isBouncing());
  EXPECT_EQ(root->velocity(), 0);
  EXPECT_EQ(root->scrollY(), 0);
}

TEST_F(ScrollTest, TheScrollBarShowsWhileTheContentMoves) {
  root->handlePen(kZVFPenDown, 50, 90);
  root->handlePen(kZVFPenMove, 50, 60);
  wait(1);
  root->handlePen(kZVFPenMove, 50, 30);
  root->handlePen(kZVFPenUp, 50, 30);
  tickAfter(1);
  EXPECT_EQ(root->thumbLength(), 33);
  EXPECT_EQ(root->thumbY(), -root->scrollY() * 100 / 300);
  EXPECT_EQ(root->barAlpha(), 40);
  tickAfter(1);
  tickAfter(1);
  tickAfter(1);
  EXPECT_EQ(root->barAlpha(), 120);
  // Drawn just right of the inner area, in the bar colour at the bar alpha.
  graphics().fillRect(0, 0, kWidth, kHeight, 0, 255, 0x0000);
  graphics().invalidateAll();
  root->drawGadget(255);
  graphics().flush();
  const int thumbTop = root->thumbY();
  // The narrow fill lies on the wide one: its columns blend twice.
  const uint16_t once = zv::combinePixel(0, 0x001F, 120, 0);
  EXPECT_EQ(back(241, thumbTop + 5), zv::combinePixel(once, 0x001F, 120, 0));
  EXPECT_EQ(back(240, thumbTop + 5), once);
  EXPECT_EQ(back(245, thumbTop + 5), 0x0000);
  for (int i = 0; i < 300 && (root->velocity() != 0 || root->isBouncing()); ++i) tickAfter(1);
  for (int i = 0; i < 3; ++i) tickAfter(1);
  EXPECT_EQ(root->barAlpha(), 0);
}

TEST_F(ScrollTest, SwitchingTheModeOffPutsTheContentBack) {
  root->handlePen(kZVFPenDown, 50, 50);
  root->handlePen(kZVFPenMove, 50, 20);
  root->handlePen(kZVFPenUp, 50, 20);
  ASSERT_NE(root->scrollY(), 0);
  root->setScrolling(false, 0);
  EXPECT_EQ(root->scrollY(), 0);
  EXPECT_EQ(root->velocity(), 0);
  ZVFRect origin;
  root->getContentOrigin(&origin);
  EXPECT_EQ(origin.height, 100);
}

TEST_F(ScrollTest, AScrollingRootThatFitsItsChildrenKeepsToTheGadgetArea) {
  makeRoot(0, 0, 240, kZVFAutoSize);
  form->setClientRect(ZVFRect{0, 0, 240, 100});
  GadgetListWriter w;
  w.button(at(1, 0, 0), {}).button(at(2, 0, 50), {});
  load(w);
  EXPECT_EQ(root->rect().height, 300);
  root->setScrolling(true, 0x001F);
  EXPECT_EQ(root->rect().height, 100);
  EXPECT_EQ(root->inner().height, 100);
  EXPECT_EQ(root->contentHeight(), 300);
}

}  // namespace
}  // namespace gadgettest
