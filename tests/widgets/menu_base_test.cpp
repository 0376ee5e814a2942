// The menu base class: binding to the application, showing and hiding with
// and without the fade, drawing only while visible, the item-state rule, and
// the tiling helpers over zero-sized and missing images.
#include <gtest/gtest.h>

#include <memory>

#include "compat/tick_clock.h"
#include "framework/zvf_form.h"
#include "framework/zvf_metrics.h"
#include "tests/framework/drawing_fixture.h"
#include "widgets/zvf_menu.h"

namespace {

using namespace drawtest;

constexpr uint16_t kSet = 41;
constexpr uint16_t kSquare = 500;   // 10 x 10
constexpr uint16_t kFlat = 501;     // 0 x 4: no width
constexpr uint16_t kMissing = 599;  // no such blob

// A kind that counts what the base calls and exposes the helpers.
class CountingMenu : public CZVFMenu {
 public:
  using CZVFMenu::CZVFMenu;
  using CZVFMenu::drawImageFrame;
  using CZVFMenu::drawTileRow;
  using CZVFMenu::drawTiles;
  void setItemState(uint16_t, uint16_t) override {}
  uint8_t getKind() const override { return 2; }
  int32_t handleKey(uint32_t, uint32_t) override { return kZVFNotHandled; }
  int32_t handlePen(int32_t, int16_t, int16_t) override { return kZVFNotHandled; }
  void tickItems() override { ++itemTicks; }
  void draw() override { ++draws; }
  void setRect(const ZVFRect& r) { m_rect = r; }
  int itemTicks = 0;
  int draws = 0;
};

// A started application with a virtual clock, a form bound to it and one menu on that form, so a
// test sets the number of elapsed ticks exactly.
class MenuBaseTest : public DrawingTest {
 protected:
  // The blob set and the virtual clock are in place before start(). The form gets its owner before
  // createAt(), because a menu that finds no application fails with -50.
  void SetUp() override {
    DrawingTest::SetUp();
    std::vector<qmtools::BstBlob> blobs{solidBlob(kSquare, 10, 10, 0x07E0)};
    qmtools::BstBlob flat;
    flat.id = kFlat;
    flat.width = 0;
    flat.height = 4;
    blobs.push_back(flat);
    content.add(kBst, kSet, qmtools::writeBst(blobs, {}));
    compat::setVirtualClock(true, 1000);
    start();
    graphics().loadBlobSet(kSet);
    form = std::make_unique<CZVFForm>();
    form->setOwner(app.get());
    menu = std::make_unique<CountingMenu>(form.get());
    ASSERT_EQ(menu->createAt(7, nullptr, 0, 0, 0, 0), 0);
    // Set by hand after creation, so marked() has a known area to look at: x 40 to 139, y 60 to
    // 139.
    menu->setRect(ZVFRect{40, 60, 100, 80});
  }
  // The menu was built on a raw pointer to the form, so it goes first. The real clock comes back
  // only after the base fixture is down.
  void TearDown() override {
    menu.reset();
    form.reset();
    DrawingTest::TearDown();
    compat::setVirtualClock(false);
  }
  // One frame of the given ticks.
  void frame(uint32_t ticks) {
    // Marks left by earlier calls are dropped, so marked() afterwards reports this frame alone.
    graphics().clearDirty();
    // A tick is 10 units of the virtual clock. The metrics must be updated before the menu ticks,
    // or the menu would not see the time that has passed.
    compat::advanceVirtualClock(ticks * 10);
    app->metrics()->update();
    menu->tick();
  }
  // Whether a cell under the menu's rectangle is marked in the grid.
  bool marked() {
    // Turns the rectangle into cell ranges. The "- 1" takes the last pixel inside it, so a
    // neighbouring cell that the edge merely touches does not count.
    const ZVFDirtyGrid& g = graphics().dirtyGrid();
    if (g.isWholeScreenDirty()) return true;
    const ZVFRect& r = menu->rect();
    const int cw = g.cellWidth(), ch = g.cellHeight();
    for (int row = r.y / ch; row <= (r.y + r.height - 1) / ch && row < ZVFDirtyGrid::kCells; ++row) {
      for (int col = r.x / cw; col <= (r.x + r.width - 1) / cw && col < ZVFDirtyGrid::kCells; ++col) {
        if (g.dirtyMask(row) & (1u << col)) return true;
      }
    }
    return false;
  }

