// The application's factory registry makes the gadget classes by name, and
// a form description builds them from their records.
#include "widgets/zvf_gadget_factories.h"

#include "framework/zvf_application.h"
#include "tests/widgets/gadget_test_support.h"
#include "widgets/zvf_gadget_builders.h"
#include "widgets/zvf_gadget_divider.h"
#include "widgets/zvf_gadget_scroll_text.h"
#include "widgets/zvf_gadget_table.h"
#include "widgets/zvf_gadget_url.h"

namespace gadgettest {
namespace {

// Checks that four gadget class names lead to the matching C++ types along two paths: a direct
// ZVFCreateGadget call, and a form description loaded into a root handler. Factories have to be
// registered before either path runs, because creation finds the class by its name and gives null
// for an unknown one. The second path goes on to a save and restore through the root handler, with
// one table cell as the evidence that state came back.
TEST(GadgetFactories, AnApplicationRegistersTheGadgetClasses) {
  CZVFApplication app;
  ASSERT_EQ(app.registerFactories(), 0);
  struct Case {
    const char* name;
    bool (*is)(CZVFGadget*);
  };
  const Case cases[] = {
      {"gdtURL", [](CZVFGadget* g) { return dynamic_cast<CZVFGadgetURL*>(g) != nullptr; }},
      {"gdtSclTxt", [](CZVFGadget* g) { return dynamic_cast<CZVFGadgetScrollText*>(g) != nullptr; }},
      {"gdtTable", [](CZVFGadget* g) { return dynamic_cast<CZVFGadgetTable*>(g) != nullptr; }},
      {"gdtDvdr", [](CZVFGadget* g) { return dynamic_cast<CZVFGadgetDivider*>(g) != nullptr; }},
  };
  for (const Case& c : cases) {
    CZVFGadget* g = ZVFCreateGadget(&app, c.name);
    // A null result ends the test here, so the type check, name() and the delete below see a real
    // gadget, which this loop owns.
    ASSERT_NE(g, nullptr) << c.name;
    EXPECT_TRUE(c.is(g)) << c.name;
    EXPECT_STREQ(g->name(), c.name);
    delete g;
  }
  EXPECT_EQ(ZVFCreateGadget(&app, "gdtNone"), nullptr);
}

// Keeps the base fixture from registering its own classes under these four names, so the records
// build the real ones.
class FactoryListTest : public GadgetTest {
 protected:
  std::set<std::string> unregistered() const override {
    return {"gdtURL", "gdtSclTxt", "gdtTable", "gdtDvdr"};
  }
  void SetUp() override {
    GadgetTest::SetUp();
    // The base SetUp has to come first, since it makes the app that receives the factories.
    ZVFRegisterGadgetFactories(app.get());
  }
};

TEST_F(FactoryListTest, AFormDescriptionBuildsEachFromItsRecord) {
  GadgetListWriter w;
  qmtools::LinkRecord link;
  link.text = kTitleString;
  link.url = kOtherString;
  link.font = kFont;
  w.link(at(1, 2, 2), link);
  qmtools::ScrollTextRecord text;
  text.text = kTitleString;
  text.width = 20;
  text.height = 10;
  text.font = kFont;
  w.scrollText(at(2, 2, 10), text);
  qmtools::TableRecord table;
  table.width = 20;
  table.visibleRows = 3;
  table.font = kFont;
  table.columns = {{100, 0, 0}};
  w.table(at(3, 2, 20), table);
  qmtools::DividerRecord divider;
  divider.images = qmtools::ImageSetRecord{kBorder, kBorder + 1, kBorder + 2, 255};
  w.divider(at(4, 0, 40), divider);
  load(w);
  EXPECT_NE(dynamic_cast<CZVFGadgetURL*>(root->findGadget(1)), nullptr);
  EXPECT_NE(dynamic_cast<CZVFGadgetScrollText*>(root->findGadget(2)), nullptr);
  auto* t = dynamic_cast<CZVFGadgetTable*>(root->findGadget(3));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->columnCount(), 1);
  // Layout values here are three times their index: x index 2 gives 6 and y index 20 gives 60.
  EXPECT_EQ(t->rect().x, 6);
  EXPECT_EQ(t->rect().y, 60);
  EXPECT_NE(dynamic_cast<CZVFGadgetDivider*>(root->findGadget(4)), nullptr);
  // Saved and restored through the handler, by class name.
  t->addRow();
  t->setCellText(0, 0, u"AB", 0);
  // With no mode or buffer set, this pass only advances position, which then sizes the buffer for
  // the write pass.
  ZVFStream measure;
  ASSERT_EQ(root->serialize(&measure), 0);
  std::vector<uint8_t> bytes(measure.position);
  ZVFStream out;
  out.mode = ZVFStream::kMemoryWrite;
  out.buffer = bytes.data();
  out.size = static_cast<uint32_t>(bytes.size());
  ASSERT_EQ(root->serialize(&out), 0);
  // Emptied first, so that the row and its text can only come back from the stream.
  t->removeAllRows();
  ZVFStream in;
  in.mode = ZVFStream::kMemoryRead;
  in.buffer = bytes.data();
  in.size = static_cast<uint32_t>(bytes.size());
  ASSERT_EQ(root->serialize(&in), 0);
  ASSERT_EQ(t->rowCount(), 1);
  EXPECT_EQ(std::u16string(t->getCellText(0, 0)), u"AB");
}

}  // namespace
}  // namespace gadgettest
