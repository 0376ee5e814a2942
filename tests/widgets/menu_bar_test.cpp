// The menu bar and its pop-ups under a form's handler: key and pen
// sequences against the events the form receives and the menus left open,
// the layout, and the records read back or refused.
#include <gtest/gtest.h>

#include <sstream>

#include "framework/zvf_resource_handle.h"
#include "tests/widgets/menu_test_support.h"
#include "widgets/zvf_menu_bar.h"
#include "widgets/zvf_menu_popup.h"

namespace menutest {
namespace {

using qmtools::writeMenuList;

// The font: glyphs 6 x 8, line gap 2, icon gap 2, character gap 1, a space
// 6 wide. The bar's text margin is two spaces (12), so "AB" (14) makes an
// entry of 38 and "ABAB" (28) one of 52. The framed bar at the top is
// 12 + 8 = 20 high (the row of 10 raised to whole left edges of 6), its
// entries start at x = 4.
constexpr int kEntryY = 10;
int entryMiddle(int v) {
  const int widths[] = {38, 38, 38, 52};
  int x = 4;
  for (int i = 0; i < v; ++i) x += widths[i];
  return x + widths[v] / 2;
}
// Pop-up 7801 hangs below entry 0 at (4, 20): rows of 10 from y = 24.
int rowMiddle(int v) { return 24 + 10 * v + 5; }

class MenuBarTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    addMenu(7800, writeMenuList(listRecord(1, {item(7801, kAB, 0x0004), item(7802, kBA, 0x0004),
                                                item(1016, kAB, 0x0100), item(1015, kABAB),
                                                item(1099, kAB, 0x0200)})));
    addMenu(7801, writeMenuList(listRecord(2, {item(1013, kAB), item(0, kRule, 0x0002),
                                                item(1014, kBA, 0x0100), item(7803, kABAB, 0x0004),
                                                item(1017, kAB, 0x0408, kStateOn, kStateOff)})));
    addMenu(7802, writeMenuList(listRecord(2, {item(1030, kAB)})));
    addMenu(7803, writeMenuList(listRecord(2, {item(1020, kBA)})));
  }
  void load(uint16_t id = 7800) {
    begin();
    ASSERT_EQ(handler->loadMenu(id), 0);
    form->events.clear();
  }
  // A new form and handler with the bar loaded again.
  void restart(uint16_t id = 7800) {
    handler.reset();
    form = std::make_unique<MenuForm>(app.get());
    form->resume();
    handler = std::make_unique<TestMenuHandler>(form.get());
    ASSERT_EQ(handler->loadMenu(id), 0);
    form->events.clear();
  }
  // Steps: M the menu key; R L U D E the arrows and Enter; S a soft key;
  // T a frame; "tap|down|move|up X Y" the pen.
  void run(const std::string& steps) {
    std::istringstream in(steps);
    std::string s;
    while (in >> s) {
      if (s == "M") menuKey();
      else if (s == "R") key(kZVFMenuKeyRight);
      else if (s == "L") key(kZVFMenuKeyLeft);
      else if (s == "U") key(kZVFMenuKeyUp);
      else if (s == "D") key(kZVFMenuKeyDown);
      else if (s == "E") key(kZVFMenuKeyEnter);
      else if (s == "S") key(kZVFMenuKeySoft1);
      else if (s == "T") frame();
      else {
        int x = 0, y = 0;
        in >> x >> y;
        if (s == "tap") tap(x, y);
        else if (s == "down") pen(1, x, y);
        else if (s == "move") pen(2, x, y);
        else if (s == "up") pen(0, x, y);
        else FAIL() << "step " << s;
      }
    }
  }
  CZVFMenuBar* bar() { return dynamic_cast<CZVFMenuBar*>(handler->base()); }
  CZVFMenuPopup* topPopup() { return dynamic_cast<CZVFMenuPopup*>(handler->top()); }
};

std::string at(const char* step, int x, int y) {
  return std::string(step) + " " + std::to_string(x) + " " + std::to_string(y);
}

