// The Windows controls manager over scripted key answers: key states and
// action bits poll by poll, assignment and lookup, the defaults of a first
// run, and the key map's round trip through the settings file.
#include "platform/zv_windows_controls_manager.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "compat/file_system.h"
#include "compat/registry.h"
#include "platform/ctl_state.h"
#include "platform/zv_save_section.h"
#include "platform/zv_settings.h"
#include "platform/zv_system.h"
#include "tests/platform/scratch_home.h"

namespace {

// The keyboard the manager queries: each key down or up, and pressed since
// its last query, as the system keeps them.
struct ScriptedKeys {
  std::array<bool, 256> down{};
  std::array<bool, 256> pressed{};
  // Sets both flags, as a key that goes down is held and also counts as pressed since the last
  // query.
  void press(int k) { down[k] = pressed[k] = true; }
  // Leaves the pressed flag alone, so a key tapped between two queries is still reported once.
  void release(int k) { down[k] = false; }
  void tap(int k) { press(k), release(k); }
};
ScriptedKeys g_keys;
// Answers in the form of GetAsyncKeyState: the top bit for a key that is down, the lowest bit for
// one pressed since the last query, which the query clears. A held key gives 0x8001 and then
// 0x8000; a tapped key gives 1 and then 0. Numbers outside the table answer 0 before the arrays
// are touched.
int16_t scriptedQuery(int k) {
  if (k < 0 || k > 255) return 0;
  const int16_t answer = static_cast<int16_t>((g_keys.down[k] ? 0x8000 : 0) | (g_keys.pressed[k] ? 1 : 0));
  g_keys.pressed[k] = false;
  return answer;
}

constexpr uint16_t kPocketPC = kZVDevicePocketPC5;
constexpr uint16_t kSmartPhone = kZVDeviceSmartPhone4;

// The mapped keys of a manager, as (key, action).
std::vector<std::pair<int, int>> mapOf(const ZVWindowsControlsManager& m) {
  std::vector<std::pair<int, int>> out;
  // Walks the keys upwards, so every list compared with the result must be sorted by key number.
  for (int k = 0; k < 256; ++k) {
    if (m.actionOf(static_cast<uint16_t>(k)) != ZVControlsManager::kNoAction) out.emplace_back(k, m.actionOf(static_cast<uint16_t>(k)));
  }
  return out;
}
// Pairs of key and action. In Windows key codes 13 is Return, and 37 to 40 are left, up, right and
// down.
const std::vector<std::pair<int, int>> kPocketPCDefaults = {{13, 8}, {37, 2}, {38, 0}, {39, 3}, {40, 1},
                                                            {193, 4}, {194, 5}, {195, 6}, {196, 7}};

// The game's way of giving defaults: the default key of each action, and 0
// (the manager adds nothing of its own).
int32_t gameDefaults(ZVControlsManager* m) {
  m->assignKey(m->getDefaultKey(0), 0);
  m->assignKey(m->getDefaultKey(1), 1);
  // From here on the argument of getDefaultKey differs from the action: 7 gives key 37 for action
  // 2, 8 gives key 39 for action 3, and 6 gives key 13 for action 8.
  m->assignKey(m->getDefaultKey(7), 2);
  m->assignKey(m->getDefaultKey(8), 3);
  m->assignKey(m->getDefaultKey(6), 8);
  return 0;
}
// The answer 2 makes the manager add its own defaults to the key assigned here, while the 0 of
// gameDefaults leaves the map as the application set it.
int32_t askManagerDefaults(ZVControlsManager* m) {
  m->assignKey('Q', 9);
  return 2;
}

// Gives each test a scratch home named after it, released keys and an open settings file. Tests
// create their managers themselves, so one test can run several of them over the same settings.
class ControlsManagerTest : public ::testing::Test {
 protected:
  ControlsManagerTest()
      : home_("controls-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())) {}
  void SetUp() override {
    // The keys are global because the query is a plain function without a context. Without this
    // reset, keys held by one test would reach the next.
    g_keys = ScriptedKeys{};
    // This setting is global too, so TearDown puts it back to 1 for whatever runs later in the
    // process.
    g_ctlConfig.compressSettingsFile = 0;
    ASSERT_EQ(ZVOpenSettingsFile(), 0);
  }
  void TearDown() override {
    ZVCloseSettingsFile();
    g_ctlConfig.compressSettingsFile = 1;
  }
  // Writes the settings file and opens it again, as a restart does.
  void restart() {
    ASSERT_EQ(ZVCloseSettingsFile(), 0);
    ASSERT_EQ(ZVOpenSettingsFile(), 0);
  }
  // FirstChildElement only looks and creates nothing, so a null answer means that the section is
  // not in the tree.
  const TiXmlElement* mapSection() {
    ZVSaveSectionPtr root = ZVOpenRootSection(ZVGetSettingsFile());
    const TiXmlElement* ctl = root ? root->element()->FirstChildElement("CTL") : nullptr;
    return ctl ? ctl->FirstChildElement(ZVWindowsControlsManager::kSectionName) : nullptr;
  }
  ScratchHome home_;
};

TEST_F(ControlsManagerTest, KeyStatesAndActionBitsPollByPoll) {
  ZVWindowsControlsManager m(scriptedQuery, kPocketPC);
  // Must come before init, which has to find the key already down to give it state 4, the state of
  // a key ignored until its release.
  g_keys.press(38);  // held while the manager starts
  ASSERT_EQ(m.init(&g_ctlConfig, nullptr), 0);
  ASSERT_EQ(mapOf(m), kPocketPCDefaults);
  ASSERT_EQ(m.assignAction(40, 'Z', false), 0);  // an action beyond the 32 bits
  EXPECT_EQ(m.getKeyState(38), 4);

  // The steps build on each other and cannot be reordered: keys stay down from one row to the
  // next, and the previous column of a row equals the bits of the row before. The scripts capture
  // nothing, so they convert to function pointers and reach the keys through the global.
  const struct Step {
    const char* what;
    void (*script)(ZVWindowsControlsManager& m);
    std::vector<std::pair<int, int>> states;  // (key, state) after the poll
    uint32_t bits;
    uint32_t previous;
  } steps[] = {
      {"a key held at the start is ignored", [](ZVWindowsControlsManager&) {}, {{38, 4}}, 0, 0},
      {"until it was released once", [](ZVWindowsControlsManager&) { g_keys.release(38); }, {{38, 0}}, 0, 0},
      {"pressed again it counts", [](ZVWindowsControlsManager&) { g_keys.press(38); }, {{38, 3}}, 1u << 0, 0},
      {"and while it is held", [](ZVWindowsControlsManager&) {}, {{38, 3}}, 1u << 0, 1u << 0},
      {"another key takes over",
       [](ZVWindowsControlsManager&) {
         g_keys.release(38);
         g_keys.press(40);
       },
       {{38, 0}, {40, 3}},
       1u << 1,
       1u << 0},
      {"a short press with its key message counts once",
       [](ZVWindowsControlsManager& m) {
         g_keys.release(40);
         // The key is up again before the poll, so only its pressed bit and the key message tell
         // of it. It gets state 3 for one poll, which sets bit 4 for its action, and 0 at the
         // next.
         g_keys.tap(193);
         m.onKeyMessage(193, 0, 1);
       },
       {{40, 0}, {193, 3}},
       1u << 4,
       1u << 1},
      {"and no more", [](ZVWindowsControlsManager&) {}, {{193, 0}}, 0, 1u << 4},
      {"a key-up message changes nothing",
       [](ZVWindowsControlsManager& m) { m.onKeyMessage(194, 0, 0); },
       {{194, 0}},
       0,
       0},
      {"the action key counts as Return", [](ZVWindowsControlsManager&) { g_keys.press(134); }, {{13, 3}, {134, 0}},
       1u << 8, 0},
      {"never polled keys and actions past 31 set nothing",
       [](ZVWindowsControlsManager& m) {
         // Key 134 drove the state of Return, so releasing it brings key 13 back to 0.
         g_keys.release(134);
         // Key 112 has an action below 32 and is held, yet its state stays 0. 'Z' does reach state
         // 3, but its action 40 has no bit among the 32.
         m.assignAction(11, 112, false);
         g_keys.press(112);
         g_keys.press('Z');
       },
       {{13, 0}, {112, 0}, {'Z', 3}},
       0,
       1u << 8},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // The script runs before the poll, so the row describes the poll that first sees the change.
    s.script(m);
    m.poll();
    for (const auto& [key, state] : s.states) EXPECT_EQ(m.getKeyState(static_cast<uint16_t>(key)), state) << key;
    EXPECT_EQ(m.actionBits(), s.bits);
    EXPECT_EQ(m.previousActionBits(), s.previous);
  }
  // A key number beyond the table answers 0 like a released key.
  EXPECT_EQ(m.getKeyState(300), 0);
  // 'Z' is still held and had state 3, so the 0 below comes from the reset alone, without a poll.
  m.resetKeyStates();
  EXPECT_EQ(m.getKeyState('Z'), 0);
}

TEST_F(ControlsManagerTest, AssignActionAndFindKeys) {
  // In the expected pairs 255 stands for no action. The last row asks for an exclusive assignment
  // to a key out of range: it must fail before the action is taken from key 37.
  const struct {
    const char* what;
    uint8_t action;
    uint16_t key;
    bool exclusive;
    int32_t answer;
    std::vector<std::pair<int, int>> changed;  // (key, action) after, of the keys 37, 65, 300
  } cases[] = {
      {"exclusive: the action leaves its other keys", 2, 65, true, 0, {{37, 255}, {65, 2}}},
      {"shared: both keys map to it", 2, 65, false, 0, {{37, 2}, {65, 2}}},
      {"a key beyond the table changes nothing", 2, 300, true, -1, {{37, 2}, {65, 255}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new manager for each case, so that every case starts from the defaults, where key 37 has
    // action 2.
    ZVWindowsControlsManager m(scriptedQuery, kPocketPC);
    ASSERT_EQ(m.init(&g_ctlConfig, nullptr), 0);
    EXPECT_EQ(m.assignAction(c.action, c.key, c.exclusive), c.answer);
    for (const auto& [key, action] : c.changed) EXPECT_EQ(m.actionOf(static_cast<uint16_t>(key)), action) << key;
  }

  ZVWindowsControlsManager m(scriptedQuery, kPocketPC);
  ASSERT_EQ(m.init(&g_ctlConfig, nullptr), 0);
  m.assignAction(0, 50, false);
  uint16_t keys[5] = {};
  EXPECT_EQ(m.findKeys(0, 5, keys), 2);
  EXPECT_EQ(keys[0], 38);
  EXPECT_EQ(keys[1], 50);
  EXPECT_EQ(m.findKeys(0, 1, keys), 1);  // at most the maximum
  EXPECT_EQ(m.findKeys(31, 5, keys), 0);
  EXPECT_EQ(m.findKey(0), 38);
  // An action without a key gives 0 here, while getDefaultKey below answers 255 for a number it
  // has no key for, such as 9 or -1.
  EXPECT_EQ(m.findKey(31), 0);
  const std::vector<uint16_t> listed = {m.getDefaultKey(0), m.getDefaultKey(6), m.getDefaultKey(8),
                                        m.getDefaultKey(9), m.getDefaultKey(-1)};
  EXPECT_EQ(listed, (std::vector<uint16_t>{38, 13, 39, 255, 255}));
}

// On a first run there is no stored map: the defaults are the map.
TEST_F(ControlsManagerTest, DefaultsTakeEffectOnTheFirstRun) {
  // In these cases the profile follows the device and not the defaults: 4 for the Pocket PC and 5
  // for the SmartPhone. On the keypad several keys share an action, as '2' and the up key 38 both
  // give action 0.
  const struct {
    const char* what;
    uint16_t device;
    ZVDefaultControlsFn defaults;
    uint32_t profile;
    std::vector<std::pair<int, int>> map;
  } cases[] = {
      {"the game's defaults", kPocketPC, gameDefaults, 4, {{13, 8}, {37, 2}, {38, 0}, {39, 3}, {40, 1}}},
      {"no defaults of the application: the manager's", kPocketPC, nullptr, 4, kPocketPCDefaults},
      {"the application asks for the manager's too",
       kPocketPC,
       askManagerDefaults,
       4,
       {{13, 8}, {37, 2}, {38, 0}, {39, 3}, {40, 1}, {'Q', 9}, {193, 4}, {194, 5}, {195, 6}, {196, 7}}},
      {"a SmartPhone's keypad",
       kSmartPhone,
       nullptr,
       5,
       {{13, 8}, {37, 2}, {38, 0}, {39, 3}, {40, 1}, {'1', 4}, {'2', 0}, {'3', 5}, {'4', 2}, {'5', 8}, {'6', 3},
        {'7', 6}, {'8', 1}, {'9', 7}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // No case calls stop, which stores the map, so each one again finds settings without a stored
    // map.
    ZVWindowsControlsManager m(scriptedQuery, c.device);
    ASSERT_EQ(m.init(&g_ctlConfig, c.defaults), 0);
    EXPECT_EQ(mapOf(m), c.map);
    EXPECT_EQ(m.keyProfile(), c.profile);
  }
  // Loading adds no section of its own to the settings tree.
  EXPECT_EQ(mapSection(), nullptr);
}

TEST_F(ControlsManagerTest, TheMapSurvivesARestart) {
  {
    ZVWindowsControlsManager m(scriptedQuery, kPocketPC);
    ASSERT_EQ(m.init(&g_ctlConfig, nullptr), 0);
    ASSERT_EQ(m.stop(), 0);
    // The saved section of the defaults: their nine keys, nothing else.
    const TiXmlElement* section = mapSection();
    ASSERT_NE(section, nullptr);
    std::set<std::string> stored;
    // Each mapped key is an element named K and its number, such as K193. The set compares the
    // names without regard to their order.
    for (const TiXmlElement* k = section->FirstChildElement(); k; k = k->NextSiblingElement()) stored.insert(k->Value());
    EXPECT_EQ(stored, (std::set<std::string>{"K13", "K37", "K38", "K39", "K40", "K193", "K194", "K195", "K196"}));
  }
  {
    // The player moves left to A, unmaps Return and adds a key for up.
    ZVWindowsControlsManager m(scriptedQuery, kPocketPC);
    ASSERT_EQ(m.init(&g_ctlConfig, nullptr), 0);
    // Exclusive, so key 37 loses action 2 and 'A' alone has it.
    m.assignAction(2, 'A', true);
    // Giving a key no action unmaps it, and its element must not bring it back after the restart.
    m.assignAction(ZVControlsManager::kNoAction, 13, false);
    // Not exclusive, so key 38 keeps action 0 beside 'W'.
    m.assignAction(0, 'W', false);
    ASSERT_EQ(m.stop(), 0);
  }
  // Closing and reopening makes the next manager load what reached the file, not the tree left in
  // memory.
  restart();
  ZVWindowsControlsManager m(scriptedQuery, kPocketPC);
  // The game's defaults are passed but must not be applied, as a stored map exists. If they were,
  // Return would have action 8 again and key 37 action 2.
  ASSERT_EQ(m.init(&g_ctlConfig, gameDefaults), 0);
  EXPECT_EQ(mapOf(m), (std::vector<std::pair<int, int>>{{38, 0}, {39, 3}, {40, 1}, {'A', 2}, {'W', 0},
                                                         {193, 4}, {194, 5}, {195, 6}, {196, 7}}));
}

TEST_F(ControlsManagerTest, KeypadPartnersComeFromTheRegistry) {
  // These two checks have to run before the registry key is created below.
  EXPECT_FALSE(ZVWindowsControlsManager::hasPhoneKeypadMapping());
  EXPECT_EQ(ZVWindowsControlsManager::phoneKeypadPartner('2'), 0);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Shell\\PhoneKeyMatch\\PhoneDigits", 0, nullptr,
                            0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const std::u16string value = u"0x26,extra";
  // The value is named after the digit, and its size is in bytes with the closing zero: ten
  // characters and the zero make 11 * 2 = 22. Only the number before the comma counts, and 0x26 is
  // 38, the up key.
  ASSERT_EQ(RegSetValueExW(key, u"2", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * 2)),
            ERROR_SUCCESS);
  const std::u16string bad = u"zz";
  ASSERT_EQ(RegSetValueExW(key, u"3", 0, REG_SZ, reinterpret_cast<const BYTE*>(bad.c_str()),
                           static_cast<DWORD>((bad.size() + 1) * 2)),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_TRUE(ZVWindowsControlsManager::hasPhoneKeypadMapping());
  EXPECT_EQ(ZVWindowsControlsManager::phoneKeypadPartner('2'), 0x26);
  EXPECT_EQ(ZVWindowsControlsManager::phoneKeypadPartner('3'), 0);  // not a number: none

  ZVWindowsControlsManager m(scriptedQuery, kPocketPC);
  ASSERT_EQ(m.init(&g_ctlConfig, nullptr), 0);
  m.assignKey('2', 6);
  EXPECT_EQ(m.actionOf(0x26), 0);  // the flag is off: up keeps its action
  // The flag acts when a key is assigned, so the assignment is repeated after it is set. This time
  // the partner of '2', key 0x26, gets action 6 as well.
  m.setPhoneKeypad(true);
  m.assignKey('2', 6);
  EXPECT_EQ(m.actionOf(0x26), 6);
}

}  // namespace
