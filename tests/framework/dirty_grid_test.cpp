// The dirty-region grid: marking, the frame's rectangle list, occlusion by
// opaque forms above, and the per-form lists.
#include "framework/zvf_dirty_grid.h"

#include <gtest/gtest.h>

namespace {

ZVFDirtyGrid grid240() {
  ZVFDirtyGrid g;
  g.init(240, 320);
  g.clearDirty();
  return g;
}

TEST(DirtyGrid, CellSizes) {
  ZVFDirtyGrid g;
  g.init(240, 320);
  EXPECT_EQ(g.cellWidth(), 12);
  EXPECT_EQ(g.cellHeight(), 16);
  EXPECT_TRUE(g.isWholeScreenDirty());
  g.init(480, 640);
  EXPECT_EQ(g.cellWidth(), 24);
  EXPECT_EQ(g.cellHeight(), 32);
}

TEST(DirtyGrid, InvalidateMarksTheFarEdgeCell) {
  ZVFDirtyGrid g = grid240();
  g.invalidateRect(0, 0, 12, 16);
  EXPECT_EQ(g.dirtyMask(0), 0b11u);
  EXPECT_EQ(g.dirtyMask(1), 0b11u);
  EXPECT_EQ(g.dirtyMask(2), 0u);
  g.invalidateRect(5, 5, -1, 3);  // negative width marks nothing
  EXPECT_EQ(g.dirtyMask(0), 0b11u);
  g.invalidateRect(-50, 1000, 10, 10);  // off screen: the edge cells
  EXPECT_EQ(g.dirtyMask(19), 0b1u);
}

TEST(DirtyGrid, FrameListTable) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, uint32_t>> marks;  // row, columns
    std::vector<ZVFRect> rects;
  };
  const Case cases[] = {
      {"gap filled", {{3, (1u << 2) | (1u << 5)}}, {{24, 48, 49, 17}}},
      {"two rows merge", {{3, 0b111100}, {4, 0b111100}}, {{24, 48, 49, 33}}},
      {"last column cut", {{0, 1u << 19}}, {{228, 0, 12, 17}}},
      {"bottom row cut", {{19, 1}}, {{0, 304, 13, 16}}},
      {"different widths", {{0, 1}, {1, 0b11}}, {{0, 0, 13, 17}, {0, 16, 25, 17}}},
      {"gap between rows", {{0, 1}, {2, 1}}, {{0, 0, 13, 17}, {0, 32, 13, 17}}},
  };
  for (const Case& c : cases) {
    ZVFDirtyGrid g = grid240();
    for (auto [row, cols] : c.marks) {
      for (int col = 0; col < 20; ++col) {
        if (cols & (1u << col)) g.invalidateRect(col * 12 + 1, row * 16 + 1, 0, 0);
      }
    }
    g.buildFrameList();
    EXPECT_EQ(g.frameList(), c.rects) << c.name;
  }
  ZVFDirtyGrid g = grid240();
  g.invalidateRect(25, 49, 0, 0);
  g.invalidateRect(61, 49, 0, 0);
  g.buildFrameList();
  EXPECT_EQ(g.dirtyMask(3), 0b111100u);  // the grid agrees with the rectangle
}

TEST(DirtyGrid, WholeScreenFlag) {
  ZVFDirtyGrid g;
  g.init(240, 320);
  EXPECT_TRUE(g.isRectDirty(100, 100, 1, 1));
  g.buildFrameList();
  EXPECT_TRUE(g.frameList().empty());
  g.clearDirty();
  EXPECT_FALSE(g.isWholeScreenDirty());
  g.invalidateAll();
  EXPECT_TRUE(g.isWholeScreenDirty());
}

TEST(DirtyGrid, IsRectDirtyLooksAroundTheRectangle) {
  ZVFDirtyGrid g = grid240();
  g.invalidateRect(12 * 5 + 1, 1, 0, 0);  // only cell (5, 0)
  g.beginFormDraw();
  ASSERT_TRUE(g.computeVisible());
  // (x + w + 2, y) lies in cell 5.
  EXPECT_TRUE(g.isRectDirty(40, 0, 18, 1));
  EXPECT_FALSE(g.isRectDirty(40, 0, 17, 1));
  EXPECT_FALSE(g.isRectDirty(0, 100, 10, 10));
}

TEST(DirtyGrid, FullScreenOpaqueFormHidesTheFormsBelow) {
  ZVFDirtyGrid g = grid240();
  g.invalidateRect(0, 0, 240, 320);
  g.buildFrameList();
  // Query from the top down: the full-screen form, then two forms below.
  g.markOpaque(0, 0, 240, 320);
  g.markOpaque(0, 0, 0, 0);
  g.markOpaque(0, 0, 0, 0);
  // Drawing from the bottom up: the two below see nothing.
  for (int below = 0; below < 2; ++below) {
    g.beginFormDraw();
    EXPECT_FALSE(g.computeVisible());
  }
  g.beginFormDraw();
  EXPECT_TRUE(g.computeVisible());
  g.buildFormList();
  EXPECT_EQ(g.formList(), g.frameList());
}

