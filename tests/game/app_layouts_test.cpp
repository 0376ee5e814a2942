// The game's screen modes and layouts: the ten rows, the telling values of
// every layout as the game's design gives them, the scale functions of each
// layout code, and the codes without a table.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "game/app_application.h"
#include "game/app_layouts.h"

namespace {

TEST(AppLayouts, TheTenModeRowsInTableOrder) {
  const struct {
    int code, width, height;
  } rows[] = {{67, 240, 240}, {68, 240, 320}, {69, 320, 240}, {70, 320, 320}, {74, 480, 640},
              {75, 640, 480}, {90, 480, 800}, {91, 800, 480}, {92, 240, 400}, {93, 400, 240}};
  ASSERT_EQ(kAppScreenModeCount, 10);
  CAppApplication app;
  const void* table = nullptr;
  // The table comes back through an untyped pointer, so the cast below holds only while
  // getScreenModes hands out ScreenModeInfo rows. The count is asserted first because the loop
  // reads ten of them.
  ASSERT_EQ(app.getScreenModes(&table), 10);
  const auto* modes = static_cast<const ScreenModeInfo*>(table);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(modes[i].code, rows[i].code);
    EXPECT_EQ(modes[i].depth, 16);
    EXPECT_EQ(modes[i].width, rows[i].width);
    EXPECT_EQ(modes[i].height, rows[i].height);
    EXPECT_EQ(modes[i].deviceCode, 0);
    for (uint8_t b : modes[i].reserved) EXPECT_EQ(b, 0);
  }
}

TEST(AppLayouts, TellingRowsOfEachMode) {
  const int codes[10] = {67, 68, 69, 70, 74, 75, 90, 91, 92, 93};
  const std::map<int, std::vector<int>> rows = {
      {64, {1, 1, 1, 0, 1, 1, 1, 1, 1, 1}},
      {65, {62, 62, 127, 83, 124, 255, 124, 335, 62, 174}},
      {66, {185, 239, 178, 246, 478, 356, 558, 356, 279, 192}},
      {126, {1, 1, 1, 2, 3, 3, 3, 3, 1, 1}},
      {130, {4, 4, 4, 6, 8, 8, 8, 8, 4, 4}},
      {131, {3, 3, 4, 4, 6, 8, 6, 8, 3, 4}},
      {136, {240, 320, 240, 320, 640, 480, 800, 480, 400, 240}},
      {137, {240, 240, 320, 320, 480, 640, 480, 800, 240, 400}},
  };
  for (int m = 0; m < 10; ++m) {
    const int16_t* layout = AppFindLayout(codes[m]);
    ASSERT_NE(layout, nullptr) << codes[m];
    // Each entry pairs an index into the layout with its values in the order of codes. For mode
    // 74, m is 4, so layout[136] must be 640 and layout[137] must be 480, the height and width of
    // that screen.
    for (const auto& [index, values] : rows) {
      EXPECT_EQ(layout[index], values[m]) << "mode " << codes[m] << " index " << index;
    }
  }
}

TEST(AppLayouts, ScaleFunctionsByLayoutCodeAndCodesWithoutATable) {
  const struct {
    int code, x, y;
    bool table;
  } cases[] = {
      {65, 117, 94, false}, {67, 86, 86, true},   {68, 86, 64, true},  {69, 64, 86, true},
      {70, 64, 64, true},   {71, 64, 43, false},  {72, 43, 64, false}, {74, 43, 32, true},
      {75, 32, 43, true},   {81, 20, 35, false},  {90, 43, 26, true},  {91, 26, 43, true},
      {92, 86, 52, true},   {93, 52, 86, true},   {86, 117, 99, false}, {12, 128, 128, false},
  };
  CAppApplication app;
  // One application object runs through all the codes, so each call must replace the scale left by
  // the one before, even when it returns null. In the rows with a table each factor is 20480
  // divided by the screen's side, rounded up: 240 pixels give 86 and 800 give 26.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const int16_t* table = app.setScreenLayout(c.code);
    EXPECT_EQ(table != nullptr, c.table);
    EXPECT_EQ(app.xToLogical(3), 3 * c.x);
    EXPECT_EQ(app.yToLogical(3), 3 * c.y);
    // The way back must undo the factor: with code 67, 10 pixels are 860 logical units, and 860
    // must give 10 again.
    EXPECT_EQ(app.xToPixels(10 * c.x), 10);
    EXPECT_EQ(app.yToPixels(10 * c.y), 10);
  }
}

TEST(AppLayouts, TheBoardFitsEveryScreenAndTheScoreBonusAndMarqueeBoxesStandBesideIt) {
  const int codes[10] = {67, 68, 69, 70, 74, 75, 90, 91, 92, 93};
  for (int code : codes) {
    SCOPED_TRACE(code);
    const int16_t* l = AppFindLayout(code);
    ASSERT_NE(l, nullptr);
    const int tile = l[44], gap = l[64], x = l[65], bottom = l[66];
    const int height = l[136], width = l[137];
    // The 8-tile columns reach half a tile above and below the others.
    const int top = bottom + tile / 2 - 7 * (tile + gap);
    // lowest - top comes to 8 tiles and 7 gaps, the height of an 8-tile column. Both use the same
    // rounded tile / 2, so an odd tile size does not change that.
    const int lowest = bottom + tile / 2 + tile;
    const int right = x + 7 * (tile + gap) - gap;
    EXPECT_GE(top, 0);
    EXPECT_LE(lowest, height);
    EXPECT_GE(x, 0);
    EXPECT_LE(right, width);
    struct Box {
      const char* name;
      int x, y, w, h;
    } boxes[] = {{"score", l[78], l[77], l[76], l[75]}, {"bonus word", l[49], l[48], l[47], l[135]},
                     {"marquee", l[59], l[58], l[57], l[56]}};
    for (const Box& b : boxes) {
      // Being clear on one side is enough. right and lowest are the first pixels past the board,
      // so a box that touches an edge still counts as apart.
      const bool apart = b.x + b.w <= x || right <= b.x || b.y + b.h <= top || lowest <= b.y;
      EXPECT_TRUE(apart) << b.name;
      EXPECT_LE(b.x + b.w, width) << b.name;
    }
  }
}

}  // namespace
