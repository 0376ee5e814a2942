// The game's default controls on managers with and without direction keys
// and with the numeric keypad profile.
#include <gtest/gtest.h>

#include <map>

#include "game/app_application.h"
#include "platform/zv_windows_controls_manager.h"

namespace {

// The Windows manager's default keys, with or without direction keys, and
// a record of what the callback assigns.
class FakeManager : public ZVWindowsControlsManager {
 public:
  FakeManager(bool directions, uint32_t profile) : m_directions(directions) { m_keyProfile = profile; }
  int32_t hasDirectionKeys() override { return m_directions ? 1 : 0; }
  void assignKey(uint16_t key, uint8_t action) override { map[key] = action; }
  std::map<uint16_t, int> map;

 private:
  bool m_directions;
};

TEST(AppControls, DefaultKeysByManager) {
  const struct {
    const char* name;
    bool directions;
    uint32_t profile;
    std::map<uint16_t, int> expected;
  } cases[] = {
      {"direction keys", true, 4, {{38, 0}, {40, 1}, {37, 2}, {39, 3}, {13, 8}}},
      {"no direction keys", false, 4, {{38, 0}, {40, 1}, {193, 2}, {194, 3}, {195, 8}}},
      {"numeric keypad",
       true,
       5,
       {{38, 0}, {40, 1}, {37, 2}, {39, 3}, {13, 8}, {'2', 0}, {'8', 1}, {'4', 2}, {'6', 3}, {'5', 8}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeManager manager(c.directions, c.profile);
    EXPECT_EQ(AppSetDefaultControls(&manager), 0);
    EXPECT_EQ(manager.map, c.expected);
  }
}

}  // namespace
