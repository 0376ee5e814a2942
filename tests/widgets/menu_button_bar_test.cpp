// The button bar: pen sequences against the events the form receives and the
// menus left open, the columns' share, the buttons' placement and dimming,
// the records read back or refused, and images without size.
#include <gtest/gtest.h>

#include <sstream>

#include "framework/zvf_application.h"
#include "tests/widgets/menu_test_support.h"
#include "widgets/zvf_menu_bar_quick.h"

namespace menutest {
namespace {

using qmtools::ButtonBarItemRecord;
using qmtools::ButtonBarRecord;
using qmtools::writeButtonBar;

constexpr uint16_t kWide60 = 360;   // 60 x 12
constexpr uint16_t kWide300 = 361;  // 300 x 12
constexpr uint16_t kWide20 = 362;   // 20 x 12

int16_t g_layout[140];

ButtonBarItemRecord button(uint16_t command, uint16_t caption, uint16_t flags = 0) {
  ButtonBarItemRecord b;
  b.command = command;
  b.caption = caption;
  b.flags = flags;
  b.captionFont = kFont;
  for (int i = 0; i < 3; ++i) {
    b.images[i] = kButton[i];
    b.pressedImages[i] = kPressed[i];
  }
  return b;
}

ButtonBarItemRecord icon(uint16_t command, uint16_t image, uint16_t caption, uint16_t flags = 0x0001) {
  ButtonBarItemRecord b;
  b.command = command;
  b.caption = caption;
  b.flags = flags;
  b.icon = image;
  b.captionFont = kFont;
  return b;
}

ButtonBarRecord barRecord(std::vector<ButtonBarItemRecord> items) {
  ButtonBarRecord r;
  r.placement = 2;
  r.background = kBarBack;
  r.highlight = kBarLight;
  r.gapIndex = 2;  // 6 pixels in the tests' table
  r.dimAmount = 128;
  r.items = std::move(items);
  return r;
}

class ButtonBarTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    for (int i = 0; i < 140; ++i) g_layout[i] = static_cast<int16_t>(3 * i);
    ZVFCurrentLayout = g_layout;
    std::vector<qmtools::BstBlob> wide{solidBlob(kWide60, 60, 12, 0x1111), solidBlob(kWide300, 300, 12, 0x2222),
                                       solidBlob(kWide20, 20, 12, 0x3333)};
    content.add(kBst, 43, qmtools::writeBst(wide, {}));
    // Columns of 120: a button, an icon, an icon opening pop-up 7802, a
    // dimmed button (the last of the record); a hidden item takes no column.
    addMenu(7900, writeButtonBar(barRecord({button(1015, kAB), icon(1016, kIcon, kBA),
                                            icon(7802, kIcon, kAB, 0x0004), button(1099, kAB, 0x0200),
                                            button(1013, kBA, 0x0100)})));
    addMenu(7802, qmtools::writeMenuList(listRecord(2, {item(1030, kAB)})));
  }
  void TearDown() override {
    MenuTest::TearDown();
    ZVFCurrentLayout = nullptr;
  }
  void load(uint16_t id = 7900) {
    begin();
    ASSERT_EQ(graphics().loadBlobSet(43), 0);
    ZVFCurrentLayout = g_layout;
    ASSERT_EQ(handler->loadMenu(id), 0);
    form->events.clear();
  }
  void restart() {
    handler.reset();
    form = std::make_unique<MenuForm>(app.get());
    form->resume();
    handler = std::make_unique<TestMenuHandler>(form.get());
    ASSERT_EQ(handler->loadMenu(7900), 0);
    form->events.clear();
  }
  CZVFMenuBarQuick* bar() { return dynamic_cast<CZVFMenuBarQuick*>(handler->base()); }
  // "down|move|up X Y", M the menu key, E Enter, S a soft key; the pen
  // handler's answers, space-separated.
  std::string run(const std::string& steps) {
    std::istringstream in(steps);
    std::string s, answers;
    while (in >> s) {
      int32_t r;
      if (s == "M") {
        r = menuKey();
      } else if (s == "E") {
        r = key(kZVFMenuKeyEnter);
      } else if (s == "S") {
        r = key(kZVFMenuKeySoft2);
      } else {
        int x = 0, y = 0;
        in >> x >> y;
        r = pen(s == "down" ? 1 : s == "move" ? 2 : 0, x, y);
      }
      answers += (answers.empty() ? "" : " ") + std::to_string(r);
    }
    return answers;
  }
};

