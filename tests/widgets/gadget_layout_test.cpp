// Gadget lists written with the tools writer load into a root handler of
// 240 x 320 at the screen's corner, and the rectangles the handler computes
// match a table of cases. Layout value i is 3 * i; test gadgets are 20 x 10
// unless a case sizes them.
#include <functional>

#include "tests/widgets/gadget_test_support.h"

namespace gadgettest {
namespace {

using qmtools::ButtonRecord;
using qmtools::LabelRecord;
using qmtools::NestedHandlerRecord;

// The rectangle counts from the content origin of the handler that holds the gadget, so a nested
// child's numbers leave out its handler's position, border and title.
struct Expect {
  uint16_t id;
  ZVFRect rect;
};

// One table row: build fills a writer, the list is loaded, after may then change the live tree,
// and rects is checked last. The list of rects may be partial; a gadget that is not named there
// goes unchecked.
struct LayoutCase {
  const char* name;
  std::function<void(GadgetListWriter&)> build;
  std::function<void(CZVFGadgetHandler&)> after;  // run once the list is loaded
  int consumed;                                   // -1: not checked
  std::vector<Expect> rects;
};

// GoogleTest finds this overload by its name and prints the case's name in failure messages in
// place of a dump of the struct's bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// Anchors the x axis to gadget `to`. The offset is a layout index, so offsetIndex 2 means 6
// pixels; y keeps index 0, the top of the content area.
GadgetHeader anchoredX(uint16_t id, uint16_t to, uint8_t mode, uint16_t offsetIndex) {
  GadgetHeader h = at(id, 0, 0);
  h.x = GadgetAxis::anchored(to, mode, offsetIndex);
  return h;
}

// The vertical twin of anchoredX: x stays at index 0 while y hangs on gadget `to`.
GadgetHeader anchoredY(uint16_t id, uint16_t to, uint8_t mode, uint16_t offsetIndex) {
  GadgetHeader h = at(id, 0, 0);
  h.y = GadgetAxis::anchored(to, mode, offsetIndex);
  return h;
}

// Height is left unset on purpose: that is what makes the handler fit itself to its children. The
// title's font and string are set in every case, so titleAlpha alone decides whether a title line
// is reserved.
NestedHandlerRecord framed(bool border, uint8_t titleAlpha, uint16_t widthIndex) {
  NestedHandlerRecord n;
  if (border) {
    // The eight border images get consecutive ids from kBorder. Without this block the record
    // keeps its defaults and the handler has no border.
    for (int i = 0; i < 8; ++i) n.border[i] = static_cast<uint16_t>(kBorder + i);
    n.borderAlpha = 255;
  }
  n.titleFont = kFont;
  n.titleAlpha = titleAlpha;
  n.title = kTitleString;
  n.width = widthIndex;
  return n;
}

const LayoutCase kCases[] = {
    {"layout indexes give the position",
     [](GadgetListWriter& w) { w.button(at(1, 10, 5), {}); }, nullptr, 49,
     {{1, {30, 15, 20, 10}}}},
    {"x code 1 with alignment 1 centres; y code 4 is the whole inner height",
     [](GadgetListWriter& w) {
       // Alignment 1 puts the gadget's centre on the position: half of 240 is 120, less half of
       // the width 20, gives x 110. Code 4 gives y 320, which is just below the visible area.
       GadgetHeader h = at(1, 0, 0, 1);
       h.x = GadgetAxis::code(1);
       h.y = GadgetAxis::code(4);
       w.button(h, {});
     },
     nullptr, -1, {{1, {110, 320, 20, 10}}}},
    {"x code 2 with alignment 2 ends at the inner width; y code 2 is 0",
     [](GadgetListWriter& w) {
       // Alignment 2 puts the right edge on the position, so 240 - 20 gives x 220. The same code 2
       // on the y axis means 0, so the codes have to be read per axis.
       GadgetHeader h = at(1, 0, 0, 2);
       h.x = GadgetAxis::code(2);
       h.y = GadgetAxis::code(2);
       w.button(h, {});
     },
     nullptr, -1, {{1, {220, 0, 20, 10}}}},
    {"y code 1 is half the inner height; other codes are 0",
     [](GadgetListWriter& w) {
       // Code 1 on y is 320 / 2 = 160. Code 7 stands for the codes without a meaning on x, which
       // fall back to 0.
       GadgetHeader h = at(1, 0, 0);
       h.x = GadgetAxis::code(7);
       h.y = GadgetAxis::code(1);
       w.button(h, {});
     },
     nullptr, -1, {{1, {0, 160, 20, 10}}}},
    {"an anchor chain: each gadget at the right edge of the one before",
     [](GadgetListWriter& w) {
       // Mode 2 on x starts from the anchor's right edge: 30 + 20 + 6 = 56 for gadget 2, then 56 +
       // 20 + 3 = 79 for gadget 3.
       w.button(at(1, 10, 0), {}).button(anchoredX(2, 1, 2, 2), {}).button(anchoredX(3, 2, 2, 1), {});
     },
     nullptr, -1, {{1, {30, 0, 20, 10}}, {2, {56, 0, 20, 10}}, {3, {79, 0, 20, 10}}}},
    {"a hidden anchored link closes the row up",
     [](GadgetListWriter& w) {
       // With gadget 2 hidden, gadget 3 takes gadget 1 as its anchor and keeps its own offset: 30
       // + 20 + 3 = 53. The hidden gadget's offset of 6 is dropped with it.
       w.button(at(1, 10, 0), {}).button(anchoredX(2, 1, 2, 2), {}).button(anchoredX(3, 2, 2, 1), {});
     },
     [](CZVFGadgetHandler& h) { h.showGadget(2, 0); }, -1,
     {{1, {30, 0, 20, 10}}, {3, {53, 0, 20, 10}}}},
    {"two hidden links in a row",
     [](GadgetListWriter& w) {
       // Gadget 4 skips 3 and 2 and lands on gadget 1. Its own mode 0, the left edge, applies
       // there and the mode 2 of the hidden links does not: 30 + 3 = 33.
       w.button(at(1, 10, 0), {})
           .button(anchoredX(2, 1, 2, 2), {})
           .button(anchoredX(3, 2, 2, 2), {})
           .button(anchoredX(4, 3, 0, 1), {});
     },
     [](CZVFGadgetHandler& h) {
       h.showGadget(2, 0);
       h.showGadget(3, 0);
     },
     -1, {{4, {33, 0, 20, 10}}}},
    {"an invisible gadget that is not anchored still gives its rectangle",
     [](GadgetListWriter& w) { w.button(at(1, 10, 0), {}).button(anchoredX(2, 1, 1, 0), {}); },
     [](CZVFGadgetHandler& h) { h.showGadget(1, 0); }, -1, {{2, {40, 0, 20, 10}}}},
    {"vertical modes: 1 centre, 4 bottom, 2 (and others) the top edge",
     [](GadgetListWriter& w) {
       // Gadget 1 covers y 15 to 25, so its centre is 20, its bottom 25 and its top 15. Mode 2
       // means the right edge on x but the top edge on y.
       w.button(at(1, 0, 5), {})
           .button(anchoredY(2, 1, 1, 0), {})
           .button(anchoredY(3, 1, 4, 0), {})
           .button(anchoredY(4, 1, 2, 0), {});
     },
     nullptr, -1, {{2, {0, 20, 20, 10}}, {3, {0, 25, 20, 10}}, {4, {0, 15, 20, 10}}}},
    {"an anchor id that names no gadget gives the offset alone",
     [](GadgetListWriter& w) { w.button(anchoredX(1, 77, 2, 4), {}); }, nullptr, -1,
     {{1, {12, 0, 20, 10}}}},
    {"a nested handler fits its height to its children, its border and its title",
     [](GadgetListWriter& w) {
       // The child ends at 60 + 10 = 70. The border adds 3 above and 6 below and the title line
       // adds 8, which makes 87. The bytes consumed are the nested record's 54 plus the child
       // button's 49.
       GadgetListWriter children;
       children.button(at(51, 0, 20), {});
       w.nested(at(50, 0, 0), framed(true, 255, 40), children);
     },
     nullptr, 54 + 49, {{50, {0, 0, 120, 87}}, {51, {0, 60, 20, 10}}}},
    {"a title with alpha 0 reserves no title line",
     [](GadgetListWriter& w) {
       // The title string and font are still in the record, yet the height is just 70 + 9 for the
       // border = 79.
       GadgetListWriter children;
       children.button(at(51, 0, 20), {});
       w.nested(at(50, 0, 0), framed(true, 0, 40), children);
     },
     nullptr, -1, {{50, {0, 0, 120, 79}}}},
    {"a title without a border",
     [](GadgetListWriter& w) {
       // Here the 8 pixels of the title line stand alone: 70 + 8 = 78.
       GadgetListWriter children;
       children.button(at(51, 0, 20), {});
       w.nested(at(50, 0, 0), framed(false, 255, 40), children);
     },
     nullptr, -1, {{50, {0, 0, 120, 78}}}},
    {"the fitted height counts hidden children too",
     [](GadgetListWriter& w) {
       // Child 52 ends at 90 + 10 = 100 and is hidden after loading. The height stays 100 and does
       // not shrink to the 70 that child 51 needs.
       GadgetListWriter children;
       children.button(at(51, 0, 20), {}).button(at(52, 0, 30), {});
       w.nested(at(50, 0, 0), framed(false, 0, 40), children);
     },
     [](CZVFGadgetHandler& h) { h.showGadget(52, 0); }, -1, {{50, {0, 0, 120, 100}}}},
    {"a nested handler centred on its position, its children at its content origin",
     [](GadgetListWriter& w) {
       GadgetListWriter children;
       // The child's right edge sits on the inner width. The handler is 60 wide and its border
       // takes 4 + 5, which leaves 51, so x is 51 - 20 = 31.
       GadgetHeader c = at(61, 0, 0);
       c.x = GadgetAxis::code(2);  // the nested handler's own inner width
       c.alignment = 2;
       children.button(c, {});
       NestedHandlerRecord n = framed(true, 0, 20);
       n.height = 20;
       // Alignment acts on x alone: 120 - 60 / 2 gives 90, while y stays at index 10, which is 30.
       w.nested(at(60, 40, 10, 1), n, children);
     },
     nullptr, -1, {{60, {90, 30, 60, 60}}, {61, {31, 0, 20, 10}}}},
    {"type 0 ends the list",
     [](GadgetListWriter& w) {
       // The count stops at the first button's 49 bytes; neither the type 0 entry nor the button
       // behind it is included.
       w.button(at(1, 0, 0), {}).raw(at(2, 0, 0), 0, std::vector<uint8_t>(27, 0)).button(at(3, 0, 0), {});
     },
     nullptr, 49, {{1, {0, 0, 20, 10}}}},
    {"an empty nested handler is 54 bytes",
     [](GadgetListWriter& w) {
       NestedHandlerRecord n;
       n.width = 10;
       n.height = 10;
       w.nested(at(60, 0, 0), n, GadgetListWriter());
     },
     nullptr, 54, {{60, {0, 0, 30, 30}}}},
    {"a nested handler without a width keeps the width -1",
     [](GadgetListWriter& w) {
       // The unset width arrives as -1 and is not fitted to the children as an unset height is. A
       // caller that omits it gets a rectangle of negative width.
       NestedHandlerRecord n;
       n.height = 10;
       w.nested(at(60, 0, 0), n, GadgetListWriter());
     },
     nullptr, 54, {{60, {0, 0, -1, 30}}}},
};

class LayoutTest : public GadgetTest, public ::testing::WithParamInterface<LayoutCase> {};
using LayoutOpsTest = GadgetTest;

// Building happens inside the test body, so each case gets a new writer and the fixture's own
// root. The after step must follow load, because it looks gadgets up by id.
TEST_P(LayoutTest, RectanglesMatch) {
  const LayoutCase& c = GetParam();
  GadgetListWriter w;
  c.build(w);
  const uint16_t consumed = load(w);
  if (c.consumed >= 0) {
    EXPECT_EQ(consumed, c.consumed);
  }
  if (c.after) c.after(*root);
  for (const Expect& e : c.rects) {
    const ZVFRect r = rectOf(e.id);
    EXPECT_EQ(r, e.rect) << "gadget " << e.id << ": " << r.x << "," << r.y << " " << r.width
                         << "x" << r.height;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, and the case names hold spaces and punctuation, so the index
                           // is used.
                           return "case" + std::to_string(info.index);
                         });

TEST_F(LayoutOpsTest, TypeZeroBuildsOnlyTheFirstGadget) {
  GadgetListWriter w;
  w.button(at(1, 0, 0), {}).raw(at(2, 0, 0), 0, std::vector<uint8_t>(27, 0)).button(at(3, 0, 0), {});
  EXPECT_EQ(load(w), 49);
  // The byte count alone would not show that gadget 3 was left out; the list of ids does.
  EXPECT_EQ(ids(), std::vector<uint16_t>{1});
}

TEST_F(LayoutOpsTest, NestedInnerAreaAndContentExtent) {
  GadgetListWriter children;
  children.button(at(51, 0, 20), {});
  GadgetListWriter w;
  w.nested(at(50, 0, 0), framed(true, 255, 40), children);
  load(w);
  CZVFGadgetHandler* h = nested(50);
  ASSERT_NE(h, nullptr);
  // The left border is 4 and the right 5, so 120 - 9 = 111. The top is a border of 3 plus the
  // title's 8, and contentTop gives just that title part.
  EXPECT_EQ(h->inner(), (ZVFRect{4, 11, 111, 70}));
  EXPECT_EQ(h->contentTop(), 8);
  EXPECT_EQ(h->contentWidth(), 20);
  EXPECT_EQ(h->contentHeight(), 70);
  // The child's screen rectangle: the nested content origin plus its place.
  ZVFRect origin;
  h->getContentOrigin(&origin);
  EXPECT_EQ(origin.x, 4);
  EXPECT_EQ(origin.y, 11);
  EXPECT_EQ(gadget(51)->screenRect(), (ZVFRect{4, 71, 20, 10}));
}

TEST_F(LayoutOpsTest, RootFitsItsChildrenAndShowGadgetOfNoIdStillLaysOut) {
  makeRoot(10, 20, 200, kZVFAutoSize);
  GadgetListWriter w;
  // The child ends at 90 + 10 = 100, which becomes the root's height. The root's own position
  // 10,20 does not enter into it.
  w.button(at(1, 0, 30), {});
  world().sizes[1] = ZVFRect{0, 0, 20, 10};
  load(w);
  EXPECT_EQ(root->rect(), (ZVFRect{10, 20, 200, 100}));
  world().sizes.clear();
  // A gadget that changed its own position shows after any layout of the root.
  gadget(1)->setAnchors(ZVFGadgetAnchor{0, 0, 0, 0, 0}, ZVFGadgetAnchor{50, 0, 0, 0, 0});
  // No gadget has id 999, but the call still lays the root out again, and that picks up the new
  // place: 50 + 10 = 60.
  root->showGadget(999, 1);
  EXPECT_EQ(root->rect().height, 60);
}

TEST_F(LayoutOpsTest, AlignmentAloneDoesNotMoveUntilTheNextLayout) {
  GadgetListWriter w;
  w.button(at(1, 20, 0), {});
  load(w);
  EXPECT_EQ(rectOf(1).x, 60);
  // The setter stores the alignment without touching the rectangle. The layout call then moves the
  // right edge to 60, which gives x 40.
  root->findGadget(1)->setAlignment(2);
  EXPECT_EQ(rectOf(1).x, 60);
  root->layoutGadget(1);
  EXPECT_EQ(rectOf(1).x, 40);
}

TEST_F(LayoutOpsTest, SetGadgetAnchorsMovesTheGadgetAndItsFollowers) {
  GadgetListWriter w;
  w.button(at(1, 10, 0), {}).button(anchoredX(2, 1, 2, 0), {});
  load(w);
  EXPECT_EQ(rectOf(2).x, 50);
  ZVFGadgetAnchor h, v;
  h.position = 100;
  // Going through the root lays out the followers as well: gadget 2 moves from 50 to 100 + 20 =
  // 120 with no call of its own.
  root->setGadgetAnchors(1, h, v);
  EXPECT_EQ(rectOf(1).x, 100);
  EXPECT_EQ(rectOf(2).x, 120);
}

// Hidden gadgets that anchor to each other, or to themselves, end the chain
// as if it named no gadget: layout finishes with the offset alone.
TEST_F(LayoutOpsTest, AnchorLoopsThroughHiddenGadgetsCannotHang) {
  GadgetListWriter w;
  w.button(anchoredX(1, 2, 2, 1), {})
      .button(anchoredX(2, 1, 2, 1), {})
      .button(anchoredX(3, 3, 2, 5), {})
      .button(anchoredX(4, 1, 0, 2), {});
  load(w);
  // The chain is followed through hidden gadgets, so the loops 1-2-1 and 3-3 are complete once
  // these calls are done. Gadget 4 then keeps its offset 2 * 3 = 6 and gadget 3 its 5 * 3 = 15.
  root->showGadget(1, 0);
  root->showGadget(2, 0);
  root->showGadget(3, 0);
  EXPECT_EQ(rectOf(4).x, 6);
  EXPECT_EQ(rectOf(3).x, 15);
}

TEST_F(LayoutOpsTest, ChildrenBoundsOfNoChildrenAreZero) {
  // The rectangle starts as ones so that the zeros prove the call wrote all four fields.
  ZVFRect r{1, 1, 1, 1};
  root->getChildrenBounds(&r);
  EXPECT_EQ(r, (ZVFRect{0, 0, 0, 0}));
}

TEST_F(LayoutOpsTest, ByIdOperationsReachTheFirstMatchInListOrder) {
  GadgetListWriter children;
  // Id 7 is used twice on purpose: this child stands at x 3 and the root's own button at x 6, so
  // the x that comes back tells which one was found.
  children.button(at(7, 1, 0), {});
  GadgetListWriter w;
  NestedHandlerRecord n;
  n.width = 50;
  w.nested(at(50, 0, 0), n, children).button(at(7, 2, 0), {});
  load(w);
  // The nested handler stands first in the list, so its child wins.
  EXPECT_EQ(rectOf(7).x, 3);
  root->setGadgetValue(7, 42);
  EXPECT_EQ(root->getGadgetValue(7), 42u);
  // An unknown id is no error for these getters: they answer with 0, null or kZVFNoGadget.
  EXPECT_EQ(root->getGadgetValue(8), 0u);
  EXPECT_EQ(root->getGadgetText(8), nullptr);
  EXPECT_EQ(root->findGadget(8), nullptr);
  EXPECT_EQ(root->getGadgetNeighbour(8, 0), kZVFNoGadget);
  EXPECT_EQ(root->isGadgetVisible(8), 0);
  root->setGadgetText(7, u"hello");
  EXPECT_EQ(std::u16string(root->getGadgetText(7)), u"hello");
  // The replacement is longer than the token, so the text has to grow from five characters to six.
  root->replaceGadgetTextToken(7, u"ll", u"LLL");
  EXPECT_EQ(std::u16string(root->getGadgetText(7)), u"heLLLo");
  // A handler gives no text or value of its own through the same calls.
  root->setGadgetText(50, u"x");
  EXPECT_EQ(root->getGadgetText(50), nullptr);
}

}  // namespace
}  // namespace gadgettest
