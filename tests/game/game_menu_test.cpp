// The game screen under its real menus: the quick menu's Submit and the
// game panel's Submit word, Scramble and End game do what the pen and the
// board's own actions do; the panel opens with the player item hidden and
// the pause panel up, and closes with the form resumed.
#include <gtest/gtest.h>

#include "tests/game/game_form_double.h"
#include "tests/widgets/menu_form_support.h"

namespace {

using namespace menuform;

constexpr uint16_t kQuickId = 11;
constexpr uint16_t kPanelId = 12;

class GameMenuTest : public MenuTest {
 protected:
  // The game's own menus: Submit and Menu in the corners; the panel with
  // Submit word, Scramble, End game, a separator, Players and Close.
  gametest::TestGameForm* openGame(std::u16string letters) {
    qmtools::QuickMenuFields q = quick(CAppGameForm::kCommandSubmit, kPanelId);
    putMenu(kQuickId, qmtools::writeQuickMenu(q));
    qmtools::FullScreenMenuFields m = fullScreen();
    m.rows = {rowOf(CAppGameForm::kCommandSubmit, kTextPlay), rowOf(CAppGameForm::kCommandScramble, kTextMore),
              rowOf(CAppGameForm::kCommandEndGame, kTextQuit), rowOf(0, 0xFFFF, 0x0002),
              rowOf(CAppGameForm::kCommandPauseItem, kTextHints), rowOf(1003, kTextMenu)};
    putMenu(kPanelId, qmtools::writeFullScreenMenu(m));
    qmtools::FormFields f = plainForm();
    f.header.menuId = kQuickId;
    putForm(kFormId, f);
    start();
    if (HasFatalFailure()) return nullptr;
    host.layouts[CAppGameForm::kLayoutTileGap] = gametest::kGap;
    host.layouts[CAppGameForm::kLayoutBoardX] = gametest::kBoardX;
    host.layouts[CAppGameForm::kLayoutBoardY] = gametest::kBoardY;
    auto* form = new gametest::TestGameForm(&host, std::move(letters));
    // No player form here: the game keeps the mode it was made with.
    form->setStandalone(true);
    EXPECT_EQ(handler().openForm(kFormId, form, 0), 0);
    EXPECT_EQ(form->createBoard(), 0);
    for (int i = 0; i < CAppGameForm::kTileCount; ++i) form->tile(i)->settle();
    form->setPaused(false);
    return form;
  }
  // Selects the board's tiles 0, 1 and 2 with the pen, without letting go.
  static void select(gametest::TestGameForm* form) {
    for (int i = 0; i < 3; ++i) {
      const CAppTile* t = form->tile(i);
      ZVFPenEvent e;
      e.phase = i == 0 ? kZVFPenDown : kZVFPenMove;
      e.x = static_cast<int16_t>(t->x() + t->width() / 2);
      e.y = static_cast<int16_t>(t->y() + t->height() / 2);
      form->onPenInForm(&e);
    }
  }
  CZVFMenuPopupFullScreen* panel(gametest::TestGameForm* form) {
    CZVFMenu* top = form->menuHandler()->topMenu();
    return top && top->getKind() == 4 ? static_cast<CZVFMenuPopupFullScreen*>(top) : nullptr;
  }
  gametest::HostDouble host;
};

TEST_F(GameMenuTest, OpeningThePanelHidesThePlayerItemAndShowsThePausePanel) {
  gametest::TestGameForm* form = openGame(u"CAT");
  ASSERT_NE(form, nullptr);
  key(113);
  CZVFMenuPopupFullScreen* p = panel(form);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->shownRowCount(), 5);
  EXPECT_TRUE(form->paused());
  EXPECT_FALSE(form->isActive());
  // Close: no screen takes its command, so the menus close.
  for (int i = 0; i < 4; ++i) key(40);
  key(13);
  frame();
  EXPECT_EQ(form->menuHandler()->topMenu(), form->menuHandler()->baseMenu());
  EXPECT_EQ(form->pauseCount(), 0);
}

TEST_F(GameMenuTest, TheMenusSubmitTheWordAsReleasingThePenDoes) {
  gametest::TestGameForm* byPen = openGame(u"");
  ASSERT_NE(byPen, nullptr);
  byPen->realSubmit = true;
  byPen->anyWord = true;
  select(byPen);
  const CAppTile* last = byPen->tile(2);
  ZVFPenEvent up;
  up.phase = kZVFPenUp;
  up.x = static_cast<int16_t>(last->x() + last->width() / 2);
  up.y = static_cast<int16_t>(last->y() + last->height() / 2);
  byPen->onPenInForm(&up);
  const uint32_t penScore = byPen->score();
  EXPECT_GT(penScore, 0u);

  // The quick menu's Submit (the first soft key).
  byPen->createBoard();
  for (int i = 0; i < CAppGameForm::kTileCount; ++i) byPen->tile(i)->settle();
  const uint32_t before = byPen->score();
  select(byPen);
  key(112);
  EXPECT_EQ(byPen->score() - before, penScore);
  EXPECT_EQ(byPen->selectionCount(), 0u);

  // The panel's Submit word.
  byPen->createBoard();
  for (int i = 0; i < CAppGameForm::kTileCount; ++i) byPen->tile(i)->settle();
  const uint32_t second = byPen->score();
  select(byPen);
  key(113);
  key(13);
  frame();
  EXPECT_EQ(byPen->score() - second, penScore);
  EXPECT_EQ(byPen->selectionCount(), 0u);
  EXPECT_EQ(byPen->pauseCount(), 0);
}

TEST_F(GameMenuTest, ScrambleClosesThePausePanelAndScramblesTheBoardOnce) {
  gametest::TestGameForm* form = openGame(u"");
  ASSERT_NE(form, nullptr);
  key(113);
  key(40);
  key(13);
  frame();
  EXPECT_EQ(form->scrambles(), 1);
  EXPECT_FALSE(form->paused());
  EXPECT_EQ(form->pauseCount(), 0);
  EXPECT_TRUE(form->isActive());
}

// Without the game's alert form (this application has none) End game
// opens nothing; the menus close and the game goes on.
TEST_F(GameMenuTest, EndGameWithoutAnAlertFormClosesTheMenusAndKeepsPlaying) {
  gametest::TestGameForm* form = openGame(u"");
  ASSERT_NE(form, nullptr);
  key(113);
  key(40);
  key(40);
  key(13);
  frame();
  EXPECT_EQ(handler().getTopForm(), form);
  EXPECT_EQ(form->pauseCount(), 0);
}

}  // namespace
