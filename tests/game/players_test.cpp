// The players over the built content, with a save folder of the test's own:
// the first run's creation screen, players made through the on-screen
// keyboard, switching from the selection list, renaming, deleting, creating
// over a name whose database exists, the user errors, the names refused
// where they are made and where they are read back from disk, and the
// application menu's commands. Palm::PDB, an implementation that shares no
// code with ours, lists the player databases that remain.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "framework/zvf_form.h"
#include "framework/zvf_form_handler.h"
#include "framework/zvf_menu_handler.h"
#include "framework/zvf_resource_manager.h"
#include "framework/zvf_ui.h"
#include "game/app_application.h"
#include "game/app_delete_user_form.h"
#include "game/app_layouts.h"
#include "game/app_preferences.h"
#include "game/app_user_form.h"
#include "platform/ctl_state.h"
#include "platform/scratch_home.h"
#include "platform/zv_settings.h"
#include "tests/framework/drawing_fixture.h"
#include "tests/game/reference_picture.h"
#include "tools/lib/palm_database_writer.h"
#include "tools/lib/palm_pdb_referee.h"
#include "tools/lib/png_picture.h"
#include "widgets/zvf_control_event.h"
#include "widgets/zvf_gadget_keyboard.h"
#include "widgets/zvf_menu.h"

