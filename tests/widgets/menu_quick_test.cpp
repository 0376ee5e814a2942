// The quick menu: its buttons placed by every corner rule with the menu's
// rectangle around them, the records our writer makes read back, a missing
// button that refuses its keys, and zero-sized or missing images.
#include <gtest/gtest.h>

#include "tests/widgets/menu_form_support.h"

namespace {

using namespace menuform;

constexpr uint16_t kQuickId = 11;

class QuickMenuTest : public MenuTest {
 protected:
  // The form's own quick menu, built by the handler.
  CZVFMenuQuick* load(const qmtools::QuickMenuFields& q) {
    // The record has to be stored before the form opens, because opening the form loads the menu
    // by this id.
    putMenu(kQuickId, qmtools::writeQuickMenu(q));
    form = openFormWithMenu(kQuickId);
    if (!form) return nullptr;
    return static_cast<CZVFMenuQuick*>(form->menuHandler()->baseMenu());
  }
  // Null until load runs, so a test calls load before it uses the form's handler.
  MenuForm* form = nullptr;
};

TEST_F(QuickMenuTest, TheRecordReadsBackAndTheHandlerLeavesTheMenuShownInTheBottomCorners) {
  qmtools::QuickMenuFields q = quick(1015, 13);
  q.first.alpha = 200;
  q.first.pressedAlpha = 100;
  CZVFMenuQuick* m = load(q);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->getKind(), 0);
  EXPECT_EQ(m->menuId(), kQuickId);
  EXPECT_TRUE(m->isShown());
  EXPECT_EQ(m->transparency(), 0);
  EXPECT_FALSE(form->menuHandler()->isMenuActive());
  EXPECT_EQ(m->cornerFlags(), 2);
  const CZVFMenuQuick::Button& a = m->button(0);
  const CZVFMenuQuick::Button& b = m->button(1);
  EXPECT_TRUE(a.present);
  EXPECT_EQ(a.command, 1015);
  EXPECT_EQ(a.alpha, 200);
  EXPECT_EQ(a.pressedAlpha, 100);
  EXPECT_EQ(a.image, kButton);
  EXPECT_EQ(a.pressedImage, kButtonDown);
  EXPECT_EQ(a.text, u"PLAY");
  // The menu's own corner flag is 2 and each button adds a bit to it: 2 | 8 for the left button, 2
  // | 4 for the right one.
  EXPECT_EQ(a.corner, 2 | 8);
  EXPECT_EQ(b.flags, 0x02);
  EXPECT_EQ(b.command, 13);
  EXPECT_EQ(b.text, u"MENU");
  EXPECT_EQ(b.corner, 2 | 4);
  EXPECT_EQ(a.x, 0);
  // The screen is 240 x 320 and a button 40 x 20, so the bottom row starts at 320 - 20 = 300 and
  // the right button at 240 - 40 = 200.
  EXPECT_EQ(a.y, 300);
  EXPECT_EQ(b.x, 200);
  EXPECT_EQ(b.y, 300);
  EXPECT_EQ(m->rect().x, 0);
  EXPECT_EQ(m->rect().y, 300);
  EXPECT_EQ(m->rect().width, 240);
  EXPECT_EQ(m->rect().height, 20);
  render();
}

// The flags go to createAt; (ax, ay) and (bx, by) are the expected top-left corners of buttons 0
// and 1. With flags 8 they are (200, 300) and (200, 0), so the rectangle is 40 x 320 from (200,
// 0).
struct Corner {
  uint8_t flags;
  int ax, ay, bx, by;
  ZVFRect rect;
};
void PrintTo(const Corner& c, std::ostream* os) { *os << "flags " << int(c.flags); }

class QuickCorners : public QuickMenuTest, public ::testing::WithParamInterface<Corner> {};

