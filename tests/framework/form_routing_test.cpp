// The orders in which a form offers keys and pens to its menus, its frame,
// its drag handling, its hooks and its gadgets; Escape leads to back; a drag
// on the title moves the form.
#include <gtest/gtest.h>

#include "tests/framework/form_test_support.h"

namespace formtest {
namespace {

using Trail = std::vector<std::string>;

// These ids name the descriptions that SetUp stores, so a test picks a kind of form by the id it
// opens.
constexpr uint16_t kPlain = 1;
constexpr uint16_t kWithMenu = 2;
constexpr uint16_t kTitled = 3;
constexpr uint16_t kNoDrag = 4;

class FormRoutingTest : public FormTest {
 protected:
  // The order matters: FormTest::SetUp resets both factories to null, so the recording ones go in
  // after it, and start() builds the application, so they go in before it.
  void SetUp() override {
    FormTest::SetUp();
    putForm(kPlain, plainForm());
    qmtools::FormFields menu = plainForm();
    menu.header.menuId = 50;
    putForm(kWithMenu, menu);
    qmtools::FormFields titled = plainForm();
    titled.header.titleString = 900;
    titled.header.titleFont = kFont;
    putForm(kTitled, titled);
    // The same fields are stored a second time with one flag added, so kNoDrag differs from
    // kTitled in that bit alone.
    titled.header.flags = 0x0002;
    putForm(kNoDrag, titled);
    CZVFGadgetHost::setFactory(RecordingGadgets::make);
    CZVFMenuHandler::setFactory(RecordingMenus::make);
    start();
  }
  // The entries of the routing, without loading, ticks and drawing.
  static Trail routing() {
    Trail out;
    for (const std::string& e : trail()) {
      // Matching is by substring, colon included: "A:in1@30,20" passes, while the gadgets' load
      // entry, which contains " inset" after a space, does not.
      if (e.find(":key") != std::string::npos || e.find(":pen") != std::string::npos ||
          e.find(":raw") != std::string::npos || e.find(":in") != std::string::npos ||
          e.find(":back") != std::string::npos || e.find(":control") != std::string::npos) {
        out.push_back(e);
      }
    }
    return out;
  }
};

// An answer of 2 passes the key on and 1 takes it, which ends the walk. The result is the last
// answer, except where the handler itself eats the key or Escape reaches back, both of which give
// 1.
TEST_F(FormRoutingTest, KeyOrder) {
  struct Case {
    const char* name;
    uint16_t form;
    bool menuActive;
    int32_t menuAnswer;
    int32_t keyAnswer;     // onKey
    int32_t gadgetAnswer;  // the gadget handler
    uint32_t key;
    uint32_t flags;
    int32_t result;
    Trail expected;
  };
  // With a menu open, even its answer of 2 ends the walk, so the form and the gadgets see nothing.
  // With the menu closed, the same 2 lets the key go on to the hook and then the gadgets.
  const Case cases[] = {
      {"hook, then gadgets", kPlain, false, 2, 2, 2, 65, 0, 2, {"A:key65/0", "gadgets:key65/0"}},
      {"the hook takes it", kPlain, false, 2, 1, 2, 65, 0, 1, {"A:key65/0"}},
      {"a gadget takes it", kPlain, false, 2, 2, 1, 40, 1, 1, {"A:key40/1", "gadgets:key40/1"}},
      {"the menu key without a menu is eaten", kPlain, false, 2, 2, 2, 261, 0, 1, {}},
      {"menus first", kWithMenu, false, 2, 2, 2, 65, 0, 2, {"menu:key65", "A:key65/0", "gadgets:key65/0"}},
      {"a menu takes it", kWithMenu, false, 1, 2, 2, 65, 0, 1, {"menu:key65"}},
      {"an open menu keeps every key", kWithMenu, true, 2, 2, 2, 65, 0, 2, {"menu:key65"}},
      {"Escape that no gadget takes calls back", kPlain, false, 2, 2, 2, 27, 1, 1,
       {"A:key27/1", "gadgets:key27/1", "A:back"}},
      {"Escape taken by a gadget does not", kPlain, false, 2, 2, 1, 27, 1, 1, {"A:key27/1", "gadgets:key27/1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingForm* f = open(c.form, "A");
    f->answers["key"] = c.keyAnswer;
    RecordingMenus::active = c.menuActive;
    RecordingMenus::answer = c.menuAnswer;
    RecordingGadgets::answers["key"] = c.gadgetAnswer;
    // Opening a form logs entries of its own, so the log is emptied just before the key is sent.
    trail().clear();
    EXPECT_EQ(handler().handleKey(c.key, 0, c.flags), c.result);
    EXPECT_EQ(routing(), c.expected);
    // The flag is static and would otherwise still be set for the next case. The quit request is
    // cleared too, since the Escape case reaches back, which asks the application to quit.
    RecordingMenus::active = false;
    app->clearQuit();
    handler().closeAllForms();
    handler().tick();
  }
}

TEST_F(FormRoutingTest, BackQuitsOrClosesTheForm) {
  RecordingForm* f = open(kPlain, "A");
  // The hook and the gadgets both answer 2 by default, so Escape falls through to back.
  EXPECT_EQ(handler().handleKey(27, 0, 1), 1);
  EXPECT_TRUE(app->quitRequested());
  EXPECT_FALSE(f->isClosing());
  // Without this the first quit request would still stand, and the check after the second Escape
  // could not tell the two behaviours apart.
  app->clearQuit();
  app->setBackClosesForm(true);
  EXPECT_EQ(handler().handleKey(27, 0, 1), 1);
  EXPECT_FALSE(app->quitRequested());
  EXPECT_TRUE(f->isClosing());
  // A closing form takes nothing.
  trail().clear();
  // No tick has run since the form was marked closing, so it is still there to be offered the
  // event; the 2 comes back without any hook being called.
  EXPECT_EQ(handler().handleKey(65, 0, 0), 2);
  EXPECT_EQ(handler().handlePen(1, 100, 150, 0), 2);
  EXPECT_EQ(routing(), Trail{});
}

// The hooks get positions relative to the client, the gadgets get window positions: a pen at
// (100,150) reaches the raw hook as (100-70, 150-130) = (30,20) and the gadgets unchanged.
TEST_F(FormRoutingTest, PenOrder) {
  // The plain form's client area is 100 x 60 at (70, 130).
  struct Case {
    const char* name;
    uint16_t form;
    bool menuActive;
    int32_t menuAnswer;
    int32_t rawAnswer;
    int32_t inAnswer;
    int16_t x, y;
    uint32_t flags;
    int32_t result;
    Trail expected;
  };
  // The far edge counts as inside: x 170 is 70+100 and y 190 is 130+60, and the in-form hook still
  // runs. The raw hook has no such limit and also gets negative positions, as (10,10) becomes
  // (-60,-120).
  const Case cases[] = {
      {"raw, in-form, gadgets", kPlain, false, 2, 2, 2, 100, 150, 0, 2,
       {"A:raw1@30,20", "A:in1@30,20", "gadgets:pen1@100,150"}},
      {"the raw hook takes it", kPlain, false, 2, 1, 2, 100, 150, 0, 1, {"A:raw1@30,20"}},
      {"the in-form hook takes it", kPlain, false, 2, 2, 1, 100, 150, 0, 1, {"A:raw1@30,20", "A:in1@30,20"}},
      {"the client's far edge is inside", kPlain, false, 2, 2, 2, 170, 190, 0, 2,
       {"A:raw1@100,60", "A:in1@100,60", "gadgets:pen1@170,190"}},
      {"outside the client the in-form hook is skipped", kPlain, false, 2, 2, 2, 10, 10, 0, 2,
       {"A:raw1@-60,-120", "gadgets:pen1@10,10"}},
      {"meant for the raw hook alone", kPlain, false, 2, 2, 2, 100, 150, kZVFPenRawOnly, 2,
       {"A:raw1@30,20"}},
      {"menus first", kWithMenu, false, 2, 2, 2, 100, 150, 0, 2,
       {"menu:pen1", "A:raw1@30,20", "A:in1@30,20", "gadgets:pen1@100,150"}},
      {"a menu takes it", kWithMenu, false, 1, 2, 2, 100, 150, 0, 1, {"menu:pen1"}},
      {"an open menu keeps every pen", kWithMenu, true, 2, 2, 2, 100, 150, 0, 2, {"menu:pen1"}},
      {"the raw-only flag passes the menus by", kWithMenu, true, 1, 2, 2, 100, 150, kZVFPenRawOnly, 2,
       {"A:raw1@30,20"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingForm* f = open(c.form, "A");
    // The expected trails are worked out from this rectangle, so the case is pointless if it
    // differs.
    ASSERT_EQ(f->clientRect(), (ZVFRect{70, 130, 100, 60}));
    f->answers["raw"] = c.rawAnswer;
    f->answers["in"] = c.inAnswer;
    RecordingMenus::active = c.menuActive;
    RecordingMenus::answer = c.menuAnswer;
    trail().clear();
    EXPECT_EQ(handler().handlePen(1, c.x, c.y, c.flags), c.result);
    EXPECT_EQ(routing(), c.expected);
    RecordingMenus::active = false;
    handler().closeAllForms();
    handler().tick();
  }
}

TEST_F(FormRoutingTest, DragOnTheTitleMovesTheForm) {
  RecordingForm* f = open(kTitled, "A");
  // A title of three 5-wide glyphs with their gaps (18 x 8): the frame grows
  // upward by the font's height and the client is centred in it; the whole
  // form centred on the screen.
  const ZVFRect title = f->titleRect();
  // The form is 60+8 = 68 high, so its top is (320-68)/2 = 126; the title is centred across the
  // client at 70+(100-18)/2 = 111.
  ASSERT_EQ(title, (ZVFRect{111, 126, 18, 8}));
  ASSERT_EQ(f->clientRect(), (ZVFRect{70, 130, 100, 60}));
  ASSERT_EQ(f->bounds(), (ZVFRect{70, 126, 100, 68}));
  trail().clear();
  // The press lies inside the title. Phase 1 starts the drag, 2 moves the form and 0 ends it.
  EXPECT_EQ(handler().handlePen(1, 115, 128, 0), 1);
  EXPECT_TRUE(f->isDragging());
  EXPECT_EQ(handler().handlePen(2, 125, 138, 0), 1);
  EXPECT_EQ(f->bounds(), (ZVFRect{80, 136, 100, 68}));
  // The screen's edge stops the form.
  EXPECT_EQ(handler().handlePen(2, 500, 138, 0), 1);
  // The pen has gone 500-115 = 385 to the right, which would put the form at 455; it stops at
  // 240-100 = 140, while y still follows by 10.
  EXPECT_EQ(f->bounds(), (ZVFRect{140, 136, 100, 68}));
  EXPECT_EQ(handler().handlePen(0, 500, 138, 0), 1);
  EXPECT_FALSE(f->isDragging());
  EXPECT_EQ(f->clientRect(), (ZVFRect{140, 140, 100, 60}));
  EXPECT_EQ(f->titleRect(), (ZVFRect{181, 136, 18, 8}));
  // The drag handling took every event; the gadgets follow the client.
  EXPECT_EQ(routing(), Trail{});
  // The cast holds because SetUp installed the factory that makes RecordingGadgets.
  auto* gadgets = static_cast<RecordingGadgets*>(f->gadgetHandler());
  EXPECT_EQ(gadgets->originX, 140);
  EXPECT_EQ(gadgets->originY, 140);
}

TEST_F(FormRoutingTest, FlagBitOneForbidsTheDrag) {
  RecordingForm* f = open(kNoDrag, "A");
  trail().clear();
  // This is the press that starts a drag in the test above. Here it goes the normal way, and since
  // 128-130 = -2 lies above the client, the in-form hook is skipped.
  EXPECT_EQ(handler().handlePen(1, 115, 128, 0), 2);
  EXPECT_FALSE(f->isDragging());
  EXPECT_EQ(routing(), (Trail{"A:raw1@45,-2", "gadgets:pen1@115,128"}));
}

}  // namespace
}  // namespace formtest