TEST_F(ButtonBarTest, PenSequencesAgainstEventsAndOpenMenus) {
  struct Case {
    const char* steps;
    const char* answers;
    const char* events;
    const char* open;
    int paused;
  };
  const Case cases[] = {
      {"down 60 630 up 60 630", "1 1", "7900 1 1015", "7900+", 0},
      {"down 180 630 up 181 639", "1 1", "7900 1 1016", "7900+", 0},
      {"down 0 620 up 119 640", "1 1", "7900 1 1015", "7900+", 0},  // the bar's edges count
      {"down 60 630 up 180 630", "1 1", "", "7900+", 0},             // released on another button
      {"down 60 630 move 180 630 up 60 630", "1 1 1", "", "7900+", 0},
      {"down 60 630 move 60 100 up 60 630", "1 2 1", "", "7900+", 0},  // slid off and back
      {"down 400 630 up 400 630", "1 1", "", "7900+", 0},              // dimmed
      {"down 100 100 up 100 100", "2 2", "", "7900+", 0},              // the form gets the tap
      {"down 300 630 up 300 630", "1 1", "7802 0 0", "7900+ 7802", 1},
      {"down 300 630 up 300 630 down 100 100 up 100 100", "1 1 1 1", "7802 0 0", "7900+", 0},
      {"down 300 630 up 300 630 E", "1 1 1", "7802 0 0, 7802 1 1030", "7900+", 0},
      {"E S", "2 2", "", "7900+", 0},
      {"M", "1", "7900 0 0", "7900+", 0},
  };
  load();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    EXPECT_EQ(run(c.steps), c.answers);
    EXPECT_EQ(events(), c.events);
    EXPECT_EQ(handler->open(), c.open);
    EXPECT_EQ(form->pauseCount(), c.paused);
    EXPECT_EQ(bar()->pressedColumn(), CZVFMenuBarQuick::kNoColumn);
    frame();
    restart();
  }
}

TEST_F(ButtonBarTest, ItSitsAtTheBottomWithAColumnPerShownItemAndOpensMenusAboveItself) {
  load();
  CZVFMenuBarQuick* b = bar();
  EXPECT_TRUE(b->isShown());
  EXPECT_FALSE(handler->isMenuActive());
  EXPECT_EQ(b->rect(), (ZVFRect{0, 620, 480, 20}));
  EXPECT_EQ(b->shownCount(), 4);
  EXPECT_EQ(b->share(), 120);
  for (int v = 0; v < 4; ++v) EXPECT_EQ(b->columnWidth(v), 120);
  struct Hit {
    int x, column;
  };
  for (Hit h : {Hit{-5, 0}, Hit{0, 0}, Hit{119, 0}, Hit{120, 1}, Hit{479, 3}, Hit{480, -1}}) {
    EXPECT_EQ(b->columnAt(h.x), h.column) << h.x;
  }
  // "AB" measures 15 wide as a text box: raised to whole middles of 6, plus the ends.
  EXPECT_EQ(b->item(0)->width, 26);
  EXPECT_EQ(b->item(0)->height, 16);
  // An icon of 12 over "BA" (15 x 8) with the gap of 6.
  EXPECT_EQ(b->item(1)->width, 15);
  EXPECT_EQ(b->item(1)->height, 26);
  b->activateBarItem(2, true);
  ASSERT_EQ(handler->open(), "7900+ 7802");
  const ZVFRect p = handler->top()->rect();
  EXPECT_EQ(p.x, 240);
  EXPECT_EQ(p.y + p.height, 620);
}