  // Members are destroyed in reverse order, so the form stays declared above the menu that points
  // to it.
  std::unique_ptr<CZVFForm> form;
  std::unique_ptr<CountingMenu> menu;
};

TEST_F(MenuBaseTest, WithoutAnApplicationCreationFailsAndKeepsNoId) {
  CountingMenu orphan(nullptr);
  EXPECT_EQ(orphan.createAt(7, nullptr, 0, 0, 0, 0), -50);
  EXPECT_EQ(orphan.create(7, nullptr, 0), -50);
  EXPECT_EQ(orphan.menuId(), 0xFFFF);
  EXPECT_EQ(orphan.transparency(), 255);
  EXPECT_FALSE(orphan.isShown());
  EXPECT_EQ(orphan.typeId(), kZVFKindMenu);
}

TEST_F(MenuBaseTest, WithoutFadeShowingIsOpaqueAndHidingInvisibleAtOnce) {
  EXPECT_EQ(menu->menuId(), 7);
  // A non-zero idle count shows that show() resets it.
  app->setIdleFrames(30);
  graphics().clearDirty();
  menu->show(1);
  EXPECT_EQ(menu->transparency(), 0);
  EXPECT_EQ(app->idleFrames(), 0u);
  EXPECT_TRUE(marked());
  menu->drawIfVisible();
  EXPECT_EQ(menu->draws, 1);
  menu->show(0);
  EXPECT_EQ(menu->transparency(), 255);
  menu->drawIfVisible();
  EXPECT_EQ(menu->draws, 1);
}

TEST_F(MenuBaseTest, AFadeTakesTwentyStepsATickAndIsDrawnAndDirtyUntilItEnds) {
  menu->setFade(1);
  menu->show(1);
  EXPECT_EQ(menu->transparency(), 255);  // the tick changes it
  struct Step {
    uint32_t ticks;
    int transparency;
  };
  // From 255: 1 tick gives 235, 5 more give 135, 0 ticks change nothing, and 7 would take off 140
  // but stop at 0.
  for (Step s : {Step{1, 235}, Step{5, 135}, Step{0, 135}, Step{7, 0}}) {
    frame(s.ticks);
    EXPECT_EQ(menu->transparency(), s.transparency) << s.ticks;
  }
  menu->show(0);
  // Back up from 0: 40, then 240, then 260 held at 255.
  for (Step s : {Step{2, 40}, Step{10, 240}, Step{1, 255}}) {
    frame(s.ticks);
    EXPECT_EQ(menu->transparency(), s.transparency);
    // The step that reaches 255 marks the area too, though the menu is no longer drawn, so what
    // lies beneath can be repainted.
    EXPECT_TRUE(marked());
    menu->drawIfVisible();
  }
  EXPECT_EQ(menu->draws, 2);  // at 40 and 240, not at 255
  frame(1);
  EXPECT_FALSE(marked());
  // Four frames fading in, three fading out and one at rest: the items tick even when no time has
  // passed or the menu is invisible.
  EXPECT_EQ(menu->itemTicks, 8);
}

TEST_F(MenuBaseTest, ATickWithoutFadeSettlesAMenuWhoseTransparencyWasSetAside) {
  menu->show(1);
  // Shown but invisible, a state that show() without a fade does not leave behind. One tick must
  // bring it back to opaque.
  menu->setTransparency(255);
  frame(1);
  EXPECT_EQ(menu->transparency(), 0);
  EXPECT_TRUE(marked());
}

TEST(MenuItemState, TheStateReplacesTheHighByteAndKeepsTheNature) {
  struct Case {
    uint16_t flags, state, result;
  };
  const Case cases[] = {
      {0x0004, 0x0100, 0x0104},  // dimmed; the sub-menu bit stays
      {0x0028, 0x0100, 0x0128},  // a switch stays a switch
      {0x0702, 0x0000, 0x0002},  // 0 clears dimmed, hidden and on together
      {0x0008, 0x04FF, 0x0408},  // the state's low byte is ignored
  };
  // The result is the low byte of the flags joined to the high byte of the state.
  for (const Case& c : cases) EXPECT_EQ(ZVFMenuApplyState(c.flags, c.state), c.result);
}

TEST(MenuSkin, TheDefaultsAreNoneButTheRowHeightAndTheDimmingColour) {
  const ZVFMenuSkin s = ZVFMenuSkin::defaults();
  for (int i = 0; i < ZVFMenuSkin::kEntries; ++i) {
    EXPECT_EQ(s.entries[i], (i == 1 || i == 12) ? 0 : 0xFFFF) << i;
  }
}

TEST(MenuRecordReader, ReadsStopAtTheEnd) {
  const uint8_t bytes[] = {0x12, 0x34, 0xFF, 0x80, 0x00};
  ZVFMenuRecordReader r(bytes, sizeof bytes);
  uint16_t v = 0;
  uint8_t b = 0;
  EXPECT_TRUE(r.u16(0, &v));
  // Values are read high byte first.
  EXPECT_EQ(v, 0x1234);
  EXPECT_TRUE(r.rgb(2, &v));
  // Three bytes packed as 5-6-5: 0xF800 for red, 0x0400 for green and nothing for blue, 0xFC00
  // together.
  EXPECT_EQ(v, (0xFF >> 3) << 11 | (0x80 & 0xFC) << 3);
  // Offset 4 is the last byte, so a two-byte read there would need a sixth.
  EXPECT_FALSE(r.u16(4, &v));
  EXPECT_FALSE(r.rgb(3, &v));
  EXPECT_TRUE(r.u8(4, &b));
  EXPECT_FALSE(r.u8(5, &b));
  // In 32 bits this offset plus 2 wraps round to 1, which a plain sum check would accept.
  EXPECT_FALSE(r.has(0xFFFFFFFFu, 2));
  // A null buffer counts as empty whatever size is given with it.
  ZVFMenuRecordReader none(nullptr, 40);
  EXPECT_FALSE(none.u8(0, &b));
}

TEST_F(MenuBaseTest, ZeroSizedAndMissingImagesDrawNothingAndEveryLoopEnds) {
  ASSERT_EQ(graphics().getBlobWidth(kFlat), 0);
  const ZVFRect r{10, 10, 200, 100};
  const uint16_t flatFrame[8] = {kFlat, kFlat, kFlat, kFlat, kFlat, kFlat, kFlat, kFlat};
  const uint16_t missingFrame[8] = {kMissing, kMissing, kMissing, kMissing,
                                    kMissing, kMissing, kMissing, kMissing};
  // One absent piece drops the whole frame, even though the other seven could be drawn.
  const uint16_t noFrame[8] = {0xFFFF, kSquare, kSquare, kSquare, kSquare, kSquare, kSquare, kSquare};
  graphics().fillRect(0, 0, kWidth, kHeight, 0, 255, 0);
  graphics().flush();
  menu->drawImageFrame(flatFrame, r, 255);
  menu->drawImageFrame(missingFrame, r, 255);
  menu->drawImageFrame(noFrame, r, 255);
  menu->drawTiles(kFlat, 0, 0, 0, 0, 1000000, 255);
  // Stepping by a width of 0 would never reach the right edge, so returning at all is part of the
  // test.
  menu->drawTileRow(kFlat, 0, 0, kWidth, 255);
  menu->drawTileRow(kMissing, 0, 0, kWidth, 255);
  graphics().flush();
  // A step of 3 cannot miss a 10 x 10 square, and the range takes in the whole of r.
  for (int y = 0; y < 120; y += 3) {
    for (int x = 0; x < 220; x += 3) ASSERT_EQ(back(x, y), 0) << x << "," << y;
  }
}

TEST_F(MenuBaseTest, TheFrameRepeatsWholeEdgesBetweenTheCorners) {
  const uint16_t frame[8] = {kSquare, kSquare, kSquare, kSquare, kSquare, kSquare, kSquare, kSquare};
  graphics().fillRect(0, 0, kWidth, kHeight, 0, 255, 0);
  graphics().flush();
  // 55 wide: corners of 10, (55 - 20) / 10 = 3 whole edge tiles, a gap of 5.
  menu->drawImageFrame(frame, ZVFRect{0, 0, 55, 40}, 255);
  graphics().flush();
  EXPECT_EQ(back(0, 0), 0x07E0);
  // The last pixel of the third edge tile, which covers x 30 to 39.
  EXPECT_EQ(back(39, 0), 0x07E0);
  EXPECT_EQ(back(42, 0), 0);       // the gap before the right corner
  EXPECT_EQ(back(45, 0), 0x07E0);  // the top-right corner at width - 10
  EXPECT_EQ(back(20, 20), 0);      // the inside
  // The bottom-left corner, which starts at y = 40 - 10 = 30.
  EXPECT_EQ(back(0, 35), 0x07E0);
  // Placed clear of the first frame, whose pixels would otherwise hide the result.
  menu->drawImageFrame(frame, ZVFRect{100, 100, 55, 40}, 0);  // alpha 0: nothing
  graphics().flush();
  EXPECT_EQ(back(100, 100), 0);
}

}  // namespace