namespace {

constexpr uint32_t kUserType = zv::fourCC("USER");

class Players : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memcpy(g_ctlConfig.creatorCode, "mQvZ", 4);
    // The databases the build wrote beside the game.
    ZVSetContentFolder(QM_BINARY_DIR);
    std::filesystem::create_directories(saveFolder());
    // The settings file (with the preferences) in the test's own folders.
    ScratchHome::setIdentity(u"Quillmoth", u"Software\\Tests\\Quillmoth");
    ASSERT_EQ(ZVOpenSettingsFile(), 0);
  }

  void TearDown() override {
    stop();
    ZVCloseSettingsFile();
    if (platform) {
      qmtest::TestWindow::stopGraphics();
      ZVDestroyResourceSet();
    }
  }

  // The platform of a 480 x 640 window (mode 74) and a started application.
  void start() {
    if (!platform) {
      ASSERT_EQ(ZVCreateResourceSet(), 0);
      ASSERT_EQ(ZVAddResourceSources(), 0);
      ASSERT_EQ(qmtest::TestWindow::startGraphics(480, 640, &content), 0);
      platform = true;
    }
    app = std::make_unique<CAppApplication>();
    ASSERT_EQ(app->initialise(), 0);
  }
  // The shutdown saves the current player and the preferences.
  void stop() {
    if (app) app->terminate();
    app.reset();
  }
  // A shutdown, the settings file written and read again, a start.
  void restart() {
    stop();
    ASSERT_EQ(ZVCloseSettingsFile(), 0);
    ASSERT_EQ(ZVOpenSettingsFile(), 0);
    start();
  }

  std::string saveFolder() const { return folders.defaultSave(); }
  CZVFFormHandler& forms() { return *app->ui()->formHandler(); }
  CAppPreferences& prefs() { return *app->preferences(); }
  CZVFForm* top() { return forms().getTopForm(); }
  uint16_t topId() { return forms().getTopFormId(); }
  CAppUserForm* user() { return static_cast<CAppUserForm*>(forms().findForm(1190)); }

  // The stack of form ids, bottom first.
  std::vector<uint16_t> stack() {
    std::vector<uint16_t> ids;
    for (uint32_t i = 0; i < forms().formCount(); ++i) ids.push_back(forms().formAt(i)->formId());
    return ids;
  }
  int count(uint16_t formId) {
    const std::vector<uint16_t> s = stack();
    return static_cast<int>(std::count(s.begin(), s.end(), formId));
  }
  void steps(int n = 3) {
    for (int i = 0; i < n; ++i) app->step();
  }

  // Types a name on the top form's on-screen keyboard, key by key.
  void typeOnKeyboard(const std::u16string& name) {
    auto* keyboard = static_cast<CZVFGadgetKeyboard*>(top()->getGadget(10));
    ASSERT_NE(keyboard, nullptr);
    ASSERT_STREQ(keyboard->name(), "gdtKybd");
    for (char16_t c : name) {
      bool pressed = false;
      for (int row = 0; row < 4 && !pressed; ++row) {
        for (int column = 0; column < 10 && !pressed; ++column) {
          const ZVFKeyboardKey* key = keyboard->keyAt(column, row);
          if (key && (key->shifted == c || key->character == c)) {
            keyboard->pressKey(column, row);
            pressed = true;
          }
        }
      }
      ASSERT_TRUE(pressed) << "no key for " << static_cast<int>(c);
    }
  }
  // A button of the top form, as its gadget reports it.
  void press(uint16_t gadgetId) {
    ASSERT_NE(top()->getGadget(gadgetId), nullptr) << "no gadget " << gadgetId << " on form " << topId();
    ZVFControlEvent event;
    event.gadgetId = gadgetId;
    event.kind = 1;
    top()->onControl(&event);
  }
  // A row of the selection's list, as the list reports it.
  void chooseRow(uint16_t row) {
    ZVFControlEvent event;
    event.gadgetId = 1211;
    event.kind = kZVFControlList;
    event.rowIndex = row;
    top()->onControl(&event);
  }
  // Creates a player on the creation screen and lets the operations run.
  void createThroughKeyboard(const std::u16string& name) {
    ASSERT_EQ(topId(), 1195);
    typeOnKeyboard(name);
    EXPECT_EQ(std::u16string(top()->getGadgetText(1210)), name);
    press(1206);
    steps();
  }
  // From the selection: the creation screen, then the new player.
  void createFromSelection(const std::u16string& name) {
    ASSERT_EQ(topId(), 1191);
    press(1207);
    createThroughKeyboard(name);
  }
  std::vector<std::u16string> players() {
    std::vector<std::u16string> names;
    for (int i = 0; i < prefs().getUserCount(); ++i) {
      char16_t n[kAppUserNameSize] = {};
      prefs().getUserName(i, n);
      names.emplace_back(n);
    }
    return names;
  }
  std::u16string text(uint16_t stringId) {
    char16_t buffer[256] = {};
    app->resources()->getString(stringId, buffer, 256);
    return buffer;
  }
  // The user error's alert is the top form, with its title and text.
  void expectAlert(uint16_t textId) {
    ASSERT_EQ(topId(), 1194);
    ASSERT_NE(top()->getGadgetText(20), nullptr);
    EXPECT_EQ(std::u16string(top()->title()), text(2235));
    EXPECT_EQ(std::u16string(top()->getGadgetText(20)), text(textId));
    EXPECT_FALSE(text(textId).empty());
  }
  std::u16string currentPlayer() {
    char16_t n[kAppUserNameSize] = {};
    prefs().getUserName(prefs().getCurrentUser(), n);
    return n;
  }

  // The header names of the database files in the save folder, as
  // Palm::PDB reads them, with their type and creator checked.
  std::vector<std::string> databasesOnDisk() {
    std::vector<std::string> names;
    PalmPdbReferee referee(std::string(QM_SOURCE_DIR) + "/tests/perl/palm_pdb_referee.pl");
    for (const auto& entry : std::filesystem::directory_iterator(saveFolder())) {
      if (entry.path().extension() != ".pdb") continue;
      const std::string dump = referee.dump(entry.path().string());
      EXPECT_FALSE(dump.empty()) << entry.path();
      std::istringstream lines(dump);
      std::string line, name, type, creator;
      while (std::getline(lines, line)) {
        if (line.rfind("name ", 0) == 0) name = line.substr(5);
        if (line.rfind("type ", 0) == 0) type = line.substr(5);
        if (line.rfind("creator ", 0) == 0) creator = line.substr(8);
      }
      std::string text;
      for (size_t i = 0; i + 1 < name.size(); i += 2) {
        text += static_cast<char>(std::stoi(name.substr(i, 2), nullptr, 16));
      }
      EXPECT_EQ(type, "55534552") << text;     // USER
      EXPECT_EQ(creator, "5a76516d") << text;  // ZvQm
      EXPECT_EQ(entry.path().filename().string(), text + ".pdb");
      names.push_back(text);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  ZVDatabaseTestFolders folders{"players"};
  drawtest::ResourceSetContent content;
  std::unique_ptr<CAppApplication> app;
  bool platform = false;
};

bool refereeAvailable() { return PalmPdbReferee::available(); }

TEST_F(Players, AFirstRunCreatesAnnaAndARestartRestoresHerScreens) {
  if (!refereeAvailable()) GTEST_SKIP() << "Palm::PDB is not installed";
  start();
  // No player: the player form and the creation screen, which cannot be
  // left without a player.
  EXPECT_EQ(topId(), 1195);
  EXPECT_EQ(top()->getGadget(2), nullptr);
  EXPECT_EQ(count(1190), 1);
  createThroughKeyboard(u"ANNA");
  EXPECT_EQ(players(), std::vector<std::u16string>{u"ANNA"});
  EXPECT_EQ(currentPlayer(), u"ANNA");
  EXPECT_EQ(count(1190), 1);
  EXPECT_EQ(databasesOnDisk(), std::vector<std::string>{"ANNA-QuillmothUser"});

  // Her settings travel with her player form.
  user()->setMode(1);
  user()->setHints(0);
  restart();
  EXPECT_EQ(players(), std::vector<std::u16string>{u"ANNA"});
  EXPECT_EQ(currentPlayer(), u"ANNA");
  ASSERT_NE(user(), nullptr);
  EXPECT_EQ(count(1190), 1);
  EXPECT_EQ(user()->mode(), 1);
  EXPECT_EQ(user()->hints(), 0);
}

TEST_F(Players, ThreePlayersSwitchRenameDeleteAndANameThatExists) {
  if (!refereeAvailable()) GTEST_SKIP() << "Palm::PDB is not installed";
  start();
  createThroughKeyboard(u"ANNA");
  // The new player keeps the title (the creation's form to keep): the
  // selection opens from there.
  ASSERT_EQ(app->openGameForm(1191), 0);
  createFromSelection(u"BEN");
  EXPECT_EQ(topId(), 1191);
  createFromSelection(u"CLEO");
  EXPECT_EQ(players(), (std::vector<std::u16string>{u"ANNA", u"BEN", u"CLEO"}));
  EXPECT_EQ(currentPlayer(), u"CLEO");

  // Switch to BEN from the list: the selection closes, BEN is current.
  chooseRow(1);
  press(1202);
  steps();
  EXPECT_EQ(currentPlayer(), u"BEN");
  EXPECT_EQ(count(1191), 0);
  EXPECT_EQ(count(1190), 1);

  // Rename ANNA to ANNIE.
  ASSERT_EQ(app->openGameForm(1191), 0);
  chooseRow(0);
  press(1200);
  ASSERT_EQ(topId(), 1192);
  typeOnKeyboard(u"ANNIE");
  press(1204);
  steps(4);
  EXPECT_EQ(players(), (std::vector<std::u16string>{u"ANNIE", u"BEN", u"CLEO"}));
  EXPECT_EQ(currentPlayer(), u"ANNIE");

  // Delete BEN (not current): ANNIE stays current.
  chooseRow(1);
  press(1201);
  ASSERT_EQ(topId(), 1193);
  press(1205);
  steps();
  EXPECT_EQ(players(), (std::vector<std::u16string>{u"ANNIE", u"CLEO"}));
  EXPECT_EQ(currentPlayer(), u"ANNIE");

  // A name that exists: user error 7, back to the selection.
  ASSERT_EQ(topId(), 1191);
  press(1207);
  typeOnKeyboard(u"CLEO");
  press(1206);
  EXPECT_EQ(app->userError(), static_cast<uint32_t>(CAppApplication::kUserErrorNameTaken));
  steps();
  EXPECT_EQ(app->userError(), 0u);
  EXPECT_EQ(count(1195), 0);
  EXPECT_EQ(count(1191), 1);
  expectAlert(802);
  press(1);
  steps();
  EXPECT_EQ(topId(), 1191);
  EXPECT_EQ(players(), (std::vector<std::u16string>{u"ANNIE", u"CLEO"}));

  EXPECT_EQ(databasesOnDisk(), (std::vector<std::string>{"ANNIE-QuillmothUser", "CLEO-QuillmothUser"}));
}

// The keyboard's highlight starts on its bottom row when the focus comes up
// from the name field below it.
TEST_F(Players, TheKeyboardHighlightFollowsWhereTheFocusCameFrom) {
  start();
  ASSERT_EQ(topId(), 1195);
  auto* keyboard = static_cast<CZVFGadgetKeyboard*>(top()->getGadget(10));
  ASSERT_NE(keyboard, nullptr);
  EXPECT_TRUE(keyboard->shift());  // the screen starts with shift on
  ASSERT_EQ(top()->gadgetHandler()->getSelectedGadgetId(), 1210);
  keyboard->setCursor(5, 1);
  top()->handleKey(38, 0, 1);  // up, from the name field
  ASSERT_EQ(top()->gadgetHandler()->getSelectedGadgetId(), 10);
  EXPECT_EQ(keyboard->cursorColumn(), 0);
  EXPECT_EQ(keyboard->cursorRow(), 3);
  top()->handleKey(13, 0, 1);  // Enter types the highlighted key: 0
  EXPECT_EQ(std::u16string(top()->getGadgetText(1210)), u"0");
  // Inside the keyboard the arrows move the highlight.
  top()->handleKey(38, 0, 1);
  EXPECT_EQ(keyboard->cursorRow(), 2);
  EXPECT_EQ(top()->gadgetHandler()->getSelectedGadgetId(), 10);
}

// The creation screen's keyboard holds a space, a delete and an enter key;
// Enter accepts the name as the Create button does: the keyboard's own
// enter key (which sends its character from inside the keyboard's key
// handling), the desktop's Enter in the name field, and the desktop's
// Enter on the keyboard's highlighted enter key. Elsewhere Enter stays the
// focused gadget's. A name of spaces alone is refused as an empty one.
TEST_F(Players, TheKeyboardTypesSpacesDeletesAndEnterCreates) {
  start();
  ASSERT_EQ(topId(), 1195);
  auto* keyboard = static_cast<CZVFGadgetKeyboard*>(top()->getGadget(10));
  ASSERT_NE(keyboard, nullptr);
  struct Key { int column, row; uint8_t character; };
  for (const Key& k : {Key{6, 2, 32}, Key{7, 2, 32}, Key{8, 2, 8}, Key{9, 2, 13}}) {
    SCOPED_TRACE(k.column);
    const ZVFKeyboardKey* key = keyboard->keyAt(k.column, k.row);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->character, k.character);
    EXPECT_EQ(key->shifted, k.character);
  }
  typeOnKeyboard(u"AN NX");
  keyboard->pressKey(8, 2);
  typeOnKeyboard(u"A");
  EXPECT_EQ(std::u16string(top()->getGadgetText(1210)), u"AN NA");

  // The keyboard's enter key, pressed by the desktop's Enter on it.
  constexpr uint32_t kNavigation = 1;
  top()->gadgetHandler()->selectGadget(10);
  keyboard->setCursor(9, 2);
  CZVFForm* creation = top();
  creation->handleKey(13, 0, kNavigation);
  EXPECT_TRUE(creation->isClosing());
  steps();
  EXPECT_EQ(players(), std::vector<std::u16string>{u"AN NA"});

  // Spaces alone: user error 6, as for an empty name.
  ASSERT_EQ(app->openGameForm(1195), 0);
  steps(1);
  ASSERT_EQ(topId(), 1195);
  keyboard = static_cast<CZVFGadgetKeyboard*>(top()->getGadget(10));
  ASSERT_NE(keyboard, nullptr);
  typeOnKeyboard(u"  ");
  keyboard->pressKey(9, 2);
  EXPECT_EQ(app->userError(), static_cast<uint32_t>(CAppApplication::kUserErrorName));
  steps();
  EXPECT_EQ(players(), std::vector<std::u16string>{u"AN NA"});
  while (topId() == 1194) {
    top()->markClosing();
    steps(1);
  }
  ASSERT_EQ(app->openGameForm(1195), 0);
  steps(1);
  ASSERT_EQ(topId(), 1195);
  creation = top();
  // The desktop's Enter in the name field.
  creation->gadgetHandler()->selectGadget(1210);
  for (char16_t c : std::u16string(u"BEN")) creation->handleKey(c, 0, 0);
  // On a button Enter presses that button: Back takes a letter back.
  creation->gadgetHandler()->selectGadget(11);
  creation->handleKey(13, 0, kNavigation);
  EXPECT_EQ(std::u16string(creation->getGadgetText(1210)), u"BE");
  EXPECT_FALSE(creation->isClosing());
  creation->gadgetHandler()->selectGadget(1210);
  creation->handleKey(13, 0, kNavigation);
  EXPECT_TRUE(creation->isClosing());
  steps();
  EXPECT_EQ(players(), (std::vector<std::u16string>{u"AN NA", u"BE"}));
}