TEST_F(MenuBarTest, KeyAndPenSequencesAgainstEventsAndOpenMenus) {
  struct Case {
    std::string steps;
    std::string events;
    std::string open;
    int paused;
  };
  const std::string opened = "7801 0 0, 7801 0 0";
  const Case cases[] = {
      {"M", opened, "7800+ 7801", 1},
      {"M M", opened, "7800-", 0},
      {"M T M", opened, "7800-", 0},
      {"M E", opened + ", 7801 1 1013", "7800-", 0},
      // Down skips the image row and the dimmed row.
      {"M D E", opened + ", 7803 0 0", "7800+ 7801 7803", 1},
      {"M D D E", opened + ", 7801 1 1017", "7800-", 0},
      {"M U E", opened + ", 7801 1 1017", "7800-", 0},
      // A sub-menu opened from a pop-up: Left only closes it.
      {"M D E L", opened + ", 7803 0 0", "7800+ 7801", 1},
      // Right on a row without a sub-menu walks the bar to the next entry.
      {"M R", opened + ", 7802 0 0", "7800+ 7802", 1},
      // Two presses in one tick: the closing pop-up takes no key.
      {"M R L", opened + ", 7802 0 0, 7801 0 0", "7800+ 7801", 1},
      {"M R R", opened + ", 7802 0 0, 7800 1 1015", "7800-", 0},
      {"M R T R", opened + ", 7802 0 0, 7800 1 1015", "7800-", 0},
      {"M L", opened + ", 7800 1 1015", "7800-", 0},
      {"M L L", opened + ", 7800 1 1015", "7800-", 0},
      {"M S", opened, "7800-", 0},
      {"M S E", opened, "7800-", 0},
      {"E R", "", "7800-", 0},
      // Pens.
      {"M " + at("tap", entryMiddle(1), kEntryY), opened + ", 7802 0 0", "7800+ 7802", 1},
      {"M " + at("tap", entryMiddle(3), kEntryY), opened + ", 7800 1 1015", "7800-", 0},
      {"M " + at("tap", entryMiddle(2), kEntryY), opened, "7800+", 1},  // dimmed: the pop-up closes
      {"M " + at("tap", 300, kEntryY), opened, "7800+", 1},           // beyond the last entry
      {"M " + at("tap", 20, rowMiddle(0)), opened + ", 7801 1 1013", "7800-", 0},
      {"M " + at("tap", 20, rowMiddle(2)), opened, "7800+ 7801", 1},  // dimmed row
      {"M " + at("tap", 20, rowMiddle(1)), opened, "7800+ 7801", 1},  // image row
      {"M " + at("tap", 20, 76), opened, "7800+ 7801", 1},            // below the last row, inside
      {"M " + at("tap", 300, 400), opened, "7800-", 0},               // outside everything
      {"M " + at("down", 20, rowMiddle(0)) + " " + at("move", 20, rowMiddle(4)) + " " +
           at("up", 20, rowMiddle(4)),
       opened + ", 7801 1 1017", "7800-", 0},
      {"M " + at("tap", 20, rowMiddle(3)) + " " + at("tap", 300, 400), opened + ", 7803 0 0", "7800-", 0},
  };
  load();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    run(c.steps);
    EXPECT_EQ(events(), c.events);
    EXPECT_EQ(handler->open(), c.open);
    EXPECT_EQ(form->pauseCount(), c.paused);
    EXPECT_EQ(handler->isMenuActive(), c.paused == 1);
    frame();
    restart();
  }
}

TEST_F(MenuBarTest, APopUpAsTheFormsMenuUnderKeysAndPens) {
  // Pop-up 7801 at its default place, the top-left corner: rows of 10 from
  // y = 4, sub-menus open to the right.
  auto row = [](int v) { return 4 + 10 * v + 5; };
  struct Case {
    std::string steps;
    std::string events;
    std::string open;
    int paused;
  };
  const Case cases[] = {
      {"M", "7801 0 0", "7801+", 1},
      {"M M", "7801 0 0", "7801-", 0},
      {"M L", "7801 0 0", "7801-", 0},  // no sub-menu on the left side: the menu closes
      {"M R", "7801 0 0", "7801-", 0},  // row 0 has no sub-menu
      {"M D R", "7801 0 0, 7803 0 0", "7801+ 7803", 1},
      {"M D R L", "7801 0 0, 7803 0 0", "7801+", 1},
      {"M D R S", "7801 0 0, 7803 0 0", "7801-", 0},
      {"M D D E", "7801 0 0, 7801 1 1017", "7801-", 0},
      {"M U U E", "7801 0 0, 7803 0 0", "7801+ 7803", 1},
      {"M " + at("tap", 10, row(0)), "7801 0 0, 7801 1 1013", "7801-", 0},
      {"M " + at("tap", 300, 400), "7801 0 0", "7801-", 0},
      {"M " + at("down", 300, 400) + " " + at("up", 10, row(0)), "7801 0 0, 7801 1 1013", "7801-", 0},
      {"M " + at("down", 10, row(0)) + " " + at("move", 10, row(3)) + " " + at("up", 10, row(3)),
       "7801 0 0, 7803 0 0", "7801+ 7803", 1},
  };
  load(7801);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    run(c.steps);
    EXPECT_EQ(events(), c.events);
    EXPECT_EQ(handler->open(), c.open);
    EXPECT_EQ(form->pauseCount(), c.paused);
    frame();
    restart(7801);
  }
}

