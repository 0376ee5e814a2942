// The about screen's texts, and the control-settings and key-capture
// screens over stand-in controls (the game itself has no controls service,
// so both screens refuse to open there).
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "framework/zvf_controls.h"
#include "framework/zvf_utils.h"
#include "game/app_about_form.h"
#include "game/app_control_settings_form.h"
#include "game/app_controls_access.h"
#include "game/app_settings_forms.h"
#include "platform/zv_system.h"
#include "platform/zv_windows_controls_manager.h"
#include "tests/game/built_content_app.h"
#include "widgets/zvf_control_event.h"

namespace {

using apptest::BuiltContentApp;

// Hands a kind 1 event straight to the form, with no input handling in between, and returns the
// form's own answer.
int32_t pressButton(CZVFForm* form, uint16_t id) {
  ZVFControlEvent e;
  e.gadgetId = id;
  e.kind = 1;
  return form->onControl(&e);
}

// Characters from 128 up become '?', and a null pointer gives an empty string, so the result can
// go into a regex or a failure message.
std::string narrow(const char16_t* text) {
  std::string s;
  for (const char16_t* p = text; p && *p; ++p) s += static_cast<char>(*p < 128 ? *p : '?');
  return s;
}

class AboutTest : public BuiltContentApp {};

TEST_F(AboutTest, TheAboutScreenShowsNameVersionBuildDateYearsAndTheWordListsCredit) {
  start(67);
  CZVFForm* about = open(1100, AppCreateSettingsForm(1100));
  ASSERT_NE(about, nullptr);
  EXPECT_STREQ(about->name(), "frmabout");
  EXPECT_EQ(std::u16string(about->getGadgetText(1101)),
            text(1000) + u" " + text(1001) + CAppAboutForm::kVersionSuffix);
  EXPECT_EQ(narrow(about->getGadgetText(1101)), "Quillmoth 1.0 (desktop)");
  // The compiler's date stamp: month, day and year.
  EXPECT_TRUE(std::regex_match(narrow(about->getGadgetText(1102)), std::regex("[A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4}")))
      << narrow(about->getGadgetText(1102));
  char16_t years[64];
  // The expected text replaces two "#a" marks in text 2482 with the year range. With fewer than
  // two marks find() returns npos and replace() throws; a third would be caught by the npos check
  // below.
  ZVFFormatYearRange(years, 64, text(1002).c_str());
  std::u16string expected = text(2482);
  for (int i = 0; i < 2; ++i) expected.replace(expected.find(u"#a"), 2, years);
  EXPECT_EQ(std::u16string(about->getGadgetText(1105)), expected);
  EXPECT_EQ(expected.find(u"#a"), std::u16string::npos);
  const std::string credit = narrow(about->getGadgetText(1103));
  // Looks for two parts of the credit instead of the whole text, so the wording around them can
  // change without breaking the test.
  EXPECT_NE(credit.find("SCOWL"), std::string::npos) << credit;
  EXPECT_NE(credit.find("Kevin Atkinson"), std::string::npos) << credit;

  EXPECT_EQ(pressButton(about, 1106), 1);  // the build details box, then closed
  EXPECT_TRUE(about->isClosing());
  // The form is merely marked as closing; a frame runs before the same id is opened again.
  frame();
  about = open(1100, AppCreateSettingsForm(1100));
  ASSERT_NE(about, nullptr);
  // Gadget 20 answers 2, unlike the two buttons that close the form, which answer 1.
  EXPECT_EQ(pressButton(about, 20), 2);
  EXPECT_EQ(pressButton(about, 1), 1);
  EXPECT_TRUE(about->isClosing());
  // An id for which the factory has no form gives null.
  EXPECT_EQ(AppCreateSettingsForm(1010), nullptr);
}

// Stand-in controls: a key map of 256 keys and key states set by the test.
class FakeControls : public IAppControls {
 public:
  // Counts as the first setDefaults() call, so defaults starts at 1.
  FakeControls() { setDefaults(); }
  // Walks the map from key 255 down, so several names come out in falling key order: W (87) and Q
  // (81) on one action give "W/Q". Keys other than letters show as K and their number.
  void getActionKeyNames(char16_t* buffer, size_t capacity, uint8_t action) override {
    std::u16string names;
    for (int key = 255; key >= 0; --key) {
      if (map[key] != action) continue;
      if (!names.empty()) names += u"/";
      names += key >= 'A' && key <= 'Z' ? std::u16string(1, static_cast<char16_t>(key)) : u"K" + number(key);
    }
    if (names.empty()) names = u"(none)";
    // Keeps one place for the terminator. The capacity must be at least 1, since 0 - 1 would wrap
    // to a huge size.
    const size_t n = std::min(names.size(), capacity - 1);
    names.copy(buffer, n);
    buffer[n] = 0;
  }
  void clearKeyStates() override {
    for (uint8_t& s : states) s = 0;
    ++clears;
  }
  // Derives the states from held: 2 on the first poll that finds a key down, 3 while it stays
  // down, 0 when it is up. After clearKeyStates() a key that never went up reads 2 again, as if
  // just pressed.
  void poll() override {
    ++polls;
    for (int k = 0; k < 256; ++k) states[k] = held[k] ? (states[k] == 0 ? 2 : 3) : 0;
  }
  uint8_t getKeyState(uint16_t key) override { return key < 256 ? states[key] : 0; }
  // With exclusive set, the action is first taken from its other keys, 255 meaning no action. The
  // map uses the low byte of the key, while the assigned log keeps the full value.
  int32_t assignAction(uint8_t action, uint16_t key, bool exclusive) override {
    if (exclusive) {
      for (uint8_t& a : map) {
        if (a == action) a = 255;
      }
    }
    map[key & 0xFF] = action;
    assigned.push_back({action, key});
    return 0;
  }
  void setDefaults() override {
    for (uint8_t& a : map) a = 255;
    map[38] = 0, map[40] = 1, map[37] = 2, map[39] = 3, map[13] = 8;
    ++defaults;
  }
  static std::u16string number(int n) {
    std::u16string s;
    for (char c : std::to_string(n)) s += static_cast<char16_t>(c);
    return s;
  }

