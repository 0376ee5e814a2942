// The alert form over the built content: every alert id loads as a
// CAppAlertForm with its buttons, showAlert fills the message alert, and each
// button of the table does what it stands for. The alerts are opened through
// the form handler as the screens and the application menu open them.
#include <gtest/gtest.h>

#include <vector>

#include "framework/zvf_highscores.h"
#include "game/app_alert_form.h"
#include "platform/zv_language.h"
#include "platform/zv_strings.h"
#include "tests/game/built_content_app.h"
#include "widgets/zvf_control_event.h"

namespace {

using apptest::BuiltContentApp;

class AlertFormTest : public BuiltContentApp {
 protected:
  void SetUp() override { start(67); }

  CAppAlertForm* openAlert(uint16_t formId, uint32_t userData = 0) {
    CZVFForm* form = app->createAlertForm(formId);
    if (!form) return nullptr;
    return static_cast<CAppAlertForm*>(open(formId, form, userData));
  }
  static int32_t press(CZVFForm* form, uint16_t button, uint32_t kind = 1) {
    ZVFControlEvent event;
    event.gadgetId = button;
    event.kind = kind;
    return form->onControl(&event);
  }
};

// The buttons each alert offers: the ids the code reacts to.
struct AlertCase {
  uint16_t formId;
  std::vector<uint16_t> buttons;
  bool titled;
};
const AlertCase kAlerts[] = {
    {1090, {1091, 1092}, true},      {1110, {1}, true},           {1120, {1}, true},
    {1130, {1131, 2}, true},         {1140, {1}, true},           {1160, {1}, true},
    {1194, {1}, false},              {1196, {1208}, true},        {1220, {1221, 1051, 2}, true},
    {1230, {1231, 1232, 2}, true},   {1240, {1}, true},
};

TEST_F(AlertFormTest, EveryAlertLoadsWithItsTextTitleAndButtons) {
  for (const AlertCase& c : kAlerts) {
    SCOPED_TRACE(c.formId);
    EXPECT_TRUE(CAppAlertForm::isAlertId(c.formId));
    CAppAlertForm* alert = openAlert(c.formId);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(forms()->getTopFormId(), c.formId);
    EXPECT_STREQ(alert->name(), "frmalert");
    EXPECT_EQ(alert->hasTitle(), c.titled);
    if (c.formId != 1194) {
      ASSERT_NE(alert->getGadgetText(20), nullptr);
      EXPECT_GT(std::u16string(alert->getGadgetText(20)).size(), 10u);
    }
    for (uint16_t b : c.buttons) {
      EXPECT_NE(alert->getGadget(b), nullptr) << b;
      ASSERT_NE(alert->getGadgetText(b), nullptr) << b;
      EXPECT_FALSE(std::u16string(alert->getGadgetText(b)).empty()) << b;
    }
    // The first button has the focus, so Enter answers the alert.
    EXPECT_EQ(alert->gadgetHandler()->getSelectedGadgetId(), c.buttons.front());
    // The box stays inside the smallest screen.
    EXPECT_GE(alert->bounds().x, 0);
    EXPECT_GE(alert->bounds().y, 0);
    EXPECT_LE(alert->bounds().x + alert->bounds().width, width);
    EXPECT_LE(alert->bounds().y + alert->bounds().height, height);
    forms()->closeAllForms();
    frame();
    EXPECT_EQ(forms()->formCount(), 0u);
  }
  EXPECT_FALSE(CAppAlertForm::isAlertId(1010));
  EXPECT_EQ(app->createAlertForm(1010), nullptr);
  EXPECT_EQ(app->createAlertForm(1100), nullptr);
}

TEST_F(AlertFormTest, ShowAlertFillsTheMessageAlert) {
  ASSERT_EQ(app->showAlert(2235, 802, 2427), 0);
  CZVFForm* alert = forms()->getTopForm();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->formId(), 1194);
  EXPECT_EQ(alert->userData(), 0u);
  ASSERT_TRUE(alert->hasTitle());
  EXPECT_EQ(std::u16string(alert->title()), text(2235));
  EXPECT_EQ(std::u16string(alert->getGadgetText(20)), text(802));
  EXPECT_EQ(std::u16string(alert->getGadgetText(1)), text(2427));
  // Enter presses the focused button, which closes the alert.
  EXPECT_EQ(forms()->handleKey(13, 0, 1), 1);
  EXPECT_TRUE(alert->isClosing());
  frame();
  EXPECT_EQ(forms()->formCount(), 0u);
}

TEST_F(AlertFormTest, TheFatalAlertOpensAndItsButtonQuits) {
  ASSERT_EQ(app->showFatalAlert(), 0);
  CZVFForm* alert = forms()->getTopForm();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->formId(), 1196);
  EXPECT_FALSE(app->isQuitting());
  EXPECT_EQ(forms()->handleKey(13, 0, 1), 1);
  EXPECT_TRUE(app->isQuitting());
}

