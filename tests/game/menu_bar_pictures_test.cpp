// The menu bar with its pop-ups and the button bar over the built content at
// mode 74 (480 x 640), in the records' look the game's menus would use (blob
// set 21, font 154, the menus' strings): a form whose description names the
// menu shows it as the game does, and each open matches its reference under
// tests/game/reference (menu-NAME-74.png) within a small tolerance. After a
// reviewed change of the art, QM_UPDATE_REFERENCES=1 ctest -R MenuBarPictures
// writes new references; look at each before committing it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/menu_picture_app.h"
#include "tools/lib/menu_bar_writer.h"

namespace {

// The records in the game's menu look: walnut, a brass highlight, font 154.
qmtools::MenuListRecord list(uint8_t kind, std::vector<qmtools::MenuItemRecord> items) {
  qmtools::MenuListRecord r;
  r.kind = kind;
  r.placement = kind == 1 ? 1 : 5;
  r.background = qmtools::Rgb{66, 32, 16};
  r.highlightAlpha = 150;
  r.highlight = qmtools::Rgb{224, 166, 64};
  r.dimAlpha = 140;
  r.dim = qmtools::Rgb{90, 45, 20};
  r.font = 154;
  r.dimFont = 154;
  r.dimTextAlpha = 120;
  for (int i = 0; i < 8; ++i) r.frame[i] = static_cast<uint16_t>(800 + i);
  r.arrowLeft = 808;
  r.arrowRight = 809;
  r.items = std::move(items);
  return r;
}

void putMenus(apptest::MenuFormSource& s) {
  using qmtools::MenuItemRecord;
  // A bar at the bottom: Options (a pop-up), Play (dimmed), Help (a pop-up).
  auto bar1 = list(1, {MenuItemRecord{7701, 3014, 0x0004}, MenuItemRecord{1000, 3002, 0x0100},
                       MenuItemRecord{7702, 3018, 0x0004}});
  bar1.placement = 2;
  s.putMenu(7700, qmtools::writeMenuList(bar1));
  s.putMenu(7701, qmtools::writeMenuList(list(2, {MenuItemRecord{1014, 3013}, MenuItemRecord{7702, 3017, 0x0004},
                                                  MenuItemRecord{0, 812, 0x0002},
                                                  MenuItemRecord{1017, 3016, 0x0408, 810, 811},
                                                  MenuItemRecord{1018, 3021, 0x0008, 810, 811},
                                                  MenuItemRecord{1012, 3019, 0x0100}})));
  s.putMenu(7702, qmtools::writeMenuList(list(2, {MenuItemRecord{1024, 3024}, MenuItemRecord{1025, 3025},
                                                  MenuItemRecord{1027, 3027}})));
  // A button bar at the bottom: the menu icon opening the pop-up, three
  // icons (the last dimmed) and a Close button.
  qmtools::ButtonBarRecord bar;
  bar.placement = 2;
  bar.background = 813;
  bar.highlight = 814;
  bar.dimAmount = 128;
  auto button = [](uint16_t command, uint16_t caption) {
    qmtools::ButtonBarItemRecord b;
    b.command = command;
    b.caption = caption;
    b.captionFont = 154;
    for (int i = 0; i < 3; ++i) {
      b.images[i] = static_cast<uint16_t>(815 + i);
      b.pressedImages[i] = static_cast<uint16_t>(818 + i);
    }
    return b;
  };
  auto icon = [](uint16_t command, uint16_t image, uint16_t flags) {
    qmtools::ButtonBarItemRecord b;
    b.command = command;
    b.flags = flags;
    b.icon = image;
    return b;
  };
  bar.items = {icon(7701, 821, 0x0004), icon(1017, 822, 0x0001), icon(1016, 823, 0x0001),
               icon(1015, 824, 0x0101), button(1003, 3015)};
  s.putMenu(7710, qmtools::writeButtonBar(bar));
}

struct Shot {
  const char* name;
  uint16_t menu;               // the form's menu
  std::vector<uint32_t> keys;  // keys pressed after it loaded, 261 without the navigation flag
  int penX = -1, penY = -1;    // a pen put down there at the end
  bool release = false;        // and lifted again
};
void PrintTo(const Shot& s, std::ostream* os) { *os << s.name; }

using MenuBarPictures = apptest::MenuPictureApp<Shot>;

TEST_P(MenuBarPictures, EachMenuOpenAtMode74MatchesItsReference) {
  const Shot& shot = GetParam();
  auto source = std::make_unique<apptest::MenuFormSource>();
  source->put(shot.menu);
  putMenus(*source);
  apptest::SkyForm* form = openSky(std::move(source), shot.menu);
  ASSERT_NE(form, nullptr);
  for (uint32_t k : shot.keys) {
    forms()->handleKey(k, 0, k == 261 ? 0 : 1);
    frame();
  }
  if (shot.penX >= 0) {
    form->handlePen(1, static_cast<int16_t>(shot.penX), static_cast<int16_t>(shot.penY), 0);
    if (shot.release) form->handlePen(0, static_cast<int16_t>(shot.penX), static_cast<int16_t>(shot.penY), 0);
    frame();
  }
  expectPicture(shot.name);
}

// The menu key opens the bar and its first entry; Down and Right walk into
// the sub-menu, Right moves along the bar past the dimmed entry; the
// button bar is shown with an icon pressed, and with its menu icon's pop-up.
INSTANTIATE_TEST_SUITE_P(
    Bars, MenuBarPictures,
    ::testing::Values(Shot{"bar", 7700, {261}}, Shot{"bar-submenu", 7700, {261, 40, 39}},
                      Shot{"bar-help", 7700, {261, 39}}, Shot{"button-bar", 7710, {}, 144, 620},
                      Shot{"button-bar-menu", 7710, {}, 48, 620, true}),
    [](const ::testing::TestParamInfo<Shot>& info) {
      std::string n = info.param.name;
      for (char& c : n) c = c == '-' ? '_' : c;
      return n;
    });

}  // namespace
