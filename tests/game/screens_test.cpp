// The title, end-of-level, high-score, tutorial and hint screens over the
// built content: what each shows and where each button leads, the texts of
// the end-of-level screen, the tutorial's pages and its images held once,
// the hints' schedule, and pictures of each screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "compat/tick_clock.h"
#include "framework/zvf_application.h"
#include "framework/zvf_gadget_host.h"
#include "framework/zvf_graphics.h"
#include "framework/zvf_highscores.h"
#include "framework/zvf_resource_handle.h"
#include "framework/zvf_resource_manager.h"
#include "game/app_game_form.h"
#include "game/app_hint_form.h"
#include "game/app_hscore_forms.h"
#include "game/app_layouts.h"
#include "game/app_level_up_form.h"
#include "game/app_object_clock.h"
#include "game/app_preferences.h"
#include "game/app_screens.h"
#include "game/app_title_form.h"
#include "game/app_tutorial_form.h"
#include "game/app_user_form.h"
#include "platform/zv_blob_set.h"
#include "platform/zv_byte_order.h"
#include "platform/zv_resource.h"
#include "platform/zv_resource_manager.h"
#include "platform/zv_resource_set.h"
#include "platform/zv_resource_source.h"
#include "tools/lib/form_writer.h"
#include "tests/game/built_content_app.h"
#include "tests/platform/memory_resource_source.h"
#include "widgets/zvf_control_event.h"
#include "widgets/zvf_gadget.h"
#include "widgets/zvf_gadget_keyboard.h"
#include "widgets/zvf_widgets_forward.h"

namespace {

// The game screen's description where the built content has none yet: a
// plain full-screen form, served from memory after the content.
class GameFormSource : public qmtest::MemoryResourceSource {
 public:
  // The width and height fields take layout indices, not pixels, so the one description follows
  // the screen size of whichever mode a test starts.
  GameFormSource() {
    qmtools::FormFields form;
    form.header.widthIndex = kLayoutScreenWidth;
    form.header.heightIndex = kLayoutScreenHeight;
    form.header.backgroundAlpha = 0;
    put(zv::fourCC("kFRM"), kAppGameFormId, qmtools::writeForm(form));
  }
};

// Must run before a game screen is opened. The open attempt comes first, so a description in the
// built content wins and the in-memory one is added only when that attempt fails. The inner block
// closes the probe's handle before the manager gets another source.
void ensureGameFormDescription() {
  {
    CZVFResourceHandle probe;
    if (probe.open(zv::fourCC("kFRM"), kAppGameFormId)) return;
  }
  ZVGetResourceManager()->addSource(std::make_unique<GameFormSource>());
}

// A game screen whose records a test sets as a game would have left them.
class StagedGame : public CAppGameForm {
 public:
  // Writes the records straight into the members, with no play behind them. The level's words and
  // the game's words differ in text, score and length, so a test can tell from any one value which
  // set of records a screen took. The score is left alone; setScore sets it.
  void stage(uint16_t level, bool over, uint32_t levelTime, uint32_t gameTime) {
    m_level = level;
    m_gameOver = over ? 1 : 0;
    m_levelTime = levelTime;
    m_gameTime = gameTime;
    copy(m_levelBestWord, u"LAMP");
    m_levelBestScore = 120;
    copy(m_levelLongWord, u"LANTERN");
    m_levelLongLength = 7;
    copy(m_bestWord, u"QUILLS");
    m_bestWordScore = 980;
    copy(m_longWord, u"MOONLIGHT");
    m_longWordLength = 9;
  }
  void setScore(uint32_t score) { m_score = score; }
  // Hands out the game's own array, not a copy: what a test writes here is what the game's frames
  // see, and the marks they leave can be read back through the same pointer.
  uint8_t* hints() { return m_hintState; }
  // The night sky stands in for the game's own background.
  int32_t drawBackground() override {
    // Without an application above the form nothing is drawn, and the call still returns 1.
    auto* app = static_cast<CZVFApplication*>(findOwner(kZVFKindApplication));
    if (app && app->graphics()) app->graphics()->drawBackgroundPlane(0);
    return 1;
  }