// Deleting the current player: no player is current at once (the index now
// names the next player, whose database a save in between must not touch),
// and the switch goes to player 0.
TEST_F(Players, DeletingTheCurrentPlayerSwitchesToTheFirst) {
  start();
  createThroughKeyboard(u"ANNA");
  ASSERT_EQ(app->openGameForm(1191), 0);
  createFromSelection(u"BEN");
  createFromSelection(u"CLEO");
  chooseRow(0);
  press(1202);
  steps();
  ASSERT_EQ(currentPlayer(), u"ANNA");
  user()->setMode(1);  // ANNA's screens differ from BEN's
  const std::vector<uint8_t> ben = ZVDatabaseTestFolders::read(saveFolder() + "/BEN-QuillmothUser.pdb");
  ASSERT_EQ(app->openGameForm(1191), 0);
  chooseRow(0);
  press(1201);
  press(1205);
  EXPECT_EQ(prefs().getCurrentUser(), -1);
  EXPECT_EQ(app->saveCurrentUser(), 0);
  EXPECT_EQ(ZVDatabaseTestFolders::read(saveFolder() + "/BEN-QuillmothUser.pdb"), ben);
  steps();
  EXPECT_EQ(players(), (std::vector<std::u16string>{u"BEN", u"CLEO"}));
  EXPECT_EQ(currentPlayer(), u"BEN");
  EXPECT_EQ(count(1190), 1);
}