TEST_P(QuickCorners, PlaceTheButtonsAndCoverThemWithTheRectangle) {
  const Corner& c = GetParam();
  // This menu only brings up a form with a live handler. The menu under test is a second one, made
  // directly from an equal record, because load takes no corner flags.
  CZVFMenuQuick* own = load(quick(1, 2));
  ASSERT_NE(own, nullptr);
  const std::vector<uint8_t> record = qmtools::writeQuickMenu(quick(1, 2));
  CZVFMenuQuick m(form->menuHandler());
  ASSERT_EQ(m.createAt(kQuickId, record.data(), static_cast<uint32_t>(record.size()), 0, 0, c.flags), 0);
  EXPECT_EQ(m.button(0).x, c.ax);
  EXPECT_EQ(m.button(0).y, c.ay);
  EXPECT_EQ(m.button(1).x, c.bx);
  EXPECT_EQ(m.button(1).y, c.by);
  EXPECT_EQ(m.rect().x, c.rect.x);
  EXPECT_EQ(m.rect().y, c.rect.y);
  EXPECT_EQ(m.rect().width, c.rect.width);
  EXPECT_EQ(m.rect().height, c.rect.height);
}

// Buttons 40 x 20 on 240 x 320.
INSTANTIATE_TEST_SUITE_P(Rules, QuickCorners,
                         ::testing::Values(Corner{2, 0, 300, 200, 300, {0, 300, 240, 20}},
                                           Corner{1, 0, 0, 200, 0, {0, 0, 240, 20}},
                                           Corner{4, 0, 0, 0, 300, {0, 0, 40, 320}},
                                           Corner{8, 200, 300, 200, 0, {200, 0, 40, 320}}));

TEST_F(QuickMenuTest, AButtonWithoutCaptionDoesNotExistAndRefusesItsKeys) {
  qmtools::QuickMenuFields q = quick(1015, 0xFFFF);
  q.second.flags = 0;
  q.second.command = 1016;
  q.first.caption = 0xFFFF;
  CZVFMenuQuick* m = load(q);
  ASSERT_NE(m, nullptr);
  EXPECT_FALSE(m->button(0).present);
  // The rectangle starts at the bottom-left corner and grows to the button.
  EXPECT_EQ(m->rect().x, 0);
  EXPECT_EQ(m->rect().width, 240);
  trail().clear();
  // Of these five keys and one pen, the two answers of 1 match the two events expected below, both
  // with button 1's command 1016.
  EXPECT_EQ(m->handleKey(112, 1), 2);
  EXPECT_EQ(m->handleKey(194, 1), 2);
  EXPECT_EQ(m->handleKey(113, 1), 1);
  EXPECT_EQ(m->handleKey(261, 0), 1);
  EXPECT_EQ(m->handleKey(261, 1), 2);
  EXPECT_EQ(m->handlePen(1, 10, 310), 0);
  EXPECT_EQ(menuEvents(), (std::vector<std::string>{"F:menu11/1/1016", "F:menu11/1/1016"}));
  // The menu key's toggle also tells the form that the quick menu, still
  // shown, is open.
  trail().clear();
  form->menuHandler()->toggleMenu();
  EXPECT_EQ(menuEvents(), (std::vector<std::string>{"F:menu11/1/1016", "F:menu11/0/0"}));
}

TEST_F(QuickMenuTest, ZeroSizedAndMissingImagesDrawNothingAndHangNothing) {
  qmtools::QuickMenuFields q = quick(1015, 1016);
  q.second.flags = 0;
  q.first.image = kFlat;
  q.first.pressedImage = kNoImage;
  q.second.image = kNoImage;
  CZVFMenuQuick* m = load(q);
  ASSERT_NE(m, nullptr);
  // Button 0 counts as 10 rows high, 320 - 10 = 310. Button 1 has no image and counts as 0 wide,
  // so its x is the right edge itself, 240 - 0.
  EXPECT_EQ(m->button(0).y, 310);
  EXPECT_EQ(m->button(1).x, 240);
  trail().clear();
  render();
  // Drawing between press and release covers the held state, whose image is missing here.
  pen(1, 0, 315);
  render();
  pen(0, 0, 315);
  render();
  EXPECT_EQ(menuEvents().size(), 1u);
}

}  // namespace