 private:
  // There is no bound check: the target has to hold the text and its closing zero. The longest
  // text staged here, MOONLIGHT, needs 10 characters.
  static void copy(char16_t* out, const char16_t* in) {
    int i = 0;
    for (; in[i]; ++i) out[i] = in[i];
    out[i] = 0;
  }
};

std::u16string formatted(uint32_t ticks) {
  char16_t out[16];
  FormatCentiseconds(ticks, out, 16);
  return out;
}

TEST(FormatCentiseconds, MinutesAndSecondsOfTicks) {
  struct Case {
    uint32_t ticks;
    const char16_t* text;
  };
  // A tick is a hundredth of a second and fractions are cut, not rounded: 6150 ticks are 61.5
  // seconds and give 01:01, and 5999 still give 00:59. In the last row the 256 minutes drop out
  // and the remaining 4200 ticks give 00:42.
  const Case cases[] = {
      {0, u"00:00"},         {99, u"00:00"},          {500, u"00:05"},   {5999, u"00:59"},
      {6000, u"01:00"},      {6150, u"01:01"},        {59999, u"09:59"}, {360000, u"60:00"},
      // Minutes and seconds each keep a byte: 256 minutes come round to 0.
      {256 * 6000, u"00:00"}, {256 * 6000 + 4200, u"00:42"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatted(c.ticks), c.text) << c.ticks;
  // The size counts the closing zero, so with room for 3 characters 01:01 is cut to its first two.
  // The array starts filled with x, so a missing terminator would show up in the comparison.
  char16_t small[3] = {u'x', u'x', u'x'};
  FormatCentiseconds(6150, small, 3);
  EXPECT_EQ(std::u16string(small), u"01");
}

TEST(LevelSummary, LevelBadgeBackgroundAndTitleFollowTheLevel) {
  struct Case {
    uint16_t level;
    bool over;
    uint16_t shown, badge, set, title;
    uint32_t next;
  };
  // Badge and title rise by one a level, 635 + level and 2270 + level, and stop at level 31's 666
  // and 2301, which level 40 also gets. The blob set changes between levels 3 and 4 and between 27
  // and 28, hence the pairs on both sides of those steps. While the game goes on, the next score
  // is the start of the level two above the one shown.
  const Case cases[] = {
      {1, false, 1, 636, 10, 2271, CAppGameForm::levelStart(3)},
      {3, false, 3, 638, 10, 2273, 18000},
      {4, false, 4, 639, 11, 2274, CAppGameForm::levelStart(6)},
      {27, false, 27, 662, 16, 2297, CAppGameForm::levelStart(29)},
      {28, false, 28, 663, 17, 2298, CAppGameForm::levelStart(30)},
      {31, false, 31, 666, 17, 2301, CAppGameForm::levelStart(33)},
      {40, false, 40, 666, 17, 2301, CAppGameForm::levelStart(42)},
      // A game that ends in level 5 shows level 4 and the score of level 5's end.
      {5, true, 4, 639, 11, 2274, 25000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    StagedGame game;
    game.stage(c.level, c.over, 6150, 50000);
    const AppLevelSummary s = AppSummariseLevel(game);
    EXPECT_EQ(s.level, c.shown);
    EXPECT_EQ(s.badge, c.badge);
    EXPECT_EQ(s.blobSet, c.set);
    EXPECT_EQ(s.titleString, c.title);
    // For the game that is over, badge, set and title all follow the shown level 4, not the game's
    // level 5: 635 + 4 is 639.
    EXPECT_EQ(s.nextLevelScore, c.next);
    // The level's records, or the game's after game over.
    EXPECT_EQ(std::u16string(s.bestWord), c.over ? u"QUILLS" : u"LAMP");
    EXPECT_EQ(s.bestScore, c.over ? 980 : 120);
    EXPECT_EQ(std::u16string(s.longWord), c.over ? u"MOONLIGHT" : u"LANTERN");
    EXPECT_EQ(s.longLength, c.over ? 9 : 7);
  }
}

TEST(HintStrings, EachKindHasItsTitleAndText) {
  struct Case {
    int kind;
    uint8_t mode;
    uint16_t title, text;
  };
  // Titles run in steps of two from 2350 and the text is normally the string after the title: kind
  // 3 has 2356 and 2357. Kind 6 is the exception, with one title and a text for each mode, 2364 in
  // mode 0 and 2363 in mode 1.
  const Case cases[] = {
      {0, 0, 2350, 2351}, {1, 0, 2352, 2353}, {2, 1, 2354, 2355}, {3, 0, 2356, 2357},
      {4, 0, 2358, 2359}, {5, 1, 2360, 2361}, {6, 0, 2362, 2364}, {6, 1, 2362, 2363},
  };
  for (const Case& c : cases) {
    uint16_t title = 0, text = 0;
    ASSERT_TRUE(AppHintStrings(c.kind, c.mode, &title, &text));
    EXPECT_EQ(title, c.title) << c.kind;
    EXPECT_EQ(text, c.text) << c.kind << " mode " << int(c.mode);
  }
  uint16_t title = 0, text = 0;
  // Kinds run from 0 to 6; a number on either side of that range is refused through the return
  // value.
  EXPECT_FALSE(AppHintStrings(7, 0, &title, &text));
  EXPECT_FALSE(AppHintStrings(-1, 0, &title, &text));
}

// The screens under the game's application over the built content, with a
// current player "ANNA" and the player form under everything.
class ScreensTest : public apptest::BuiltContentApp {
 protected:
  // Brings up the state the tests build on. The forms that the application opened itself are
  // closed and ticked away first, and the user list is emptied so that ANNA gets the first place,
  // index 0, which later setCurrentUser(0) calls rely on.
  void startWithPlayer(int mode = 67) {
    start(mode);
    ensureGameFormDescription();
    forms()->closeAllForms();
    forms()->tick();
    int16_t index = -1;
    app->preferences()->clearUsers();
    ASSERT_EQ(app->preferences()->addUser(u"ANNA", &index), 1);
    // The form manager takes the player form in, and the fixture keeps a plain pointer to it that
    // it does not delete.
    user = new CAppUserForm();
    ASSERT_EQ(forms()->openForm(kAppPlayerFormId, user, 0), 0);
    user->setUserName(u"ANNA");
    // With the tutorial on, starting a game from the title would put the tutorial on top, and the
    // tests that look for the game there would fail. The test of that very behaviour turns it on
    // again.
    user->setTutorial(false);
    // The load screen's last frames.
    for (int i = 0; i < 40; ++i) frame();
    // The whole screen is marked for redrawing, so that nothing of the load screen is left in
    // later pictures.
    app->graphics()->invalidateAll();
  }
  // Opens a screen through the application, as the game does, then looks it up by its id. The
  // result is null when the form is missing or is of another class; a refused opening is recorded
  // as a failure but does not end the test, so callers check the pointer.
  template <class Form>
  Form* openScreen(uint16_t formId, uint32_t userData = 0) {
    EXPECT_EQ(app->openGameForm(formId, userData), 0) << formId;
    return dynamic_cast<Form*>(forms()->findForm(formId));
  }
  // Puts a StagedGame on the stack directly, since openGameForm would not create this test class.
  // Player and game are given the same mode before the form opens, because both are read later:
  // the mode decides which high-score table and which saved-game slot are used.
  StagedGame* openGame(uint8_t mode = 0) {
    auto* game = new StagedGame();
    user->setMode(mode);
    game->setMode(mode);
    if (forms()->openForm(kAppGameFormId, game, 0) != 0) return nullptr;
    return game;
  }
  // Calls the form's handler directly, without pen, focus or gadget drawing in between, so it also
  // works for a button the test has not located. The default kind 1 is a button press; the
  // tutorial's check box is sent kind 4.
  static int32_t press(CZVFForm* form, uint16_t gadget, uint32_t kind = 1) {
    ZVFControlEvent event;
    event.gadgetId = gadget;
    event.kind = kind;
    return form->onControl(&event);
  }
  // A missing text becomes an empty string, so a comparison fails with a readable message in place
  // of reading through null.
  std::u16string gadgetText(CZVFForm* form, uint16_t id) {
    const char16_t* t = form->getGadgetText(id);
    return t ? t : u"";
  }
  // Lists the form ids from the top of the stack down to the player form. A form marked as closing
  // is left out although the manager still holds it until a later frame. The countdown tests i
  // before lowering it, so the unsigned index does not wrap on an empty stack.
  std::vector<uint16_t> stack() const {
    std::vector<uint16_t> ids;
    for (uint32_t i = forms()->formCount(); i-- > 0;) {
      CZVFForm* f = forms()->formAt(i);
      if (f && !f->isClosing()) ids.push_back(f->formId());
    }
    return ids;
  }
  // A resource without a cache entry counts as 0 references, so counts can be compared before it
  // was loaded and after it was released.
  uint16_t references(uint32_t type, uint16_t id) const {
    const ZVFResourceCacheEntry* e = app->resources()->findEntry(type, id);
    return e ? e->references : 0;
  }

  // Set by startWithPlayer and usable while the player form is open, which is why the tests clear
  // the stack with closeFormsUntil(kAppPlayerFormId) and leave that form standing.
  CAppUserForm* user = nullptr;
};

TEST_F(ScreensTest, TheEndOfLevelScreenShowsTheLevelItsRecordsAndTimes) {
  startWithPlayer();
  StagedGame* game = openGame();
  ASSERT_NE(game, nullptr);
  // The game time is 31000 ticks, 310 seconds, which the screen shows as 05:10; the level time of
  // 6150 gives 01:01.
  game->stage(3, false, 6150, 31000);
  auto* eol = openScreen<CAppLevelUpForm>(kAppLevelUpFormId);
  ASSERT_NE(eol, nullptr);
  EXPECT_STREQ(eol->name(), "frmeol");
  EXPECT_EQ(gadgetText(eol, 20), u"Level 3");
  EXPECT_EQ(gadgetText(eol, 30), text(2273));
  EXPECT_EQ(gadgetText(eol, 32), u"Next level at 18000");
  EXPECT_EQ(gadgetText(eol, 22), u"LAMP");
  EXPECT_EQ(gadgetText(eol, 23), u"120 points");
  EXPECT_EQ(gadgetText(eol, 25), u"LANTERN");
  EXPECT_EQ(gadgetText(eol, 26), u"7 letters");
  EXPECT_EQ(gadgetText(eol, 27), u"Level 01:01");
  EXPECT_EQ(gadgetText(eol, 28), u"Game 05:10");
  EXPECT_EQ(eol->summary().badge, 638);
  // Set 10 is the one the summary gives for level 3, and it has to be loaded while the screen is
  // up.
  EXPECT_NE(ZVFindBlobSet(10), nullptr);
  // Going on: the next level, and the screen closes.
  EXPECT_EQ(press(eol, 1), 2);
  EXPECT_EQ(game->level(), 4);
  // The screen is only marked at this point; the manager removes it later.
  EXPECT_TRUE(eol->isClosing());
}

TEST_F(ScreensTest, AfterGameOverTheScoreLeadsToTheEntryOrTheDisplay) {
  startWithPlayer();
  CZVFHighscores* scores = app->highscores();
  ASSERT_NE(scores, nullptr);
  // One score above whatever the table holds and one of 0. The high value does not fit a signed
  // 32-bit number, so it also shows that scores are kept and compared as unsigned.
  for (const bool high : {true, false}) {
    SCOPED_TRACE(high);
    StagedGame* game = openGame(1);
    ASSERT_NE(game, nullptr);
    game->stage(5, true, 500, 90000);
    game->setScore(high ? 4000000000u : 0);
    auto* eol = openScreen<CAppLevelUpForm>(kAppLevelUpFormId);
    ASSERT_NE(eol, nullptr);
    EXPECT_EQ(gadgetText(eol, 20), text(2252));
    EXPECT_EQ(gadgetText(eol, 22), u"QUILLS");
    EXPECT_EQ(gadgetText(eol, 26), u"9 letters");
    EXPECT_EQ(eol->summary().badge, 639);
    EXPECT_EQ(press(eol, 1), 2);
    frame();
    if (high) {
      EXPECT_EQ(forms()->getTopFormId(), kAppHScoreEntryFormId);
    } else {
      EXPECT_EQ(stack(), (std::vector<uint16_t>{kAppHScoreDisplayFormId, kAppPlayerFormId}));
      auto* display = dynamic_cast<CAppHScoreDisplayForm*>(forms()->getTopForm());
      ASSERT_NE(display, nullptr);
      // The display opens at the table of the mode that was played, here mode 1.
      EXPECT_EQ(display->table(), 1);
    }
    // Each pass starts again from the bare player form.
    forms()->closeFormsUntil(kAppPlayerFormId);
    frame();
  }
}

TEST_F(ScreensTest, TheTitleOffersTheSavedGameOrStartsANewOne) {
  startWithPlayer();
  // A game in the turn mode's slot.
  StagedGame* saved = openGame(0);
  ASSERT_NE(saved, nullptr);
  // The game needs a board before it can be stored as a saved one.
  ASSERT_EQ(saved->createBoard(), 0);
  ASSERT_EQ(user->storeSavedGame(0, saved), 0);
  forms()->closeFormsUntil(kAppPlayerFormId);
  frame();
  auto* title = openScreen<CAppTitleForm>(kAppTitleFormId);
  ASSERT_NE(title, nullptr);
  EXPECT_STREQ(title->name(), "frmtitle");
  // The flag is set beforehand so that the later check proves that starting a new game clears it.
  user->setResume(true);
  // The turn mode: the resume alert, nothing else.
  EXPECT_EQ(press(title, CAppTitleForm::kTurnButton), 1);
  EXPECT_EQ(stack(), (std::vector<uint16_t>{1230, kAppTitleFormId, kAppPlayerFormId}));
  EXPECT_EQ(user->mode(), 0);
  // The alert is closed without an answer, so the saved game stays in its slot for the check at
  // the end of the test.
  forms()->getTopForm()->markClosing();
  frame();
  // The timed mode's slot is empty: a new game at once, the resume flag clear.
  user->setHints(0);
  // Hints have just been switched off, so the welcome hint cannot join the new game on the stack
  // and upset the list of forms expected below.
  EXPECT_EQ(press(title, CAppTitleForm::kTimedButton), 1);
  frame();
  EXPECT_EQ(user->mode(), 1);
  EXPECT_FALSE(user->resume());
  EXPECT_EQ(stack(), (std::vector<uint16_t>{kAppGameFormId, kAppPlayerFormId}));
  auto* game = dynamic_cast<CAppGameForm*>(forms()->findForm(kAppGameFormId));
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->mode(), 1);
  // A new game in one mode leaves the other mode's saved game untouched.
  EXPECT_TRUE(user->hasSavedGame(0));
}

TEST_F(ScreensTest, TheTitleShowsTheScoresByButtonAndKey) {
  startWithPlayer();
  // Both ways lead to the same display at its first table, but the handlers answer with different
  // codes: 2 for the key and 1 for the button.
  for (const bool byKey : {false, true}) {
    auto* title = openScreen<CAppTitleForm>(kAppTitleFormId);
    ASSERT_NE(title, nullptr);
    if (byKey) {
      ZVFKeyEvent key;
      key.key = CAppTitleForm::kScoresKey;
      EXPECT_EQ(title->onKey(&key), 2);
    } else {
      EXPECT_EQ(press(title, CAppTitleForm::kScoresButton), 1);
    }
    frame();
    EXPECT_EQ(stack(), (std::vector<uint16_t>{kAppHScoreDisplayFormId, kAppPlayerFormId}));
    auto* display = dynamic_cast<CAppHScoreDisplayForm*>(forms()->getTopForm());
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->table(), 0);
    forms()->closeFormsUntil(kAppPlayerFormId);
    frame();
  }
}

TEST_F(ScreensTest, TheDisplayShowsEachTableWithoutTheExportButton) {
  startWithPlayer();
  struct Case {
    uint32_t userData;
    uint16_t table;
    std::u16string title;
  };
  // The table comes from the low 16 bits of the user data, so 0x10002 opens table 2. A number past
  // the last table, such as 7, falls back to table 0.
  const Case cases[] = {{0, 0, text(2310)}, {1, 1, text(2311)}, {2, 2, u"Best Words"},
                        {3, 3, u"Long Words"}, {0x10002, 2, u"Best Words"}, {7, 0, text(2310)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.userData);
    auto* display = openScreen<CAppHScoreDisplayForm>(kAppHScoreDisplayFormId, c.userData);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->table(), c.table);
    EXPECT_EQ(gadgetText(display, 20), c.title);
    EXPECT_EQ(display->gadgetHandler()->getGadget(1031), nullptr);
    forms()->closeFormsUntil(kAppPlayerFormId);
    frame();
  }
  // An empty Best Words table has no row; the score tables have six.
  auto* display = openScreen<CAppHScoreDisplayForm>(kAppHScoreDisplayFormId, 2);
  char16_t a[32], b[32], n[32];
  EXPECT_FALSE(display->rowText(0, a, b, n, 32));
  // Words are entered for the current user, so ANNA has to be selected first for her name to stand
  // in the rows. The display stays open meanwhile: rowText takes its rows from the present state,
  // so the new words appear without reopening it.
  app->preferences()->setCurrentUser(0);
  app->preferences()->addBestWord(u"MOTH", 420);
  app->preferences()->addLongWord(u"LANTERNS");
  ASSERT_TRUE(display->rowText(0, a, b, n, 32));
  // The three buffers receive the player, the word and the number. For best words the number is
  // the score; for long words it is the count of letters, 8 for LANTERNS.
  EXPECT_EQ(std::u16string(a) + u"|" + b + u"|" + n, u"ANNA|MOTH|420");
  EXPECT_FALSE(display->rowText(1, a, b, n, 32));
  display->showTable(3);
  ASSERT_TRUE(display->rowText(0, a, b, n, 32));
  EXPECT_EQ(std::u16string(a) + u"|" + b + u"|" + n, u"ANNA|LANTERNS|8");
  display->showTable(0);
  // Rows 0 to 5 are there even before anyone has played, since the score tables are filled from
  // the start; row 6 is past the end.
  for (int row = 0; row < 6; ++row) EXPECT_TRUE(display->rowText(row, a, b, n, 32)) << row;
  EXPECT_FALSE(display->rowText(6, a, b, n, 32));
  // The leave button goes back to the title over the player form.
  EXPECT_EQ(press(display, 2), 1);
  frame();
  EXPECT_EQ(stack(), (std::vector<uint16_t>{kAppTitleFormId, kAppPlayerFormId}));
}

