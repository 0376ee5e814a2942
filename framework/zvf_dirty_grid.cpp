/*
 * Records which cells of the screen changed and turns them into rectangles, once for the frame and
 * once for each form. buildFrameList must run before buildFormList, which reuses its list and the
 * gaps it fills. markOpaque runs for the forms from the top down; beginFormDraw, computeVisible
 * and buildFormList then run for each form from the bottom up, with m_age linking the two passes.
 * While m_whole is set, both lists are built empty and isRectDirty answers true.
 */
#include "framework/zvf_dirty_grid.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kAllColumns = (1u << ZVFDirtyGrid::kCells) - 1;

// Sets the bits first to last, both included: 2 to 4 gives 31 & ~3 = 28. The test for 31 avoids a
// shift by 32, which is undefined.
uint32_t columnsMask(int first, int last) {
  if (last < first) return 0;
  const uint32_t upper = last >= 31 ? ~0u : ((1u << (last + 1)) - 1);
  return upper & ~((1u << first) - 1);
}

// Both need a mask other than 0, for which the builtins are undefined.
int lowestBit(uint32_t mask) { return __builtin_ctz(mask); }
int highestBit(uint32_t mask) { return 31 - __builtin_clz(mask); }

}  // namespace

void ZVFDirtyGrid::init(int screenWidth, int screenHeight) {
  // At least 1, so that the cell sizes column and row divide by are never 0.
  m_screenWidth = static_cast<uint16_t>(std::max(screenWidth, 1));
  m_screenHeight = static_cast<uint16_t>(std::max(screenHeight, 1));
  // Rounds up so that 20 cells span the screen: 320 gives 16, 321 gives 17.
  m_cellWidth = static_cast<uint16_t>((m_screenWidth + kCells - 1) / kCells);
  m_cellHeight = static_cast<uint16_t>((m_screenHeight + kCells - 1) / kCells);
  std::memset(m_age, 0, sizeof(m_age));
  std::memset(m_dirty, 0, sizeof(m_dirty));
  std::memset(m_visible, 0, sizeof(m_visible));
  m_frameList.clear();
  m_formList.clear();
  m_whole = true;
}

int ZVFDirtyGrid::column(int x) const {
  if (x < 0) return 0;
  if (x >= m_screenWidth) return kCells - 1;
  return std::min(x / m_cellWidth, kCells - 1);
}

int ZVFDirtyGrid::row(int y) const {
  if (y < 0) return 0;
  if (y >= m_screenHeight) return kCells - 1;
  return std::min(y / m_cellHeight, kCells - 1);
}

void ZVFDirtyGrid::invalidateRect(int x, int y, int width, int height) {
  if (m_whole || width < 0 || height < 0) return;
  // The far edge counts too: with 16-pixel cells, x 0 and width 16 mark columns 0 and 1.
  const uint32_t mask = columnsMask(column(x), column(x + width));
  for (int r = row(y); r <= row(y + height); ++r) m_dirty[r] |= mask;
}

bool ZVFDirtyGrid::isRectDirty(int x, int y, int width, int height) const {
  if (m_whole) return true;
  const uint32_t mask = columnsMask(column(x - 1), column(x + width + 2));
  for (int r = row(y - 1); r <= row(y + height + 2); ++r) {
    if (m_dirty[r] & m_visible[r] & mask) return true;
  }
  return false;
}

void ZVFDirtyGrid::clearDirty() {
  m_whole = false;
  std::memset(m_dirty, 0, sizeof(m_dirty));
  std::memset(m_age, 0, sizeof(m_age));
  std::memset(m_visible, 0, sizeof(m_visible));
}

ZVFRect ZVFDirtyGrid::cut(int x, int y, int width, int height) const {
  // With a screen size just over a multiple of 20 the last cells start past
  // its edge: what lies there is nothing, never a negative size.
  width = std::max(0, std::min(width, m_screenWidth - x));
  height = std::max(0, std::min(height, m_screenHeight - y));
  return ZVFRect{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(width),
                 static_cast<int16_t>(height)};
}

