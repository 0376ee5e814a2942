// The divider: both ends and the middle tiles cut at the right end, across
// the whole handler, the alpha rule, nothing where nothing is dirty, and a
// middle tile without width.
#include "widgets/zvf_gadget_divider.h"

#include "platform/zv_blend.h"
#include "tests/widgets/gadget_test_support.h"

namespace gadgettest {
namespace {

using qmtools::DividerRecord;
using qmtools::NestedHandlerRecord;

// Left end 4 x 3, middle tile 2 x 3, right end 5 x 3, each its own colour.
constexpr uint16_t kLeft = kBorder + 0, kMiddle = kBorder + 1, kRight = kBorder + 2;
// Gives 0x0841, 0x1082 and 0x18C3 for the left, middle and right image. None is 0, so a drawn
// pixel always differs from the black that frame() lays down.
uint16_t colourOf(uint16_t blob) { return static_cast<uint16_t>(0x0841 * (blob - kBorder + 1)); }
// Full alpha 255 goes to combinePixel as 256, lower values unchanged; using the platform's own
// blend gives the expected pixels its rounding.
uint16_t over(uint16_t d, uint16_t s, int a) { return zv::combinePixel(d, s, a == 255 ? 256 : a, 0); }

class DividerTest : public GadgetTest {
 protected:
  // SetUp registers the real divider under this type itself, once the base class has set up app.
  std::set<std::string> unregistered() const override { return {"gdtDvdr"}; }
  void SetUp() override {
    GadgetTest::SetUp();
    app->registerFactory("gdtDvdr", [] { return static_cast<CZVFObject*>(new CZVFGadgetDivider()); });
  }
  // Loads a list holding just this divider, as id 5. Positions count in units of 3 pixels, so 30
  // becomes y 90. The result is null if no divider was made; a test that calls this again removes
  // the old gadgets first.
  CZVFGadgetDivider* make(uint16_t middle = kMiddle, uint8_t alpha = 255) {
    DividerRecord r;
    r.images = qmtools::ImageSetRecord{kLeft, middle, kRight, alpha};
    GadgetListWriter w;
    w.divider(at(5, 10, 30), r);  // x 30 is ignored; y 90
    load(w);
    return dynamic_cast<CZVFGadgetDivider*>(root->findGadget(5));
  }
  // Drawing reaches only dirty areas, so everything is invalidated after the black fill and before
  // the draw. The last flush comes before back() reads the pixels.
  void frame(int alpha) {
    graphics().fillRect(0, 0, kWidth, kHeight, 0, 255, 0x0000);
    graphics().flush();
    graphics().invalidateAll();
    root->drawGadget(alpha);
    graphics().flush();
  }
};

TEST_F(DividerTest, TheRuleSpansTheHandlerWithTheTilesCutAtTheRightEnd) {
  CZVFGadgetDivider* d = make();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->rect().x, 0);
  EXPECT_EQ(d->rect().y, 90);
  EXPECT_EQ(d->rect().width, 240);
  EXPECT_EQ(d->rect().height, 3);
  frame(255);
  for (int x = 0; x < 240; ++x) {
    // The left end covers 0-3 and the right end 235-239. The 231 columns between take 115 whole
    // tiles of 2 and one cut to a single column at 234.
    const uint16_t expected = x < 4 ? colourOf(kLeft) : x < 235 ? colourOf(kMiddle) : colourOf(kRight);
    ASSERT_EQ(back(x, 91), expected) << x;
  }
  EXPECT_EQ(back(240, 91), 0x0000);
  EXPECT_EQ(back(100, 89), 0x0000);
  EXPECT_EQ(back(100, 93), 0x0000);
  EXPECT_EQ(d->handlePen(kZVFPenDown, 10, 91), kZVFNotHandled);
  EXPECT_EQ(d->canFocus(), 0);
}

TEST_F(DividerTest, InsideANestedHandlerItStartsAtTheHandlersLeftEdge) {
  NestedHandlerRecord n;
  n.width = 20;  // 60 pixels
  n.height = 20;
  DividerRecord r;
  r.images = qmtools::ImageSetRecord{kLeft, kMiddle, kRight, 255};
  GadgetListWriter children;
  children.divider(at(5, 4, 2), r);
  GadgetListWriter w;
  w.nested(at(50, 10, 10), n, children);
  load(w);
  auto* d = dynamic_cast<CZVFGadgetDivider*>(root->findGadget(5));
  ASSERT_NE(d, nullptr);
  const ZVFRect s = d->screenRect();
  // The handler stands at 10 * 3 = 30 both ways. The divider's own x of 4 is ignored, and its y is
  // 30 + 2 * 3 = 36. The right end fills 85-89.
  EXPECT_EQ(s.x, 30);
  EXPECT_EQ(s.y, 36);
  EXPECT_EQ(s.width, 60);
  frame(255);
  EXPECT_EQ(back(30, 37), colourOf(kLeft));
  EXPECT_EQ(back(60, 37), colourOf(kMiddle));
  EXPECT_EQ(back(89, 37), colourOf(kRight));
  EXPECT_EQ(back(29, 37), 0x0000);
}

TEST_F(DividerTest, TheImagesAlphaIsScaledByTheDrawAlpha) {
  struct Case {
    uint8_t own;
    int draw;
    int expected;  // 0: nothing drawn
  };
  // The two alphas multiply: 128 * 128 / 255 gives 64, and 1 * 128 / 255 rounds down to 0. This is
  // not the handler's ZVFFadeAlpha rule, where 200 and 128 give 73.
  const Case cases[] = {{255, 255, 255}, {255, 128, 128}, {128, 128, 64}, {1, 128, 0}, {200, 0, 0}};
  for (const Case& c : cases) {
    root->removeAllGadgets();
    make(kMiddle, c.own);
    frame(c.draw);
    const uint16_t left = c.expected ? over(0, colourOf(kLeft), c.expected) : 0;
    const uint16_t middle = c.expected ? over(0, colourOf(kMiddle), c.expected) : 0;
    EXPECT_EQ(back(1, 91), left) << int{c.own} << " " << c.draw;
    EXPECT_EQ(back(100, 91), middle) << int{c.own} << " " << c.draw;
  }
}

TEST_F(DividerTest, NothingIsDrawnWhereNothingIsDirty) {
  CZVFGadgetDivider* d = make();
  graphics().fillRect(0, 0, kWidth, kHeight, 0, 255, 0x0000);
  graphics().flush();
  // Clears the marks after the black fill is flushed, so the divider meets no dirty area at all.
  graphics().clearDirty();
  d->drawGadget(255);
  graphics().flush();
  EXPECT_EQ(back(1, 91), 0x0000);
  EXPECT_EQ(back(100, 91), 0x0000);
}

TEST_F(DividerTest, AMiddleTileWithoutWidthDrawsNoTiles) {
  // Both ids yield a middle image of width 0, by which tiling could never advance; the two ends
  // are still drawn in place.
  for (uint16_t middle : {uint16_t{0xFFFF}, uint16_t{999}}) {
    root->removeAllGadgets();
    make(middle);
    frame(255);
    EXPECT_EQ(back(1, 91), colourOf(kLeft));
    EXPECT_EQ(back(100, 91), 0x0000);
    EXPECT_EQ(back(236, 91), colourOf(kRight));
  }
  // No images at all: a rule of height 0 that draws nothing.
  root->removeAllGadgets();
  DividerRecord none;
  GadgetListWriter w;
  w.divider(at(5, 0, 30), none);
  load(w);
  frame(255);
  // The height comes from the images (3 in the other tests), so without them it is 0.
  EXPECT_EQ(root->findGadget(5)->rect().height, 0);
}

TEST_F(DividerTest, DamagedRecordsAreRefusedCleanly) {
  struct Case {
    const char* name;
    qmtools::ImageSetRecord images;
    size_t cut;
    bool made;
  };
  // Odd ids or alpha still make a gadget; a record cut short makes none. Cutting 7 bytes takes off
  // the three 16-bit ids and the alpha byte.
  const std::vector<Case> cases = {
      {"ids past the blob table", {0xFFFE, 0xFFFD, 0x8000, 255}, 0, true},
      {"ends wider than the handler", {kBorder + 4, kMiddle, kBorder + 4, 255}, 0, true},
      {"no alpha", {kLeft, kMiddle, kRight, 0}, 0, true},
      {"cut short", {kLeft, kMiddle, kRight, 255}, 1, false},
      {"only the header", {kLeft, kMiddle, kRight, 255}, 7, false},
  };
  for (const Case& c : cases) {
    root->removeAllGadgets();
    // The ends need 4 + 5 = 9 pixels and the root has 8, so the middle has no room.
    makeRoot(0, 0, 8, 320);  // narrower than both ends together
    DividerRecord r;
    r.images = c.images;
    GadgetListWriter w;
    w.divider(at(5, 0, 30), r);
    std::vector<uint8_t> bytes = w.bytes();
    bytes.resize(bytes.size() - c.cut);
    loadBytes(1, bytes);
    EXPECT_EQ(root->findGadget(5) != nullptr, c.made) << c.name;
    // No pixels are compared here: the draw has to come to an end, with or without a gadget.
    frame(255);
  }
}

}  // namespace
}  // namespace gadgettest