TEST_F(ScreensTest, TheEntryStartsWithThePlayersNameAndOnlyDoneEntersTheScore) {
  startWithPlayer();
  app->preferences()->setCurrentUser(0);
  CZVFHighscores* scores = app->highscores();
  // The order matters: button 2 leaves without entering and goes first. Were Done first, its score
  // would still lead the table in the second pass and the check that the top score differs would
  // fail.
  for (const uint16_t button : {uint16_t{2}, uint16_t{1}}) {
    SCOPED_TRACE(button);
    StagedGame* game = openGame(1);
    ASSERT_NE(game, nullptr);
    game->setScore(3000000000u);
    auto* entry = openScreen<CAppHScoreEntryForm>(kAppHScoreEntryFormId);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->name(), "frmhsent");
    EXPECT_EQ(gadgetText(entry, 1021), u"ANNA");
    EXPECT_EQ(press(entry, button), 1);
    frame();
    EXPECT_EQ(stack(), (std::vector<uint16_t>{kAppHScoreDisplayFormId, kAppPlayerFormId}));
    // The score of three thousand million is meant to beat every row already in the table, so an
    // entry has to land in row 0.
    const ZVHighscoreRow* top = scores->getEntry(1, 0);
    ASSERT_NE(top, nullptr);
    if (button == 1) {
      EXPECT_EQ(top->score, 3000000000u);
      EXPECT_EQ(std::u16string(top->name), u"ANNA");
    } else {
      EXPECT_NE(top->score, 3000000000u);
    }
    forms()->closeFormsUntil(kAppPlayerFormId);
    frame();
  }
}