TEST_F(MenuBarTest, TheBarSpansTheTopAndItsEntriesFollowTheirTexts) {
  load();
  CZVFMenuBar* b = bar();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->rect(), (ZVFRect{0, 0, 480, 20}));
  EXPECT_EQ(b->entryCount(), 4);  // the hidden item is no entry
  EXPECT_EQ(b->textMargin(), 12);
  EXPECT_EQ(b->entryWidth(0), 38);
  EXPECT_EQ(b->entryWidth(3), 52);
  EXPECT_EQ(b->entryX(3), 4 + 3 * 38);
  struct Hit {
    int x, entry;
  };
  for (Hit h : {Hit{0, 0}, Hit{3, 0}, Hit{41, 0}, Hit{42, 1}, Hit{4 + 3 * 38 + 51, 3},
                Hit{4 + 3 * 38 + 52, -1}, Hit{479, -1}}) {
    EXPECT_EQ(b->entryAt(h.x), h.entry) << h.x;
  }
  EXPECT_EQ(b->highlightedEntry(), 0);
  menuKey();
  CZVFMenuPopup* p = topPopup();
  ASSERT_NE(p, nullptr);
  // Below entry 0, left edges aligned: 49 wide raised to whole top edges
  // of 8, 50 high raised to whole left edges of 6, plus the corners.
  EXPECT_EQ(p->rect(), (ZVFRect{4, 20, 64, 62}));
  EXPECT_EQ(p->subMenuSide(), 1u);
  EXPECT_EQ(p->rowCount(), 5);
  EXPECT_EQ(p->rowHeight(), 10);
  EXPECT_EQ(p->textColumnWidth(), 30);
  EXPECT_EQ(p->arrowColumnWidth(), 17);  // shared with the state column on the right side
  EXPECT_TRUE(p->openedFromMenuBar());
}

TEST_F(MenuBarTest, ABarAtTheBottomOpensItsPopUpsAboveTheEntries) {
  auto r = listRecord(1, {item(1, kBA), item(7802, kAB, 0x0004)});
  r.placement = 2;
  addMenu(7810, writeMenuList(r));
  load(7810);
  EXPECT_EQ(bar()->rect(), (ZVFRect{0, 620, 480, 20}));
  // The menu key activates the first entry: a command here, which closes
  // the bar again.
  menuKey();
  EXPECT_EQ(events(), "7810 1 1");
  EXPECT_EQ(handler->open(), "7810-");
  EXPECT_EQ(form->pauseCount(), 0);
  menuKey();
  ASSERT_EQ(handler->open(), "7810-");
  bar()->show(1);
  bar()->selectEntry(1, true);
  ASSERT_EQ(handler->open(), "7810+ 7802");
  const ZVFRect p = topPopup()->rect();
  EXPECT_EQ(p.x, bar()->entryX(1));
  EXPECT_EQ(p.y + p.height, 620);
}

TEST_F(MenuBarTest, ABarWhereNothingCanBeChosenKeepsNoHighlightAndActsOnNothing) {
  addMenu(7811, writeMenuList(listRecord(1, {item(7801, kAB, 0x0104), item(1015, kBA, 0x0100),
                                             item(1016, kAB, 0x0001)})));
  load(7811);
  EXPECT_EQ(bar()->highlightedEntry(), CZVFMenuBar::kNoEntry);
  menuKey();
  run("E R L U D");
  EXPECT_EQ(bar()->highlightedEntry(), CZVFMenuBar::kNoEntry);
  EXPECT_EQ(events(), "7811 0 0");
  EXPECT_EQ(handler->open(), "7811+");
  // Past the end and before the start: nothing.
  EXPECT_EQ(bar()->selectEntry(2, true), 1);
  EXPECT_EQ(bar()->selectEntry(-1, true), 1);
  EXPECT_EQ(bar()->selectEntry(0x7FFF, true), 1);
  EXPECT_EQ(events(), "7811 0 0");
  menuKey();
  EXPECT_EQ(form->pauseCount(), 0);
}

