// Pen and text routing, and what gadgets report to the form above them.
#include "tests/widgets/gadget_test_support.h"

namespace gadgettest {
namespace {

using qmtools::NestedHandlerRecord;

using InputTest = GadgetTest;

TEST_F(InputTest, PensReachTheTopmostVisibleEnabledChildInContentCoordinates) {
  makeRoot(10, 20, 200, 300);
  GadgetListWriter w;
  w.button(at(1, 0, 0), {}).button(at(2, 0, 0), {}).button(at(3, 0, 0), {}).button(at(4, 0, 0), {});
  load(w);
  root->showGadget(4, 0);
  root->findGadget(3)->setEnabled(false);
  world().penAnswers = {{1, 1}};
  EXPECT_EQ(root->handlePen(kZVFPenDown, 35, 45), 1);
  EXPECT_EQ(world().input, (std::vector<std::string>{"pen 2 1 25 25", "pen 1 1 25 25"}));
  world().input.clear();
  world().penAnswers.clear();
  EXPECT_EQ(root->handlePen(kZVFPenUp, 0, 0), 2);
  EXPECT_EQ(world().input.size(), 2u);
}

TEST_F(InputTest, ANestedHandlerPassesPointsInItsOwnContentCoordinates) {
  makeRoot(10, 20, 200, 300);
  GadgetListWriter children;
  children.button(at(51, 0, 0), {});
  NestedHandlerRecord n;
  for (int i = 0; i < 8; ++i) n.border[i] = static_cast<uint16_t>(kBorder + i);
  n.borderAlpha = 255;
  n.titleFont = kFont;
  n.titleAlpha = 255;
  n.title = kTitleString;
  n.width = 20;
  GadgetListWriter w;
  w.nested(at(50, 10, 10), n, children);
  load(w);
  // Nested at (30, 30) in the root's content, which starts at (10, 20); its
  // content starts 4 to the right and 3 + 8 below its corner.
  EXPECT_EQ(root->handlePen(kZVFPenMove, 100, 100), 2);
  EXPECT_EQ(world().input, (std::vector<std::string>{"pen 51 2 56 39"}));
}

TEST_F(InputTest, TextGoesToEveryChildAndTheHandlerAnswers0) {
  GadgetListWriter w;
  w.button(at(1, 0, 0), {}).nested(at(50, 0, 0), NestedHandlerRecord{}, [] {
    GadgetListWriter c;
    c.button(at(51, 0, 0), {});
    return c;
  }()).button(at(2, 0, 0), {});
  load(w);
  root->showGadget(2, 0);
  EXPECT_EQ(root->handleTextInput(u"AB"), 0);
  EXPECT_EQ(world().input,
            (std::vector<std::string>{"text 1 'AB'", "text 51 'AB'", "text 2 'AB'"}));
}

TEST_F(InputTest, ReportsGoUpThroughTheHandlersToTheForm) {
  GadgetListWriter children;
  children.button(at(51, 0, 0), {});
  GadgetListWriter w;
  w.nested(at(50, 0, 0), NestedHandlerRecord{}, children);
  load(w);
  ZVFControlEvent event;
  event.gadgetId = 51;
  event.kind = kZVFControlButton;
  EXPECT_EQ(SendControlEvent(nested(50), &event), 1);
  ASSERT_EQ(form->controls.size(), 1u);
  EXPECT_EQ(form->controls[0].gadgetId, 51);
  EXPECT_EQ(form->controls[0].kind, kZVFControlButton);
  ZVFFormEvent focus{};
  focus.kind = kZVFFormGadgetFocus;
  focus.value = 51;
  EXPECT_EQ(PostFormEvent(nested(50), &focus), 1);
  EXPECT_EQ(form->focusEvents, std::vector<uint16_t>{51});
  // A form is paused until it is resumed as the top form.
  EXPECT_FALSE(IsOwningFormActive(nested(50)));
  form->resume();
  EXPECT_TRUE(IsOwningFormActive(nested(50)));

  // Without a form above there is nobody to tell.
  CZVFGadgetHandler alone(app.get());
  EXPECT_EQ(SendControlEvent(&alone, &event), 2);
  EXPECT_EQ(PostFormEvent(&alone, &focus), 2);
  EXPECT_FALSE(IsOwningFormActive(&alone));
}

TEST_F(InputTest, RunTimeBuildersPlaceLabelsAndButtonsBelowTheLastChild) {
  GadgetListWriter w;
  w.button(at(1, 0, 10), {});
  load(w);
  world().sizes[60] = ZVFRect{0, 0, 30, 12};
  world().sizes[61] = ZVFRect{0, 0, 40, 10};
  ASSERT_EQ(root->addLabel(60, 1, kFont, u"AB AB"), 0);
  ASSERT_EQ(world().inits.size(), 2u);
  EXPECT_EQ(world().inits[1].className, "gdtLbl");
  // The label is as wide as the handler; two glyphs of 6 and their gaps fit.
  EXPECT_EQ(world().inits[1].fields, "text 'AB AB' size 240x8 font 200");
  EXPECT_EQ(rectOf(60), (ZVFRect{105, 40, 30, 12}));
  ASSERT_EQ(root->addButton(61, 2, {1, 2, 3, 100}, {4, 5, 6, 101}, kFont, u"OK", 50), 0);
  EXPECT_EQ(world().inits[2].fields,
            "text 'OK' normal 1,2,3/100 pressed 4,5,6/101 focused 65535,65535,65535/255 font 200 min 50");
  EXPECT_EQ(rectOf(61), (ZVFRect{200, 52, 40, 10}));
  EXPECT_FALSE(root->findGadget(61)->isFocused());
  // The run-time builders leave the new gadgets without the focus.
  EXPECT_EQ(root->count(), 3);
}

class NoLabelsTest : public GadgetTest {
 protected:
  std::set<std::string> unregistered() const override { return {"gdtLbl", "gdtButton"}; }
};

TEST_F(NoLabelsTest, RunTimeBuildersWithoutTheirClassesAddNothing) {
  EXPECT_EQ(root->addLabel(60, 0, kFont, u"AB"), -1);
  EXPECT_EQ(root->addButton(61, 0, {}, {}, kFont, u"AB", -1), -1);
  EXPECT_EQ(root->count(), 0);
}

}  // namespace
}  // namespace gadgettest
