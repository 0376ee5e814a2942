// The game's menus over the built content at mode 74 (480 x 640): a form
// whose description names a menu shows it as the game does, and each kind
// open matches its reference under tests/game/reference (menu-NAME-74.png)
// within a small tolerance. After a reviewed change of the menus' art or
// records, QM_UPDATE_REFERENCES=1 ctest -R MenuPictures writes new
// references; look at each before committing it. Each run leaves its
// pictures in the test scratch folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/menu_picture_app.h"

namespace {

struct Shot {
  const char* name;
  uint16_t menu;                 // the form's menu
  std::vector<uint32_t> keys;    // navigation keys pressed after it loaded
  int tapX = -1, tapY = -1;      // a tap before the keys, when set
};
void PrintTo(const Shot& s, std::ostream* os) { *os << s.name; }

using MenuPictures = apptest::MenuPictureApp<Shot>;

TEST_P(MenuPictures, EachMenuOpenAtMode74MatchesItsReference) {
  const Shot& shot = GetParam();
  auto source = std::make_unique<apptest::MenuFormSource>();
  source->put(shot.menu);
  ASSERT_NE(openSky(std::move(source), shot.menu), nullptr);
  if (shot.tapX >= 0) {
    forms()->handlePen(1, static_cast<int16_t>(shot.tapX), static_cast<int16_t>(shot.tapY), 0);
    forms()->handlePen(0, static_cast<int16_t>(shot.tapX), static_cast<int16_t>(shot.tapY), 0);
    frame();
  }
  for (uint32_t k : shot.keys) {
    forms()->handleKey(k, 0, 1);
    frame();
  }
  expectPicture(shot.name);
}

// 113 is the second soft key: the quick menu's "Menu" button. The title's
// button bar shares the width among its three buttons: "Menu" is the last.
INSTANTIATE_TEST_SUITE_P(
    GameMenus, MenuPictures,
    ::testing::Values(Shot{"quick", 11, {}}, Shot{"game-panel", 11, {113, 40}}, Shot{"title-bar", 10, {}},
                      Shot{"application", 10, {40}, 400, 615}),
    [](const ::testing::TestParamInfo<Shot>& info) {
      std::string n = info.param.name;
      for (char& c : n) c = c == '-' ? '_' : c;
      return n;
    });

}  // namespace
