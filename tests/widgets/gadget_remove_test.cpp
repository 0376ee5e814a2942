// Removing gadgets: the focus moves on in the focus order (wrapping round),
// the gadgets that named the removed one as a neighbour or an anchor take
// over its own, and a nested handler that goes takes its children's focus
// with it without leaving a pointer to a freed gadget behind.
#include "tests/widgets/gadget_test_support.h"

namespace gadgettest {
namespace {

using qmtools::NestedHandlerRecord;
// N stands for no gadget, both in a neighbour list and as the selected id when nothing has the
// focus.
constexpr uint16_t N = kZVFNoGadget;

using RemoveTest = GadgetTest;

NestedHandlerRecord wide() {
  NestedHandlerRecord n;
  n.width = 60;
  return n;
}

// Each gadget removed here holds the focus at that moment, so each removal has to find a new
// holder: 2 hands on to 3, 3 as the last goes round to 1, and 1 leaves none.
TEST_F(RemoveTest, TheFocusMovesToTheNextGadgetAndWrapsRound) {
  load(buttonRow({1, 2, 3}));
  root->selectGadget(2);
  EXPECT_EQ(root->removeGadget(2), 0);
  EXPECT_EQ(root->getSelectedGadgetId(), 3);
  EXPECT_EQ(root->removeGadget(3), 0);
  EXPECT_EQ(root->getSelectedGadgetId(), 1);
  EXPECT_TRUE(root->findGadget(1)->isFocused());
  EXPECT_EQ(root->removeGadget(1), 0);
  EXPECT_EQ(root->getSelectedGadgetId(), N);
  EXPECT_EQ(root->count(), 0);
  // The form hears of 2 from selectGadget and of 3 and 1 from the two moves. Removing the last
  // gadget adds no event.
  EXPECT_EQ(form->focusEvents, (std::vector<uint16_t>{2, 3, 1}));
}

TEST_F(RemoveTest, AnIdNowhereInTheTreeChangesNothing) {
  load(buttonRow({1, 2}));
  root->selectGadget(2);
  EXPECT_EQ(root->removeGadget(9), -1);
  EXPECT_EQ(root->count(), 2);
  EXPECT_EQ(root->getSelectedGadgetId(), 2);
}

// No selectGadget call precedes either removal. Taking away 3 still leaves 1 with the focus.
TEST_F(RemoveTest, WithoutAFocusTheFirstGadgetIsSelectedFirst) {
  load(buttonRow({1, 2, 3}));
  EXPECT_EQ(root->removeGadget(3), 0);
  EXPECT_EQ(root->getSelectedGadgetId(), 1);
  makeRoot(0, 0, 240, 320);
  load(buttonRow({1, 2}));
  // The first gadget is the one that goes: the focus passes on at once.
  EXPECT_EQ(root->removeGadget(1), 0);
  EXPECT_EQ(root->getSelectedGadgetId(), 2);
}

TEST_F(RemoveTest, NeighboursOfTheRemovedGadgetPassToThoseThatNamedIt) {
  GadgetListWriter w;
  // A cross with 5 in the middle. The four neighbours are given in the order up, right, down,
  // left, so 5 has 2 above, 6 to the right, 8 below and 4 to the left.
  w.button(withNeighbours(at(4, 0, 10), N, 5, N, N), {})
      .button(withNeighbours(at(5, 10, 10), 2, 6, 8, 4), {})
      .button(withNeighbours(at(6, 20, 10), N, N, N, 5), {})
      .button(withNeighbours(at(2, 10, 0), N, N, 5, N), {})
      .button(withNeighbours(at(8, 10, 20), 5, N, N, N), {});
  load(w);
  ASSERT_EQ(root->removeGadget(5), 0);
  // A slot that named 5 takes what 5 had in the same direction: 4 had 5 on its right and 5 had 6
  // there, so 4 now has 6.
  EXPECT_EQ(root->getGadgetNeighbour(4, kZVFNeighbourRight), 6);
  EXPECT_EQ(root->getGadgetNeighbour(6, kZVFNeighbourLeft), 4);
  EXPECT_EQ(root->getGadgetNeighbour(2, kZVFNeighbourDown), 8);
  EXPECT_EQ(root->getGadgetNeighbour(8, kZVFNeighbourUp), 2);
  root->selectGadget(4);
  EXPECT_EQ(root->handleKey(kZVFKeyRight, 1), 1);
  EXPECT_EQ(root->getSelectedGadgetId(), 6);
}

TEST_F(RemoveTest, AnchorsToTheRemovedGadgetFollowItsOwnAnchorOrLetGo) {
  GadgetHeader b = at(2, 0, 0);
  b.x = GadgetAxis::anchored(1, 2, 0);
  GadgetHeader c = at(3, 0, 0);
  c.x = GadgetAxis::anchored(2, 2, 1);
  GadgetListWriter w;
  w.button(at(1, 10, 0), {}).button(b, {}).button(c, {});
  load(w);
  // Positions are indices into the test layout, whose entries are three times the index. 1 starts
  // at 10 * 3 = 30, 2 at its right edge 30 + 20 = 50, and 3 at 50 + 20 plus its own offset of 1 *
  // 3, which is 73.
  EXPECT_EQ(rectOf(3).x, 73);
  // 2 was anchored to 1: 3 now follows 1.
  ASSERT_EQ(root->removeGadget(2), 0);
  root->layout();
  EXPECT_EQ(root->findGadget(3)->hAnchor().anchorId, 1);
  // 3 keeps its offset of 3 and now counts from the right edge of 1: 30 + 20 + 3.
  EXPECT_EQ(rectOf(3).x, 53);
  // 1 was anchored to nothing: 3 is no longer anchored, at position 0.
  ASSERT_EQ(root->removeGadget(1), 0);
  root->layout();
  EXPECT_EQ(root->findGadget(3)->hAnchor().anchored, 0);
  EXPECT_EQ(rectOf(3).x, 0);
}

TEST_F(RemoveTest, AGadgetInsideANestedHandlerIsFoundThroughIt) {
  GadgetListWriter w;
  w.button(at(1, 0, 0), {}).nested(at(50, 0, 10), wide(), buttonRow({51, 52}));
  load(w);
  root->selectGadget(51);
  EXPECT_EQ(root->removeGadget(51), 0);
  EXPECT_EQ(ids(), (std::vector<uint16_t>{1, 50, 52}));
  // The focus stays inside the nested handler, and the root reports the innermost holder, 52, not
  // 50.
  EXPECT_EQ(root->getSelectedGadgetId(), 52);
  EXPECT_EQ(nested(50)->count(), 1);
}

TEST_F(RemoveTest, ANestedHandlerThatHoldsTheFocusPassesItOn) {
  GadgetListWriter w;
  w.button(at(1, 0, 0), {}).nested(at(50, 0, 10), wide(), buttonRow({51, 52})).button(at(2, 0, 30), {});
  load(w);
  root->selectGadget(52);
  // The focus is on 52, yet the gadget removed is its parent. The next holder is the one after the
  // whole handler, 2.
  EXPECT_EQ(root->removeGadget(50), 0);
  EXPECT_EQ(root->getSelectedGadgetId(), 2);
  EXPECT_TRUE(root->findGadget(2)->isFocused());
  // The tree is whole: keys, pens, ticks and drawing reach only live gadgets.
  EXPECT_EQ(root->handleKey(kZVFKeyRight, 1), 2);
  root->handleKey('x', 0);
  root->handlePen(kZVFPenDown, 1, 1);
  root->tick();
  root->drawGadget(255);
  EXPECT_EQ(ids(), (std::vector<uint16_t>{1, 2}));
}

TEST_F(RemoveTest, ANestedHandlerAtTheEndPassesTheFocusRoundToTheStart) {
  GadgetListWriter w;
  w.button(at(1, 0, 0), {}).nested(at(50, 0, 10), wide(), buttonRow({51}));
  load(w);
  root->selectGadget(51);
  // 50 is the last gadget of the root, so the order starts again at 1.
  EXPECT_EQ(root->removeGadget(50), 0);
  EXPECT_EQ(root->getSelectedGadgetId(), 1);
}

TEST_F(RemoveTest, EmptyingANestedHandlerDropsTheFocusItHeld) {
  GadgetListWriter w;
  w.button(at(1, 0, 0), {}).nested(at(50, 0, 10), wide(), buttonRow({51, 52}));
  load(w);
  root->selectGadget(52);
  nested(50)->removeAllGadgets();
  // Unlike removeGadget, emptying the nested handler does not pass the focus to 1, although 1 is
  // still there.
  EXPECT_EQ(root->getSelectedGadgetId(), N);
  EXPECT_EQ(root->handleKey(kZVFKeyLeft, 1), 2);
  root->selectGadget(1);
  root->removeAllGadgets();
  EXPECT_EQ(root->getSelectedGadgetId(), N);
  EXPECT_EQ(root->count(), 0);
}

TEST_F(RemoveTest, TheKeyboardGadgetIsRememberedUntilItGoes) {
  GadgetListWriter w;
  w.button(at(1, 0, 0), {}).keyboard(at(6, 0, 10), {});
  load(w);
  ASSERT_NE(root->keyboard(), nullptr);
  EXPECT_EQ(root->keyboard()->id(), 6);
  EXPECT_EQ(root->removeGadget(6), 0);
  // keyboard() hands out a plain pointer to a gadget of the tree, so it has to turn null once that
  // gadget is freed.
  EXPECT_EQ(root->keyboard(), nullptr);
}

}  // namespace
}  // namespace gadgettest