  uint8_t map[256];
  uint8_t states[256] = {};
  // Set by the test; it reaches getKeyState() through the next poll().
  bool held[256] = {};
  int clears = 0, polls = 0, defaults = 0;
  std::vector<std::pair<uint8_t, uint16_t>> assigned;
};

class ControlScreensTest : public BuiltContentApp {
 protected:
  void TearDown() override {
    AppSetControlsForTesting(nullptr);
    BuiltContentApp::TearDown();
  }
  FakeControls controls;
};

TEST_F(ControlScreensTest, WithoutAControlsServiceNeitherScreenOpens) {
  start(67);
  ASSERT_EQ(app->controls(), nullptr);
  EXPECT_EQ(forms()->openForm(1060, AppCreateSettingsForm(1060), 0), -50);
  // Passes a valid control id, so the refusal comes from the absent service and not from the
  // argument.
  EXPECT_EQ(forms()->openForm(1071, AppCreateSettingsForm(1071), 1066), -50);
  EXPECT_EQ(forms()->formCount(), 0u);
}

TEST_F(ControlScreensTest, TheControlGadgetsShowTheirKeysAndDefaultsRefreshAllFive) {
  start(67);
  // Has to come before open(), because the screens refuse to open without controls.
  AppSetControlsForTesting(&controls);
  CZVFForm* settings = open(1060, AppCreateSettingsForm(1060));
  ASSERT_NE(settings, nullptr);
  EXPECT_STREQ(settings->name(), "frmctrl");
  const std::map<uint16_t, std::u16string> shown = {
      {1066, u"K37"}, {1067, u"K39"}, {1068, u"K38"}, {1069, u"K40"}, {1070, u"K13"}};
  for (const auto& [id, names] : shown) EXPECT_EQ(std::u16string(settings->getGadgetText(id)), names) << id;

  // Remap without the screen knowing, then Defaults: every name is fresh.
  for (int k : {37, 38, 39, 40, 13}) controls.map[k] = 255;
  controls.map['A'] = 2;
  controls.map['Q'] = 8;
  controls.map['W'] = 8;
  // The map was changed behind the screen's back, so the names have to be fetched again. Action 0
  // now has no key, which gives "(none)" for 1068.
  ASSERT_EQ(static_cast<CAppControlSettingsForm*>(settings)->showKeyNames(), 0);
  EXPECT_EQ(std::u16string(settings->getGadgetText(1066)), u"A");
  EXPECT_EQ(std::u16string(settings->getGadgetText(1070)), u"W/Q");
  EXPECT_EQ(std::u16string(settings->getGadgetText(1068)), u"(none)");
  EXPECT_EQ(pressButton(settings, 6), 1);
  // One call from the constructor and one from the button.
  EXPECT_EQ(controls.defaults, 2);
  for (const auto& [id, names] : shown) EXPECT_EQ(std::u16string(settings->getGadgetText(id)), names) << id;
  EXPECT_EQ(pressButton(settings, 1), 1);
  EXPECT_TRUE(settings->isClosing());
}

TEST_F(ControlScreensTest, TheCaptureTakesTheFirstKeyPressedAfterAllWereUp) {
  start(67);
  AppSetControlsForTesting(&controls);
  CZVFForm* settings = open(1060, AppCreateSettingsForm(1060));
  ASSERT_NE(settings, nullptr);
  // Enter is still held from pressing the control's button.
  controls.held[13] = true;
  // Opens the capture form on top, with the pressed gadget's id as its user data; that id later
  // decides which action gets the key.
  EXPECT_EQ(pressButton(settings, 1067), 1);  // right
  auto* capture = static_cast<CAppControlPressForm*>(forms()->getTopForm());
  ASSERT_EQ(capture->formId(), 1071);
  EXPECT_EQ(capture->userData(), 1067u);
  EXPECT_EQ(std::u16string(capture->title()), text(2132));
  EXPECT_EQ(controls.clears, 1);
  EXPECT_FALSE(capture->isArmed());

  // A non-zero count, so that the 0 below shows that the tick resets it.
  app->setIdleFrames(20);
  // The states were cleared on opening, so the first poll reports Enter as 2, a fresh press.
  // Without the wait for all keys to be up, Enter would be captured here.
  EXPECT_EQ(capture->onTick(), 1);  // waits while Enter is down
  EXPECT_EQ(app->idleFrames(), 0u);
  EXPECT_FALSE(capture->isArmed());
  EXPECT_EQ(capture->onTick(), 1);
  controls.held[13] = false;
  EXPECT_EQ(capture->onTick(), 2);  // all up: armed
  EXPECT_TRUE(capture->isArmed());
  EXPECT_EQ(capture->onTick(), 2);  // armed, no key yet
  EXPECT_TRUE(controls.assigned.empty());
  controls.held['D'] = true;
  EXPECT_EQ(capture->onTick(), 1);
  ASSERT_EQ(controls.assigned.size(), 1u);
  // Gadget 1067 maps to action 3.
  EXPECT_EQ(controls.assigned[0], (std::pair<uint8_t, uint16_t>{3, 'D'}));
  EXPECT_EQ(controls.map['D'], 3);
  EXPECT_EQ(controls.map[39], 255);  // the action left its other key
  EXPECT_TRUE(capture->isClosing());
  controls.held['D'] = false;

  // Back on the settings screen the new key shows.
  frame();
  EXPECT_EQ(forms()->getTopForm(), settings);
  EXPECT_EQ(std::u16string(settings->getGadgetText(1067)), u"D");
}

// Key source for the real manager: no key is ever down.
int16_t noKeyDown(int) { return 0; }

// With a real service (which only tests create) the screen shows the keys of
// the game's default map in the content's key names, and a capture assigns
// through the service.
TEST_F(ControlScreensTest, TheScreensWorkOverTheApplicationsOwnService) {
  start(67);
  auto* service = new CZVFControls(app.get());
  app->setControls(service);
  ASSERT_EQ(service->start(1, std::make_unique<ZVWindowsControlsManager>(noKeyDown, kZVDevicePocketPC5)), 0);
  ASSERT_NE(AppControlsOf(app.get()), nullptr);
  CZVFForm* settings = open(1060, AppCreateSettingsForm(1060));
  ASSERT_NE(settings, nullptr);
  char16_t expected[CZVFControls::kNamesCapacity];
  const std::map<uint16_t, uint8_t> actions = {{1066, 2}, {1067, 3}, {1068, 0}, {1069, 1}, {1070, 8}};
  for (const auto& [id, action] : actions) {
    // The names come from the service itself, so the test does not depend on which keys the
    // default map holds.
    service->getActionKeyNames(expected, CZVFControls::kNamesCapacity, action);
    EXPECT_EQ(std::u16string(settings->getGadgetText(id)), std::u16string(expected)) << id;
    EXPECT_NE(std::u16string(settings->getGadgetText(id)), text(25)) << id << " has a default key";
  }
  // Exclusive, so D replaces the default keys of action 0 and is the one name shown.
  service->assignAction(0, 'D', true);
  ASSERT_EQ(static_cast<CAppControlSettingsForm*>(settings)->showKeyNames(), 0);
  EXPECT_EQ(std::u16string(settings->getGadgetText(1068)), u"D");
}

TEST_F(ControlScreensTest, TheSlotTableAndACaptureForAnUnknownControl) {
  // 255 means no action. 1065 and 1071 lie just outside the five controls, and 0x10000 + 1066
  // would pass for 1066 if the id were cut to 16 bits.
  const std::map<uint32_t, uint8_t> slots = {{1066, 2}, {1067, 3}, {1068, 0}, {1069, 1}, {1070, 8},
                                             {1065, 255}, {1071, 255}, {0x10000 + 1066, 255}};
  for (const auto& [id, action] : slots) EXPECT_EQ(CAppControlPressForm::controlSlot(id), action) << id;
  start(67);
  AppSetControlsForTesting(&controls);
  CAppControlPressForm* capture = static_cast<CAppControlPressForm*>(open(1071, AppCreateSettingsForm(1071), 40000));
  ASSERT_NE(capture, nullptr);
  // With no key down, the first tick arms the capture at once.
  EXPECT_EQ(capture->onTick(), 2);
  controls.held['Z'] = true;
  EXPECT_EQ(capture->onTick(), 1);
  EXPECT_TRUE(controls.assigned.empty());  // no action to give the key to
  EXPECT_TRUE(capture->isClosing());
}

}  // namespace

