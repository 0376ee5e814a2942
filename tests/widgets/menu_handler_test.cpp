// The menu handler with real menus on a form: key and pen sequences against
// the events the form receives, the menus left open and the form's pauses;
// an empty handler; a menu replaced while it is open; a form that reloads
// the menus from inside its own menu hook (run under ASan); and malformed
// kMNU records refused.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/widgets/menu_form_support.h"

namespace {

using namespace menuform;

constexpr uint16_t kQuickId = 11;
constexpr uint16_t kPanelId = 13;
constexpr uint16_t kPlay = 1001;
constexpr uint16_t kHints = 1017;
constexpr uint16_t kQuit = 1004;
constexpr uint16_t kSubmit = 1015;

// Rows of the panel: PLAY, HINTS (a state row), a separator, QUIT. With the
// marker 14 high the rows are 14 high from the content top at y = 8.
std::vector<uint8_t> panel() {
  qmtools::FullScreenMenuFields m = MenuTest::fullScreen();
  m.rows = {MenuTest::rowOf(kPlay, kTextPlay), MenuTest::rowOf(kHints, kTextHints, 0x0008, kOn, kOff),
            MenuTest::rowOf(0, 0xFFFF, 0x0002), MenuTest::rowOf(kQuit, kTextQuit)};
  return qmtools::writeFullScreenMenu(m);
}
constexpr int kPlayY = 8 + 7;
constexpr int kQuitY = 8 + 14 + 14 + 16 + 7;

class MenuHandlerTest : public MenuTest {
 protected:
  MenuForm* withQuickMenu() {
    putMenu(kQuickId, qmtools::writeQuickMenu(quick(kSubmit, kPanelId)));
    putMenu(kPanelId, panel());
    return openFormWithMenu(kQuickId);
  }
  // Runs steps separated by spaces: kN a navigation key, KN a key without
  // the flag, dX,Y mX,Y uX,Y pen down, move, up, tX,Y a tap, f a frame.
  void run(const std::string& steps) {
    std::istringstream in(steps);
    std::string s;
    while (in >> s) {
      const char op = s[0];
      const std::string rest = s.substr(1);
      int x = 0, y = 0;
      const size_t comma = rest.find(',');
      if (comma != std::string::npos) {
        x = std::stoi(rest.substr(0, comma));
        y = std::stoi(rest.substr(comma + 1));
      }
      switch (op) {
        case 'k': key(static_cast<uint32_t>(std::stoi(rest)), 1); break;
        case 'K': key(static_cast<uint32_t>(std::stoi(rest)), 0); break;
        case 'd': pen(1, x, y); break;
        case 'm': pen(2, x, y); break;
        case 'u': pen(0, x, y); break;
        case 't': tap(x, y); break;
        case 'f': frame(); break;
        default: FAIL() << "unknown step " << s;
      }
    }
  }
};

TEST_F(MenuHandlerTest, AFormWhoseMenuIsMissingHasAnEmptyHandlerThatSwallowsTheMenuKey) {
  MenuForm* form = openFormWithMenu(77);
  ASSERT_NE(form, nullptr);
  CZVFMenuHandler* menus = form->menuHandler();
  ASSERT_NE(menus, nullptr);
  EXPECT_EQ(menus->getMenuId(), 0xFFFF);
  EXPECT_EQ(menus->menuCount(), 0);
  // Closing and loading on the empty handler touch no menu.
  menus->closeAllMenus();
  menus->closeTopMenu();
  menus->toggleMenu();
  EXPECT_EQ(menus->loadMenu(78), -50);
  EXPECT_EQ(key(261, 0), 1);
  EXPECT_EQ(pen(1, 10, 10), 2);
  frame();
  frame();
  EXPECT_FALSE(form->menuHandler()->isMenuActive());
  EXPECT_TRUE(form->isActive());
  EXPECT_TRUE(menuEvents().empty());
}

TEST_F(MenuHandlerTest, TheMenuKeyShowsAndHidesAPanelThatIsTheFormsMenuAndPausesTheFormMeanwhile) {
  putMenu(kPanelId, panel());
  MenuForm* form = openFormWithMenu(kPanelId);
  ASSERT_NE(form, nullptr);
  CZVFMenuHandler* menus = form->menuHandler();
  EXPECT_EQ(menus->getMenuId(), kPanelId);
  EXPECT_FALSE(menus->baseMenu()->isShown());
  EXPECT_EQ(menuEvents(), (std::vector<std::string>{"F:menu13/0/0"}));
  trail().clear();
  EXPECT_EQ(key(261, 0), 1);
  EXPECT_TRUE(menus->isMenuActive());
  EXPECT_EQ(form->pauseCount(), 1);
  EXPECT_EQ(menuEvents(), (std::vector<std::string>{"F:menu13/0/0"}));
  frame();
  EXPECT_EQ(key(261, 0), 1);
  EXPECT_FALSE(menus->isMenuActive());
  EXPECT_EQ(form->pauseCount(), 0);
  EXPECT_EQ(pauses(), (std::vector<std::string>{"F:e3", "F:e2"}));
}

struct Sequence {
  const char* name;
  const char* steps;
  std::vector<std::string> events;  // after the load's own {11, 0}
  int menusLeft;                    // in the list after a frame
  std::vector<std::string> pauses;
  bool formTookKey13;
};

void PrintTo(const Sequence& s, std::ostream* os) { *os << s.name; }

class MenuSequences : public MenuHandlerTest, public ::testing::WithParamInterface<Sequence> {};

TEST_P(MenuSequences, GiveTheFormItsEventsAndLeaveItsPausesPaired) {
  const Sequence& s = GetParam();
  MenuForm* form = withQuickMenu();
  ASSERT_NE(form, nullptr);
  trail().clear();
  run(s.steps);
  frame();
  EXPECT_EQ(menuEvents(), s.events);
  EXPECT_EQ(form->menuHandler()->menuCount(), s.menusLeft);
  EXPECT_EQ(pauses(), s.pauses);
  EXPECT_EQ(form->pauseCount(), s.menusLeft > 1 ? 1 : 0);
  const std::vector<std::string> keys = trailOf("F:key13");
  EXPECT_EQ(!keys.empty(), s.formTookKey13);
}

const std::vector<std::string> kPaused{"F:e3"};
const std::vector<std::string> kPausedAndResumed{"F:e3", "F:e2"};

INSTANTIATE_TEST_SUITE_P(
    QuickMenuAndPanel, MenuSequences,
    ::testing::Values(
        Sequence{"SoftKeyOneSendsTheFirstCommand", "k112", {"F:menu11/1/1015"}, 1, {}, false},
        Sequence{"SoftKeyTwoOpensThePanel", "k113", {"F:menu13/0/0"}, 2, kPaused, false},
        Sequence{"EnterChoosesTheFirstRow", "k113 k13", {"F:menu13/0/0", "F:menu13/1/1001"}, 1, kPausedAndResumed, false},
        Sequence{"DownSkipsTheSeparator", "k113 k40 k40 k13", {"F:menu13/0/0", "F:menu13/1/1004"}, 1,
                 kPausedAndResumed, false},
        Sequence{"AStateRowKeepsThePanelOpen", "k113 k40 k13",
                 {"F:menu13/0/0", "F:menu13/1/1017", "F:menu13/0/1017"}, 2, kPaused, false},
        Sequence{"LeftClosesThePanel", "k113 k37", {"F:menu13/0/0"}, 1, kPausedAndResumed, false},
        Sequence{"TwoLeftsInOneTickCloseOnlyThePanel", "k113 k37 k37", {"F:menu13/0/0"}, 1, kPausedAndResumed, false},
        Sequence{"AClosingPanelTakesNoEnter", "k113 k112 k13", {"F:menu13/0/0"}, 1, kPausedAndResumed, true},
        Sequence{"AClosingPanelTakesNoTap", "k113 k112 t120,15", {"F:menu13/0/0"}, 1, kPausedAndResumed, false},
        Sequence{"TheMenuKeyClosesThePanel", "k113 K261", {"F:menu13/0/0"}, 1, kPausedAndResumed, false},
        Sequence{"ATapOnARowChoosesIt", "k113 t120,59", {"F:menu13/0/0", "F:menu13/1/1004"}, 1, kPausedAndResumed,
                 false},
        Sequence{"SlidingToAnotherRowChoosesNothing", "k113 d120,15 m120,59 u120,59", {"F:menu13/0/0"}, 2, kPaused,
                 false},
        Sequence{"ATapBelowTheRowsChangesNothing", "k113 t120,200", {"F:menu13/0/0"}, 2, kPaused, false},
        Sequence{"ATapOnTheFirstButton", "t20,310", {"F:menu11/1/1015"}, 1, {}, false},
        Sequence{"ATapOnTheSecondButtonOpensThePanel", "t220,310", {"F:menu13/0/0"}, 2, kPaused, false},
        Sequence{"PressingAButtonAndReleasingOffItSendsNothing", "d20,310 m120,150 u120,150", {}, 1, {}, false}),
    [](const ::testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });

TEST_F(MenuHandlerTest, ATapAwayFromTheQuickMenuReachesTheForm) {
  MenuForm* form = withQuickMenu();
  ASSERT_NE(form, nullptr);
  trail().clear();
  EXPECT_EQ(form->menuHandler()->handlePen(1, 120, 150), 2);
  tap(120, 150);
  EXPECT_FALSE(trailOf("F:raw1@").empty());
  EXPECT_TRUE(menuEvents().empty());
  // A pen event of phase 32 reaches no menu.
  EXPECT_EQ(form->menuHandler()->handlePen(32, 20, 310), 2);
  EXPECT_FALSE(form->menuHandler()->baseMenu() == nullptr);
}

TEST_F(MenuHandlerTest, AMarkedPanelNoLongerMakesTheMenusActiveBeforeTheTickRemovesIt) {
  MenuForm* form = withQuickMenu();
  ASSERT_NE(form, nullptr);
  CZVFMenuHandler* menus = form->menuHandler();
  EXPECT_FALSE(menus->isMenuActive());
  key(113);
  EXPECT_TRUE(menus->isMenuActive());
  menus->closeTopMenu();
  EXPECT_FALSE(menus->isMenuActive());
  EXPECT_EQ(menus->menuCount(), 2);
  EXPECT_EQ(menus->topMenu(), menus->baseMenu());
  frame();
  EXPECT_EQ(menus->menuCount(), 1);
  EXPECT_EQ(form->pauseCount(), 0);
}

TEST_F(MenuHandlerTest, AMenuReplacedWhileItIsOpenLeavesTheFormPausedOnce) {
  putMenu(kPanelId, panel());
  putMenu(14, panel());
  MenuForm* form = openFormWithMenu(kPanelId);
  ASSERT_NE(form, nullptr);
  // The handler's menu now differs from the form's: the form's next tick
  // builds a new handler and opens the new menu where the old one was.
  form->menuHandler()->loadMenu(14);
  form->menuHandler()->toggleMenu();
  EXPECT_EQ(form->pauseCount(), 1);
  frame();
  ASSERT_EQ(form->menuHandler()->getMenuId(), kPanelId);
  EXPECT_TRUE(form->menuHandler()->isMenuActive());
  EXPECT_EQ(form->pauseCount(), 1);
  key(261, 0);
  frame();
  EXPECT_EQ(form->pauseCount(), 0);
  EXPECT_TRUE(form->isActive());
}

// The form replaces every menu from inside the hook that the panel's chosen
// row is still running in; the panel goes on after the hook returns.
TEST_F(MenuHandlerTest, AFormThatReloadsTheMenusFromItsMenuHookPullsNoMenuAwayUnderTheRunningCall) {
  putMenu(kPanelId, panel());
  MenuForm* form = openFormWithMenu(kPanelId);
  ASSERT_NE(form, nullptr);
  int reloads = 0;
  form->onMenuHook = [&](const ZVFMenuEvent* e) {
    if (e->kind == 1) {
      ++reloads;
      form->menuHandler()->loadMenu(kPanelId);
    }
    return 2;
  };
  key(261, 0);
  EXPECT_EQ(key(13), 1);
  EXPECT_EQ(reloads, 1);
  frame();
  EXPECT_EQ(form->menuHandler()->menuCount(), 1);
  EXPECT_FALSE(form->menuHandler()->isMenuActive());
  EXPECT_EQ(form->pauseCount(), 0);
  // The same on a pen release, and with the whole list removed at the
  // panel's opening.
  key(261, 0);
  tap(120, kPlayY);
  EXPECT_EQ(reloads, 2);
  form->onMenuHook = [&](const ZVFMenuEvent* e) {
    if (e->kind == 0) form->menuHandler()->removeAllMenus();
    return 2;
  };
  key(261, 0);
  frame();
  EXPECT_EQ(form->menuHandler()->menuCount(), 0);
  EXPECT_EQ(form->pauseCount(), 0);
}

struct BadRecord {
  const char* name;
  std::vector<uint8_t> bytes;
};
void PrintTo(const BadRecord& b, std::ostream* os) { *os << b.name; }

std::vector<uint8_t> truncated(std::vector<uint8_t> v, size_t size) {
  v.resize(size);
  return v;
}
std::vector<uint8_t> withCount(std::vector<uint8_t> v, uint16_t count) {
  v[41] = static_cast<uint8_t>(count >> 8);
  v[42] = static_cast<uint8_t>(count & 0xFF);
  return v;
}

class MalformedMenus : public MenuHandlerTest, public ::testing::WithParamInterface<BadRecord> {};

TEST_P(MalformedMenus, AreRefusedAndLeaveNoMenu) {
  putMenu(kPanelId, GetParam().bytes);
  MenuForm* form = openFormWithMenu(kPanelId);
  ASSERT_NE(form, nullptr);
  CZVFMenuHandler* menus = form->menuHandler();
  EXPECT_LT(menus->loadMenu(kPanelId), 0);
  EXPECT_EQ(menus->getMenuId(), 0xFFFF);
  EXPECT_EQ(menus->menuCount(), 0);
  EXPECT_LT(menus->openMenu(kPanelId, 10, 10, 5), 0);
  EXPECT_EQ(menus->menuCount(), 0);
  EXPECT_EQ(key(261, 0), 1);
  frame();
}

INSTANTIATE_TEST_SUITE_P(
    Records, MalformedMenus,
    ::testing::Values(
        BadRecord{"Empty", {}}, BadRecord{"KindOnly", {4}}, BadRecord{"UnknownKind", {5, 0, 0, 0}},
        BadRecord{"KindAbove4", {0xFF, 0}},
        BadRecord{"ShortQuickMenu", truncated(qmtools::writeQuickMenu(MenuTest::quick(1, 2)), 25)},
        BadRecord{"QuickMenuHeaderOnly", truncated(qmtools::writeQuickMenu(MenuTest::quick(1, 2)), 4)},
        BadRecord{"ShortPanelHeader", truncated(panel(), 42)},
        BadRecord{"PanelCountingOneRowTooMany", withCount(panel(), 5)},
        BadRecord{"PanelCountingTheMostRows", withCount(panel(), 0xFFFF)},
        BadRecord{"PanelCutInsideARow", truncated(panel(), 43 + 35)}),
    [](const ::testing::TestParamInfo<BadRecord>& info) { return std::string(info.param.name); });

}  // namespace
