// The dirty-region grid of the graphics wrapper: the screen in 20 x 20 cells,
// one bit a cell. Anything that changes marks its cells; each frame turns the
// dirty cells into a short list of rectangles, lets every form redraw only the
// dirty cells that no opaque form above it covers, and presents only those
// rectangles. This is the one place that decides what is presented.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct ZVFRect {
  int16_t x, y, width, height;
  bool operator==(const ZVFRect& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
  // A pen at (px, py) on the rectangle, its right and bottom edges included,
  // as the gadgets' pen rules count them.
  bool holdsPen(int px, int py) const {
    return px >= x && px <= x + width && py >= y && py <= y + height;
  }
};

class ZVFDirtyGrid {
 public:
  static constexpr int kCells = 20;

  // Takes the logical screen size; the whole screen starts dirty.
  void init(int screenWidth, int screenHeight);

  void invalidateAll() { m_whole = true; }
  void invalidateRect(int x, int y, int width, int height);
  // True when any cell around the rectangle (one cell before, two after) is
  // both dirty and visible to the form being drawn.
  bool isRectDirty(int x, int y, int width, int height) const;
  bool isWholeScreenDirty() const { return m_whole; }
  // Ends a frame: nothing dirty, no cell covered.
  void clearDirty();

  // Builds the frame's rectangle list from the dirty cells.
  void buildFrameList();
  // Pre-draw query of one form, from the top of the stack down: the area it
  // covers opaquely (empty when none).
  void markOpaque(int x, int y, int width, int height);
  // A form's first steps when it draws, from the bottom form up.
  void beginFormDraw();
  // False when every cell is covered by an opaque form above.
  bool computeVisible();
  void buildFormList();

  const std::vector<ZVFRect>& frameList() const { return m_frameList; }
  const std::vector<ZVFRect>& formList() const { return m_formList; }
  uint32_t dirtyMask(int row) const { return m_dirty[row]; }
  uint8_t age(int column, int row) const {
    applyPending();
    return m_age[column * kCells + row];
  }
  int cellWidth() const { return m_cellWidth; }
  int cellHeight() const { return m_cellHeight; }
  int screenWidth() const { return m_screenWidth; }
  int screenHeight() const { return m_screenHeight; }

 private:
  int column(int x) const;
  int row(int y) const;
  ZVFRect cut(int x, int y, int width, int height) const;

  // The forms' steps of a frame are logged, and the age walks run only when
  // their result is not known already: a frame whose forms make the same
  // steps as the frame before gets the same visible cells, so an idle frame
  // copies them instead of walking the grid.
  struct Step {
    int16_t x, y, width, height;  // a covered area; width -1: a form begins drawing
    bool operator==(const Step& o) const {
      return x == o.x && y == o.y && width == o.width && height == o.height;
    }
  };
  struct Visible {
    size_t steps;  // steps logged before it
    uint32_t mask[kCells];
  };
  void logStep(const Step& step);
  void applyPending() const;
  void applyMark(int x, int y, int width, int height) const;
  void applyBegin() const;

  uint16_t m_screenWidth = 0;
  uint16_t m_screenHeight = 0;
  uint16_t m_cellWidth = 1;
  uint16_t m_cellHeight = 1;
  uint32_t m_dirty[kCells] = {};
  bool m_whole = true;
  std::vector<ZVFRect> m_frameList;
  std::vector<ZVFRect> m_formList;
  uint32_t m_visible[kCells] = {};
  // Opaque forms above each cell, column by column, with the logged steps
  // applied up to m_applied.
  mutable uint8_t m_age[kCells * kCells] = {};
  mutable size_t m_applied = 0;
  mutable bool m_aged = false;  // some age is not 0
  std::vector<Step> m_steps;
  std::vector<Visible> m_visibles;
  // The frame before's, and whether this frame's steps so far equal its.
  std::vector<Step> m_lastSteps;
  std::vector<Visible> m_lastVisibles;
  bool m_sameSteps = true;
};