// Between the creation screen's request and the creation the open screens
// are still the previous player's, who stays current: a save in between
// (a shutdown in that frame) goes into the previous player's database.
TEST_F(Players, TheScreensOfTheFrameBeforeACreationStayThePreviousPlayers) {
  start();
  createThroughKeyboard(u"ANNA");
  ASSERT_EQ(app->openGameForm(1191), 0);
  user()->setMode(1);
  press(1207);
  typeOnKeyboard(u"BEN");
  press(1206);
  EXPECT_EQ(currentPlayer(), u"ANNA");
  ASSERT_EQ(app->saveCurrentUser(), 0);
  EXPECT_FALSE(std::filesystem::exists(saveFolder() + "/BEN-QuillmothUser.pdb"));
  steps();
  EXPECT_EQ(currentPlayer(), u"BEN");
  EXPECT_EQ(user()->mode(), 0);
  app->requestSwitchUser(0, 1000);
  steps();
  EXPECT_EQ(currentPlayer(), u"ANNA");
  EXPECT_EQ(user()->mode(), 1);
}

// DeleteUserDatabase says whether the database went: a database that is not
// there is a failure, not a success.
TEST_F(Players, DeleteUserDatabaseReturnsTheDeletesResult) {
  start();
  createThroughKeyboard(u"ANNA");
  const std::string path = saveFolder() + "/ANNA-QuillmothUser.pdb";
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_LT(DeleteUserDatabase(app.get(), u"NOBODY-QuillmothUser"), 0);
  EXPECT_EQ(DeleteUserDatabase(app.get(), u"ANNA-QuillmothUser"), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_LT(DeleteUserDatabase(app.get(), u"ANNA-QuillmothUser"), 0);
}

// Deleting the only player leaves no player current and a creation screen
// that cannot be left; with eight players the new-player button is user
// error 8 and opens no creation screen.
TEST_F(Players, TheLastPlayerGoesAndTheNinthIsRefused) {
  start();
  createThroughKeyboard(u"ANNA");
  ASSERT_EQ(app->openGameForm(1191), 0);
  press(1201);
  ASSERT_EQ(topId(), 1193);
  press(1205);
  EXPECT_EQ(prefs().getUserCount(), 0);
  EXPECT_EQ(prefs().getCurrentUser(), -1);
  steps();
  ASSERT_EQ(topId(), 1195);
  EXPECT_EQ(top()->getGadget(2), nullptr);
  EXPECT_FALSE(std::filesystem::exists(saveFolder() + "/ANNA-QuillmothUser.pdb"));

  for (const char16_t* name : {u"A", u"B", u"C", u"D", u"E", u"F", u"G", u"H"}) {
    if (topId() != 1195) {
      if (topId() != 1191) {
        ASSERT_EQ(app->openGameForm(1191), 0);
      }
      press(1207);
    }
    createThroughKeyboard(name);
  }
  EXPECT_EQ(prefs().getUserCount(), 8);
  ASSERT_EQ(topId(), 1191);
  press(1207);
  EXPECT_EQ(count(1195), 0);
  EXPECT_EQ(app->userError(), static_cast<uint32_t>(CAppApplication::kUserErrorTooMany));
  steps();
  EXPECT_EQ(prefs().getUserCount(), 8);
  EXPECT_EQ(count(1191), 1);
}

// A failed save under the new name keeps the player, the old name and the
// old database: the new file could not be written (a folder stands in its
// place), so the old one is not deleted.
TEST_F(Players, ARenameWhoseSaveFailsKeepsTheOldDatabase) {
  if (!refereeAvailable()) GTEST_SKIP() << "Palm::PDB is not installed";
  start();
  createThroughKeyboard(u"ANNA");
  ASSERT_EQ(app->openGameForm(1191), 0);
  createFromSelection(u"BEN");
  std::filesystem::create_directory(saveFolder() + "/BENNY-QuillmothUser.pdb");
  const std::vector<uint8_t> before = ZVDatabaseTestFolders::read(saveFolder() + "/BEN-QuillmothUser.pdb");
  ASSERT_FALSE(before.empty());
  app->requestRenameUser(u"BENNY", 1);
  steps();
  EXPECT_EQ(players(), (std::vector<std::u16string>{u"ANNA", u"BEN"}));
  EXPECT_EQ(count(1190), 1);
  std::filesystem::remove(saveFolder() + "/BENNY-QuillmothUser.pdb");
  EXPECT_EQ(databasesOnDisk(), (std::vector<std::string>{"ANNA-QuillmothUser", "BEN-QuillmothUser"}));
  EXPECT_EQ(ZVDatabaseTestFolders::read(saveFolder() + "/BEN-QuillmothUser.pdb"), before);
  // The failure is user error 1: back to the selection, no player current,
  // and the alert says the rename failed.
  EXPECT_EQ(app->userError(), 0u);
  EXPECT_EQ(prefs().getCurrentUser(), -1);
  EXPECT_EQ(stack(), (std::vector<uint16_t>{1190, 1000, 1191, 1194}));
  expectAlert(2238);
}

// Creating a player whose name already has a database (its delete failed
// once, say) opens that player's screens in place of the previous player's
// (one player form, never two) and makes the new player current before
// anything is saved: the previous player's database stays as it was.
TEST_F(Players, CreatingOverAnExistingDatabaseOpensTheImportScreen) {
  if (!refereeAvailable()) GTEST_SKIP() << "Palm::PDB is not installed";
  start();
  createThroughKeyboard(u"ANNA");
  ASSERT_EQ(app->openGameForm(1191), 0);
  createFromSelection(u"DORA");
  user()->setMode(1);
  ASSERT_EQ(app->saveCurrentUser(), 0);
  // DORA leaves the list but her database stays.
  ASSERT_EQ(prefs().removeUser(1), 1);
  app->requestSwitchUser(0, 1000);
  steps();
  ASSERT_EQ(currentPlayer(), u"ANNA");
  ASSERT_EQ(user()->mode(), 0);
  const std::vector<uint8_t> anna = ZVDatabaseTestFolders::read(saveFolder() + "/ANNA-QuillmothUser.pdb");

  ASSERT_EQ(app->openGameForm(1191), 0);
  press(1207);
  typeOnKeyboard(u"DORA");
  press(1206);
  steps(1);
  EXPECT_EQ(topId(), 1197);
  EXPECT_EQ(count(1190), 1);
  EXPECT_EQ(currentPlayer(), u"DORA");
  EXPECT_EQ(user()->mode(), 1);  // her saved settings
  // Afresh: DORA starts again in her database, ANNA's is untouched.
  press(2);
  EXPECT_EQ(user()->mode(), 0);
  EXPECT_EQ(std::u16string(user()->userName()), u"DORA");
  press(1203);
  steps();
  ASSERT_EQ(app->saveCurrentUser(), 0);
  EXPECT_EQ(ZVDatabaseTestFolders::read(saveFolder() + "/ANNA-QuillmothUser.pdb"), anna);
  EXPECT_EQ(databasesOnDisk(), (std::vector<std::string>{"ANNA-QuillmothUser", "DORA-QuillmothUser"}));
  restart();
  EXPECT_EQ(players(), (std::vector<std::u16string>{u"ANNA", u"DORA"}));
  EXPECT_EQ(currentPlayer(), u"DORA");
  EXPECT_EQ(user()->mode(), 0);
}

// A database that names no player is skipped when the list is rebuilt: a
// file or header name with "..", a control character, a character above
// U+00FF (the header's byte 0x80 reads as U+20AC), without the suffix or
// with more after it, a name too long or empty, and a header that names
// another database than its file ("/" can stand only in a header).
TEST_F(Players, DatabasesThatNameNoPlayerAreSkipped) {
  const struct {
    const char* file;    // UTF-8, without ".pdb"
    const char* header;  // the header's name bytes
  } databases[] = {
      {"..-QuillmothUser", "..-QuillmothUser"},
      {"x\x01y-QuillmothUser", "x\x01y-QuillmothUser"},
      {"\xE2\x82\xACuro-QuillmothUser", "\x80uro-QuillmothUser"},
      {"ELEVENCHARS-QuillmothUser", "ELEVENCHARS-QuillmothUser"},
      {"-QuillmothUser", "-QuillmothUser"},
      {"EVE", "EVE"},
      {"EVE-QuillmothUserX", "EVE-QuillmothUserX"},
      {"ab-QuillmothUser", "a/b-QuillmothUser"},
      {"GOOD-QuillmothUser", "GOOD-QuillmothUser"},
      {"Zo\xC3\xAB 2-QuillmothUser", "Zo\xEB 2-QuillmothUser"},
  };
  for (const auto& d : databases) {
    PalmDatabaseWriter writer(PalmDatabaseWriter::Form::kResource, d.header, kUserType, zv::fourCC("ZvQm"));
    ASSERT_TRUE(writer.writeTo(saveFolder() + "/" + d.file + ".pdb")) << d.file;
  }
  start();
  EXPECT_EQ(players(), (std::vector<std::u16string>{u"GOOD", u"Zo\u00EB 2"}));
  EXPECT_EQ(topId(), 1191);
  EXPECT_EQ(prefs().getCurrentUser(), -1);
}

// Names that would lead out of the save folder or make a file that never
// opens are refused where names are made: an empty field at creation
// (user error 6), and a rename asked for with such a name, which keeps the
// player and the database as they were.
TEST_F(Players, NamesThatAreNoPlayerNamesAreRefused) {
  start();
  createThroughKeyboard(u"ANNA");
  ASSERT_EQ(app->openGameForm(1195), 0);
  press(1206);
  EXPECT_EQ(app->userError(), static_cast<uint32_t>(CAppApplication::kUserErrorName));
  steps();
  const std::vector<uint8_t> anna = ZVDatabaseTestFolders::read(saveFolder() + "/ANNA-QuillmothUser.pdb");
  for (const char16_t* name : {u"../ANNA", u"A/B", u"..", u"TAB\tX", u"\u0100X", u"ELEVENCHARS"}) {
    app->requestRenameUser(name, 0);
    steps();
    EXPECT_EQ(players(), std::vector<std::u16string>{u"ANNA"});
  }
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folders.root())) {
    if (entry.path().extension() == ".pdb") files.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(files, std::vector<std::string>{"ANNA-QuillmothUser.pdb"});
  EXPECT_EQ(ZVDatabaseTestFolders::read(saveFolder() + "/ANNA-QuillmothUser.pdb"), anna);
}

