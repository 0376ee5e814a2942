// The graphics pipe: record sizes, auto-flush, clipping of the executors
// and the order of drawing.
#include "platform/zv_graphics_pipe.h"

#include <gtest/gtest.h>

#include "graphics_fixture.h"
#include "platform/zv_blend.h"
#include "platform/zv_blob.h"
#include "platform/zv_blob_set.h"
#include "platform/zv_draw.h"
#include "tools/lib/bst_writer.h"

namespace {

using qmtest::GraphicsTest;

// Blob 1 is a single 0xFFFF pixel, so each record that draws it shows as one lit pixel at its x
// and tells exactly which records have run.
class PipeTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    // The resource has to be registered before ZVLoadBlobSet asks for set 1.
    content.add(kResourceBst, 1, qmtools::writeBst({{1, 1, 1, {0xFFFF}, {}}}, {}));
    ASSERT_EQ(ZVLoadBlobSet(1, 0, false), 0);
  }
};

TEST_F(PipeTest, AFullPipeFlushesItselfInOrder) {
  drawInto(410, 1, 0);
  ZVGraphicsPipe pipe(8192);
  // Each blob record takes 20 bytes, so 409 of them use 8180 of the 8192 and leave 12, too few for
  // another.
  for (int i = 0; i < 409; ++i) ASSERT_EQ(pipe.drawBlob(ZVGetBlob(1), i, 0, 0, 256), 0);
  EXPECT_EQ(pipe.freeBytes(), 8192u - 409 * 20);
  EXPECT_EQ(px(0, 0), 0);  // nothing drawn yet
  ASSERT_EQ(pipe.drawBlob(uint16_t{1}, 409, 0, 0, 256), 0);
  // The 410th record queued after a flush that drew the first 409.
  EXPECT_EQ(px(408, 0), 0xFFFF);
  EXPECT_EQ(px(409, 0), 0);
  // Only the record that did not fit is queued now; the flush gave back the space of the other
  // 409.
  EXPECT_EQ(pipe.freeBytes(), 8192u - 20);
  pipe.flush();
  EXPECT_EQ(px(409, 0), 0xFFFF);
  EXPECT_TRUE(pipe.empty());
}

TEST_F(PipeTest, FullWithoutAutoFlushRefuses) {
  // The two fills take 24 + 28 = 52 bytes, which leaves 8 for a record of 20.
  ZVGraphicsPipe pipe(60);
  pipe.setAutoFlush(false);
  EXPECT_EQ(pipe.fillRectangle(1, 0, 0, 1, 1, 0, 256), 0);  // 24
  EXPECT_EQ(pipe.fillGradient(1, 2, 0, 0, 1, 1, 0, 256), 0);  // 28
  EXPECT_EQ(pipe.drawBlob(uint16_t{1}, 0, 0, 0, 256), -2);   // 20 more do not fit
  // A refused record takes no space, so the pipe stays usable as it was.
  EXPECT_EQ(pipe.freeBytes(), 8u);
  // Auto-flush is left on here, but emptying a pipe without capacity makes no room, so the call
  // must refuse as well.
  ZVGraphicsPipe none(0);
  EXPECT_EQ(none.drawBlob(uint16_t{1}, 0, 0, 0, 256), -2);
}

// Alpha 0, a null source, a missing plane and a bad angle all count as success with no record, so
// callers need not test for them first.
TEST_F(PipeTest, NothingToDrawQueuesNothing) {
  ZVGraphicsPipe pipe(8192);
  EXPECT_EQ(pipe.drawBlob(uint16_t{1}, 0, 0, 0, 0), 0);
  EXPECT_EQ(pipe.drawBlob(nullptr, 0, 0, 0, 256), 0);
  EXPECT_EQ(pipe.fillRectangle(1, 0, 0, 1, 1, 0, 0), 0);
  EXPECT_EQ(pipe.fillGradient(1, 2, 0, 0, 1, 1, 0, 0), 0);
  EXPECT_EQ(pipe.drawPlane(uint16_t{3}, 0, 0, 0, 0, 1, 1, 0), 0);  // names no plane
  EXPECT_EQ(pipe.drawPlane(nullptr, 0, 0, 0, 0, 1, 1, 0), 0);
  EXPECT_EQ(pipe.drawPlaneRotated(3, 0, 0, 0, 256, 0), 0);
  // Plane 3 has to exist from here on, or the next call would queue nothing for that reason and
  // not because of its angle.
  ASSERT_EQ(ZVCreatePlane(ZVGetPlane(3, true), 2, 2, false), 0);
  EXPECT_EQ(pipe.drawPlaneRotated(3, 0, 0, 0, 256, 256), 0);  // angle outside 0-255
  EXPECT_TRUE(pipe.empty());
}

// The mode picks the clipping set up before the fill: 0 clears it, 1 clips to the plane, 2 clips
// to the rectangle in clip, which the other modes leave unused.
struct FillCase {
  const char* name;
  int mode;
  ZVRect clip;
  int x, y, width, height;
  const char* expected;  // one row of 10: '#' filled
};