TEST(DirtyGrid, OpaqueAreasOffScreenOrThinCoverNothing) {
  struct Case {
    const char* name;
    int x, y, w, h;
  };
  const Case cases[] = {
      {"wholly off screen", 300, 400, 50, 50},
      {"off the left", -100, 0, 50, 320},
      {"thin strip at the right edge", 235, 0, 5, 320},
      {"thin strip at the bottom", 0, 310, 240, 10},
      {"thin strip at the left edge", 0, 0, 5, 320},
      {"thin strip at the top edge", 0, 0, 240, 9},
      {"one pixel short of the first cell", 0, 0, 11, 15},
      {"empty", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ZVFDirtyGrid g = grid240();
    g.markOpaque(c.x, c.y, c.w, c.h);
    for (int col = 0; col < 20; ++col) {
      for (int row = 0; row < 20; ++row) ASSERT_EQ(g.age(col, row), 0) << c.name;
    }
  }
}

TEST(DirtyGrid, FormListCutsAroundACoveredArea) {
  ZVFDirtyGrid g = grid240();
  g.invalidateRect(0, 0, 239, 47);  // rows 0-2 all dirty
  g.buildFrameList();
  g.markOpaque(24, 0, 48, 48);  // a form above covers columns 2-5, rows 0-2
  g.markOpaque(0, 0, 0, 0);     // the form being drawn
  g.beginFormDraw();
  ASSERT_TRUE(g.computeVisible());
  g.buildFormList();
  const std::vector<ZVFRect> expected = {{0, 0, 25, 49}, {72, 0, 168, 49}};
  EXPECT_EQ(g.formList(), expected);
  EXPECT_FALSE(g.isRectDirty(40, 10, 4, 4));  // only covered cells near it
}

// A cell counts as covered only when the area reaches its far edge: the last
// covered column of an area ending at pixel "right" (exclusive) is
// right / cell - 1.
TEST(DirtyGrid, CoveredCellsEndAtTheAreasEdge) {
  struct Case {
    const char* name;
    int x, y, w, h;
    int firstColumn, lastColumn, firstRow, lastRow;  // covered cells; last < first: none
  };
  const Case cases[] = {
      {"two whole cells", 0, 0, 24, 32, 0, 1, 0, 1},
      {"one pixel short on the right", 0, 0, 23, 32, 0, 0, 0, 1},
      {"one pixel short at the bottom", 0, 0, 24, 31, 0, 1, 0, 0},
      {"one pixel late on the left", 1, 0, 35, 16, 1, 2, 0, 0},
      {"the whole screen", 0, 0, 240, 320, 0, 19, 0, 19},
  };
  for (const Case& c : cases) {
    ZVFDirtyGrid g = grid240();
    g.markOpaque(c.x, c.y, c.w, c.h);
    for (int col = 0; col < 20; ++col) {
      for (int row = 0; row < 20; ++row) {
        const bool covered =
            col >= c.firstColumn && col <= c.lastColumn && row >= c.firstRow && row <= c.lastRow;
        ASSERT_EQ(g.age(col, row), covered ? 1 : 0) << c.name << " cell " << col << "," << row;
      }
    }
  }
}

// Screens just over a multiple of 20: the last cells start past the edge and
// every rectangle stays inside the screen with a size that is not negative.
TEST(DirtyGrid, RectanglesStayInsideOddScreens) {
  for (auto [width, height] : {std::pair{241, 321}, std::pair{240, 321}, std::pair{241, 320},
                               std::pair{21, 21}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    ZVFDirtyGrid g;
    g.init(width, height);
    g.clearDirty();
    g.invalidateRect(0, 0, width, height);
    g.buildFrameList();
    ASSERT_FALSE(g.frameList().empty());
    for (const ZVFRect& r : g.frameList()) {
      EXPECT_GT(r.width, 0);
      EXPECT_GT(r.height, 0);
      EXPECT_LE(r.x + r.width, width);
      EXPECT_LE(r.y + r.height, height);
    }
    // Only the last row and column: nothing of them lies on the screen
    // when they start past its edge.
    g.clearDirty();
    g.invalidateRect(width + 5, height + 5, 0, 0);
    g.buildFrameList();
    for (const ZVFRect& r : g.frameList()) {
      EXPECT_GT(r.width, 0);
      EXPECT_GT(r.height, 0);
      EXPECT_LE(r.y + r.height, height);
    }
    // The form list, cut around a covered middle.
    g.clearDirty();
    g.invalidateRect(0, 0, width, height);
    g.buildFrameList();
    g.markOpaque(width / 3, height / 3, width / 3, height / 3);
    g.markOpaque(0, 0, 0, 0);
    g.beginFormDraw();
    g.computeVisible();
    g.buildFormList();
    for (const ZVFRect& r : g.formList()) {
      EXPECT_GT(r.width, 0);
      EXPECT_GT(r.height, 0);
      EXPECT_LE(r.x + r.width, width);
      EXPECT_LE(r.y + r.height, height);
    }
  }
}

}  // namespace