// Every application menu command opens its form or alert (the control
// settings excepted: the game has no controls service); every command is
// taken.
// A screen chosen from the application menu opens over the title with the
// menus closed, so that none of them is left open under it and found again,
// stale, once the screen closes.
TEST_F(Players, AScreenChosenFromTheMenusClosesThem) {
  start();
  createThroughKeyboard(u"ANNA");
  ASSERT_EQ(topId(), 1000);
  CZVFForm* title = top();
  ASSERT_NE(title->menuHandler(), nullptr);
  ASSERT_EQ(title->menuHandler()->openMenu(13, 0, 0, 0), 0);
  constexpr uint32_t kNavigation = 1;
  // Settings (the third row), then Sound (the first of its panel).
  for (uint32_t key : {40u, 40u, 13u}) app->ui()->handleKey(key, 0, kNavigation);
  ASSERT_EQ(title->menuHandler()->topMenu()->menuId(), 14);
  app->ui()->handleKey(13, 0, kNavigation);
  EXPECT_EQ(topId(), 1040);
  EXPECT_FALSE(title->menuHandler()->isMenuActive());
  steps();
  top()->markClosing();
  steps();
  EXPECT_EQ(topId(), 1000);
  EXPECT_FALSE(title->menuHandler()->isMenuActive());
  EXPECT_EQ(title->pauseCount(), 0);
}