TEST_F(PipeTest, FillClipTable) {
  // A fill covers x up to but not including x + width: from -4 with width 10 it reaches columns -4
  // to 5, so six are visible. The clip {2, 0, 5, 1} likewise lets columns 2 to 6 through.
  const FillCase cases[] = {
      {"mode 1 at x = -4", 1, {}, -4, 0, 10, 1, "######...."},
      {"mode 1 past the right edge", 1, {}, 7, 0, 10, 1, ".......###"},
      {"mode 2 inside the clip", 2, {2, 0, 5, 1}, 0, 0, 10, 1, "..#####..."},
      {"mode 2 right of the clip", 2, {2, 0, 5, 1}, 8, 0, 2, 1, ".........."},
      {"mode 2 clip past the plane", 2, {6, 0, 50, 1}, 0, 0, 20, 1, "......####"},
      {"mode 0 keeps to the plane", 0, {}, -3, 0, 5, 1, "##........"},
      {"width 0", 1, {}, 3, 0, 0, 1, ".........."},
      {"negative height", 1, {}, 3, 0, 4, -1, ".........."},
  };
  for (const FillCase& c : cases) {
    // A fresh plane for each case keeps pixels of the case before out of the row.
    drawInto(10, 1, 0);
    if (c.mode == 0) ZVClearBlobClipping();
    if (c.mode == 1) ZVClipBlobsToPlane();
    if (c.mode == 2) ZVClipBlobsToRectangle(c.clip);
    ZVGraphicsPipe pipe(256);
    pipe.fillRectangle(0xFFFF, c.x, c.y, c.width, c.height, 0, 256);
    pipe.flush();
    std::string row;
    for (int x = 0; x < 10; ++x) row += px(x, 0) ? '#' : '.';
    EXPECT_EQ(row, c.expected) << c.name;
  }
  // The clipping is shared state that outlives the pipe, so the test leaves it at the plane
  // whatever mode the last case used.
  ZVClipBlobsToPlane();
}

TEST_F(PipeTest, GradientAndPlaneRecords) {
  ZVPlane* plane = ZVGetPlane(2, true);
  ASSERT_EQ(ZVCreatePlane(plane, 3, 3, false), 0);
  // Every pixel holds 0x100 plus its index, so a drawn value names the source cell it came from.
  for (int i = 0; i < 9; ++i) plane->imageBits[i] = static_cast<uint16_t>(0x100 + i);
  drawInto(8, 8, 0);
  ZVGraphicsPipe pipe(8192);
  // Rows -4 to 3 are cut to 0 to 3 before the colours are spread. Row 3 is then three quarters of
  // the way: 248 * 3 / 4 = 186, masked to 184, gives 0xB800. Spread over all eight rows, row 0
  // would already be halfway.
  pipe.fillGradient(0x0000, 0xF800, -2, -4, 20, 8, 0, 256);  // limited to the plane first
  // The source rectangle starts at cell (1, 1), index 4, so 0x0104 lands on (5, 5) and index 8 on
  // (6, 6).
  pipe.drawPlane(uint16_t{2}, ZVRect{1, 1, 2, 2}, 5, 5, 0);
  // Angle 0, alpha 256, flags 0: the plane unrotated, centred on (1, 1).
  pipe.drawPlaneRotated(2002, 1, 1, 0, 256, 0);
  pipe.flush();
  EXPECT_EQ(px(0, 0), 0x0100);
  EXPECT_EQ(px(2, 2), 0x0108);
  EXPECT_EQ(px(3, 0), 0x0000);  // the gradient's first row is the plane's row 0
  EXPECT_EQ(px(3, 3), ((248 * 3 / 4) & 0xF8) << 8);
  EXPECT_EQ(px(5, 5), 0x0104);
  EXPECT_EQ(px(6, 6), 0x0108);
  // A rotated draw that is not a plain copy goes through the rotation.
  drawInto(8, 8, 0);
  pipe.drawPlaneRotated(2002, 4, 4, 0, 128, 64);  // a quarter turn
  pipe.flush();
  // A quarter turn leaves the centre cell, index 4, in place, so only the alpha changes it; 128 of
  // 256 is 16 in the terms of blendPixel.
  EXPECT_EQ(px(4, 4), zv::blendPixel(0, 0x0104, 16));
  EXPECT_NE(px(3, 3), 0);
}

TEST_F(PipeTest, ReferenceAndIdFormsDrawTheirBlobs) {
  drawInto(4, 1, 0);
  content.add(kResourceBst, 2, qmtools::writeBst({{9, 2, 1, {0x1234, 0x4321}, {}}}, {}));
  ASSERT_EQ(ZVLoadBlobSet(2, 0, false), 0);
  ZVGraphicsPipe pipe(8192);
  pipe.drawBlob(ZVGetBlob(9), 0, 0, 0x1000, 256);  // flipped, reference form
  pipe.drawBlob(uint16_t{9}, 2, 0, 0, 256);
  // Column 3 already holds the second pixel of the blob drawn at x = 2, so reading 0xFFFF there
  // proves the order.
  pipe.fillRectangle(0xFFFF, 3, 0, 1, 1, 0, 256);  // later records draw over earlier ones
  pipe.flush();
  EXPECT_EQ(px(0, 0), 0x4321);
  EXPECT_EQ(px(1, 0), 0x1234);
  EXPECT_EQ(px(2, 0), 0x1234);
  EXPECT_EQ(px(3, 0), 0xFFFF);
}

}  // namespace
