// The stack of forms: the order of the events of opening, pausing, resuming
// and closing, ticks from the top, drawing from the bottom, and forms hidden
// under an opaque form.
#include <gtest/gtest.h>

#include <functional>

#include "tests/framework/form_test_support.h"

namespace formtest {
namespace {

using Trail = std::vector<std::string>;

class FormHandlerTest : public FormTest {
 protected:
  // The forms are stored before start(), as in the other tests. Ids 77 and 99 are left out on
  // purpose, since tests below rely on them being unknown.
  void SetUp() override {
    FormTest::SetUp();
    for (uint16_t id : {1, 2, 3, 4}) putForm(id, plainForm());
    qmtools::FormFields full = fullScreenForm();
    putForm(10, full);
    qmtools::FormFields clear = plainForm();
    // Half-transparent, so that the drawing test has a form which must not hide the one below it.
    clear.header.backgroundAlpha = 128;
    putForm(11, clear);
    start();
  }
};

// One row of the event table. In the trails e0 is loading, e1 closing, e2 resuming, e3 pausing and
// e4 a question asked before drawing; gone marks the end of the form object.
struct Scenario {
  const char* name;
  std::function<void(FormHandlerTest&, CZVFFormHandler&)> setUp;  // trail cleared after it
  std::function<void(FormHandlerTest&, CZVFFormHandler&)> act;
  Trail expected;
};

TEST_F(FormHandlerTest, EventOrders) {
  const auto none = [](FormHandlerTest&, CZVFFormHandler&) {};
  const auto openA = [](FormHandlerTest& t, CZVFFormHandler&) { t.open(1, "A"); };
  const auto openAB = [](FormHandlerTest& t, CZVFFormHandler&) {
    t.open(1, "A");
    t.open(2, "B");
  };
  const auto openABC = [](FormHandlerTest& t, CZVFFormHandler&) {
    t.open(1, "A");
    t.open(2, "B");
    t.open(3, "C");
  };
  const Scenario scenarios[] = {
      {"open", none, openA, {"A:e0", "A:e2"}},
      {"open a second form", openA, [](FormHandlerTest& t, CZVFFormHandler&) { t.open(2, "B"); },
       {"B:e0", "A:e3", "B:e2"}},
      {"close the top form", openAB,
       [](FormHandlerTest&, CZVFFormHandler& h) {
         // Marking alone changes nothing; the tick does the removal. B is paused and closed, then
         // A is resumed while B still exists, and only after that does B go. A still gets its own
         // tick in the same frame.
         h.findForm(2)->markClosing();
         h.tick();
       },
       {"B:e3", "B:e1", "A:e2", "B:gone", "A:tick"}},
      {"two forms closed in one frame go top first", openABC,
       [](FormHandlerTest&, CZVFFormHandler& h) {
         // Marked from below, yet removed from the top, because the tick walks downwards. B is
         // therefore resumed by the removal of C, although it is closing itself, and paused again
         // before its own e1.
         h.findForm(2)->markClosing();
         h.findForm(3)->markClosing();
         h.tick();
       },
       {"C:e3", "C:e1", "B:e2", "C:gone", "B:e3", "B:e1", "A:e2", "B:gone", "A:tick"}},
      {"closing only marks", openAB, [](FormHandlerTest&, CZVFFormHandler& h) { h.findForm(2)->markClosing(); },
       {}},
      {"ticks from the top", openABC, [](FormHandlerTest&, CZVFFormHandler& h) { h.tick(); },
       {"C:tick", "B:tick", "A:tick"}},
      {"a closing form is not ticked", openABC,
       [](FormHandlerTest&, CZVFFormHandler& h) {
         // A has been paused since B opened, so its removal sends no second e3, and B, which was
         // not its doing, gets no e2.
         h.findForm(1)->markClosing();
         h.tick();
       },
       {"C:tick", "B:tick", "A:e1", "A:gone"}},
      {"deactivation and activation, top first", openAB,
       [](FormHandlerTest&, CZVFFormHandler& h) {
         // Activation reaches every form in the stack, including A, which is paused beneath B and
         // still gets its e2.
         h.activate(0);
         h.activate(1);
       },
       {"B:e3", "A:e3", "B:e2", "A:e2"}},
      {"removal while quitting neither pauses nor resumes", openAB,
       [](FormHandlerTest& t, CZVFFormHandler& h) {
         // The request must last through the tick, since that is where the removal happens. It is
         // cleared afterwards because all scenarios share one app.
         t.app->requestQuit();
         h.findForm(2)->markClosing();
         h.tick();
         t.app->clearQuit();
       },
       {"B:e1", "B:gone", "A:tick"}},
      {"a form that fails to load never enters the stack", openA,
       [](FormHandlerTest& t, CZVFFormHandler& h) {
         // Nothing is stored under id 77. A gets no e3, which shows that a form is loaded before
         // the one below it is paused.
         EXPECT_EQ(h.openForm(77, new RecordingForm("X"), 0), -5);
         EXPECT_EQ(h.getTopFormId(), 1);
         EXPECT_EQ(t.app->errors.back(), "zvf_form -5");
       },
       {"X:gone"}},
      {"removing the middle form links its neighbours", openABC,
       [](FormHandlerTest&, CZVFFormHandler& h) {
         // removeForm acts at once, without a tick. C stays on top, so A is not resumed yet; that
         // happens when C closes below, and it needs the link from C down to A to be right.
         h.removeForm(h.findForm(2));
         EXPECT_EQ(h.formCount(), 2u);
         EXPECT_EQ(h.formAt(1), h.findForm(3));
         h.findForm(3)->markClosing();
         h.tick();
       },
       {"B:e1", "B:gone", "C:e3", "C:e1", "A:e2", "C:gone", "A:tick"}},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    s.setUp(*this, handler());
    trail().clear();
    s.act(*this, handler());
    EXPECT_EQ(trail(), s.expected);
    // Two steps are needed to empty the stack for the next scenario: this marks the forms and the
    // tick removes them. The trail is compared before, so their events do not count.
    handler().closeAllForms();
    handler().tick();
  }
}

TEST_F(FormHandlerTest, PauseCounts) {
  RecordingForm* a = open(1, "A");
  RecordingForm* b = open(2, "B");
  EXPECT_EQ(a->pauseCount(), 1);
  EXPECT_EQ(b->pauseCount(), 0);
  EXPECT_TRUE(b->isActive());
  trail().clear();
  // The count stops at 255 instead of wrapping to 0 on the 256th call, and only the step from 0 to
  // 1 sends e3.
  for (int i = 0; i < 256; ++i) b->pause();
  EXPECT_EQ(b->pauseCount(), 255);
  EXPECT_EQ(trail(), (Trail{"B:e3"}));
  trail().clear();
  // A stands at 1 from the opening of B, so the first call reaches 0 and sends e2. The second
  // finds 0 and must neither go below it nor send another.
  a->resume();
  EXPECT_EQ(a->pauseCount(), 0);
  a->resume();
  EXPECT_EQ(trail(), (Trail{"A:e2"}));
  // Activation tells the forms and leaves the counts alone.
  handler().activate(0);
  EXPECT_EQ(a->pauseCount(), 0);
  EXPECT_EQ(b->pauseCount(), 255);
}

// Forms are marked from the top down to the given id, which is itself marked only when inclusive.
// For id 1 without it, forms 2 and 3 close and 1 stays; for id 3, already on top, nothing closes.
TEST_F(FormHandlerTest, CloseFormsUntil) {
  struct Case {
    uint16_t id;
    bool inclusive;
    std::vector<bool> closing;  // forms 1, 2, 3
  };
  const Case cases[] = {
      {1, false, {false, true, true}},
      {2, true, {false, true, true}},
      {3, false, {false, false, false}},
      {99, false, {true, true, true}},  // not open: every form
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    open(1, "A");
    open(2, "B");
    open(3, "C");
    handler().closeFormsUntil(c.id, c.inclusive);
    for (uint16_t id = 1; id <= 3; ++id) EXPECT_EQ(handler().findForm(id)->isClosing(), c.closing[id - 1]) << id;
    handler().closeAllForms();
    handler().tick();
    // With no form open, the top id is reported as 0xFFFF.
    EXPECT_EQ(handler().getTopFormId(), 0xFFFF);
  }
}

TEST_F(FormHandlerTest, RemovingTheTopLeavesNoLinkAbove) {
  open(1, "A");
  open(2, "B");
  // Removed directly, so no later tick can tidy up a link that was left behind. Index 0 is the
  // bottom form, hence formAt(1) must now be empty.
  handler().removeForm(handler().findForm(2));
  EXPECT_EQ(handler().getTopFormId(), 1);
  EXPECT_EQ(handler().formCount(), 1u);
  EXPECT_EQ(handler().formAt(1), nullptr);
  // The drawing walks up from the bottom: it reaches A and stops.
  trail().clear();
  render();
  EXPECT_EQ(trailOf("A:draw").size(), 1u);
  // A form opened now sits right above A.
  open(3, "C");
  EXPECT_EQ(handler().formAt(1), handler().findForm(3));
  EXPECT_EQ(handler().formAt(1)->formId(), 3);
}

TEST_F(FormHandlerTest, DrawingOrders) {
  struct Case {
    const char* name;
    uint16_t top;       // form id opened above A
    bool closeTop;
    Trail expected;
  };
  const Case cases[] = {
      {"queries from the top, draws from the bottom", 2, false, {"B:e4", "A:e4", "A:draw", "B:draw"}},
      {"an opaque full-screen form hides the form below", 10, false, {"B:e4", "A:e4", "B:draw"}},
      {"a see-through form does not", 11, false, {"B:e4", "A:e4", "A:draw", "B:draw"}},
      {"a closing form neither covers nor draws", 10, true, {"A:e4", "A:draw"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingForm* a = open(1, "A");
    RecordingForm* b = open(c.top, "B");
    a->logDrawQueries = true;
    b->logDrawQueries = true;
    // No tick follows before the drawing, so the form is still in the stack and only its mark can
    // keep it from covering A.
    if (c.closeTop) b->markClosing();
    // The first frames repaint the whole screen; then only what is marked.
    render();
    render();
    // Drops the entries of the settling frames, so that the comparison sees exactly one frame.
    trail().clear();
    // Everything changed: both forms are dirty everywhere.
    app->graphics()->invalidateRect(0, 0, kWidth, kHeight);
    render();
    EXPECT_EQ(trail(), c.expected);
    handler().closeAllForms();
    handler().tick();
  }
}

TEST_F(FormHandlerTest, DeletingTheHandlerRemovesEveryForm) {
  open(1, "A");
  open(2, "B");
  trail().clear();
  // Destroys the handler along with the app, with no form marked and no tick run. One gone for
  // each form means that none is left over or deleted twice. handler() must not be used from here
  // on.
  app.reset();
  EXPECT_EQ(trailOf("A:gone").size(), 1u);
  EXPECT_EQ(trailOf("B:gone").size(), 1u);
}

}  // namespace
}  // namespace formtest
