// The hardware-controls service over a manager with scripted keys: reserved
// keys, key names from the strings, assignment, key states, and the
// application passing its key messages on and stopping the service.
#include "framework/zvf_controls.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "compat/window_messages.h"
#include "platform/zv_app_bridge.h"
#include "platform/zv_system.h"
#include "platform/zv_windows_controls_manager.h"
#include "tests/framework/drawing_fixture.h"

namespace {

std::array<int16_t, 256> g_answers{};
int16_t scriptedQuery(int k) { return k >= 0 && k < 256 ? g_answers[static_cast<size_t>(k)] : 0; }

class ControlsTest : public drawtest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    g_answers.fill(0);
    const char16_t* names[] = {u"Up", u"Down", u"Left", u"A right key with a name far longer than twenty", u"Action", u"Button 1", u"Button 2",
                               u"Button 3", u"Button 4", u"Button 5", u"Button 6", u"Record", u"Talk",
                               u"Volume up", u"Volume down", u"None"};
    for (uint16_t i = 0; i < 16; ++i) content.string(static_cast<uint16_t>(10 + i), names[i]);
    start();
    controls = new CZVFControls(app.get());
    app->setControls(controls);
  }
  // Starts the service over the scripted keys on a Pocket PC.
  void startControls(uint8_t flag = 1) {
    ASSERT_EQ(controls->start(flag, std::make_unique<ZVWindowsControlsManager>(scriptedQuery, kZVDevicePocketPC5)), 0);
  }
  std::u16string names(uint8_t action, size_t capacity = CZVFControls::kNamesCapacity) {
    std::u16string buffer(capacity, u'#');
    controls->getActionKeyNames(buffer.data(), capacity, action);
    return std::u16string(buffer.c_str());
  }
  CZVFControls* controls = nullptr;  // owned by the application
};

TEST_F(ControlsTest, KeyNamesOfAnAction) {
  startControls();
  ZVWindowsControlsManager* m = controls->manager();
  ASSERT_NE(m, nullptr);
  for (int k = 0; k < 256; ++k) m->assignAction(ZVControlsManager::kNoAction, static_cast<uint16_t>(k), false);
  const struct {
    uint8_t action;
    std::vector<uint16_t> keys;
    std::u16string text;
  } cases[] = {
      {0, {38, 65}, u"A/Up"},                 // the highest key first
      {1, {150}, u"Btn 150"},
      {2, {}, u"None"},                       // string 25
      {3, {13, 134}, u"Action/Action"},
      {4, {'7', 'z', 193}, u"Button 1/z/7"},
      {5, {39}, u"A right key with a n"},     // a name is cut to 20 characters
      {6, {1, 2, 3, 4, 5, 6}, u"Btn 5/Btn 4/Btn 3/Btn 2/Btn 1"},  // at most five keys
      {7, {114, 115, 117, 118}, u"Volume down/Volume up/Talk/Record"},
  };
  for (const auto& c : cases) {
    for (uint16_t key : c.keys) m->assignAction(c.action, key, false);
    EXPECT_EQ(names(c.action), c.text) << int{c.action};
  }
  EXPECT_EQ(names(0, 4), u"A/U");  // a small buffer keeps its terminator
}

TEST_F(ControlsTest, ReservedKeysAreNeverAssignedAndReadAsUp) {
  EXPECT_EQ(controls->assignAction(0, 65, false), 0);  // no manager yet
  EXPECT_EQ(names(0), u"");
  startControls();
  ZVWindowsControlsManager* m = controls->manager();
  for (uint16_t key : {115, 131, 132, 145, 176, 177, 179}) {
    EXPECT_TRUE(CZVFControls::isReservedKey(key)) << key;
    EXPECT_EQ(controls->assignAction(1, key, true), 2) << key;
    g_answers[key] = static_cast<int16_t>(0x8001);
  }
  EXPECT_FALSE(CZVFControls::isReservedKey(116));
  EXPECT_EQ(m->actionOf(40), 1);  // the exclusive assignments changed nothing
  EXPECT_EQ(controls->assignAction(1, 65, true), 0);
  EXPECT_EQ(m->actionOf(40), ZVControlsManager::kNoAction);
  EXPECT_EQ(m->actionOf(65), 1);
  g_answers[65] = static_cast<int16_t>(0x8000);
  m->poll();
  EXPECT_EQ(controls->getKeyState(132), 0);  // whatever the key does
  EXPECT_EQ(m->getKeyState(132), 3);
  EXPECT_EQ(controls->getKeyState(65), 3);
  controls->clearKeyStates();
  EXPECT_EQ(controls->getKeyState(65), 0);
}

TEST_F(ControlsTest, NotStartedKeysReadAsUp) {
  startControls(0);
  g_answers[65] = static_cast<int16_t>(0x8000);
  controls->manager()->poll();
  EXPECT_EQ(controls->manager()->getKeyState(65), 3);
  EXPECT_EQ(controls->getKeyState(65), 0);
}

TEST_F(ControlsTest, TheApplicationPassesKeyMessagesOnAndStopsTheService) {
  startControls();
  const ZVSystemEvent down{nullptr, WM_KEYDOWN, 194, 0};
  const ZVSystemEvent up{nullptr, WM_KEYUP, 195, 0};
  app->handleSystemEvent(&down);
  app->handleSystemEvent(&up);
  EXPECT_EQ(controls->getKeyState(194), 2);
  EXPECT_EQ(controls->getKeyState(195), 0);
  controls->manager()->poll();
  EXPECT_EQ(controls->manager()->actionBits(), 1u << 5);  // 194 is action 5 on a Pocket PC
  app->terminate();
  EXPECT_EQ(app->controls(), nullptr);
}

}  // namespace