// The entry's keyboard types a space and takes a letter back; its enter
// key, like Enter in the name field, enters the score as Done does.
TEST_F(ScreensTest, TheEntrysKeyboardHasSpaceDeleteAndEnterKeys) {
  startWithPlayer();
  app->preferences()->setCurrentUser(0);
  CZVFHighscores* scores = app->highscores();
  constexpr uint32_t kNavigation = 1;
  for (const bool onScreen : {true, false}) {
    SCOPED_TRACE(onScreen);
    StagedGame* game = openGame(1);
    ASSERT_NE(game, nullptr);
    // The scores table outlives a pass, so the second score is one higher and takes the top row
    // from the first. With equal scores the check could pass on the entry left by the first pass.
    game->setScore(onScreen ? 3000000001u : 3000000002u);
    auto* entry = openScreen<CAppHScoreEntryForm>(kAppHScoreEntryFormId);
    ASSERT_NE(entry, nullptr);
    auto* keyboard = dynamic_cast<CZVFGadgetKeyboard*>(entry->getGadget(CAppHScoreEntryForm::kKeyboard));
    ASSERT_NE(keyboard, nullptr);
    // The field starts with the player's name, so the keys add to ANNA: a space, a B, the B taken
    // back, and a B again leave "ANNA B".
    keyboard->pressKey(6, 2);  // space
    keyboard->pressKey(1, 0);  // B
    keyboard->pressKey(8, 2);  // delete
    keyboard->pressKey(1, 0);
    EXPECT_EQ(gadgetText(entry, CAppHScoreEntryForm::kNameField), u"ANNA B");
    if (onScreen) {
      keyboard->pressKey(9, 2);
    } else {
      // The name field has to be selected before the key is sent, so that Enter reaches it and not
      // the gadget that had the focus.
      entry->gadgetHandler()->selectGadget(CAppHScoreEntryForm::kNameField);
      entry->handleKey(13, 0, kNavigation);
    }
    frame();
    EXPECT_EQ(stack(), (std::vector<uint16_t>{kAppHScoreDisplayFormId, kAppPlayerFormId}));
    const ZVHighscoreRow* top = scores->getEntry(1, 0);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->score, onScreen ? 3000000001u : 3000000002u);
    EXPECT_EQ(std::u16string(top->name), u"ANNA B");
    forms()->closeFormsUntil(kAppPlayerFormId);
    frame();
  }
}