TEST_F(ButtonBarTest, WiderItemsKeepTheirWidthAndTheOthersShareTheRest) {
  struct Case {
    std::vector<uint16_t> icons;
    std::vector<int> columns;
  };
  const Case cases[] = {
      {{kWide60, kWide60, kWide60, kWide300}, {60, 60, 60, 300}},
      {{kWide20, kWide20, kWide20, kWide20}, {120, 120, 120, 120}},
      {{kWide300, kWide300}, {300, 300}},  // wider than the screen together
      {{kWide300, kWide20, kWide20}, {300, 90, 90}},
  };
  uint16_t id = 7910;
  for (const Case& c : cases) {
    std::vector<ButtonBarItemRecord> items;
    for (uint16_t image : c.icons) items.push_back(icon(1, image, 0xFFFF));
    addMenu(id++, writeButtonBar(barRecord(items)));
  }
  load();
  id = 7910;
  for (const Case& c : cases) {
    ASSERT_EQ(handler->loadMenu(id++), 0);
    for (size_t v = 0; v < c.columns.size(); ++v) EXPECT_EQ(bar()->columnWidth(static_cast<int>(v)), c.columns[v]) << id << " " << v;
  }
}

TEST_F(ButtonBarTest, TheEndButtonsKeepAMarginAndADimmedOneIsDrawnFainter) {
  load();
  drawAll();
  // 480 * 1.25 % = 6: the first button's left end at 6, the last's right end
  // ending 6 before the bar's right edge; both 16 high in a bar of 20.
  EXPECT_EQ(back(5, 630), 0x4208);  // the background
  EXPECT_EQ(back(6, 630), 0x7BEF);
  const uint16_t dimmed = back(480 - 6 - 1, 630);  // the dimmed last button at alpha 127
  EXPECT_NE(dimmed, 0x7BEF);
  EXPECT_NE(dimmed, 0x4208);
  EXPECT_EQ(back(480 - 6, 630), 0x4208);
  // Pressed: the pressed images and the highlight over the column.
  pen(1, 60, 630);
  drawAll();
  EXPECT_EQ(back(60 - 12, 622), 0xFFE0);  // the 24 x 16 highlight centred on column 0
}

TEST_F(ButtonBarTest, TheFormsAnswerGoesBackOnlyWhenAskedFor) {
  load();
  form->answer = kZVFNotHandled;
  EXPECT_EQ(bar()->activateBarItem(0, true), 1);
  bar()->setReturnsFormResult(true);
  EXPECT_EQ(bar()->activateBarItem(0, true), 0);
  EXPECT_EQ(bar()->activateBarItem(3, true), 1);  // dimmed: nothing sent
  EXPECT_EQ(bar()->activateBarItem(4, true), 1);  // past the end
  EXPECT_EQ(bar()->activateBarItem(-1, true), 1);
  EXPECT_EQ(events(), "7900 1 1015, 7900 1 1015");
}

TEST_F(ButtonBarTest, AFormThatReplacesTheBarFromItsHookLeavesNothingDangling) {
  load();
  int calls = 0;
  form->during = [&](const ZVFMenuEvent& e) {
    if (e.kind != 1 || calls++) return;
    // Lays the pressed bar out again, then replaces it while its pen
    // handling is still running.
    handler->base()->setItemState(1016, 0x0200);
    handler->loadMenu(7900);
  };
  EXPECT_EQ(pen(1, 60, 630), 1);
  EXPECT_EQ(pen(0, 60, 630), 1);
  frame();
  EXPECT_EQ(events(), "7900 1 1015, 7900 0 0");
  EXPECT_EQ(bar()->shownCount(), 4);  // the new bar
  EXPECT_EQ(bar()->pressedColumn(), CZVFMenuBarQuick::kNoColumn);
  drawAll();
  EXPECT_EQ(pen(1, 180, 630), 1);
  EXPECT_EQ(pen(0, 180, 630), 1);
  EXPECT_EQ(events(), "7900 1 1015, 7900 0 0, 7900 1 1016");
}

