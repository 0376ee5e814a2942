// Transformed drawing, lightly: the angle table, scaled and rotated planes,
// and the glow plane.
#include "platform/zv_plane_transform.h"

#include <gtest/gtest.h>

#include "graphics_fixture.h"

namespace {

using qmtest::GraphicsTest;

TEST(AngleTable, SineCosineAndSlope) {
  EXPECT_EQ(ZVAngleSine(0), 0);
  EXPECT_EQ(ZVAngleCosine(0), 256);
  EXPECT_EQ(ZVAngleSine(64), 256);
  EXPECT_EQ(ZVAngleCosine(64), 0);
  EXPECT_EQ(ZVAngleSine(128), 0);
  EXPECT_EQ(ZVAngleCosine(128), -256);
  EXPECT_EQ(ZVAngleSine(192), -256);
  EXPECT_EQ(ZVAngleSine(32), 181);  // trunc(256 x sin(pi / 4))
  EXPECT_EQ(ZVAngleSlope(32), -32);  // 32 x 181 / -181
  EXPECT_EQ(ZVAngleSlope(64), 0);    // the cosine is 0
}

class TransformTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    source = ZVGetPlane(1, true);
    ASSERT_EQ(ZVCreatePlane(source, 3, 3, true), 0);
    for (int i = 0; i < 9; ++i) source->imageBits[i] = static_cast<uint16_t>(0x100 + i);
    source->maskBits[4] = 0xFFFF;  // the centre is transparent
  }
  ZVPlane* source = nullptr;
};

TEST_F(TransformTest, ScaledPlane) {
  drawInto(8, 8, 0);
  EXPECT_EQ(ZVDrawPlaneScaled(2001, 4, 4, 4096), 0);  // twice the size, centred on (4, 4)
  EXPECT_EQ(px(1, 1), 0x0100);
  EXPECT_EQ(px(6, 6), 0x0108);
  EXPECT_EQ(px(4, 4), 0);  // the transparent centre
  EXPECT_EQ(ZVDrawPlaneScaled(0x4000 + 2001, 4, 4, 4096), 0);  // without the mask
  EXPECT_EQ(px(4, 4), 0x0104);
  EXPECT_EQ(ZVDrawPlaneScaled(2003, 4, 4, 4096), -3);
  EXPECT_EQ(ZVDrawPlaneScaled(2001, 4, 4, 0), 0);
}

TEST_F(TransformTest, RotatedPlane) {
  drawInto(7, 7, 0);
  EXPECT_EQ(ZVDrawPlaneRotatedById(2001, 3, 3, 128, 256, false), 0);  // half a turn
  EXPECT_EQ(px(2, 2), 0x0108);
  EXPECT_EQ(px(4, 4), 0x0100);
  EXPECT_EQ(px(4, 2), 0x0106);
  EXPECT_EQ(px(3, 3), 0);  // the mask is respected
  EXPECT_EQ(px(0, 0), 0);
  EXPECT_EQ(ZVDrawPlaneRotatedById(0x4000 + 2001, 3, 3, 0, 256, false), 0);  // 0x4000: no mask
  EXPECT_EQ(px(3, 3), 0x0104);
  EXPECT_EQ(ZVDrawPlaneRotatedById(2001, 3, 3, 256, 256, false), 0);  // outside 0-255: nothing
  // Sprite clipping holds.
  drawInto(7, 7, 0);
  ZVClipSpritesToRectangle(0, 0, 3, 7);
  ZVDrawPlaneRotatedById(2001, 3, 3, 0, 256, false);
  EXPECT_EQ(px(2, 2), 0x0100);
  EXPECT_EQ(px(3, 2), 0);
  ZVClearSpriteClipping();
  drawInto(7, 7, 0);
  EXPECT_EQ(ZVDrawPlaneRotatedScaled(2001, 3, 3, 0, 4096), 0);
  EXPECT_EQ(px(1, 1), 0x0100);
  EXPECT_EQ(px(5, 5), 0x0108);
}

TEST_F(TransformTest, GlowAroundOpaquePixels) {
  ZVPlane* block = ZVGetPlane(2, true);
  ASSERT_EQ(ZVCreatePlane(block, 3, 3, false), 0);
  // A white glow of radius 2, the ramp from 0 % to 10 %.
  ZVPlane* glow = ZVCreateGlowPlane(block, 0, 0, 3, 3, 2, 0xFFFFFF00u, 0, 10);
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow->width, 7);
  EXPECT_EQ(glow->height, 7);
  auto at = [&](int x, int y) { return static_cast<size_t>(y) * glow->stride + x; };
  EXPECT_EQ(glow->maskBits[at(3, 3)], 0xFFFF);  // the centre's whole cross is opaque: interior
  EXPECT_EQ(glow->maskBits[at(2, 3)], 0);       // the edge of the block glows
  EXPECT_EQ(glow->imageBits[at(2, 3)], 0xFFFF);
  EXPECT_EQ(glow->maskBits[at(0, 0)], 0);       // one opaque pixel in its widest window
  EXPECT_EQ(glow->imageBits[at(0, 0)], 0x5ACB);  // 9 of 25 up the ramp: 91 of 255 per channel
  ZVFreePlane(glow);
  delete glow;
  EXPECT_EQ(ZVCreateGlowPlane(nullptr, 0, 0, 1, 1, 2, 0, 0, 10), nullptr);
}

}  // namespace
