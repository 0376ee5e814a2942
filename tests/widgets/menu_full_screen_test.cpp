// The full-screen pop-up: its layout (rows as high as the marker, the
// content rounded up to whole edge tiles so that the last row lies inside
// the frame, separator strips counted from the rows), switch rows by key and
// pen with the knob's slide, dimmed rows, a sub-menu that takes its row's
// text as title, and zero-sized or missing images that draw nothing and
// hang nothing.
#include <gtest/gtest.h>

#include "compat/tick_clock.h"
#include "framework/zvf_metrics.h"
#include "tests/widgets/menu_form_support.h"

namespace {

using namespace menuform;

constexpr uint16_t kPanelId = 13;
constexpr uint16_t kSubId = 14;
constexpr uint16_t kPlay = 1001;
constexpr uint16_t kSound = 1005;
constexpr uint16_t kQuit = 1004;

class FullScreenTest : public MenuTest {
 protected:
  void TearDown() override {
    MenuTest::TearDown();
    compat::setVirtualClock(false);
  }
  // Opens a form whose menu is the panel of these rows and shows it.
  CZVFMenuPopupFullScreen* show(std::vector<qmtools::FullScreenRowFields> rows,
                                qmtools::FullScreenMenuFields m = fullScreen()) {
    m.rows = std::move(rows);
    putMenu(kPanelId, qmtools::writeFullScreenMenu(m));
    compat::setVirtualClock(true, 1000);
    form = openFormWithMenu(kPanelId);
    if (!form) return nullptr;
    key(261, 0);
    return panel();
  }
  CZVFMenuPopupFullScreen* panel() {
    return static_cast<CZVFMenuPopupFullScreen*>(form->menuHandler()->topMenu());
  }
  // Frames of the given ticks each, with the metrics updated as a step does.
  void frames(int count, uint32_t ticks) {
    for (int i = 0; i < count; ++i) {
      compat::advanceVirtualClock(ticks * 10);
      app->metrics()->update();
      frame();
    }
  }
  MenuForm* form = nullptr;
};

TEST_F(FullScreenTest, RowsAreAsHighAsTheMarkerAndTheFrameIsRoundedUpSoThatTheLastRowLiesInsideIt) {
  CZVFMenuPopupFullScreen* p =
      show({rowOf(kPlay, kTextPlay), rowOf(kSound, kTextHints), rowOf(0, 0xFFFF, 0x0002), rowOf(kQuit, kTextQuit)});
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->getKind(), 4);
  EXPECT_EQ(p->rowHeight(), 14);
  EXPECT_EQ(p->shownRowCount(), 4);
  // Three rows of 14 and a separator of 16 make 58: up to 60 (five left-edge
  // tiles of 12), with the frame's 8 above and below.
  EXPECT_EQ(p->contentHeight(), 76);
  EXPECT_EQ(p->panelX(), 0);
  EXPECT_EQ(p->panelWidth(), 240);
  EXPECT_EQ(p->contentTop(), 8);
  const int lastBottom = p->rowTop(3) + p->rowHeight();
  EXPECT_LE(lastBottom, p->contentHeight() - 16);
  EXPECT_EQ(p->rowAt(0), 0);
  EXPECT_EQ(p->rowAt(p->rowTop(3)), 3);
  EXPECT_EQ(p->rowAt(lastBottom), CZVFMenuPopupFullScreen::kNoRow);
  EXPECT_EQ(p->rowAt(-1), CZVFMenuPopupFullScreen::kNoRow);
  EXPECT_EQ(p->highlightedRow(), 0);
  ASSERT_NE(p->row(0)->label, nullptr);
  EXPECT_EQ(std::u16string(p->row(0)->label.get()), u"PLAY");
  EXPECT_EQ(p->row(2)->label, nullptr);
  render();
}

TEST_F(FullScreenTest, APanelTallerThanTheScreenKeepsItsFrameOnTheScreenAndDrawsTheRowsThatFit) {
  std::vector<qmtools::FullScreenRowFields> rows;
  for (int i = 0; i < 40; ++i) rows.push_back(rowOf(static_cast<uint16_t>(2000 + i), kTextPlay));
  CZVFMenuPopupFullScreen* p = show(rows);
  ASSERT_NE(p, nullptr);
  EXPECT_LE(p->contentTop() - 8 + p->contentHeight(), 320);
  EXPECT_EQ((p->contentHeight() - 16) % 12, 0);
  render();
  for (int i = 0; i < 45; ++i) key(40);
  EXPECT_EQ(p->highlightedRow(), 5);
}

