// A form described in a kFRM record, opened through the form handler, with
// a real on-screen keyboard and text entry: a tap on a key types its
// character through the form handler, the form and the gadget handler into
// the entry's filter, with caps turning small letters into capitals.
#include "framework/zvf_form_handler.h"
#include "tests/widgets/gadget_test_support.h"
#include "tools/lib/form_writer.h"
#include "widgets/zvf_gadget_factories.h"
#include "widgets/zvf_gadget_keyboard.h"
#include "widgets/zvf_gadget_text_entry.h"

namespace gadgettest {
namespace {

constexpr uint16_t kFormId = 4321;

class FormTypingTest : public GadgetTest {
 protected:
  std::set<std::string> unregistered() const override { return {"gdtKybd", "gdtTxtEnt"}; }
  void SetUp() override {
    qmtools::FormFields f;
    f.header.widthIndex = 60;
    f.header.heightIndex = 0xFFFF;
    GadgetListWriter w;
    qmtools::TextEntryRecord entry;
    entry.capacity = 8;
    entry.width = 20;  // 60 pixels
    entry.filter = 1 | 8;
    entry.font = kFont;
    qmtools::KeyboardRecord keys;
    keys.columns = 3;
    keys.rows = 1;
    keys.cellWidth = 2;  // 6 pixels
    keys.cellHeight = 2;
    keys.font = kFont;
    qmtools::KeyRecord a;
    a.column = 0;
    a.character = 'a';
    qmtools::KeyRecord dash;  // the filter refuses it
    dash.column = 1;
    dash.character = '-';
    qmtools::KeyRecord b;
    b.column = 2;
    b.character = 'b';
    b.shifted = 'B';
    keys.keys = {a, dash, b};
    w.textEntry(at(1, 0, 0), entry).keyboard(at(2, 0, 10), keys);
    f.gadgets = w.records();
    content.add(zv::fourCC("kFRM"), kFormId, qmtools::writeForm(f));
    GadgetTest::SetUp();
    ZVFRegisterGadgetFactories(app.get());
    CZVFGadgetHandler::install();
    forms = std::make_unique<CZVFFormHandler>(app.get());
  }
  void TearDown() override {
    forms.reset();
    CZVFGadgetHost::setFactory(nullptr);
    GadgetTest::TearDown();
  }
  void tapKey(CZVFGadgetKeyboard* k, int column) {
    const ZVFRect r = k->screenRect();
    const int16_t x = static_cast<int16_t>(r.x + column * 6 + 1);
    const int16_t y = static_cast<int16_t>(r.y + 1);
    forms->handlePen(kZVFPenDown, x, y, 0);
    forms->handlePen(kZVFPenUp, x, y, 0);
  }
  std::unique_ptr<CZVFFormHandler> forms;
};

TEST_F(FormTypingTest, KeysTappedOnTheKeyboardReachTheEntryThroughItsFilter) {
  ASSERT_EQ(forms->openForm(kFormId, new RecordingForm(nullptr), 0), 0);
  auto* handler = dynamic_cast<CZVFGadgetHandler*>(forms->getTopForm()->gadgetHandler());
  ASSERT_NE(handler, nullptr);
  auto* entry = dynamic_cast<CZVFGadgetTextEntry*>(handler->findGadget(1));
  auto* keyboard = dynamic_cast<CZVFGadgetKeyboard*>(handler->findGadget(2));
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(keyboard, nullptr);
  EXPECT_EQ(handler->keyboard(), keyboard);
  tapKey(keyboard, 0);
  tapKey(keyboard, 1);
  tapKey(keyboard, 2);
  EXPECT_EQ(std::u16string(entry->getText()), u"ab");
  keyboard->handleKey(20, 0);  // caps: the key sends its shifted character
  tapKey(keyboard, 2);
  forms->handleKey('z', 0, 0);  // and a typed small letter becomes a capital
  EXPECT_EQ(std::u16string(entry->getText()), u"abBZ");
  forms->closeAllForms();
}

}  // namespace
}  // namespace gadgettest