TEST_F(ButtonBarTest, RecordsReadBackAndMalformedOnesAreRefused) {
  const auto good = writeButtonBar(barRecord({button(1, kAB), icon(2, kIcon, kBA)}));
  ASSERT_EQ(good.size(), 13u + 2 * 26u);
  load();
  std::unique_ptr<CZVFMenu> m;
  ASSERT_EQ(createFrom(good, &m), 0);
  auto* b = dynamic_cast<CZVFMenuBarQuick*>(m.get());
  EXPECT_EQ(b->shownCount(), 2);
  EXPECT_EQ(b->item(0)->command, 1);
  EXPECT_EQ(b->item(1)->caption, kBA);
  EXPECT_EQ(dynamic_cast<const ZVFButtonBarMenuItem*>(b->item(1))->gap, 6);
  EXPECT_EQ(dynamic_cast<const ZVFButtonBarButton*>(b->item(0))->position, ZVFButtonBarButton::kFirst);
  auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + n); };
  auto lying = good;
  lying[12] = 3;
  auto huge = good;
  huge[11] = huge[12] = 0xFF;
  auto otherKind = good;
  otherKind[0] = 1;
  auto badGap = good;
  badGap[8] = 0;
  badGap[9] = 140;  // one past the layout table
  const std::pair<const char*, std::vector<uint8_t>> bad[] = {
      {"empty", {}}, {"header without its last byte", cut(12)}, {"header only", cut(13)},
      {"an item short by a byte", cut(64)}, {"lying count", lying}, {"count of 65535", huge},
      {"kind byte of a bar", otherKind}, {"layout index outside the table", badGap},
  };
  for (const auto& [what, bytes] : bad) {
    std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size() + 1]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    CZVFMenuBarQuick menu(handler.get());
    EXPECT_EQ(menu.create(7000, bytes.empty() ? nullptr : exact.get(), static_cast<uint32_t>(bytes.size())), -1)
        << what;
    menu.draw();
    menu.handlePen(1, 10, 630);
    menu.handlePen(0, 10, 630);
  }
}

TEST_F(ButtonBarTest, ZeroSizedAndMissingImagesDrawNothingAndHangNothing) {
  for (uint16_t image : {kFlat, kMissing}) {
    auto b = button(1, kAB);
    b.images[0] = b.images[2] = kButton[0];
    b.images[1] = image;  // a middle without width
    b.pressedImages[0] = image;
    auto r = barRecord({b, icon(2, image, kAB), button(3, kBA)});
    r.background = image;
    r.highlight = image;
    addMenu(image == kFlat ? 7930 : 7931, writeButtonBar(r));
  }
  load();
  for (uint16_t id : {7930, 7931}) {
    SCOPED_TRACE(id);
    ASSERT_EQ(handler->loadMenu(id), 0);
    form->events.clear();
    EXPECT_EQ(bar()->item(0)->width, 8);  // the two ends, no middle
    pen(1, 60, 639);
    drawAll();
    pen(0, 60, 639);
    drawAll();
    frame();
    if (id == 7930) {
      EXPECT_EQ(events(), "7930 1 1");  // a bar 4 high
    }
  }
  // Without a background image the bar has no height and takes no pen.
  EXPECT_EQ(bar()->rect().height, 0);
  EXPECT_EQ(events(), "");
}

TEST_F(ButtonBarTest, ASkinBackgroundReplacesTheRecordsAndLaysTheBarOutAgain) {
  load();
  ZVFMenuSkin skin = ZVFMenuSkin::defaults();
  bar()->applySkin(skin);
  EXPECT_EQ(bar()->rect().height, 20);
  skin.entries[ZVFMenuSkin::kBarBackground] = kIcon;
  bar()->applySkin(skin);
  EXPECT_EQ(bar()->rect(), (ZVFRect{0, 628, 480, 12}));
  handler->setItemState(1016, 0x0200);  // no menu is active: nothing changes
  EXPECT_EQ(bar()->shownCount(), 4);
  bar()->setItemState(1016, 0x0200);
  EXPECT_EQ(bar()->shownCount(), 3);
  EXPECT_EQ(bar()->columnWidth(0), 160);
}

}  // namespace
}  // namespace menutest