TEST_F(ScreensTest, TheExportScreenWithoutACodeClosesAndSaysSo) {
  startWithPlayer();
  auto* exportScreen = openScreen<CAppHScoreExportForm>(kAppHScoreExportFormId, 0);
  ASSERT_NE(exportScreen, nullptr);
  // The form marks itself as closing while it is being opened. It can still be found by its id
  // until the next frame, which is why openScreen returns it; after that frame the alert is on
  // top.
  EXPECT_TRUE(exportScreen->isClosing());
  frame();
  EXPECT_EQ(forms()->getTopFormId(), 1160);
}

TEST_F(ScreensTest, TheTutorialPagesInOrderHoldingItsImagesOnce) {
  startWithPlayer();
  const uint32_t kPLN = zv::fourCC("kPLN"), kBST = zv::fourCC("kBST");
  // Other holders may already have references to these two resources, so the counts before opening
  // are the base that the later checks compare with.
  const uint16_t planeBefore = references(kPLN, 5), setBefore = references(kBST, 6);
  auto* tutorial = openScreen<CAppTutorialForm>(kAppTutorialFormId);
  ASSERT_NE(tutorial, nullptr);
  // Opened as the menu opens it, the tutorial shows its first page alone:
  // no heading, text or previous button of the other pages over it.
  EXPECT_EQ(tutorial->pageNumber(), 1);
  EXPECT_EQ(tutorial->getGadget(CAppTutorialForm::kHeading), nullptr);
  EXPECT_EQ(tutorial->getGadget(CAppTutorialForm::kText), nullptr);
  EXPECT_EQ(tutorial->getGadget(CAppTutorialForm::kPrevButton), nullptr);
  tutorial->startAtFirstPage();
  CZVFGadgetHost* g = tutorial->gadgetHandler();
  for (int page = 1; page <= 9; ++page) {
    SCOPED_TRACE(page);
    EXPECT_EQ(tutorial->pageNumber(), page);
    // One digit added to the character 0 is enough for the page number, because there are nine
    // pages.
    EXPECT_EQ(gadgetText(tutorial, 1185), std::u16string(u"") + char16_t(u'0' + page) + u"/9");
    EXPECT_EQ(g->getGadget(1181) != nullptr, page > 1);
    EXPECT_EQ(g->getGadget(1182) != nullptr, page < 9);
    // Pages 1 to 4 show a picture with a caption, pages 5 to 9 a heading with a text. The picture
    // gadget's value runs from 500 to 503 and the captions from 2321 to 2324.
    const bool picture = page <= 4;
    EXPECT_EQ(g->getGadget(1183) != nullptr, picture);
    EXPECT_EQ(g->getGadget(21) != nullptr, !picture);
    if (picture) {
      EXPECT_EQ(tutorial->getGadgetValue(1183), 499u + page);
      EXPECT_EQ(gadgetText(tutorial, 1184), text(static_cast<uint16_t>(2320 + page)));
    } else {
      // Each text page takes two strings in a row, following on from the captions: page 5 has 2325
      // and 2326, page 9 has 2333 and 2334.
      EXPECT_EQ(gadgetText(tutorial, 21), text(static_cast<uint16_t>(2315 + 2 * page)));
      EXPECT_EQ(gadgetText(tutorial, 22), text(static_cast<uint16_t>(2316 + 2 * page)));
    }
    // However often the pages rebuild the form, it holds its images once.
    EXPECT_EQ(references(kPLN, 5), planeBefore + 1);
    EXPECT_EQ(references(kBST, 6), setBefore + 1);
    frame();
    if (page < 9) {
      EXPECT_EQ(press(tutorial, 1182), 1);
    }
  }
  // With no next button on the last page, the focus rests on gadget 1, the close button.
  EXPECT_EQ(g->getSelectedGadgetId(), 1);
  // Back by one, and the previous button at page 1 is gone.
  EXPECT_EQ(press(tutorial, 1181), 1);
  EXPECT_EQ(tutorial->pageNumber(), 8);
  // Seven steps lead from page 8 to page 1; the three extra calls show that going back stops
  // there.
  for (int i = 0; i < 10; ++i) tutorial->prevPage();
  EXPECT_EQ(tutorial->pageNumber(), 1);
  // The check box keeps the tutorial from opening, and clearing it brings
  // it back.
  user->setTutorial(true);
  // Setting the value does not tell the form anything by itself, so the event is sent after it.
  // The box is the reverse of the player's flag: 1 switches the tutorial off.
  tutorial->setGadgetValue(1265, 1);
  EXPECT_EQ(press(tutorial, 1265, 4), 1);
  EXPECT_FALSE(user->tutorial());
  tutorial->setGadgetValue(1265, 0);
  press(tutorial, 1265, 4);
  EXPECT_TRUE(user->tutorial());
  EXPECT_EQ(press(tutorial, 1), 1);
  frame();
  EXPECT_EQ(forms()->findForm(kAppTutorialFormId), nullptr);
  // Once the closed form is gone, both counts are back at their base, so no page change left a
  // reference behind.
  EXPECT_EQ(references(kPLN, 5), planeBefore);
  EXPECT_EQ(references(kBST, 6), setBefore);
}