// Makes one rectangle per dirty row, from its first to its last dirty cell, and lengthens the one
// above when x and width are the same.
void ZVFDirtyGrid::buildFrameList() {
  m_frameList.clear();
  if (m_whole) return;
  bool previousRowHadRect = false;
  for (int r = 0; r < kCells; ++r) {
    if (!m_dirty[r]) {
      previousRowHadRect = false;
      continue;
    }
    const int first = lowestBit(m_dirty[r]);
    const int last = highestBit(m_dirty[r]);
    // The grid agrees with the rectangle: the gap between becomes dirty.
    m_dirty[r] |= columnsMask(first, last);
    const ZVFRect rect = cut(first * m_cellWidth, r * m_cellHeight,
                             (last - first + 1) * m_cellWidth + 1, m_cellHeight + 1);
    if (previousRowHadRect && !m_frameList.empty() && m_frameList.back().x == rect.x &&
        m_frameList.back().width == rect.width) {
      // The extra pixel is in the height already: two rows of 16 give 17 + 16 = 33.
      m_frameList.back().height = static_cast<int16_t>(m_frameList.back().height + m_cellHeight);
    } else if (rect.width > 0 && rect.height > 0) {
      m_frameList.push_back(rect);
    } else {
      previousRowHadRect = false;
      continue;
    }
    ZVFRect& lastRect = m_frameList.back();
    lastRect.height = static_cast<int16_t>(std::min<int>(lastRect.height, m_screenHeight - lastRect.y));
    previousRowHadRect = true;
  }
}

// A cell's age counts the calls since the topmost form that covers it, that call included, so this
// must run for a form that covers nothing too. With three forms, the top one covering a cell, the
// age goes 1, 2, 3; beginFormDraw then brings it to 2, 1, 0, and the cell is visible to the top
// form alone.
void ZVFDirtyGrid::markOpaque(int x, int y, int width, int height) {
  for (uint8_t& a : m_age) {
    if (a) ++a;
  }
  // Clip to the screen first: an area off the screen, or thinner than a cell
  // at an edge, covers no cell.
  const int left = std::max(x, 0);
  const int top = std::max(y, 0);
  const int right = std::min(x + width, static_cast<int>(m_screenWidth));
  const int bottom = std::min(y + height, static_cast<int>(m_screenHeight));
  if (right <= left || bottom <= top) return;
  // Cells wholly inside: the first starts at or after left, the last ends at
  // or before right (which is exclusive), counted without clamping, so that
  // a strip thinner than a cell covers nothing. A cell that the area misses
  // by one pixel is not covered: that pixel is redrawn.
  const int firstColumn = (left + m_cellWidth - 1) / m_cellWidth;
  const int firstRow = (top + m_cellHeight - 1) / m_cellHeight;
  // With 16-pixel cells, left 1 and right 41 give first (1 + 15) / 16 = 1 and last 41 / 16 - 1 =
  // 1.
  const int lastColumn = right / m_cellWidth - 1;
  const int lastRow = bottom / m_cellHeight - 1;
  for (int c = firstColumn; c <= std::min(lastColumn, kCells - 1); ++c) {
    for (int r = firstRow; r <= std::min(lastRow, kCells - 1); ++r) {
      uint8_t& a = m_age[c * kCells + r];
      if (a == 0) a = 1;
    }
  }
}

void ZVFDirtyGrid::beginFormDraw() {
  for (uint8_t& a : m_age) {
    if (a) --a;
  }
}

bool ZVFDirtyGrid::computeVisible() {
  bool any = false;
  for (int r = 0; r < kCells; ++r) {
    uint32_t mask = 0;
    for (int c = 0; c < kCells; ++c) {
      if (m_age[c * kCells + r] == 0) mask |= 1u << c;
    }
    m_visible[r] = mask;
    any = any || mask != 0;
  }
  return any;
}

void ZVFDirtyGrid::buildFormList() {
  m_formList.clear();
  if (m_whole) return;
  uint32_t candidate[kCells];
  bool hidden = false;
  for (int r = 0; r < kCells; ++r) {
    candidate[r] = m_dirty[r] & m_visible[r] & kAllColumns;
    hidden = hidden || candidate[r] != m_dirty[r];
  }
  if (!hidden) {
    m_formList = m_frameList;
    return;
  }
  for (int r = 0; r < kCells; ++r) {
    while (candidate[r]) {
      const int first = lowestBit(candidate[r]);
      int last = first;
      while (last + 1 < kCells && (candidate[r] & (1u << (last + 1)))) ++last;
      const uint32_t run = columnsMask(first, last);
      int rows = 1;
      candidate[r] &= ~run;
      // The run grows down only while the next row holds all of it; cells left over there start
      // rectangles of their own.
      while (r + rows < kCells && (candidate[r + rows] & run) == run) {
        candidate[r + rows] &= ~run;
        ++rows;
      }
      const ZVFRect rect = cut(first * m_cellWidth, r * m_cellHeight,
                               (last - first + 1) * m_cellWidth + 1, rows * m_cellHeight + 1);
      if (rect.width > 0 && rect.height > 0) m_formList.push_back(rect);
    }
  }
}
