// Drawing of a handler: its fill and border scaled by the form's fade, its
// title, its children (clipped when asked), the focus highlight under a
// focused gadget, and nothing at all where nothing is dirty. Missing border
// images draw nothing and never stall the edge tiling.
#include "platform/zv_blend.h"
#include "tests/widgets/gadget_test_support.h"

namespace gadgettest {
namespace {

using qmtools::NestedHandlerRecord;

// The platform's pixel of a framework draw at alpha a (0-255) over d.
uint16_t over(uint16_t d, uint16_t s, int a) { return zv::combinePixel(d, s, a == 255 ? 256 : a, 0); }

uint16_t borderColour(int i) { return static_cast<uint16_t>(0x0841 * (i + 1)); }

class DrawTest : public GadgetTest {
 protected:
  // A nested handler of 60 x 60 at (30, 30), with the given look and
  // children.
  void build(NestedHandlerRecord n, const GadgetListWriter& children = GadgetListWriter()) {
    n.width = 20;
    if (n.height == 0xFFFF) n.height = 20;
    GadgetListWriter w;
    w.nested(at(50, 10, 10), n, children);
    load(w);
  }
  void frame(int alpha) {
    graphics().fillRect(0, 0, kWidth, kHeight, 0, 255, 0x0000);
    graphics().flush();
    graphics().invalidateAll();
    root->drawGadget(alpha);
    graphics().flush();
  }
};

NestedHandlerRecord bordered() {
  NestedHandlerRecord n;
  for (int i = 0; i < 8; ++i) n.border[i] = static_cast<uint16_t>(kBorder + i);
  n.borderAlpha = 255;
  return n;
}

TEST(FadeRule, OwnAlphaAndDrawAlphaCombine) {
  const struct {
    int own, draw, expected;
  } cases[] = {{255, 255, 255}, {200, 128, 73}, {100, 100, 0}, {0, 255, 0}, {255, 0, 0}, {128, 255, 128}};
  for (const auto& c : cases) EXPECT_EQ(ZVFFadeAlpha(c.own, c.draw), c.expected) << c.own << " " << c.draw;
}

TEST_F(DrawTest, TheFillIsScaledByTheDrawAlpha) {
  NestedHandlerRecord n;
  n.fillAlpha = 200;
  n.fill = {0, 255, 0};
  build(n);
  frame(255);
  EXPECT_EQ(back(35, 35), over(0, 0x07E0, 200));
  EXPECT_EQ(back(25, 25), 0x0000);
  EXPECT_EQ(back(89, 89), over(0, 0x07E0, 200));
  EXPECT_EQ(back(90, 90), 0x0000);
  frame(128);
  EXPECT_EQ(back(35, 35), over(0, 0x07E0, 200 * 128 / 255));
}

TEST_F(DrawTest, TheBorderTilesItsEdgesBetweenTheCorners) {
  build(bordered());
  frame(255);
  const struct {
    int x, y, image;
  } probes[] = {{30, 30, 0}, {50, 31, 1}, {84, 32, 1}, {87, 31, 2}, {87, 50, 3}, {87, 83, 3},
                {87, 86, 4}, {50, 86, 5}, {31, 86, 6}, {31, 50, 7}, {31, 33, 7}};
  for (const auto& p : probes) {
    EXPECT_EQ(back(p.x, p.y), borderColour(p.image)) << p.x << "," << p.y;
  }
  EXPECT_EQ(back(50, 50), 0x0000);
  // With the form fading, the border fades.
  frame(128);
  EXPECT_EQ(back(50, 31), over(0, borderColour(1), 128));
}

TEST_F(DrawTest, MissingEdgeImagesDrawOnlyTheCorners) {
  NestedHandlerRecord n = bordered();
  n.border[1] = 0xFFFF;  // no top edge
  n.border[3] = 399;     // a right edge that names no blob: 0 x 0
  build(n);
  frame(255);
  EXPECT_EQ(back(30, 30), borderColour(0));
  EXPECT_EQ(back(31, 86), borderColour(6));
  EXPECT_EQ(back(50, 31), 0x0000);  // no top row
  EXPECT_EQ(back(50, 86), 0x0000);  // nor the bottom row, which steps by the top edge
  EXPECT_EQ(back(31, 50), 0x0000);  // nor the columns, which step by the right edge
}

TEST_F(DrawTest, NoTopLeftImageMeansNoBorder) {
  NestedHandlerRecord n = bordered();
  n.border[0] = 0xFFFF;
  build(n);
  EXPECT_FALSE(nested(50)->hasBorder());
  frame(255);
  EXPECT_EQ(back(87, 31), 0x0000);
}

TEST_F(DrawTest, TheTitleStandsAboveTheContent) {
  NestedHandlerRecord n;
  n.titleFont = kFont;
  n.titleAlpha = 255;
  n.title = kTitleString;
  GadgetListWriter children;
  children.button(at(51, 0, 0), {});
  build(n, children);
  frame(255);
  EXPECT_EQ(back(30, 30), 0xFFFF);  // 'A'
  EXPECT_EQ(back(36, 30), 0x0000);  // the gap
  EXPECT_EQ(back(37, 37), 0xFFFF);  // 'B'
  EXPECT_EQ(back(30, 38), kRed);    // the child, one line further down
  EXPECT_EQ(gadget(51)->screenRect(), (ZVFRect{30, 38, 20, 10}));
}

TEST_F(DrawTest, ChildrenAreDrawnWhenVisibleAndClippedWhenAsked) {
  GadgetListWriter children;
  children.button(at(51, 18, 0), {}).button(at(52, 0, 10), {});
  build(NestedHandlerRecord{}, children);
  root->showGadget(52, 0);
  frame(255);
  EXPECT_EQ(back(95, 35), kRed);  // 51 reaches past the handler's right edge
  EXPECT_EQ(gadget(52)->drawn, 0);
  nested(50)->setClipChildren(true);
  frame(255);
  EXPECT_EQ(back(85, 35), kRed);
  EXPECT_EQ(back(95, 35), 0x0000);
  nested(50)->setClipMargins(0, 0, 0, 20);
  frame(255);
  EXPECT_EQ(back(95, 35), kRed);
  // The children fade with the form.
  frame(100);
  EXPECT_EQ(back(85, 35), over(0, kRed, 100));
}

TEST_F(DrawTest, NothingIsDrawnWhereNothingIsDirty) {
  GadgetListWriter children;
  children.button(at(51, 0, 0), {});
  build(NestedHandlerRecord{}, children);
  frame(255);
  ASSERT_EQ(gadget(51)->drawn, 1);
  graphics().clearDirty();
  root->drawGadget(255);
  EXPECT_EQ(gadget(51)->drawn, 1);
}

TEST_F(DrawTest, TheFocusHighlightLiesUnderAFocusedGadget) {
  world().paint = false;
  GadgetListWriter children;
  children.button(at(51, 0, 0), {});
  build(NestedHandlerRecord{}, children);
  root->selectGadget(51);
  frame(255);
  // The form's gadget colour and alpha of the load: 0x07E0 at 200.
  EXPECT_EQ(back(35, 35), over(0, 0x07E0, 200));
}

TEST_F(DrawTest, InvalidationMarksTheGadgetsScreenRectangle) {
  GadgetListWriter children;
  children.button(at(51, 1, 1), {});
  build(NestedHandlerRecord{}, children);
  graphics().clearDirty();
  gadget(51)->InvalidateGadget();
  // As a rendering sees the marks of the step before it.
  graphics().BuildDirtyRectList();
  graphics().beginFormDraw();
  ASSERT_TRUE(graphics().computeVisible());
  EXPECT_TRUE(gadget(51)->IsGadgetDirty());
  EXPECT_TRUE(graphics().isRectDirty(33, 33, 1, 1));
  EXPECT_FALSE(graphics().isRectDirty(200, 200, 1, 1));
}

}  // namespace
}  // namespace gadgettest