TEST_F(AlertFormTest, AFatalAlertThatCannotOpenQuits) {
  // Without the form description the alert cannot load.
  CAppApplication bare;
  EXPECT_LT(bare.showFatalAlert(), 0);
  EXPECT_TRUE(bare.isQuitting());
}

TEST_F(AlertFormTest, CloseButtonsCloseAndOtherGadgetsAndKindsPassOn) {
  CAppAlertForm* alert = openAlert(1130);
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(press(alert, 1131, 4), 2);  // not a button event
  EXPECT_EQ(press(alert, 20), 2);
  EXPECT_EQ(press(alert, 1999), 2);
  EXPECT_FALSE(alert->isClosing());
  EXPECT_EQ(press(alert, 2), 1);
  EXPECT_TRUE(alert->isClosing());
  CAppAlertForm* second = openAlert(1110);
  EXPECT_EQ(press(second, 1), 1);
  EXPECT_TRUE(second->isClosing());
}

TEST_F(AlertFormTest, ResettingTheHighScoresResetsEveryTableAndSaysSo) {
  CZVFHighscores* scores = app->highscores();
  ASSERT_NE(scores, nullptr);
  ASSERT_GE(scores->insertScore(0, 9000, u"Ada", 0), 0);
  ASSERT_GE(scores->insertScore(1, 8000, u"Bea", 0), 0);
  CAppAlertForm* alert = openAlert(1130);
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(press(alert, 1131), 1);
  EXPECT_TRUE(alert->isClosing());
  EXPECT_EQ(scores->getEntry(0, 0)->score, 5000u);
  EXPECT_EQ(scores->getEntry(1, 0)->score, 5000u);
  EXPECT_EQ(forms()->getTopFormId(), 1140);
  frame();
  EXPECT_EQ(forms()->formCount(), 1u);
}

TEST_F(AlertFormTest, TheLanguageAlertRestartsOrGoesBackToTheFormerLanguage) {
  ZVSetLanguage(1036);
  // Only the low 16 bits of the user parameter name the language.
  CAppAlertForm* alert = openAlert(1090, 0x00010409);
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(press(alert, 1092), 1);
  EXPECT_EQ(ZVGetLanguage(), 0x0409);
  EXPECT_TRUE(alert->isClosing());
  EXPECT_FALSE(app->restartRequested());
  frame();

  ZVSetLanguage(1036);
  alert = openAlert(1090, 0x0409);
  ASSERT_NE(alert, nullptr);
  CAppAlertForm* other = openAlert(1110);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(press(alert, 1091), 1);
  EXPECT_TRUE(app->restartRequested());
  EXPECT_EQ(ZVGetLanguage(), 1036);
  // Without the player form every form goes.
  EXPECT_TRUE(alert->isClosing());
  EXPECT_TRUE(other->isClosing());
}

TEST_F(AlertFormTest, TheGameButtonsPassOnWithoutThePlayerForm) {
  for (uint16_t id : {1220, 1230}) {
    CAppAlertForm* alert = openAlert(id, id == 1220 ? 1010 : 0);
    ASSERT_NE(alert, nullptr);
    for (uint16_t b : {1221, 1051, 1231, 1232}) EXPECT_EQ(press(alert, b), 2) << b;
    EXPECT_FALSE(alert->isClosing());
    EXPECT_EQ(press(alert, 2), 1);
    frame();
  }
}

TEST_F(AlertFormTest, TheMessageOfString800LeavesTheApplicationIdReadable) {
  // The content's string 800 is a player message; the id comes from the
  // executable's own string of that id.
  EXPECT_FALSE(text(800).empty());
  EXPECT_EQ(text(800).find(u"117"), std::u16string::npos);
  EXPECT_EQ(ZVGetAppId(), 117);
}

}  // namespace

namespace {

class AlertPictures : public apptest::BuiltContentApp, public ::testing::WithParamInterface<uint16_t> {};

// Each alert at the large portrait mode: its text and buttons in the box,
// the first button focused. The message alert shows a player error.
TEST_P(AlertPictures, AtMode74) {
  const uint16_t id = GetParam();
  start(74);
  if (id == 1194) {
    ASSERT_EQ(app->showAlert(2235, 802, 2401), 0);
  } else {
    ASSERT_EQ(forms()->openForm(id, app->createAlertForm(id), id == 1220 ? 1010 : 0), 0);
  }
  frame();
  expectPicture("alert-" + std::to_string(id) + "-74");
}

INSTANTIATE_TEST_SUITE_P(EveryAlert, AlertPictures,
                         ::testing::Values(1090, 1110, 1120, 1130, 1140, 1160, 1194, 1196, 1220, 1230, 1240));

}  // namespace