TEST_F(MenuBarTest, APopUpWhereNothingCanBeChosenActsOnNothing) {
  addMenu(7812, writeMenuList(listRecord(2, {item(1013, kAB, 0x0100), item(0, kRule, 0x0002)})));
  load(7812);
  menuKey();
  ASSERT_EQ(handler->open(), "7812+");
  CZVFMenuPopup* p = topPopup();
  EXPECT_EQ(p->highlightedRow(), CZVFMenuPopup::kNoRow);
  run("E D U E");
  EXPECT_EQ(p->selectRow(2, true), 1);
  EXPECT_EQ(p->selectRow(-1, true), 1);
  EXPECT_EQ(events(), "7812 0 0");
  EXPECT_EQ(handler->open(), "7812+");
}

TEST_F(MenuBarTest, AHiddenPopUpAsTheFormsMenuTakesNoKeysAndTheMenuKeyShowsIt) {
  load(7802);
  EXPECT_EQ(key(kZVFMenuKeyEnter), 2);
  EXPECT_EQ(events(), "");
  menuKey();
  EXPECT_EQ(handler->open(), "7802+");
  EXPECT_EQ(form->pauseCount(), 1);
  key(kZVFMenuKeyEnter);
  EXPECT_EQ(events(), "7802 0 0, 7802 1 1030");
  EXPECT_EQ(handler->open(), "7802-");
  EXPECT_EQ(form->pauseCount(), 0);
}

TEST_F(MenuBarTest, APopUpIsPlacedOnScreenAndGivesUpItsTextColumnWhenTooWide) {
  content.string(20, std::u16string(100, u'A'));
  addMenu(7813, writeMenuList(listRecord(2, {item(1, 20), item(2, kAB)}, false)));
  begin();
  std::unique_ptr<CZVFMenu> m;
  const auto bytes = writeMenuList(listRecord(2, {item(1013, kAB)}, false));
  // 16 + 2 = 18 wide, 10 high; anchored near the right edge, moved left.
  ASSERT_EQ(createFrom(bytes, &m, true, 475, 100, 0x05), 0);
  EXPECT_EQ(m->rect(), (ZVFRect{462, 100, 18, 10}));
  ASSERT_EQ(createFrom(bytes, &m, true, 475, 100, 0x0A), 0);  // right and bottom edges at the anchor
  EXPECT_EQ(m->rect(), (ZVFRect{457, 90, 18, 10}));
  ASSERT_EQ(createFrom(bytes, &m, true, 10, 635, 0x00), 0);  // centred, held on screen
  EXPECT_EQ(m->rect(), (ZVFRect{1, 630, 18, 10}));
  ASSERT_EQ(createFrom(bytes, &m, true, 10, 639, 0x05), 0);  // moved up to fit
  EXPECT_EQ(m->rect(), (ZVFRect{10, 630, 18, 10}));
  // 100 capitals: 699 + 2 for the text, wider than the screen.
  CZVFResourceHandle h;
  std::vector<uint8_t> wide(h.open(kMnu, 7813), h.open(kMnu, 7813) + h.size());
  ASSERT_EQ(createFrom(wide, &m, true, 0, 0, 0x05), 0);
  auto* p = dynamic_cast<CZVFMenuPopup*>(m.get());
  EXPECT_EQ(p->rect().width, 480);
  EXPECT_EQ(p->textColumnWidth(), 701 - (703 - 480));
}

TEST_F(MenuBarTest, ARowInTheLowerHalfOpensItsSubMenuUpwardsFromItsBottom) {
  load(7802);
  ASSERT_EQ(handler->openMenu(7801, 4, 600, 0x06), 0);
  CZVFMenuPopup* p = topPopup();
  ASSERT_GT(p->rowTop(3), 320);
  p->selectRow(3, true);
  ASSERT_EQ(handler->open(), "7802- 7801 7803");
  const ZVFRect sub = handler->top()->rect();
  EXPECT_EQ(sub.x, p->rect().x + p->rect().width);
  EXPECT_EQ(sub.y + sub.height, p->rowTop(3) + p->rowHeight());
}

