// Form descriptions (kFRM) and the gadget lists in them, nested handlers
// included: the header is parsed, the list loaded into a gadget handler of
// the widget tests' environment, laid out, drawn and given input.
#include <cstring>
#include <memory>
#include <vector>

#include "framework/zvf_form_description.h"
#include "fuzz/fuzz_support.h"
#include "tools/lib/form_writer.h"
#include "widgets/gadget_test_support.h"

namespace {

using namespace gadgettest;

// The widget tests' environment, kept for the whole run.
class Host : public GadgetTest {
 public:
  void TestBody() override {}
  void begin() { SetUp(); }
  void load(const ZVFFormDescription& d) {
    makeRoot(4, 6, 200, 280);
    root->loadGadgetRecords(d.gadgetCount, d.gadgets, d.gadgetBytes, 2, 0x07E0, 200);
    root->layout();
    root->draw(255);
    root->tick();
    for (uint16_t key : {0x26, 0x28, 0x25, 0x27, 0x0D}) root->handleKey(key, 1);
    root->handlePen(1, 20, 30);
    root->handlePen(2, 60, 90);
    root->handlePen(0, 60, 90);
    root->handleTextInput(u"AB");
    root.reset();
    // The test gadgets log what reaches them; the log starts anew each time.
    world().reset();
  }
};

Host* gHost = nullptr;

qmtools::FormFields formWith(const GadgetListWriter& list) {
  qmtools::FormFields f;
  f.header.widthIndex = 50;
  f.header.heightIndex = 60;
  f.gadgets = list.records();
  return f;
}

}  // namespace

void qmfuzz::setUp() {
  gHost = new Host();
  gHost->begin();
}

std::vector<qmfuzz::Bytes> qmfuzz::seeds() {
  std::vector<Bytes> out;
  GadgetListWriter all;
  qmtools::ButtonRecord button;
  button.text = kTitleString;
  button.font = kFont;
  all.button(at(1, 2, 3), button);
  all.label(withNeighbours(at(2, 4, 5, 1), 1, 0xFFFF, 3, 0xFFFF), {kOtherString, 20, 4, kFont});
  all.checkbox(at(3, 6, 7), {});
  all.textEntry(at(4, 8, 9, 2), {});
  qmtools::KeyboardRecord keys;
  keys.columns = 2;
  keys.rows = 1;
  keys.keys = {{0, 0, 'A', 'a'}, {1, 0, 'B', 'b'}};
  all.keyboard(at(5, 1, 1), keys);
  all.graphic(at(6, 1, 1), {kBorder, 255, 5, 5});
  all.link(at(7, 1, 1), {});
  all.list(at(8, 1, 1), {});
  all.timer(at(9, 1, 1), {});
  all.scrollText(at(10, 1, 1), {});
  qmtools::TableRecord table;
  table.columns = {{50, 0, 0}, {50, 1, 0}};
  all.table(at(11, 1, 1), table);
  all.spinner(at(12, 1, 1), {});
  all.sliderbar(at(13, 1, 1), {});
  all.divider(at(14, 1, 1), {});
  out.push_back(qmtools::writeForm(formWith(all)));
  GadgetListWriter inner;
  inner.label(at(21, 1, 1), {kTitleString, 10, 4, kFont});
  GadgetHeader anchored = at(22, 1, 1);
  anchored.x = GadgetAxis::anchored(21, 2, 3);
  inner.button(anchored, {});
  GadgetListWriter outer;
  outer.nested(at(20, 2, 2), {}, inner);
  outer.label(at(23, 3, 3), {});
  out.push_back(qmtools::writeForm(formWith(outer)));
  qmtools::FormFields full;
  full.header.flags = 0x0007;
  full.header.titleString = kTitleString;
  qmtools::FrameRecordFields frame;
  frame.buttonA = {1, 501, 0xFFFF, kFont, 255, {300, 301, 302}, {303, 304, 305}};
  full.block = qmtools::writeFrameRecord(frame);
  full.layoutIndex = 4;
  full.selectedGadget = 1;
  full.gadgets = all.records();
  out.push_back(qmtools::writeForm(full));
  return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact copy, so a read past the resource trips ASan.
  std::unique_ptr<uint8_t[]> exact(new uint8_t[size ? size : 1]);
  if (size) std::memcpy(exact.get(), data, size);
  ZVFFormDescription d;
  if (ZVFFormDescription::parse(exact.get(), static_cast<uint32_t>(size), &d) != 0) return 0;
  gHost->load(d);
  return 0;
}
