// Menu descriptions (kMNU) of every kind: the input is one record, built
// by the kind its byte 0 names under a form's menu handler in the menu
// tests' environment, then laid out again, drawn, ticked and given keys and
// pens. Only an exact copy of the input is handed over, so a read past the
// record trips ASan.
#include <cstring>
#include <memory>
#include <vector>

#include "framework/zvf_application.h"
#include "fuzz/fuzz_support.h"
#include "tools/lib/menu_bar_writer.h"
#include "tools/lib/menu_writer.h"
#include "widgets/menu_test_support.h"

namespace {

using namespace menutest;

int16_t gLayout[140];

// The menu tests' environment, kept for the whole run.
class Host : public MenuTest {
 public:
  void TestBody() override {}
  void open() {
    SetUp();
    begin();
    for (int i = 0; i < 140; ++i) gLayout[i] = static_cast<int16_t>(i);
    ZVFCurrentLayout = gLayout;
  }
  void run(const uint8_t* data, size_t size) {
    std::unique_ptr<uint8_t[]> exact(new uint8_t[size ? size : 1]);
    if (size) std::memcpy(exact.get(), data, size);
    std::unique_ptr<CZVFMenu> menu(makeMenu(size ? data[0] : 0xFF, handler.get()));
    if (!menu) return;
    const bool anchored = size > 1 && (data[1] & 0x80);
    const int32_t status = anchored ? menu->createAt(7000, size ? exact.get() : nullptr, static_cast<uint32_t>(size), 100, 200, data[1])
                                    : menu->create(7000, size ? exact.get() : nullptr, static_cast<uint32_t>(size));
    menu->applySkin(ZVFMenuSkin::defaults());
    if (status >= 0) {
      menu->show(1);
      menu->tick();
      menu->draw();
      menu->setItemState(1, 0x0100);
      for (uint32_t key : {40u, 38u, 39u, 37u, 13u}) menu->handleKey(key, 1);
      menu->handlePen(1, 20, 630);
      menu->handlePen(2, 60, 20);
      menu->handlePen(0, 60, 20);
      menu->invalidateMenu();
      menu->draw();
    }
    menu.reset();
    frame();
  }
};

Host* gHost = nullptr;

}  // namespace

void qmfuzz::setUp() {
  gHost = new Host();
  gHost->open();
}

std::vector<qmfuzz::Bytes> qmfuzz::seeds() {
  std::vector<Bytes> out;
  out.push_back(qmtools::writeMenuList(listRecord(1, {item(7801, kAB, 0x0004), item(2, kBA, 0x0100)})));
  out.push_back(qmtools::writeMenuList(listRecord(2, {item(1, kAB), item(0, kRule, 0x0002),
                                                      item(2, kABAB, 0x0408, kStateOn, kStateOff),
                                                      item(7802, kBA, 0x0004)})));
  qmtools::ButtonBarRecord bar;
  bar.background = kBarBack;
  bar.highlight = kBarLight;
  bar.gapIndex = 2;
  qmtools::ButtonBarItemRecord button;
  button.caption = kAB;
  button.captionFont = kFont;
  for (int i = 0; i < 3; ++i) button.images[i] = kButton[i];
  qmtools::ButtonBarItemRecord icon;
  icon.flags = 0x0001;
  icon.icon = kIcon;
  icon.caption = kBA;
  icon.captionFont = kFont;
  bar.items = {button, icon, button};
  out.push_back(qmtools::writeButtonBar(bar));
  qmtools::QuickMenuFields quick;
  quick.font = kFont;
  quick.first.caption = kAB;
  quick.first.command = 1;
  quick.first.image = kIcon;
  quick.second = quick.first;
  out.push_back(qmtools::writeQuickMenu(quick));
  qmtools::FullScreenMenuFields full;
  full.font = kFont;
  for (int i = 0; i < 8; ++i) full.frame[i] = kFrame[i];
  full.rows = {{1, kAB, 0, 0xFFFF, 0xFFFF}, {0, 0xFFFF, 0x0002, 0xFFFF, 0xFFFF},
               {2, kBA, 0x0428, kStateOn, kStateOff}};
  out.push_back(qmtools::writeFullScreenMenu(full));
  return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gHost->run(data, size);
  return 0;
}