TEST_F(MenuBarTest, RecordsReadBackAndMalformedOnesAreRefused) {
  begin();
  const auto good = writeMenuList(listRecord(2, {item(1, kAB), item(2, kBA, 0x0200), item(3, kABAB)}));
  ASSERT_EQ(good.size(), 43u + 30u);
  std::unique_ptr<CZVFMenu> m;
  ASSERT_EQ(createFrom(good, &m), 0);
  EXPECT_EQ(m->getKind(), 2);
  EXPECT_EQ(m->menuId(), 7000);
  EXPECT_EQ(dynamic_cast<CZVFMenuPopup*>(m.get())->rowCount(), 2);
  auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + n); };
  auto lying = good;
  lying[42] = 4;  // four items announced, three there
  auto huge = good;
  huge[41] = 0xFF;
  huge[42] = 0xFF;
  auto otherKind = good;
  otherKind[0] = 1;  // a bar's kind with a pop-up's class below
  struct Bad {
    const char* what;
    std::vector<uint8_t> bytes;
    uint8_t kind;
  };
  const Bad bad[] = {
      {"empty", {}, 2},
      {"kind byte only", cut(1), 2},
      {"half a header", cut(20), 2},
      {"header without its last byte", cut(42), 2},
      {"header only", cut(43), 2},
      {"one item short by a byte", cut(72), 2},
      {"lying count", lying, 2},
      {"count of 65535", huge, 2},
      {"kind 1 record for a pop-up", otherKind, 2},
      {"kind 2 record for a bar", good, 1},
  };
  for (const Bad& b : bad) {
    std::unique_ptr<uint8_t[]> exact(new uint8_t[b.bytes.size() + 1]);
    std::copy(b.bytes.begin(), b.bytes.end(), exact.get());
    std::unique_ptr<CZVFMenu> menu(makeMenu(b.kind, handler.get()));
    EXPECT_EQ(menu->create(7000, b.bytes.empty() ? nullptr : exact.get(), static_cast<uint32_t>(b.bytes.size())), -1)
        << b.what;
    menu->draw();
    menu->handleKey(kZVFMenuKeyEnter, 1);
    menu->handlePen(0, 10, 10);
  }
}

TEST_F(MenuBarTest, ZeroSizedAndMissingImagesDrawNothingAndHangNothing) {
  const uint16_t images[2] = {kFlat, kMissing};
  for (int i = 0; i < 2; ++i) {
    const uint16_t barId = static_cast<uint16_t>(7820 + 2 * i);
    auto bar = listRecord(1, {item(static_cast<uint16_t>(barId + 1), kAB, 0x0004), item(1, kBA)});
    auto popup = listRecord(2, {item(barId, kAB, 0x0004), item(0, images[i], 0x0002),
                                item(2, kAB, 0x0408, images[i], images[i])});
    for (auto* r : {&bar, &popup}) {
      for (uint16_t& f : r->frame) f = images[i];
      r->arrowLeft = r->arrowRight = images[i];
    }
    addMenu(barId, writeMenuList(bar));
    addMenu(static_cast<uint16_t>(barId + 1), writeMenuList(popup));
  }
  begin();
  for (int i = 0; i < 2; ++i) {
    const uint16_t barId = static_cast<uint16_t>(7820 + 2 * i);
    SCOPED_TRACE(barId);
    ASSERT_EQ(handler->loadMenu(barId), 0);
    menuKey();
    ASSERT_EQ(handler->open(), std::to_string(barId) + "+ " + std::to_string(barId + 1));
    drawAll();
    // The fills and the text alone: no image anywhere.
    for (int y = 0; y < 60; y += 2) {
      for (int x = 0; x < 100; x += 2) {
        const uint16_t p = back(x, y);
        ASSERT_TRUE(p == 0 || p == kBackColour || p == kLightColour || p == 0xFFFF)
            << x << "," << y << " " << p;
      }
    }
    run("D D E tap 5 5 tap 300 300 D E");
    frame();
    drawAll();
  }
}

// A font whose lines have no gap: font 0xFFFF then has no height at all.
class GaplessFonts : public CZVFFontManager {
 public:
  using CZVFFontManager::CZVFFontManager;
  int16_t getLineGap(uint16_t) override { return 0; }
};