// The player pages with the pen on the next and previous buttons and with
// the arrows and Enter, through the application as the window sends them.
TEST_F(ScreensTest, TheTutorialPagesByPenAndByKeys) {
  startWithPlayer(74);
  auto* tutorial = openScreen<CAppTutorialForm>(kAppTutorialFormId);
  ASSERT_NE(tutorial, nullptr);
  tutorial->startAtFirstPage();
  frame();
  CZVFGadgetHost* g = tutorial->gadgetHandler();
  // The button is looked up anew for each tap because turning a page takes gadgets off the form
  // and puts others on, so an earlier pointer or position may no longer hold. The pen goes down
  // and up at the middle of the button, with a frame after each, as separate events.
  auto tap = [&](uint16_t button) {
    CZVFGadget* b = g->getGadget(button);
    ASSERT_NE(b, nullptr) << button;
    const ZVFRect r = b->rect();
    const auto x = static_cast<int16_t>(r.x + r.width / 2), y = static_cast<int16_t>(r.y + r.height / 2);
    app->handlePen(kZVFPenDown, x, y, 0);
    frame();
    app->handlePen(kZVFPenUp, x, y, 0);
    frame();
  };
  for (int page = 2; page <= 9; ++page) {
    tap(CAppTutorialForm::kNextButton);
    EXPECT_EQ(tutorial->pageNumber(), page);
  }
  // Page 9 has no next button: the close button has the focus.
  EXPECT_EQ(g->getGadget(CAppTutorialForm::kNextButton), nullptr);
  EXPECT_EQ(g->getSelectedGadgetId(), CAppTutorialForm::kCloseButton);
  tap(CAppTutorialForm::kPrevButton);
  EXPECT_EQ(tutorial->pageNumber(), 8);

  // Keys: the arrows walk the focus along the buttons (previous, close,
  // next, with the check box above them) and Enter presses the focused one.
  // Each page starts with the focus on its next button.
  auto key = [&](uint32_t k) {
    app->handleKey(k, 0);
    frame();
  };
  // The walk starts at page 8, and each round ends on the page in the loop variable. Since a page
  // change puts the focus back on the next button, each round needs the same two steps to the
  // left.
  for (int page = 7; page >= 1; --page) {
    SCOPED_TRACE(page);
    EXPECT_EQ(g->getSelectedGadgetId(), CAppTutorialForm::kNextButton);
    key(kZVFKeyLeft);
    EXPECT_EQ(g->getSelectedGadgetId(), CAppTutorialForm::kCloseButton);
    key(kZVFKeyLeft);
    EXPECT_EQ(g->getSelectedGadgetId(), CAppTutorialForm::kPrevButton);
    key(kZVFKeyEnter);
    EXPECT_EQ(tutorial->pageNumber(), page);
  }
  // Page 1 has no previous button: Left stops at the close button.
  key(kZVFKeyLeft);
  // The first Left reaches the close button; the second has nowhere to go and must not wrap round
  // to the next button.
  key(kZVFKeyLeft);
  EXPECT_EQ(g->getSelectedGadgetId(), CAppTutorialForm::kCloseButton);
  key(kZVFKeyUp);
  EXPECT_EQ(g->getSelectedGadgetId(), CAppTutorialForm::kDontShowBox);
  // Down from the check box lands on the next button, not on the close button that the focus came
  // from; the first check in the loop below depends on it.
  key(kZVFKeyDown);
  for (int page = 2; page <= 9; ++page) {
    EXPECT_EQ(g->getSelectedGadgetId(), CAppTutorialForm::kNextButton);
    key(kZVFKeyEnter);
    EXPECT_EQ(tutorial->pageNumber(), page);
  }
  // On the last page Enter closes the tutorial.
  EXPECT_EQ(g->getSelectedGadgetId(), CAppTutorialForm::kCloseButton);
  key(kZVFKeyEnter);
  frame();
  EXPECT_EQ(forms()->findForm(kAppTutorialFormId), nullptr);
}

