// The system fonts: the slot mapping by screen width, the selection stack,
// and strings drawn into the draw plane where their measure says.
#include "platform/zv_font.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "compat/gdi_font.h"
#include "platform/zv_screen.h"
#include "tests/platform/graphics_fixture.h"

namespace {

class FontTest : public qmtest::GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    ASSERT_EQ(ZVStartFont(), 0);
  }
  void TearDown() override {
    ZVStopFont();
    GraphicsTest::TearDown();
  }
  void screen(int width, int height) { ASSERT_EQ(ZVInitScreen(16, width, height), 0); }
  // Ink bounds (not white) in the target plane: left, top, right, bottom
  // (exclusive); right 0 without ink.
  void ink(int* left, int* top, int* right, int* bottom) {
    *left = target.width;
    *top = target.height;
    *right = 0;
    *bottom = 0;
    for (int y = 0; y < target.height; ++y) {
      for (int x = 0; x < target.width; ++x) {
        if (px(x, y) == 0xFFFF) continue;
        *left = std::min(*left, x);
        *top = std::min(*top, y);
        *right = std::max(*right, x + 1);
        *bottom = std::max(*bottom, y + 1);
      }
    }
  }
};

TEST_F(FontTest, FontIdsSelectSlotsByTheLogicalWidth) {
  struct Case {
    int width;
    int id;
    int slot;
    int height;  // of the selected font
  };
  const Case cases[] = {
      {240, 0, 0, 14}, {240, 1, 1, 14}, {240, 2, 2, 18}, {240, 3, 3, 18},  {240, 7, 7, 36},
      {320, 0, 0, 14}, {321, 0, 4, 28}, {480, 0, 4, 28}, {480, 1, 5, 28},  {480, 3, 7, 36},
  };
  for (const Case& c : cases) {
    screen(c.width, 320);
    EXPECT_EQ(ZVFontSlotForId(c.id), c.slot) << c.width << " id " << c.id;
    ASSERT_EQ(ZVSetFont(c.id), 0);
    EXPECT_EQ(ZVGetFontHeight(), c.height) << c.width << " id " << c.id;
    ZVRestoreFont();
  }
}

TEST_F(FontTest, TheStackHoldsSixteenAndRestoresInOrder) {
  screen(240, 320);
  const int stockHeight = ZVGetFontHeight();
  // id i % 8 selects heights 14, 14, 18, 18, 28, 28, 36, 36.
  const int heights[8] = {14, 14, 18, 18, 28, 28, 36, 36};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(ZVSetFont(i % 8), 0) << i;
    EXPECT_EQ(ZVFontStackDepth(), i + 1);
  }
  // The seventeenth is selected but not pushed.
  EXPECT_EQ(ZVSetFont(2), -1);
  EXPECT_EQ(ZVFontStackDepth(), 16);
  EXPECT_EQ(ZVGetFontHeight(), 18);
  // Popping brings back each font selected before a push, newest first.
  for (int i = 15; i >= 1; --i) {
    EXPECT_EQ(ZVRestoreFont(), 0);
    EXPECT_EQ(ZVGetFontHeight(), heights[(i - 1) % 8]) << i;
  }
  EXPECT_EQ(ZVRestoreFont(), 0);
  EXPECT_EQ(ZVGetFontHeight(), stockHeight);
  EXPECT_EQ(ZVFontStackDepth(), 0);
  // Past the bottom nothing changes.
  ZVSwitchFont(6);
  EXPECT_EQ(ZVRestoreFont(), 0);
  EXPECT_EQ(ZVFontStackDepth(), 0);
  EXPECT_EQ(ZVGetFontHeight(), 36);
}

TEST_F(FontTest, EmptySlotsSwitchingAndDeletedFontsOnTheStack) {
  screen(240, 320);
  ZVSwitchFont(2);
  EXPECT_EQ(ZVGetFontHeight(), 18);
  // Slot 9 is empty: nothing is selected, but the restore stays paired.
  EXPECT_EQ(ZVSetFont(9), 0);
  EXPECT_EQ(ZVGetFontHeight(), 18);
  ZVRestoreFont();
  EXPECT_EQ(ZVGetFontHeight(), 18);
  // Switching bypasses the mapping and the stack.
  screen(480, 640);
  ZVSwitchFont(1);
  EXPECT_EQ(ZVGetFontHeight(), 14);
  EXPECT_EQ(ZVFontStackDepth(), 0);
  // A font replaced while it waits on the stack is never selected again.
  ZVCreateFont(10, u"Tahoma", 22, false, false);
  ZVSwitchFont(10);
  ASSERT_EQ(ZVSetFont(0), 0);  // pushes slot 10's font
  ZVCreateFont(10, u"Tahoma", 24, true, false);
  ZVRestoreFont();
  EXPECT_EQ(ZVGetFontHeight(), 16);  // the stock font
  ZVDeleteFont(10);
  ZVSwitchFont(10);
  EXPECT_EQ(ZVGetFontHeight(), 16);
  // Stopping deletes the selected font; the context keeps working.
  ZVSwitchFont(7);
  ZVStopFont();
  EXPECT_EQ(ZVGetFontHeight(), 16);
  EXPECT_EQ(ZVSetFont(0), 0);
  ZVRestoreFont();
  ASSERT_EQ(ZVStartFont(), 0);
}

TEST_F(FontTest, StringsLandWhereTheirMeasureSays) {
  screen(240, 320);
  struct Case {
    int align;
    int x;
    int expectLeft, expectRight;  // where the measured box lies
  };
  ASSERT_EQ(ZVSetFont(1), 0);
  int w = 0, h = 0;
  ZVMeasureString(u"Quillmoth", &w, &h);
  EXPECT_EQ(h, 14);
  ASSERT_GT(w, 40);
  const Case cases[] = {
      {0, 20, 20, 20 + w}, {2, 100, 100 - w, 100}, {1, 100, 100 - w / 2, 100 - w / 2 + w}};
  for (const Case& c : cases) {
    drawInto(200, 40, 0xFFFF);
    EXPECT_EQ(ZVDrawString(u"Quillmoth", c.x, 5, c.align, 255), 0);
    int left, top, right, bottom;
    ink(&left, &top, &right, &bottom);
    EXPECT_GE(left, c.expectLeft - 1) << c.align;
    EXPECT_LE(left, c.expectLeft + 3) << c.align;
    EXPECT_LE(right, c.expectRight + 1) << c.align;
    EXPECT_GE(right, c.expectRight - 4) << c.align;
    EXPECT_GE(top, 5);
    EXPECT_LE(bottom, 5 + h);
    ZVFreePlane(&target);
  }
  // Palette entry 255 is black.
  drawInto(200, 40, 0xFFFF);
  ZVDrawString(u"I", 10, 5, 0, 255);
  bool black = false;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 200; ++x) black = black || px(x, y) == 0;
  }
  EXPECT_TRUE(black);
  EXPECT_EQ(ZVDrawStringResource(0xFFF0, 0, 0, 0, 255), -5);
  ZVRestoreFont();
}

}  // namespace
