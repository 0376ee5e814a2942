// The language screen: a choice takes the platform's language setting at
// once, and leaving the screen with another language restarts the game,
// which then shows that language's strings; the choice survives a restart
// of the program. While a game is open the screen asks first (alert 1090).
//
// The content holds English strings only, and a language without a table
// falls back to English; so the test lays a small German database beside
// the built ones (a German table of a few strings, and a bare form 1010 to
// stand for an open game).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "game/app_alert_form.h"
#include "game/app_language_settings_form.h"
#include "game/app_settings_forms.h"
#include "platform/zv_language.h"
#include "tests/game/built_content_app.h"
#include "tools/lib/form_writer.h"
#include "tools/lib/string_table_writer.h"
#include "widgets/zvf_control_event.h"

namespace {

using apptest::BuiltContentApp;

constexpr uint16_t kGerman = 1031, kEnglish = 1033, kFrench = 1036;

class LanguageSettingsTest : public BuiltContentApp {
 protected:
  void SetUp() override {
    // The built databases and the German one, in a folder of their own.
    contentFolder = folders.program() + "/content";
    std::filesystem::create_directories(contentFolder);
    for (const char* name : {"QuillmothContent.pdb", "QuillmothArt67.pdb", "QuillmothWords.pdb"}) {
      std::filesystem::create_symlink(std::string(QM_BINARY_DIR) + "/" + name, contentFolder + "/" + name);
    }
    StringTableWriter strings(4);
    strings.addTable(kGerman, 0, 100, {{2470, u"Sprache"}, {2465, u"Fertig"}, {2410, u"Sprache"}});
    // A source's tables stand in for each other, so the English one repeats
    // the built content's texts.
    strings.addTable(kEnglish, 0, 200, {{2470, u"Language"}, {2465, u"Done"}, {2410, u"Language"}});
    drawtest::ContentBuilder german;
    german.add(zv::fourCC("kSTH"), 0, strings.header());
    for (auto& [id, bytes] : strings.blocks()) german.add(zv::fourCC("kSTB"), id, bytes);
    qmtools::FormFields game;
    game.header.widthIndex = 137;   // the screen's width and height
    game.header.heightIndex = 136;
    german.add(zv::fourCC("kFRM"), CAppAlertForm::kGameFormId, qmtools::writeForm(game));
    german.write(contentFolder, "QuillmothTestGerman");
  }

