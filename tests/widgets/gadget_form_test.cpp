// A form loaded from a kFRM description written with the tools writers
// holds its gadgets in a root gadget handler: the gadgets are built with the
// description's inset and focus colour, placed on the client area, the form
// fits its height to them, selects the initial gadget, routes keys and pens
// to them, hears their reports, and saves and restores their state.
#include "framework/zvf_form.h"
#include "tests/widgets/gadget_test_support.h"
#include "tools/lib/form_writer.h"

namespace gadgettest {
namespace {

constexpr uint16_t kFormId = 1234;
constexpr uint16_t kCutFormId = 1235;
constexpr uint16_t N = kZVFNoGadget;

class FormGadgetTest : public GadgetTest {
 protected:
  void SetUp() override {
    // The description: 180 wide (index 60), fitting its gadgets; gadget
    // colour green at alpha 200, gadget inset the layout value at index 1.
    qmtools::FormFields f;
    f.header.widthIndex = 60;
    f.header.heightIndex = 0xFFFF;
    f.header.gadgetAlpha = 200;
    f.header.gadgetColour = {0, 255, 0};
    f.header.titleFont = kFont;
    f.layoutIndex = 1;
    f.selectedGadget = 2;
    GadgetListWriter w;
    w.button(withNeighbours(at(1, 0, 0), N, 2, N, N), {})
        .button(withNeighbours(at(2, 10, 0), N, N, N, 1), {})
        .label(at(3, 0, 20), {kTitleString, 0xFFFF, 0xFFFF, kFont});
    f.gadgets = w.records();
    content.add(zv::fourCC("kFRM"), kFormId, qmtools::writeForm(f));
    // The same form with its last record cut short by two bytes.
    f.gadgets.back().body.resize(f.gadgets.back().body.size() - 2);
    content.add(zv::fourCC("kFRM"), kCutFormId, qmtools::writeForm(f));
    GadgetTest::SetUp();
    CZVFGadgetHandler::install();
  }
  void TearDown() override {
    loaded.reset();
    CZVFGadgetHost::setFactory(nullptr);
    GadgetTest::TearDown();
  }
  std::unique_ptr<RecordingForm> open() {
    auto f = std::make_unique<RecordingForm>(app.get());
    EXPECT_EQ(f->load(kFormId, 7), 0);
    return f;
  }
  CZVFGadgetHandler* handlerOf(CZVFForm& f) { return dynamic_cast<CZVFGadgetHandler*>(f.gadgetHandler()); }

  std::unique_ptr<RecordingForm> loaded;
};

TEST_F(FormGadgetTest, TheFormBuildsItsGadgetsInARootHandler) {
  loaded = open();
  CZVFGadgetHandler* h = handlerOf(*loaded);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->form(), loaded.get());
  EXPECT_EQ(h->count(), 3);
  // The client height follows the lowest gadget: the label at 60, 10 high.
  EXPECT_EQ(loaded->clientRect().height, 70);
  EXPECT_EQ(loaded->clientRect().width, 180);
  // The root handler stands at the client corner; its gadgets on it.
  const ZVFRect client = loaded->clientRect();
  EXPECT_EQ(h->rect().x, client.x);
  EXPECT_EQ(h->rect().y, client.y);
  EXPECT_EQ(h->findGadget(2)->screenRect().x, client.x + 30);
  // The description's inset and focus colour reach the gadgets.
  EXPECT_EQ(h->findGadget(1)->border(), 3);
  EXPECT_EQ(h->findGadget(1)->focusFrame(), 0x07E0);
  EXPECT_EQ(h->findGadget(1)->focusAlpha(), 200);
  // The initially selected gadget has the focus, and the form heard of it.
  EXPECT_EQ(h->getSelectedGadgetId(), 2);
  EXPECT_EQ(loaded->focusEvents, std::vector<uint16_t>{2});
}

// A gadget list cut short fails the form's load.
TEST_F(FormGadgetTest, AGadgetListCutShortFailsTheLoad) {
  auto f = std::make_unique<RecordingForm>(app.get());
  EXPECT_LT(f->load(kCutFormId, 7), 0);
  f.reset();
  loaded = open();
  EXPECT_EQ(handlerOf(*loaded)->count(), 3);
}

TEST_F(FormGadgetTest, KeysAndPensReachTheGadgetsThroughTheForm) {
  loaded = open();
  EXPECT_EQ(loaded->handleKey(kZVFKeyLeft, 0, 1), 1);
  EXPECT_EQ(loaded->getGadget(1)->isFocused(), true);
  world().penAnswers = {{1, 1}};
  const ZVFRect client = loaded->clientRect();
  EXPECT_EQ(loaded->handlePen(kZVFPenDown, static_cast<int16_t>(client.x + 5),
                              static_cast<int16_t>(client.y + 5), 0),
            1);
  EXPECT_EQ(world().input.back(), "pen 1 1 5 5");
  ZVFControlEvent event;
  event.gadgetId = 1;
  event.kind = kZVFControlButton;
  SendControlEvent(handlerOf(*loaded), &event);
  ASSERT_EQ(loaded->controls.size(), 1u);
  EXPECT_EQ(loaded->controls[0].gadgetId, 1);
}

TEST_F(FormGadgetTest, TheFormRefitsWhenAGadgetGoes) {
  loaded = open();
  loaded->showGadget(3, 0);
  EXPECT_EQ(loaded->clientRect().height, 70);  // hidden gadgets still count
  loaded->removeGadget(3);
  EXPECT_EQ(loaded->clientRect().height, 10);
  EXPECT_EQ(loaded->getGadget(3), nullptr);
}

TEST_F(FormGadgetTest, TheFormsStateCarriesTheGadgets) {
  loaded = open();
  loaded->showGadget(2, 0);
  dynamic_cast<TestGadget*>(loaded->getGadget(1))->extra = 99;
  loaded->getGadget(1)->SetGadgetFocus(false);
  handlerOf(*loaded)->selectGadget(1);
  std::vector<uint8_t> bytes(loaded->getStateSize());
  ASSERT_FALSE(bytes.empty());
  ZVFStream out;
  out.mode = ZVFStream::kMemoryWrite;
  out.buffer = bytes.data();
  out.size = static_cast<uint32_t>(bytes.size());
  ASSERT_EQ(loaded->saveStateToStream(&out, nullptr), 0);

  std::unique_ptr<RecordingForm> again = open();
  ZVFStream in;
  in.mode = ZVFStream::kMemoryRead;
  in.buffer = bytes.data();
  in.size = static_cast<uint32_t>(bytes.size());
  ASSERT_EQ(again->loadStateFromStream(&in, nullptr), 0);
  EXPECT_EQ(again->userData(), 7u);
  EXPECT_FALSE(again->getGadget(2)->isVisible());
  EXPECT_EQ(dynamic_cast<TestGadget*>(again->getGadget(1))->extra, 99u);
  EXPECT_EQ(handlerOf(*again)->getSelectedGadgetId(), 1);
}

TEST_F(FormGadgetTest, TheFormDrawsItsGadgets) {
  loaded = open();
  graphics().invalidateAll();
  graphics().BuildDirtyRectList();
  loaded->queryDirty();
  loaded->draw();
  graphics().flush();
  EXPECT_EQ(dynamic_cast<TestGadget*>(loaded->getGadget(1))->drawn, 1);
  EXPECT_EQ(dynamic_cast<TestGadget*>(loaded->getGadget(3))->drawn, 1);
}

}  // namespace
}  // namespace gadgettest