TEST_F(MenuBarTest, RowsWithoutHeightTakeNoRowFromThePen) {
  auto r = listRecord(2, {item(1, kAB), item(2, kBA)}, false);
  r.font = 0xFFFF;
  addMenu(7830, writeMenuList(r));
  begin();
  GaplessFonts gapless(app.get());
  ASSERT_EQ(gapless.attachFont(u"AB"), 0);
  app->setFontManager(&gapless);
  ASSERT_EQ(handler->loadMenu(7830), 0);
  form->events.clear();
  menuKey();
  CZVFMenuPopup* p = topPopup();
  EXPECT_EQ(p->rowHeight(), 0);
  run("tap 0 0 tap 1 0 D E");
  drawAll();
  EXPECT_EQ(events(), "7830 0 0, 7830 1 2");
  handler.reset();
  app->setFontManager(fonts.get());
}

TEST_F(MenuBarTest, TheBarDrawsItsBackgroundHighlightDimmingAndFrame) {
  load();
  menuKey();
  key(kZVFMenuKeyRight);  // entry 1 highlighted, pop-up 7802 open
  drawAll();
  EXPECT_EQ(back(0, 0), 0x8410);              // the top-left corner
  EXPECT_EQ(back(200, 2), 0x8410);            // the top edge
  EXPECT_EQ(back(60, 6), kLightColour);       // entry 1's cell, beside its text
  EXPECT_EQ(back(400, 8), kBackColour);       // beyond the entries
  const uint16_t dimmed = back(4 + 2 * 38 + 3, 8);  // entry 2, dimmed at alpha 128 over the background
  EXPECT_NE(dimmed, kBackColour);
  EXPECT_NE(dimmed, kDimColour);
  EXPECT_EQ(back(476, 18), 0x8410);           // the bottom-right corner
}

TEST_F(MenuBarTest, AFormThatChangesTheMenusFromItsHookLeavesNothingDangling) {
  load();
  form->during = [&](const ZVFMenuEvent& e) {
    if (e.kind != 1) return;
    handler->setItemState(1013, 0x0100);
    handler->openMenu(7802, 10, 10, 5);
    handler->closeAllMenus();
    handler->openMenu(7803, 10, 10, 5);
  };
  menuKey();
  key(kZVFMenuKeyEnter);
  EXPECT_EQ(events(), "7801 0 0, 7801 0 0, 7801 1 1013, 7802 0 0, 7803 0 0");
  // The chosen command closes every menu, the one the hook opened too.
  EXPECT_EQ(handler->open(), "7800-");
  frame();
  drawAll();
}

TEST_F(MenuBarTest, AFormThatReplacesItsMenuFromItsHookLeavesNothingDangling) {
  load();
  form->during = [&](const ZVFMenuEvent& e) {
    if (e.kind == 1) handler->loadMenu(7800);
  };
  menuKey();
  key(kZVFMenuKeyEnter);  // the pop-up's command replaces the bar under it
  frame();
  EXPECT_EQ(events(), "7801 0 0, 7801 0 0, 7801 1 1013, 7800 0 0");
  EXPECT_EQ(handler->open(), "7800-");
  EXPECT_EQ(form->pauseCount(), 0);
  menuKey();
  key(kZVFMenuKeyLeft);  // the bar's own command, through the new bar
  frame();
  drawAll();
  EXPECT_EQ(handler->open(), "7800-");
  EXPECT_EQ(form->pauseCount(), 0);
}

TEST_F(MenuBarTest, EntriesThatOpenThemselvesStopAfterAFewMenus) {
  addMenu(7840, writeMenuList(listRecord(1, {item(7840, kAB, 0x0004)})));
  load(7840);
  menuKey();
  EXPECT_LE(handler->menuCount(), 10);
  menuKey();
  frame();
  EXPECT_EQ(handler->open(), "7840-");
  EXPECT_EQ(form->pauseCount(), 0);
}

TEST_F(MenuBarTest, ItemStatesDimHideAndLayOutAgain) {
  load();
  menuKey();
  CZVFMenuPopup* p = topPopup();
  key(kZVFMenuKeyDown);
  ASSERT_EQ(p->highlightedRow(), 3);
  handler->setItemState(1013, 0x0200);  // hidden: one row fewer, highlight back at the top
  EXPECT_EQ(p->rowCount(), 4);
  EXPECT_EQ(p->highlightedRow(), 2);  // the sub-menu row is the first that can be chosen now
  handler->setItemState(1013, 0);
  EXPECT_EQ(p->rowCount(), 5);
  EXPECT_EQ(p->highlightedRow(), 0);
  bar()->setItemState(7801, 0x0100);
  EXPECT_EQ(bar()->highlightedEntry(), 1);
}

}  // namespace
}  // namespace menutest
