// Menu descriptions (kMNU) of every kind through the menu handler: the
// record is loaded as a form's menu in the form tests' environment, shown,
// given keys and pens, ticked and drawn, opened again above itself, and
// removed with every menu it opened.
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tools/lib/menu_bar_writer.h"
#include "tools/lib/menu_writer.h"
#include "widgets/menu_form_support.h"

namespace {

using namespace menuform;

// Every input is stored under this id. Seed items also carry it as their command, which then names
// the very record the item belongs to.
constexpr uint16_t kMenuId = 13;

// The menu tests' environment with one form on the stack, kept for the
// whole run.
class Host : public MenuTest {
 public:
  // The base class leaves this pure virtual; the empty body only lets a Host be created outside
  // the test runner.
  void TestBody() override {}
  // No test runner calls SetUp here, so it is called by hand, once, before the form that needs it
  // is opened. Every later run() reuses that form.
  void begin() {
    SetUp();
    form = openFormWithMenu(77);
  }
  void run(const uint8_t* data, size_t size) {
    putMenu(kMenuId, std::vector<uint8_t>(data, data + size));
    CZVFMenuHandler* menus = form->menuHandler();
    if (!menus) return;
    menus->loadMenu(kMenuId);
    menus->toggleMenu();
    render();
    for (uint32_t k : {40u, 38u, 39u, 13u, 37u, 113u, 112u}) key(k);
    key(261, 0);
    menus->openMenu(kMenuId, 30, 40, 5);
    // Nine taps go down the screen from y 0 to y 296. The column wraps at 220: y 185 taps x 195,
    // and the next, y 222, taps x 12.
    for (int y = 0; y < 320; y += 37) tap(10 + y % 220, y);
    pen(1, 205, 15);
    pen(2, 230, 15);
    pen(0, 230, 15);
    menus->tick();
    render();
    // The host outlives the input, so the menus go and the trail is emptied before the next record
    // arrives.
    menus->removeAllMenus();
    handler().tick();
    trail().clear();
  }
  MenuForm* form = nullptr;
};

Host* gHost = nullptr;

}  // namespace

void qmfuzz::setUp() {
  gHost = new Host();
  gHost->begin();
}

// Seeds are written without setUp, while gHost is still null, so this uses only static helpers of
// MenuTest and the writers.
std::vector<qmfuzz::Bytes> qmfuzz::seeds() {
  std::vector<Bytes> out;
  qmtools::QuickMenuFields quick = MenuTest::quick(1015, kMenuId);
  out.push_back(qmtools::writeQuickMenu(quick));
  qmtools::FullScreenMenuFields panel = MenuTest::fullScreen();
  panel.rows = {MenuTest::rowOf(1001, kTextPlay), MenuTest::rowOf(1017, kTextHints, 0x0008, kOn, kOff),
                MenuTest::rowOf(0, 0xFFFF, 0x0002), MenuTest::rowOf(1005, kTextMenu, 0x0028, kTrack, kKnob),
                MenuTest::rowOf(kMenuId, kTextMore, 0x0004), MenuTest::rowOf(1004, kTextQuit, 0x0100),
                MenuTest::rowOf(1003, kTextQuit, 0x0800)};
  out.push_back(qmtools::writeFullScreenMenu(panel));
  qmtools::MenuListRecord bar;
  bar.kind = 1;
  bar.placement = 2;
  bar.font = formtest::kFont;
  for (int i = 0; i < 8; ++i) bar.frame[i] = static_cast<uint16_t>(200 + i);
  bar.items = {{1001, kTextPlay, 0, 0xFFFF, 0xFFFF}, {kMenuId, kTextMenu, 0x0004, 0xFFFF, 0xFFFF}};
  out.push_back(qmtools::writeMenuList(bar));
  // Starts as a copy of the bar, so it keeps the bar's font, frame and two items; the two pushed
  // below make four.
  qmtools::MenuListRecord popup = bar;
  popup.kind = 2;
  popup.placement = 5;
  popup.arrowLeft = kMarker;
  popup.arrowRight = kMarker;
  popup.items.push_back({1017, kTextHints, 0x0008, kOn, kOff});
  popup.items.push_back({0, kStrip, 0x0002, 0xFFFF, 0xFFFF});
  out.push_back(qmtools::writeMenuList(popup));
  qmtools::ButtonBarRecord buttons;
  buttons.background = kStrip;
  buttons.highlight = kMarker;
  qmtools::ButtonBarItemRecord item;
  item.command = 1000;
  item.caption = kTextPlay;
  item.captionFont = formtest::kFont;
  item.images[0] = 230;
  item.images[1] = 231;
  item.images[2] = 232;
  // Both buttons start alike. The second then gets its own flags, command and icon but keeps the
  // caption and the three images.
  buttons.items = {item, item};
  buttons.items[1].flags = 0x0004;
  buttons.items[1].command = kMenuId;
  buttons.items[1].icon = kButton;
  out.push_back(qmtools::writeButtonBar(buttons));
  return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gHost->run(data, size);
  return 0;
}