TEST_F(ScreensTest, AGameStartOpensTheTutorialAtItsFirstPage) {
  startWithPlayer();
  // startWithPlayer switched the tutorial off, so it is turned on here before the game is started.
  user->setTutorial(true);
  auto* title = openScreen<CAppTitleForm>(kAppTitleFormId);
  ASSERT_NE(title, nullptr);
  press(title, CAppTitleForm::kTurnButton);
  frame();
  auto* tutorial = dynamic_cast<CAppTutorialForm*>(forms()->getTopForm());
  ASSERT_NE(tutorial, nullptr);
  EXPECT_EQ(tutorial->pageNumber(), 1);
  EXPECT_EQ(tutorial->pageCount(), 9);
}

TEST_F(ScreensTest, HintsShowOnceEachAndWaitWhileSwitchedOff) {
  startWithPlayer();
  StagedGame* game = openGame(0);
  ASSERT_NE(game, nullptr);
  uint8_t* hints = game->hints();
  // Looks at the top form afresh at each call and gives null when it is not a hint, so the same
  // lambda serves as the loop condition and as the check.
  auto topHint = [&]() { return dynamic_cast<CAppHintForm*>(forms()->getTopForm()); };
  auto closeHint = [&]() {
    CAppHintForm* hint = topHint();
    if (hint) press(hint, 1);
    frame();
  };
  // The game's own frames (once its tiles have landed): the welcome hint
  // first, then one due kind per frame while the game is on top, each once.
  compat::setVirtualClock(true, 100000);
  // Runs the game until a hint comes up, at most 600 frames. The clock moves only by the 20 added
  // for each frame, so the tiles land after the same number of frames on a fast or a slow machine.
  auto playUntilHint = [&]() {
    for (int i = 0; i < 600 && !topHint(); ++i) {
      compat::advanceVirtualClock(20);
      frame();
    }
  };
  // Kinds 4 and 6 are marked as due next to the welcome hint, kind 0, which nobody has to mark.
  hints[4] = hints[6] = kAppHintDue;
  playUntilHint();
  ASSERT_NE(topHint(), nullptr);
  // Text 2359 belongs to kind 4, yet kind 0 already counts as shown: the two opened together, with
  // kind 4 lying on the welcome hint. Closing the upper one uncovers text 2351 without further
  // play. Kind 6 stays due until the game is on top again.
  EXPECT_EQ(gadgetText(topHint(), 20), text(2359));
  EXPECT_EQ(hints[0], kAppHintShown);
  EXPECT_EQ(hints[6], kAppHintDue);
  closeHint();
  ASSERT_NE(topHint(), nullptr);
  EXPECT_EQ(gadgetText(topHint(), 20), text(2351));
  closeHint();
  playUntilHint();
  ASSERT_NE(topHint(), nullptr);
  // The game is in mode 0, so kind 6 takes text 2364 and not 2363.
  EXPECT_EQ(gadgetText(topHint(), 20), text(2364));
  EXPECT_EQ(std::u16string(topHint()->title()), text(2362));
  closeHint();
  // Fifty more frames with the game on top bring up nothing, because a hint marked as shown does
  // not come back.
  for (int i = 0; i < 50; ++i) {
    compat::advanceVirtualClock(20);
    frame();
  }
  compat::setVirtualClock(false, 0);
  EXPECT_EQ(forms()->getTopFormId(), kAppGameFormId);
  EXPECT_EQ(AppShowDueHints(game, 0, hints), 0);
  // Switched off by a hint's second button: a due hint waits, and the game
  // keeps its states.
  hints[1] = kAppHintDue;
  AppShowDueHints(game, 0, hints);
  ASSERT_NE(topHint(), nullptr);
  EXPECT_EQ(press(topHint(), 1271), 1);
  frame();
  EXPECT_EQ(user->hints(), 0);
  hints[2] = kAppHintDue;
  // While hints are off the call opens nothing and leaves the mark as due. That is why the same
  // hint comes up after they are switched on again, with a result of 1 and its mark changed to
  // shown.
  EXPECT_EQ(AppShowDueHints(game, 0, hints), 0);
  EXPECT_EQ(hints[2], kAppHintDue);
  user->setHints(1);
  EXPECT_EQ(AppShowDueHints(game, 0, hints), 1);
  EXPECT_EQ(hints[2], kAppHintShown);
}