TEST_F(FullScreenTest, EnterOnASwitchSendsBothEventsKeepsThePanelAndTheKnobSlidesForTwentyTicks) {
  CZVFMenuPopupFullScreen* p = show({rowOf(kPlay, kTextPlay), rowOf(kSound, kTextHints, 0x0028, kTrack, kKnob)});
  ASSERT_NE(p, nullptr);
  form->onMenuHook = [&](const ZVFMenuEvent* e) {
    if (e->kind == 0 && e->command == kSound) {
      const bool on = (p->row(1)->flags & 0x0400) != 0;
      form->setMenuItemState(kSound, on ? 0 : 0x0400);
    }
    return 2;
  };
  key(40);
  ASSERT_EQ(p->highlightedRow(), 1);
  trail().clear();
  key(13);
  EXPECT_EQ(menuEvents(), (std::vector<std::string>{"F:menu13/1/1005", "F:menu13/0/1005"}));
  EXPECT_EQ(form->menuHandler()->topMenu(), p);
  EXPECT_EQ(p->highlightedRow(), 1);
  EXPECT_NE(p->row(1)->flags & 0x0400, 0);
  // Track 30, knob 14: the knob starts 16 pixels off and slides home.
  EXPECT_EQ(p->row(1)->knobOffset, 16);
  EXPECT_EQ(p->row(1)->remainingTime, 20);
  frames(1, 10);
  EXPECT_EQ(p->row(1)->knobOffset, 8);
  frames(1, 10);
  EXPECT_EQ(p->row(1)->knobOffset, 0);
  EXPECT_EQ(p->row(1)->remainingTime, 0);
  trail().clear();
  key(13);
  EXPECT_EQ(menuEvents(), (std::vector<std::string>{"F:menu13/1/1005", "F:menu13/0/1005"}));
  EXPECT_EQ(p->row(1)->flags & 0x0400, 0);
  EXPECT_EQ(p->row(1)->knobOffset, -16);
  frames(3, 10);
  EXPECT_EQ(p->row(1)->knobOffset, 0);
}

struct SwitchPen {
  const char* name;
  int downX;
  int moveX;  // -1: no move
  int upX;
  bool chosen;
};
void PrintTo(const SwitchPen& s, std::ostream* os) { *os << s.name; }

class SwitchPens : public FullScreenTest, public ::testing::WithParamInterface<SwitchPen> {};

// The switch column is 32 wide from x = 200 (track 30 and the icon gap);
// its middle is at 216. An off switch's knob is grabbed on the left half.
TEST_P(SwitchPens, ChooseTheSwitchOnlyForATapOnItOrADragPastItsMiddle) {
  const SwitchPen& s = GetParam();
  CZVFMenuPopupFullScreen* p = show({rowOf(kSound, kTextHints, 0x0028, kTrack, kKnob)});
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->switchColumnX(), 200);
  ASSERT_EQ(p->switchWidth(), 32);
  const int y = p->contentTop() + 7;
  trail().clear();
  pen(1, s.downX, y);
  if (s.moveX >= 0) pen(2, s.moveX, y);
  pen(0, s.upX, y);
  EXPECT_EQ(!menuEvents().empty(), s.chosen);
  EXPECT_EQ(p->row(0)->dragging, 0);
  EXPECT_EQ(p->row(0)->pressed, 0);
  if (!s.chosen) {
    frames(3, 10);
    EXPECT_EQ(p->row(0)->knobOffset, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, SwitchPens,
    ::testing::Values(SwitchPen{"TapOnTheSwitch", 205, -1, 206, true}, SwitchPen{"TapBesideTheSwitch", 60, -1, 60, false},
                      SwitchPen{"DragPastTheMiddle", 204, 225, 225, true},
                      SwitchPen{"DragShortOfTheMiddle", 204, 212, 212, false},
                      SwitchPen{"GrabOnTheWrongHalf", 225, 235, 235, false}),
    [](const ::testing::TestParamInfo<SwitchPen>& info) { return std::string(info.param.name); });

TEST_F(FullScreenTest, WithEveryRowDimmedNothingIsHighlightedAndEnterChoosesNothing) {
  CZVFMenuPopupFullScreen* p = show({rowOf(kPlay, kTextPlay, 0x0100), rowOf(kQuit, kTextQuit, 0x0100)});
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->highlightedRow(), CZVFMenuPopupFullScreen::kNoRow);
  trail().clear();
  key(40);
  key(38);
  key(13);
  key(39);
  tap(120, p->contentTop() + 3);
  EXPECT_TRUE(menuEvents().empty());
  EXPECT_EQ(p->activateRow(2, true, 0, 0), 0);
  EXPECT_EQ(p->activateRow(0xFFFF, true, 0, 0), 0);
  EXPECT_EQ(form->menuHandler()->topMenu(), p);
  render();
}