  CAppLanguageSettingsForm* openLanguage() {
    return static_cast<CAppLanguageSettingsForm*>(open(1080, AppCreateSettingsForm(1080)));
  }
  static int32_t choose(CZVFForm* form, uint16_t id, uint32_t kind) {
    ZVFControlEvent e;
    e.gadgetId = id;
    e.kind = kind;
    e.checkValue = 1;
    return form->onControl(&e);
  }
  // The one radio box that is on, 0 for none.
  static uint16_t checked(CZVFForm* form) {
    uint16_t on = 0;
    for (uint16_t id = 1081; id <= 1085; ++id) {
      if (form->getGadgetValue(id) == 1) on = on ? 0xFFFF : id;
    }
    return on;
  }
};

TEST_F(LanguageSettingsTest, TheLanguageTableMatchesTheGadgets) {
  const struct {
    uint16_t gadget, language;
  } table[] = {{1081, 1031}, {1082, 1033}, {1083, 1034}, {1084, 1036}, {1085, 1040}};
  for (const auto& row : table) {
    EXPECT_EQ(CAppLanguageSettingsForm::languageOf(row.gadget), row.language);
    EXPECT_EQ(CAppLanguageSettingsForm::gadgetOf(row.language), row.gadget);
  }
  EXPECT_EQ(CAppLanguageSettingsForm::languageOf(1086), 0);
  EXPECT_EQ(CAppLanguageSettingsForm::gadgetOf(2057), 0);
}

TEST_F(LanguageSettingsTest, ChoosingALanguageRestartsIntoItAndKeepsIt) {
  start(67);
  // English whatever the environment's language gave the first start.
  ZVSetLanguage(kEnglish);
  app->setRestartRequested();
  frame();
  CAppLanguageSettingsForm* form = openLanguage();
  ASSERT_NE(form, nullptr);
  EXPECT_STREQ(form->name(), "frmlang");
  EXPECT_EQ(std::u16string(form->title()), u"Language");
  EXPECT_EQ(checked(form), 1082);
  EXPECT_EQ(form->startLanguage(), kEnglish);

  EXPECT_EQ(choose(form, 1081, 4), 1);
  EXPECT_EQ(ZVGetLanguage(), kGerman);
  EXPECT_EQ(checked(form), 1081);
  // On screen nothing changes before the restart.
  EXPECT_EQ(std::u16string(form->title()), u"Language");
  EXPECT_FALSE(app->restartRequested());
  EXPECT_EQ(choose(form, 1, 1), 1);
  EXPECT_TRUE(app->restartRequested());
  EXPECT_TRUE(form->isClosing());

  // The next step restarts the game, which comes back in German.
  frame();
  EXPECT_FALSE(app->restartRequested());
  EXPECT_EQ(forms()->findForm(1080), nullptr);
  form = openLanguage();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(std::u16string(form->title()), u"Sprache");
  EXPECT_EQ(std::u16string(form->getGadgetText(1)), u"Fertig");
  EXPECT_EQ(checked(form), 1081);
  // Leaving without a change closes the screen and restarts nothing.
  EXPECT_EQ(choose(form, 1, 1), 1);
  EXPECT_TRUE(form->isClosing());
  EXPECT_FALSE(app->restartRequested());

  // A new start of the program keeps the language.
  stop();
  start(67);
  EXPECT_EQ(ZVGetLanguage(), kGerman);
  form = openLanguage();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(std::u16string(form->title()), u"Sprache");

  // And back: English again after the restart.
  EXPECT_EQ(choose(form, 1082, 4), 1);
  EXPECT_EQ(choose(form, 1, 1), 1);
  frame();
  form = openLanguage();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(std::u16string(form->title()), u"Language");
  EXPECT_EQ(checked(form), 1082);
}

TEST_F(LanguageSettingsTest, WithAGameOpenTheAlertOffersARestartOrTheFormerLanguage) {
  start(67);
  ZVSetLanguage(kEnglish);
  ASSERT_NE(open(CAppAlertForm::kGameFormId, new CZVFForm()), nullptr);
  CAppLanguageSettingsForm* form = openLanguage();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(choose(form, 1084, 4), 1);
  EXPECT_EQ(choose(form, 1, 1), 1);
  EXPECT_FALSE(app->restartRequested());
  CZVFForm* alert = forms()->getTopForm();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->formId(), 1090);
  EXPECT_EQ(alert->userData(), kEnglish);
  EXPECT_FALSE(form->isClosing());

  // Go back: the former language, the screen shows it again.
  EXPECT_EQ(choose(alert, 1092, 1), 1);
  EXPECT_EQ(ZVGetLanguage(), kEnglish);
  frame();
  EXPECT_EQ(forms()->getTopForm(), form);
  EXPECT_EQ(checked(form), 1082);
  EXPECT_EQ(choose(form, 1, 1), 1);
  EXPECT_TRUE(form->isClosing());
  EXPECT_FALSE(app->restartRequested());
  frame();

  // Restart: the game screen goes with everything above the player form.
  form = openLanguage();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(choose(form, 1084, 4), 1);
  EXPECT_EQ(choose(form, 1, 1), 1);
  alert = forms()->getTopForm();
  ASSERT_EQ(alert->formId(), 1090);
  EXPECT_EQ(choose(alert, 1091, 1), 1);
  EXPECT_TRUE(app->restartRequested());
  EXPECT_TRUE(forms()->findForm(CAppAlertForm::kGameFormId)->isClosing());
  EXPECT_EQ(ZVGetLanguage(), kFrench);
}

TEST_F(LanguageSettingsTest, AChoiceBeforeAResumeStillRestarts) {
  start(67);
  ZVSetLanguage(kEnglish);
  CAppLanguageSettingsForm* form = openLanguage();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(choose(form, 1081, 4), 1);
  // The program loses and regains the focus.
  forms()->activate(0);
  forms()->activate(1);
  EXPECT_EQ(form->startLanguage(), kEnglish);
  EXPECT_EQ(checked(form), 1081);
  EXPECT_EQ(choose(form, 1, 1), 1);
  EXPECT_TRUE(app->restartRequested());
}

}  // namespace