TEST_F(ScreensTest, NoWelcomeHintForAResumedGame) {
  startWithPlayer();
  StagedGame* game = openGame(0);
  user->setResume(true);
  // The player's resume flag holds the welcome hint back, and its state is not marked as shown
  // either.
  EXPECT_EQ(AppShowDueHints(game, 0, game->hints()), 0);
  EXPECT_NE(game->hints()[0], kAppHintShown);
}

// Pictures of every screen at the large portrait and the wide mode, each
// from a fresh start.
class ScreenPictures : public ScreensTest,
                       public ::testing::WithParamInterface<std::tuple<int, std::string>> {};

TEST_P(ScreenPictures, EachScreen) {
  const auto& [mode, screen] = GetParam();
  startWithPlayer(mode);
  // Makes ANNA the current user, so the words added for the table pictures are entered under her
  // name.
  app->preferences()->setCurrentUser(0);
  if (screen == "title") {
    openScreen<CAppTitleForm>(kAppTitleFormId);
  } else if (screen == "eol") {
    StagedGame* game = openGame(0);
    ASSERT_NE(game, nullptr);
    game->stage(3, false, 6150, 31000);
    openScreen<CAppLevelUpForm>(kAppLevelUpFormId);
  } else if (screen == "scores" || screen == "bestwords") {
    app->preferences()->addBestWord(u"MOTH", 420);
    app->preferences()->addBestWord(u"LANTERN", 380);
    // The user data picks the table: 0 for the first score table, 2 for the best words.
    openScreen<CAppHScoreDisplayForm>(kAppHScoreDisplayFormId, screen == "scores" ? 0 : 2);
  } else if (screen == "entry") {
    openScreen<CAppTitleForm>(kAppTitleFormId);
    openScreen<CAppHScoreEntryForm>(kAppHScoreEntryFormId);
  } else if (screen == "tutorial1" || screen == "tutorial6") {
    auto* tutorial = openScreen<CAppTutorialForm>(kAppTutorialFormId);
    ASSERT_NE(tutorial, nullptr);
    tutorial->startAtFirstPage();
    if (screen == "tutorial6") {
      // Five steps from page 1 lead to page 6, one of the pages with a heading and text; tutorial1
      // covers the kind with a picture.
      for (int i = 0; i < 5; ++i) tutorial->nextPage();
    }
  } else if (screen == "hint") {
    openScreen<CAppTitleForm>(kAppTitleFormId);
    // Kind and mode are given after opening: kind 6 in mode 0, with title 2362 and text 2364.
    openScreen<CAppHintForm>(kAppHintFormId)->setHint(6, 0);
  }
  app->graphics()->invalidateAll();
  frame();
  frame();
  // The clock shows the time of the run: the band of the gauges is blanked.
  std::vector<uint16_t> pixels = qmtest::TestWindow::pixels();
  // The band reaches from the top edge down to the lower edge of the clock's background image,
  // over the full width. It is blanked on every screen, also where no clock is shown, so changes
  // in that strip are not noticed by these tests.
  const int band = AppLayout(kLayoutGaugesY) + app->graphics()->getBlobHeight(CAppObjectClock::kImageBackground);
  std::fill(pixels.begin(), pixels.begin() + static_cast<size_t>(band) * width, uint16_t{0});
  const std::string name = "screens-" + screen + "-" + std::to_string(mode);
  const qmtools::RgbPicture picture = qmtools::pictureFromRgb565(pixels.data(), width, height, width);
  // Written before any comparison, so the picture is there to look at when the reference is
  // missing or differs.
  ASSERT_TRUE(qmtools::writePng(std::string(QM_TEST_SCRATCH) + "/" + name + ".png", picture));
  const std::string reference = std::string(QM_SOURCE_DIR) + "/tests/game/reference/" + name + ".png";
  const char* update = std::getenv("QM_UPDATE_REFERENCES");
  // Only the exact value 1 renews the references. The test then reports itself as skipped, so a
  // run that compared nothing does not look like a pass.
  if (update && std::string(update) == "1") {
    ASSERT_TRUE(qmtools::writePng(reference, picture));
    GTEST_SKIP() << "wrote " << reference;
  }
  qmtools::RgbPicture expected;
  ASSERT_TRUE(qmtools::readPng(reference, &expected)) << reference;
  // Channel differences of up to 8 are let through, and at most 0.2% of the pixels may differ by
  // more: in a picture of 800 by 480 that is 768 pixels.
  const qmtools::PictureDifference diff = qmtools::comparePictures(picture, expected, 8);
  EXPECT_TRUE(diff.sameSize);
  EXPECT_LE(diff.differingShare, 0.002) << name << ": up to " << diff.maxChannelDelta;
}

// Two modes times eight screens make 16 pictures. Each has its own reference, named after screen
// and mode as in screens-title-74.png, so a new value in either list needs new reference files
// too.
INSTANTIATE_TEST_SUITE_P(Modes, ScreenPictures,
                         ::testing::Combine(::testing::Values(74, 91),
                                            ::testing::Values("title", "eol", "scores", "bestwords", "entry",
                                                              "tutorial1", "tutorial6", "hint")));

}  // namespace