// A panel opened from another hides it: the screen behind is dimmed once,
// as under the first panel alone, and not once for each panel.
TEST_F(FullScreenTest, APanelOverAnotherDimsTheScreenBehindOnce) {
  qmtools::FullScreenMenuFields sub = fullScreen();
  sub.rows = {rowOf(kSound, kTextHints)};
  sub.alpha = 128;
  putMenu(kSubId, qmtools::writeFullScreenMenu(sub));
  qmtools::FullScreenMenuFields m = fullScreen();
  m.alpha = 128;
  CZVFMenuPopupFullScreen* p = show({rowOf(kSubId, kTextMore, 0x0004), rowOf(kQuit, kTextQuit)}, m);
  ASSERT_NE(p, nullptr);
  // Dimmed in red over the black form, so that each dimming shows.
  ZVFMenuSkin skin = ZVFMenuSkin::defaults();
  skin.entries[ZVFMenuSkin::kDimColour] = 0xF800;
  form->menuHandler()->setSkin(skin);
  const auto behind = [&]() {
    // Past any fading in.
    frames(30, 10);
    app->graphics()->invalidateAll();
    render();
    // Inside the form, which fills itself black, below the panel.
    const ZVFRect r = form->frameRect();
    EXPECT_GT(r.y, p->contentTop() + p->contentHeight());
    const std::vector<uint16_t> pixels = qmtest::TestWindow::pixels();
    return pixels.at(static_cast<size_t>(r.y + r.height - 2) * app->graphics()->getScreenWidth() + r.x + 2);
  };
  form->menuHandler()->closeAllMenus();
  frame();
  const uint16_t bare = behind();
  key(261, 0);
  const uint16_t one = behind();
  key(13);
  ASSERT_NE(form->menuHandler()->topMenu(), p);
  const uint16_t two = behind();
  EXPECT_NE(one, bare);
  EXPECT_EQ(two, one);
}

TEST_F(FullScreenTest, ASubMenuRowOpensAPanelTitledWithTheRowsText) {
  qmtools::FullScreenMenuFields sub = fullScreen();
  sub.rows = {rowOf(kSound, kTextHints)};
  putMenu(kSubId, qmtools::writeFullScreenMenu(sub));
  CZVFMenuPopupFullScreen* p = show({rowOf(kSubId, kTextMore, 0x0004), rowOf(kQuit, kTextQuit)});
  ASSERT_NE(p, nullptr);
  trail().clear();
  key(13);
  auto* opened = static_cast<CZVFMenuPopupFullScreen*>(form->menuHandler()->topMenu());
  ASSERT_NE(opened, p);
  EXPECT_EQ(opened->menuId(), kSubId);
  EXPECT_EQ(opened->titleText(), kTextMore);
  EXPECT_EQ(opened->closeText(), p->titleText());
  EXPECT_EQ(menuEvents(), (std::vector<std::string>{"F:menu14/0/0"}));
  // Left closes the sub-menu only; the soft key closes everything.
  key(37);
  frame();
  EXPECT_EQ(form->menuHandler()->topMenu(), p);
  key(13);
  key(112);
  frame();
  EXPECT_FALSE(form->menuHandler()->isMenuActive());
  EXPECT_EQ(form->pauseCount(), 0);
}