TEST_F(Players, EveryMenuCommandOpensItsForm) {
  start();
  createThroughKeyboard(u"ANNA");
  size_t n = 0;
  const AppMenuForm* table = AppMenuForms(&n);
  ASSERT_EQ(n, 9u);
  for (size_t i = 0; i < n; ++i) {
    forms().closeFormsUntil(1190);
    forms().tick();
    CZVFForm* probe = app->createForm(table[i].formId);
    EXPECT_NE(probe, nullptr) << "form " << table[i].formId << " has no class";
    // The control settings refuse to open while the game has no controls
    // service, which it never creates.
    const bool exists = probe != nullptr && !(table[i].formId == 1060 && !app->controls());
    delete probe;
    ZVFMenuEvent event;
    event.kind = 1;
    event.command = table[i].command;
    EXPECT_EQ(app->onMenu(&event), 1) << table[i].command;
    if (exists) {
      EXPECT_EQ(topId(), table[i].formId) << table[i].command;
    } else {
      EXPECT_EQ(topId(), 1190) << table[i].command << ": form " << table[i].formId << " opens nothing";
    }
  }
  // The hint switch: twice is as before; it passes on.
  ZVFMenuEvent hints;
  hints.kind = 1;
  hints.command = 1017;
  const uint8_t was = user()->hints();
  EXPECT_EQ(app->onMenu(&hints), 2);
  EXPECT_EQ(user()->hints(), was == 0 ? 1 : 0);
  EXPECT_EQ(app->onMenu(&hints), 2);
  EXPECT_EQ(user()->hints(), was);
  ZVFMenuEvent other;
  other.kind = 1;
  other.command = 4242;
  EXPECT_EQ(app->onMenu(&other), 2);
  ZVFMenuEvent quit;
  quit.kind = 1;
  quit.command = 1001;
  EXPECT_EQ(app->onMenu(&quit), 1);
  EXPECT_TRUE(app->isQuitting());
}

