// Truncated and lying gadget lists are rejected cleanly: every read stays
// within the bytes handed over (each list is loaded from an exact copy, so a
// read past it trips ASan), a record that does not fit ends the list, layout
// indexes outside the table give 0, and a failed allocation at any point of
// a load leaks nothing and leaves a consistent tree.
#include "tests/widgets/gadget_test_support.h"
#include "tests/widgets/nothrow_fault.h"

namespace gadgettest {
namespace {

using namespace qmtools;

// A list of every type, with a nested handler of two children in the middle;
// boundaries[i] is the size after the first i records.
struct FullList {
  GadgetListWriter writer;
  std::vector<size_t> boundaries{0};
  std::vector<uint16_t> topIds;
};

FullList fullList() {
  FullList f;
  GadgetListWriter& w = f.writer;
  auto mark = [&f](uint16_t id) {
    f.boundaries.push_back(f.writer.size());
    f.topIds.push_back(id);
  };
  ButtonRecord b;
  b.text = kTitleString;
  w.button(at(1, 1, 1), b);
  mark(1);
  w.sliderbar(at(2, 1, 1), {});
  mark(2);
  w.label(at(3, 1, 1), {kOtherString, 0xFFFF, 0xFFFF, kFont});
  mark(3);
  w.checkbox(at(4, 1, 1), {});
  mark(4);
  w.textEntry(at(5, 1, 1), {});
  mark(5);
  KeyboardRecord k;
  k.keys = {{0, 0, 'a'}, {1, 0, 'b'}, {2, 0, 'c'}};
  w.keyboard(at(6, 1, 1), k);
  mark(6);
  GadgetListWriter children;
  children.graphic(at(71, 0, 0), {}).label(at(72, 0, 4), {kTitleString});
  NestedHandlerRecord n;
  n.width = 30;
  n.title = kTitleString;
  n.titleFont = kFont;
  n.titleAlpha = 255;
  w.nested(at(70, 2, 2), n, children);
  mark(70);
  w.link(at(8, 1, 1), {});
  mark(8);
  w.list(at(9, 1, 1), {});
  mark(9);
  w.timer(at(10, 1, 1), {});
  mark(10);
  w.scrollText(at(11, 1, 1), {});
  mark(11);
  TableRecord t;
  t.columns = {{50, 0, 0}, {50, 1, 0}};
  w.table(at(12, 1, 1), t);
  mark(12);
  w.spinner(at(13, 1, 1), {});
  mark(13);
  w.divider(at(15, 1, 1), {});
  mark(15);
  return f;
}

using HostileListTest = GadgetTest;

TEST_F(HostileListTest, EveryTruncationStopsAtTheLastWholeRecord) {
  const FullList f = fullList();
  const std::vector<uint8_t>& all = f.writer.bytes();
  for (size_t cut = 0; cut <= all.size(); ++cut) {
    makeRoot(0, 0, 240, 320);
    world().inits.clear();
    const std::vector<uint8_t> prefix(all.begin(), all.begin() + static_cast<long>(cut));
    const uint16_t consumed = loadBytes(f.writer.count(), prefix);
    size_t whole = 0;
    while (whole + 1 < f.boundaries.size() && f.boundaries[whole + 1] <= cut) ++whole;
    // Every cut leaves fewer records than the count names: the load fails,
    // with the whole records before the cut built.
    ASSERT_EQ(consumed, cut == all.size() ? all.size() : kCutShort) << "cut at " << cut;
    ASSERT_EQ(root->count(), whole) << "cut at " << cut;
    // The nested handler is built with both children or not at all.
    if (whole >= 7) {
      ASSERT_EQ(nested(70)->count(), 2) << "cut at " << cut;
    } else {
      ASSERT_EQ(root->findGadget(71), nullptr) << "cut at " << cut;
    }
  }
}

// A keyboard record that claims 200 keys and holds one.
const uint8_t kLyingKeyboard[] = {
    0x00, 0x01,                    // id 1
    0x06,                          // type 6, keyboard
    0x00, 0x00, 0x00, 0x00, 0x00,  // x: not anchored, layout index 0
    0x00, 0x00, 0x00, 0x00, 0x00,  // y: not anchored, layout index 0
    0x00,                          // alignment left
    0xFF, 0xFF, 0xFF, 0xFF,        // neighbours up, right,
    0xFF, 0xFF, 0xFF, 0xFF,        // down, left: none
    0x05, 0x02,                    // 5 columns, 2 rows
    0x00, 0x01, 0x00, 0x01,        // cell width and height: layout index 1
    0x00, 0xC8,                    // font 200
    0xC8,                          // 200 keys ...
    0x00, 0x00, 'a', 0x00,         // ... but one: column 0, row 0, 'a'
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // no images
};

TEST_F(HostileListTest, AKeyboardThatClaimsMoreKeysThanItHoldsEndsTheList) {
  GadgetListWriter w;
  w.label(at(9, 0, 0), {});
  std::vector<uint8_t> bytes = w.bytes();
  bytes.insert(bytes.end(), std::begin(kLyingKeyboard), std::end(kLyingKeyboard));
  EXPECT_EQ(loadBytes(2, bytes), kCutShort);
  EXPECT_EQ(ids(), std::vector<uint16_t>{9});
}

struct LyingCase {
  const char* name;
  std::function<void(GadgetListWriter&)> write;
  uint16_t extraCount;  // records the count claims beyond those written
  uint16_t consumed;
  std::vector<uint16_t> ids;
};

void PrintTo(const LyingCase& c, std::ostream* os) { *os << c.name; }

NestedHandlerRecord sized() {
  NestedHandlerRecord n;
  n.width = 10;
  return n;
}

const LyingCase kLying[] = {
    {"a table that claims 255 columns and holds 2",
     [](GadgetListWriter& w) {
       TableRecord t;
       t.columns = {{1, 0, 0}, {2, 0, 0}};
       t.columnCount = 255;
       w.label(at(1, 0, 0), {}).table(at(2, 0, 0), t);
     },
     0, kCutShort, {1}},
    {"a nested handler that claims 1000 children and holds 1",
     [](GadgetListWriter& w) {
       GadgetListWriter c;
       c.label(at(51, 0, 0), {});
       NestedHandlerRecord n = sized();
       n.childCount = 1000;
       w.label(at(1, 0, 0), {}).nested(at(50, 0, 0), n, c);
     },
     0, kCutShort, {1}},
    {"a nested handler whose last child is cut short",
     [](GadgetListWriter& w) {
       GadgetListWriter c;
       c.label(at(51, 0, 0), {}).raw(at(52, 0, 0), 3, std::vector<uint8_t>(4, 0));
       w.nested(at(50, 0, 0), sized(), c);
     },
     0, kCutShort, {}},
    {"a list count above the records there are",
     [](GadgetListWriter& w) { w.label(at(1, 0, 0), {}).label(at(2, 0, 0), {}); }, 3, kCutShort, {1, 2}},
    {"a record with a header but not the fields of its type",
     [](GadgetListWriter& w) { w.label(at(1, 0, 0), {}).raw(at(2, 0, 0), 9, std::vector<uint8_t>(10, 0)); },
     0, kCutShort, {1}},
    {"a button header without its fields",
     [](GadgetListWriter& w) { w.raw(at(1, 0, 0), 1, {}); }, 0, kCutShort, {}},
    {"a type above 15 ends the list like type 0",
     [](GadgetListWriter& w) { w.label(at(1, 0, 0), {}).raw(at(2, 0, 0), 16, std::vector<uint8_t>(40, 0)); },
     0, 30, {1}},
    {"a type 0 among a nested handler's children ends its children only",
     [](GadgetListWriter& w) {
       GadgetListWriter c;
       c.label(at(51, 0, 0), {}).raw(at(52, 0, 0), 0, std::vector<uint8_t>(8, 0));
       // The nested list ends at the type 0, which then ends the outer list.
       w.nested(at(50, 0, 0), sized(), c).label(at(2, 0, 0), {});
     },
     0, 54 + 30, {50, 51}},
};

class LyingListTest : public GadgetTest, public ::testing::WithParamInterface<LyingCase> {};

TEST_P(LyingListTest, IsRejectedAtTheLie) {
  const LyingCase& c = GetParam();
  GadgetListWriter w;
  c.write(w);
  EXPECT_EQ(loadBytes(static_cast<uint16_t>(w.count() + c.extraCount), w.bytes()), c.consumed);
  EXPECT_EQ(ids(), c.ids);
}

INSTANTIATE_TEST_SUITE_P(Lists, LyingListTest, ::testing::ValuesIn(kLying),
                         [](const ::testing::TestParamInfo<LyingCase>& info) {
                           return "case" + std::to_string(info.index);
                         });

GadgetListWriter nestedChain(int depth) {
  GadgetListWriter inner;
  inner.label(at(1, 0, 0), {});
  for (int d = 0; d < depth; ++d) {
    GadgetListWriter outer;
    outer.nested(at(static_cast<uint16_t>(100 + d), 0, 0), sized(), inner);
    inner = outer;
  }
  return inner;
}

TEST_F(HostileListTest, NestingDeeperThanSixteenHandlersIsRejected) {
  const GadgetListWriter ok = nestedChain(CZVFGadgetHandler::kMaxNesting);
  EXPECT_EQ(load(ok), ok.size());
  EXPECT_EQ(ids().size(), static_cast<size_t>(CZVFGadgetHandler::kMaxNesting + 1));

  makeRoot(0, 0, 240, 320);
  const GadgetListWriter deep = nestedChain(CZVFGadgetHandler::kMaxNesting + 1);
  EXPECT_EQ(load(deep), kCutShort);
  EXPECT_TRUE(ids().empty());
}

TEST_F(HostileListTest, LayoutIndexesOutsideTheTableGiveZero) {
  GadgetHeader anchored = at(3, 0, 0);
  anchored.x = GadgetAxis::anchored(1, 2, 0xFFFF);
  TextEntryRecord entry;
  entry.width = 0xFFFF;  // a plain layout field: always looked up
  ListRecord list;
  list.width = 0xFFFF;
  list.height = 140;
  KeyboardRecord keys;
  keys.cellWidth = 0xFFFF;
  keys.cellHeight = 5000;
  GadgetListWriter w;
  w.button(at(1, 140, 0xFFEF), {})
      .textEntry(at(2, 139, 139), entry)
      .button(anchored, {})
      .list(at(4, 0, 0), list)
      .keyboard(at(5, 0, 0), keys);
  load(w);
  EXPECT_EQ(rectOf(1), (ZVFRect{0, 0, 20, 10}));
  EXPECT_EQ(rectOf(2), (ZVFRect{417, 417, 20, 10}));
  EXPECT_EQ(rectOf(3).x, 20);
  ASSERT_EQ(world().inits.size(), 5u);
  EXPECT_NE(world().inits[1].fields.find("width 0 "), std::string::npos);
  EXPECT_EQ(world().inits[3].fields.substr(0, 9), "size 0x0 ");
  EXPECT_EQ(world().inits[4].fields.substr(0, 20), "grid 0x0 cell 0x0 fo");
}

TEST_F(HostileListTest, NoLayoutTableGivesZeroEverywhere) {
  ZVFCurrentLayout = nullptr;
  GadgetListWriter w;
  w.button(at(1, 10, 10), {});
  load(w);
  EXPECT_EQ(rectOf(1), (ZVFRect{0, 0, 20, 10}));
}

TEST_F(HostileListTest, NoBytesBuildNothing) {
  // Five records named and none there: cut short.
  EXPECT_EQ(root->loadGadgetRecords(5, nullptr, 100, 0, 0, 0), -1);
  EXPECT_EQ(root->loadGadgetRecords(0, nullptr, 100, 0, 0, 0), 0);
  EXPECT_EQ(root->count(), 0);
}

// Every non-throwing allocation of a load fails once in turn: the gadget, its
// node or the nested handler. Nothing leaks (the test gadgets count
// themselves, and LeakSanitizer watches the rest), no handler that was never
// added receives children, and the tree stays walkable.
TEST_F(HostileListTest, AFailedAllocationAnywhereLeaksNothing) {
  const FullList f = fullList();
  int total = 0;
  for (int n = 1;; ++n) {
    makeRoot(0, 0, 240, 320);
    failNothrowAllocation(n);
    load(f.writer);
    const int made = nothrowAllocations();
    failNothrowAllocation(0);
    if (n == 1) total = made;
    if (n > made) break;
    const std::vector<uint16_t> built = ids();
    EXPECT_LT(built.size(), 17u) << "failing allocation " << n;
    EXPECT_EQ(world().liveGadgets, static_cast<int>(built.size()) - (root->findGadget(70) ? 1 : 0))
        << "failing allocation " << n;
    // Keys, pens and ticks still walk the whole tree.
    root->handleKey('x', 0);
    root->handlePen(kZVFPenDown, 5, 5);
    root->tick();
  }
  EXPECT_GE(total, 30);
  bool reported = false;
  for (const std::string& e : app->errors) reported |= e == "zvf_gadget_handler -9";
  EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace gadgettest