// A skin of zero-sized and missing images: every tiling loop ends.
TEST_F(FullScreenTest, ZeroSizedAndMissingImagesDrawNothingAndHangNothing) {
  qmtools::FullScreenMenuFields m = fullScreen();
  m.frame = {kFlat, kThin, kFlat, kThin, kNoImage, kFlat, kThin, kFlat};
  m.markerSize = kNoImage;
  m.marker = kFlat;
  CZVFMenuPopupFullScreen* p =
      show({rowOf(kPlay, kTextPlay), rowOf(0, 0xFFFF, 0x0002), rowOf(kSound, kTextHints, 0x0028, kFlat, kFlat),
            rowOf(kQuit, kTextQuit, 0x0008, kThin, kNoImage)},
           m);
  ASSERT_NE(p, nullptr);
  ZVFMenuSkin skin = ZVFMenuSkin::defaults();
  skin.entries[ZVFMenuSkin::kTitleBar] = kFlat;
  skin.entries[ZVFMenuSkin::kTitle] = kTextMenu;
  skin.entries[ZVFMenuSkin::kCloseText] = kTextQuit;
  skin.entries[ZVFMenuSkin::kCloseFont] = formtest::kFont;
  skin.entries[ZVFMenuSkin::kCloseImages] = kFlat;
  skin.entries[ZVFMenuSkin::kCloseImages + 1] = kFlat;
  skin.entries[ZVFMenuSkin::kCloseImages + 2] = kNoImage;
  skin.entries[ZVFMenuSkin::kDimImage] = kFlat;
  skin.entries[ZVFMenuSkin::kSeparatorImages] = kThin;
  skin.entries[ZVFMenuSkin::kSeparatorImages + 1] = kFlat;
  skin.entries[ZVFMenuSkin::kSeparatorImages + 2] = kNoImage;
  form->menuHandler()->setSkin(skin);
  render();
  // The flat switch image is the only one with a height.
  EXPECT_EQ(p->rowHeight(), 10);
  // A switch whose knob is as wide as its window has no slide.
  form->setMenuItemState(kSound, 0x0400);
  EXPECT_EQ(p->row(2)->remainingTime, 0);
  EXPECT_EQ(p->row(2)->knobOffset, 0);
  frames(2, 10);
  tap(120, p->contentTop() + 1);
  tap(1, 1);
  render();
  skin.entries[ZVFMenuSkin::kRowHeight] = 0;
  skin.entries[ZVFMenuSkin::kDimImage] = kThin;
  form->menuHandler()->setSkin(skin);
  render();
}

TEST_F(FullScreenTest, RowsWithoutImagesAreZeroHighAndTheDrawingStillEnds) {
  qmtools::FullScreenMenuFields m = fullScreen();
  m.markerSize = 0xFFFF;
  CZVFMenuPopupFullScreen* p = show({rowOf(kPlay, kTextPlay), rowOf(kQuit, kTextQuit)}, m);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->rowHeight(), 0);
  render();
  tap(120, p->contentTop());
  key(13);
  EXPECT_FALSE(form->menuHandler()->isMenuActive());
}

TEST_F(FullScreenTest, SeparatorStripsFollowOnlyTextRowsThatATextRowFollows) {
  ZVFMenuSkin skin = ZVFMenuSkin::defaults();
  for (int i = 0; i < 3; ++i) skin.entries[ZVFMenuSkin::kSeparatorImages + i] = kStrip;
  qmtools::FullScreenMenuFields m = fullScreen();
  m.frame = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  CZVFMenuPopupFullScreen* p = show({rowOf(0, 0xFFFF, 0x0002), rowOf(kPlay, kTextPlay)}, m);
  ASSERT_NE(p, nullptr);
  form->menuHandler()->setSkin(skin);
  // One text row after a separator: no strip, never a negative count.
  EXPECT_EQ(p->contentHeight(), 14);
  form->menuHandler()->removeAllMenus();
  m.rows = {rowOf(kPlay, kTextPlay), rowOf(kSound, kTextHints), rowOf(0, 0xFFFF, 0x0002), rowOf(kQuit, kTextQuit)};
  putMenu(kPanelId, qmtools::writeFullScreenMenu(m));
  form->menuHandler()->loadMenu(kPanelId);
  form->menuHandler()->setSkin(skin);
  key(261, 0);
  p = panel();
  EXPECT_EQ(p->contentHeight(), 3 * 14 + 4);
  EXPECT_EQ(p->rowTop(1), 18);
  EXPECT_EQ(p->rowTop(3), 32);
  render();
}

}  // namespace
