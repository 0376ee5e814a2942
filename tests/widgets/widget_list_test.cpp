// The list gadget: label rows in an inner handler, the highlight and the
// choice (control event 9), scrolling by keys, arrows and the track, and
// lists whose rows or track have no height.
#include "tests/widgets/gadget_test_support.h"
#include "widgets/zvf_gadget_factories.h"
#include "widgets/zvf_gadget_list.h"

namespace gadgettest {
namespace {

constexpr uint16_t kUp = kBorder + 3;    // 5 x 2
constexpr uint16_t kDown = kBorder + 7;  // 4 x 2

class ListTest : public GadgetTest {
 protected:
  std::set<std::string> unregistered() const override { return {"gdtLst", "gdtLbl"}; }
  void SetUp() override {
    GadgetTest::SetUp();
    ZVFRegisterGadgetFactories(app.get());
  }
  // A list 60 wide at (10, 20); each label row is 8 high (the font).
  CZVFGadgetList* list(int16_t height, uint8_t flags = 0, int16_t minRow = kZVFAutoSize) {
    GadgetInitRecord init;
    init.id = 9;
    init.type = kZVFGadgetList;
    init.hAnchor.position = 10;
    init.vAnchor.position = 20;
    init.list.width = 60;
    init.list.height = height;
    init.list.flags = flags;
    init.list.minRowHeight = minRow;
    init.list.box = ZVFBoxColours{255, 0x001F, 255, 0x0010};
    init.list.scroll.upImage = kUp;
    init.list.scroll.downImage = kDown;
    init.list.scroll.trackAlpha = 255;
    init.list.scroll.thumbAlpha = 255;
    auto* l = new CZVFGadgetList();
    EXPECT_EQ(root->addGadget(&init, l), 0);
    return l;
  }
  void fill(CZVFGadgetList* l, int rows) {
    for (int i = 0; i < rows; ++i) {
      ASSERT_GE(l->addItem(static_cast<uint16_t>(100 + i), 0, kFont, i % 2 ? u"AB" : u"BA"), 0);
    }
  }
  int16_t rowY(CZVFGadgetList* l, int visible) {
    return static_cast<int16_t>(l->rect().y + 1 + visible * l->rowHeight() + 2);
  }
  void frame() {
    graphics().fillRect(0, 0, kWidth, kHeight, 0, 255, 0x0000);
    graphics().flush();
    graphics().invalidateAll();
    root->drawGadget(255);
    graphics().flush();
  }
  std::vector<ZVFControlEvent> choices() {
    std::vector<ZVFControlEvent> out;
    for (const auto& c : form->controls) {
      if (c.kind == kZVFControlList) out.push_back(c);
    }
    return out;
  }
};

TEST_F(ListTest, RowsHighlightOnDownAndAreChosenOnRelease) {
  CZVFGadgetList* l = list(40);
  fill(l, 3);
  EXPECT_EQ(l->highlighted(), 0);
  EXPECT_EQ(l->selected(), 0xFFFF);
  EXPECT_EQ(l->rowHeight(), 8);
  EXPECT_EQ(l->visibleRows(), 5);
  const int16_t x = static_cast<int16_t>(l->rect().x + 5);
  EXPECT_EQ(l->handlePen(kZVFPenDown, x, rowY(l, 1)), 1);
  EXPECT_EQ(l->highlighted(), 1);
  EXPECT_TRUE(choices().empty());
  EXPECT_EQ(l->handlePen(kZVFPenUp, x, rowY(l, 1)), 1);
  ASSERT_EQ(choices().size(), 1u);
  EXPECT_EQ(choices()[0].rowIndex, 1);
  EXPECT_EQ(choices()[0].rowGadgetId, 101);
  EXPECT_EQ(choices()[0].gadgetId, 9);
  EXPECT_EQ(l->getSelectedItemId(), 101);
  EXPECT_EQ(l->handlePen(kZVFPenDown, 400, 400), 2);
  // Below the last row: no highlight, nothing chosen.
  l->handlePen(kZVFPenDown, x, rowY(l, 4));
  l->handlePen(kZVFPenUp, x, rowY(l, 4));
  EXPECT_EQ(l->highlighted(), 0xFFFF);
  EXPECT_EQ(choices().size(), 1u);
  frame();
}

TEST_F(ListTest, KeysMoveTheHighlightAndScroll) {
  CZVFGadgetList* l = list(24);  // three rows show
  fill(l, 5);
  const struct {
    uint16_t key;
    int32_t answer;
    int highlighted, first;
  } steps[] = {{38, 2, 0, 0}, {40, 1, 1, 0}, {40, 1, 2, 0}, {40, 1, 3, 1},
               {40, 1, 4, 2}, {40, 2, 4, 2}, {38, 1, 3, 2}};
  for (const auto& s : steps) {
    EXPECT_EQ(l->handleKey(s.key, 1), s.answer) << s.key;
    EXPECT_EQ(l->highlighted(), s.highlighted);
    EXPECT_EQ(l->firstVisible(), s.first);
  }
  EXPECT_EQ(l->handleKey(13, 1), 1);
  ASSERT_EQ(choices().size(), 1u);
  EXPECT_EQ(choices()[0].rowIndex, 3);
  l->removeAllItems();
  EXPECT_EQ(l->handleKey(13, 1), 2);
  EXPECT_EQ(l->highlighted(), 0xFFFF);
}

TEST_F(ListTest, ScrollBarArrowsAndTrack) {
  CZVFGadgetList* l = list(24, 0x02);
  fill(l, 10);
  EXPECT_EQ(l->textWidth(), 60 - 2 * 2 - 5);
  const int16_t barX = static_cast<int16_t>(l->rect().x + 60 - 2);
  const int16_t top = l->rect().y;
  const int16_t bottom = static_cast<int16_t>(top + 23);
  // A release on the down arrow scrolls only after a press on it.
  l->handlePen(kZVFPenUp, barX, bottom);
  EXPECT_EQ(l->firstVisible(), 0);
  l->handlePen(kZVFPenDown, barX, bottom);
  l->handlePen(kZVFPenUp, barX, bottom);
  EXPECT_EQ(l->firstVisible(), 1);
  EXPECT_EQ(l->highlighted(), 1);  // kept within the visible rows
  // Sliding off an arrow into the rows releases it.
  l->handlePen(kZVFPenDown, barX, top);
  l->handlePen(kZVFPenMove, static_cast<int16_t>(l->rect().x + 5), top);
  l->handlePen(kZVFPenUp, barX, top);
  EXPECT_EQ(l->firstVisible(), 1);
  // The track: never past row count - visible rows.
  l->handlePen(kZVFPenDown, barX, static_cast<int16_t>(bottom - 3));
  EXPECT_EQ(l->firstVisible(), 7);
  l->handlePen(kZVFPenDown, barX, static_cast<int16_t>(top + 3));
  EXPECT_EQ(l->firstVisible(), 0);
  frame();
}

TEST_F(ListTest, RowsAndTracksWithoutHeightNeverDivideByZero) {
  const struct {
    int16_t height;
    uint8_t flags;
    int rows;
  } cases[] = {{0, 0, 3}, {0, 0x02, 3}, {4, 0x02, 0}, {4, 0x02, 4}, {-5, 0x02, 2}};
  for (const auto& c : cases) {
    root->removeAllGadgets();
    form->controls.clear();
    CZVFGadgetList* l = list(c.height, c.flags);
    fill(l, c.rows);
    const int16_t x = static_cast<int16_t>(l->rect().x + 1);
    const int16_t barX = static_cast<int16_t>(l->rect().x + 59);
    for (int16_t px : {x, barX}) {
      l->handlePen(kZVFPenDown, px, l->rect().y);
      l->handlePen(kZVFPenUp, px, l->rect().y);
    }
    l->handleKey(40, 1);
    l->handleKey(13, 1);
    l->tick();
    frame();
  }
}

TEST_F(ListTest, RemovingRowsKeepsTheHighlightAndSelectionInRange) {
  CZVFGadgetList* l = list(40);
  fill(l, 3);
  l->setSelectedItem(2);
  l->handleKey(40, 1);
  l->handleKey(40, 1);
  EXPECT_EQ(l->highlighted(), 2);
  l->removeItem(102);
  EXPECT_EQ(l->selected(), 0xFFFF);
  EXPECT_EQ(l->highlighted(), 1);
  l->setSelectedItem(9);
  EXPECT_EQ(l->selected(), 0xFFFF);
  l->removeItem(555);  // no such row
  EXPECT_EQ(l->itemCount(), 2);
  l->removeItem(100);
  l->removeItem(101);
  EXPECT_EQ(l->highlighted(), 0xFFFF);
}

// The list saves only what every gadget saves, its visibility; its rows
// are the form's to fill again, and a restore leaves them alone.
TEST_F(ListTest, ListStateIsTheVisibilityAlone) {
  CZVFGadgetList* l = list(30);
  fill(l, 4);
  l->setVisible(false);
  const std::vector<uint8_t> hidden = save(l);
  EXPECT_EQ(hidden, std::vector<uint8_t>{0});
  for (const auto& [bytes, visible] : std::vector<std::pair<std::vector<uint8_t>, bool>>{
           {hidden, false}, {{1}, true}}) {
    l->setVisible(!visible);
    EXPECT_EQ(restore(l, bytes), 0);
    EXPECT_EQ(l->isVisible(), visible);
    EXPECT_EQ(l->itemCount(), 4);
  }
  // A stream older than the visible byte leaves the list visible.
  l->setVisible(false);
  EXPECT_EQ(restore(l, {0}, 2), 0);
  EXPECT_TRUE(l->isVisible());
}

TEST_F(ListTest, ARecordBuildsAListThatTakesRows) {
  GadgetListWriter w;
  qmtools::ListRecord r;
  r.width = 20;   // layout index: 60 pixels
  r.height = 10;  // 30 pixels
  w.list(at(9, 0, 0), r);
  load(w);
  auto* l = dynamic_cast<CZVFGadgetList*>(root->findGadget(9));
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->addItem(1, 1, kFont, u"AB"), 0);
  EXPECT_EQ(l->itemCount(), 1);
  EXPECT_EQ(l->rows()->form()->name(), std::string("gdtLst"));
  frame();
}

}  // namespace
}  // namespace gadgettest
