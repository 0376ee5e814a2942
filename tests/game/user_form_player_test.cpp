// The player form under the game's own application: saving a player into
// the database its name gives, renaming and importing, and what a bad
// player index or name does.
#include <gtest/gtest.h>

#include <filesystem>

#include "compat/file_system.h"
#include "framework/zvf_form_handler.h"
#include "framework/zvf_stream.h"
#include "framework/zvf_ui.h"
#include "game/app_preferences.h"
#include "game/app_user_form.h"
#include "tests/game/app_test_support.h"
#include "tools/lib/form_writer.h"

namespace {

using namespace apptest;

// Runs each test against a fully initialised application whose content holds a player form. The
// tests reach the player list through prefs and the form's own state through user, then look on
// disk for the file that file() names.
class UserFormPlayerTest : public AppTest {
 protected:
  // A fatal assertion in here makes gtest skip the test body, so the tests use the three pointers
  // without checking them.
  void SetUp() override {
    qmtools::FormFields hidden;
    hidden.header.widthIndex = kLayoutScreenWidth;
    hidden.header.heightIndex = 0xFFFF;
    // The form resource has to be in the content before openForm asks for it by its id.
    content.add(zv::fourCC("kFRM"), CAppUserForm::kFormId, qmtools::writeForm(hidden));
    startPlatform(240, 320);
    app = std::make_unique<CAppApplication>();
    ASSERT_EQ(app->initialise(), 0);
    forms = app->ui()->formHandler();
    // Starting the application may already have opened the player form; a second one is created
    // only when the handler has none.
    user = dynamic_cast<CAppUserForm*>(forms->findForm(CAppUserForm::kFormId));
    if (!user) {
      user = new CAppUserForm();
      ASSERT_EQ(forms->openForm(CAppUserForm::kFormId, user, 0), 0);
    }
    prefs = app->preferences();
    ASSERT_NE(prefs, nullptr);
  }
  std::string file(const std::string& player) const {
    return folders.defaultSave() + "/" + player + "-QuillmothUser.pdb";
  }

  // Borrowed from app and its form handler, so they are valid only while app lives.
  CZVFFormHandler* forms = nullptr;
  CAppUserForm* user = nullptr;
  CAppPreferences* prefs = nullptr;
};

TEST_F(UserFormPlayerTest, APlayerIsSavedIntoTheDatabaseOfItsName) {
  // Starts at an index that saveUser refuses, so an addUser that failed to fill it in could not
  // pass unnoticed.
  int16_t anna = -1;
  ASSERT_EQ(prefs->addUser(u"ANNA", &anna), 1);
  user->setMode(1);
  ASSERT_EQ(user->saveUser(anna), 0);
  EXPECT_TRUE(compat::fileInfo(file("ANNA")).exists);
  // No temporary file stays beside it.
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folders.defaultSave())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1u);
  EXPECT_EQ(user->saveUser(anna + 1), -1);
  EXPECT_EQ(user->saveUser(-1), -1);
}

TEST_F(UserFormPlayerTest, ARenamedPlayerIsSavedUnderTheNewName) {
  int16_t anna = -1;
  ASSERT_EQ(prefs->addUser(u"ANNA", &anna), 1);
  // The new name must reach three places: the open form, the player list and the file name.
  ASSERT_EQ(user->renameUser(anna, u"BEA"), 0);
  EXPECT_EQ(std::u16string(user->userName()), u"BEA");
  char16_t name[kAppUserNameSize] = {};
  ASSERT_EQ(prefs->getUserName(anna, name), 1);
  EXPECT_EQ(std::u16string(name), u"BEA");
  EXPECT_TRUE(compat::fileInfo(file("BEA")).exists);
  // A name of 11 characters or a player that does not exist changes nothing.
  EXPECT_EQ(user->renameUser(anna, u"ABCDEFGHIJK"), -1);
  EXPECT_EQ(user->renameUser(anna + 3, u"CARL"), -1);
  EXPECT_EQ(std::u16string(user->userName()), u"BEA");
}

TEST_F(UserFormPlayerTest, AnImportedPlayerStartsFreshUnderItsName) {
  int16_t anna = -1;
  int16_t bea = -1;
  ASSERT_EQ(prefs->addUser(u"ANNA", &anna), 1);
  ASSERT_EQ(prefs->addUser(u"BEA", &bea), 1);
  // The form holds another player's name, settings and game, so that values left over from ANNA
  // would show after the import.
  user->setUserName(u"ANNA");
  user->setMode(1);
  user->setHints(0);
  // A big-endian 16-bit length, 0x0003, then the three bytes of the game.
  std::vector<uint8_t> record = {0, 3, 1, 2, 3};
  ZVFStream s;
  s.mode = ZVFStream::kMemoryRead;
  s.buffer = record.data();
  s.size = static_cast<uint32_t>(record.size());
  ASSERT_EQ(user->serializeSlot(1, &s), 0);
  ASSERT_EQ(user->importUser(bea), 0);
  EXPECT_EQ(std::u16string(user->userName()), u"BEA");
  EXPECT_EQ(user->mode(), 0);
  EXPECT_TRUE(user->tutorial());
  EXPECT_EQ(user->hints(), 1);
  EXPECT_FALSE(user->hasSavedGame(1));
  EXPECT_TRUE(compat::fileInfo(file("BEA")).exists);
  EXPECT_EQ(user->importUser(7), -1);
}

}  // namespace