// Each player screen at mode 74 against its reference picture under
// tests/game/reference (players-FORM.png), cut to the screen's bounds. After
// a reviewed change, QM_UPDATE_REFERENCES=1 ctest -R PlayerScreenPictures
// writes new references; look at each before committing it. The pictures of
// each run are left in the test scratch folder.
TEST_F(Players, PlayerScreenPictures) {
  start();
  createThroughKeyboard(u"ANNA");
  ASSERT_EQ(app->openGameForm(1191), 0);
  createFromSelection(u"BEN");
  const struct {
    uint16_t formId;
    uint32_t userData;
  } screens[] = {{1191, 0}, {1195, 0}, {1192, 0}, {1193, 0}, {1197, 0}};
  for (const auto& screen : screens) {
    forms().closeFormsUntil(1190);
    forms().tick();
    ASSERT_EQ(app->openGameForm(screen.formId, screen.userData), 0);
    if (screen.formId == 1192) typeOnKeyboard(u"ANNIE");
    app->renderFrame();
    const ZVFRect b = top()->bounds();
    ASSERT_GT(b.width, 0);
    ASSERT_LE(b.x + b.width, 480);
    ASSERT_LE(b.y + b.height, 640);
    const std::vector<uint16_t> window = qmtest::TestWindow::pixels();
    const qmtools::RgbPicture picture =
        qmtools::pictureFromRgb565(window.data() + static_cast<size_t>(b.y) * 480 + b.x, b.width, b.height, 480);
    const std::string name = "players-" + std::to_string(screen.formId) + ".png";
    apptest::matchesGameReference(picture, name);
  }
}

}  // namespace