namespace {

// Every screen of this area fits the screens of the smaller modes, square,
// portrait and landscape, with its whole box on screen.
class ScreensFitTest : public ::testing::TestWithParam<int> {};

TEST_P(ScreensFitTest, EveryBoxLiesOnTheScreen) {
  // TestBody is pure virtual in the test base class, so it needs a body before the fixture can be
  // created as a local object. The test framework does not run this object, hence the explicit
  // start() and stop().
  struct Fixture : apptest::BuiltContentApp {
    void TestBody() override {}
  } f;
  f.start(GetParam());
  FakeControls controls;
  AppSetControlsForTesting(&controls);
  std::vector<uint16_t> ids = {1040, 1060, 1071, 1080, 1100};
  for (uint16_t alert : {1090, 1110, 1120, 1130, 1140, 1160, 1194, 1196, 1220, 1230, 1240}) ids.push_back(alert);
  for (uint16_t id : ids) {
    // Ids from 1090 up are alerts built by the application, except 1100, the about screen, which
    // comes from the settings factory like the lower ones.
    CZVFForm* form = id >= 1090 && id != 1100 ? f.app->createAlertForm(id) : AppCreateSettingsForm(id);
    ASSERT_EQ(f.forms()->openForm(id, form, id == 1071 ? 1066 : 0), 0) << id;
    const ZVFRect b = f.forms()->getTopForm()->bounds();
    EXPECT_GE(b.x, 0) << id;
    EXPECT_GE(b.y, 0) << id;
    // A box may touch the edge: x + width equal to the screen width still fits.
    EXPECT_LE(b.x + b.width, f.width) << id;
    EXPECT_LE(b.y + b.height, f.height) << id;
    f.forms()->closeAllForms();
    // Runs a frame after closing, so the next id starts from a cleared stack.
    f.frame();
  }
  // controls is a local object declared after f and is destroyed before it, so the pointer has to
  // be withdrawn here.
  AppSetControlsForTesting(nullptr);
  f.stop();
}

INSTANTIATE_TEST_SUITE_P(SmallModes, ScreensFitTest, ::testing::Values(67, 69, 70, 93));

}  // namespace
