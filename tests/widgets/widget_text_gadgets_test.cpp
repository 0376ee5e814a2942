// The button, the label and the timer: the control events their input
// sends, their size and drawing, their saved state and damaged state
// records. Missing images of every widget: widget_missing_images_test.cpp.
#include "compat/tick_clock.h"
#include "framework/zvf_metrics.h"
#include "tests/widgets/gadget_test_support.h"
#include "widgets/zvf_gadget_button.h"
#include "widgets/zvf_gadget_factories.h"
#include "widgets/zvf_gadget_label.h"
#include "widgets/zvf_gadget_timer.h"

namespace gadgettest {
namespace {

// Runs the button, label and timer gadgets against a live form and checks what a user or a saved
// form would notice. Helpers fill an init record, add the gadget to the root handler and hand back
// the pointer, so a test can drive it directly. Input goes in through handlePen and handleKey, and
// the control events it causes collect in form->controls, which tests clear or count. Drawing is
// judged by pixels read back after frame(). Saved state is compared byte by byte, then fed back
// whole, shortened or with false lengths.
constexpr uint16_t kLeft = kBorder;        // 4 x 3
constexpr uint16_t kMiddle = kBorder + 1;  // 2 x 3
constexpr uint16_t kRight = kBorder + 2;   // 5 x 3

// A null text becomes a readable word, because building a u16string from a null pointer is
// undefined and would hide the failed comparison.
std::u16string str(const char16_t* s) { return s ? std::u16string(s) : u"(none)"; }

class TextGadgetTest : public GadgetTest {
 protected:
  std::set<std::string> unregistered() const override { return {"gdtButton", "gdtLbl", "gdtTmr"}; }
  void SetUp() override {
    GadgetTest::SetUp();
    // Needs the application that the base SetUp leaves in app, so it has to come after that call.
    ZVFRegisterGadgetFactories(app.get());
  }
  GadgetInitRecord place(uint16_t id, int x, int y, uint32_t type, uint32_t alignment = 0) {
    GadgetInitRecord init;
    init.id = id;
    init.type = type;
    init.hAnchor.position = static_cast<int16_t>(x);
    init.vAnchor.position = static_cast<int16_t>(y);
    init.alignment = alignment;
    return init;
  }
  // The record lives only for this call, while the button stays with the root handler; tests never
  // delete it and must not use the pointer after removeAllGadgets.
  CZVFGadgetButton* button(const char16_t* text, ZVFImageSet normal, int16_t minWidth = -1,
                           ZVFImageSet pressed = {}, ZVFImageSet focused = {}) {
    GadgetInitRecord init = place(1, 20, 30, kZVFGadgetButton);
    init.button.text = text;
    init.button.normal = normal;
    init.button.pressed = pressed;
    init.button.focused = focused;
    init.button.font = kFont;
    init.button.minWidth = minWidth;
    auto* b = new CZVFGadgetButton();
    EXPECT_EQ(root->addGadget(&init, b), 0);
    return b;
  }
  CZVFGadgetLabel* label(const char16_t* text, int x, int y, uint32_t alignment,
                         int16_t width = kZVFAutoSize, int16_t height = kZVFAutoSize) {
    GadgetInitRecord init = place(2, x, y, kZVFGadgetLabel, alignment);
    init.label.text = text;
    init.label.width = width;
    init.label.height = height;
    init.label.font = kFont;
    auto* l = new CZVFGadgetLabel();
    EXPECT_EQ(root->addGadget(&init, l), 0);
    return l;
  }
  CZVFGadgetTimer* timer(uint32_t seconds, const char16_t* templ = nullptr,
                         const char16_t* token = nullptr) {
    GadgetInitRecord init = place(3, 0, 100, kZVFGadgetTimer);
    init.timer.font = kFont;
    init.timer.startSeconds = seconds;
    init.timer.templateText = templ;
    init.timer.token = token;
    auto* t = new CZVFGadgetTimer();
    EXPECT_EQ(root->addGadget(&init, t), 0);
    return t;
  }
  // The limit is the largest int16_t, so the result is the width of the text on one unbroken line.
  int textWidth(const char16_t* t) { return fonts->getTextWidth(t, kFont, 0x7FFF); }
};

// Goes through a written form and load() instead of addGadget, so the factories choose the
// classes. A timer record with only a font and a start time shows the bare number of seconds.
TEST_F(TextGadgetTest, FormRecordsBuildTheClassesByName) {
  GadgetListWriter w;
  w.button(at(1, 0, 0), {}).label(at(2, 0, 10), {kTitleString, 0xFFFF, 0xFFFF, kFont});
  qmtools::TimerRecord t;
  t.font = kFont;
  t.startSeconds = 5;
  w.timer(at(3, 0, 20), t);
  load(w);
  EXPECT_NE(dynamic_cast<CZVFGadgetButton*>(root->findGadget(1)), nullptr);
  EXPECT_EQ(str(root->findGadget(2)->getText()), u"AB");
  ASSERT_NE(dynamic_cast<CZVFGadgetTimer*>(root->findGadget(3)), nullptr);
  EXPECT_EQ(str(root->findGadget(3)->getText()), u"5");
}

// Answer 1 means the button took the input, 2 that it did not. An event comes only from an up
// inside while the press still holds: moving out drops the press for good, so coming back and
// lifting inside gives 2 and no event.
TEST_F(TextGadgetTest, ButtonPenAndKeysAgainstControlEvents) {
  const ZVFImageSet normal{kLeft, kMiddle, kRight, 255};
  CZVFGadgetButton* b = button(u"AB", normal);
  const ZVFRect r = b->rect();
  const int16_t inX = static_cast<int16_t>(r.x + 1), inY = static_cast<int16_t>(r.y + 1);
  const int16_t outX = static_cast<int16_t>(r.x + r.width + 5);
  struct Step {
    int32_t phase;
    bool in;
    int32_t answer;
    bool pressedAfter;
    size_t eventsAfter;
  };
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"down and up inside", {{kZVFPenDown, true, 1, true, 0}, {kZVFPenUp, true, 1, false, 1}}},
      {"up outside", {{kZVFPenDown, true, 1, true, 0}, {kZVFPenUp, false, 2, false, 0}}},
      {"move out and back",
       {{kZVFPenDown, true, 1, true, 0}, {kZVFPenMove, false, 2, false, 0},
        {kZVFPenMove, true, 2, false, 0}, {kZVFPenUp, true, 2, false, 0}}},
      {"cancel inside", {{kZVFPenDown, true, 1, true, 0}, {64, true, 1, false, 0}}},
      {"up without down", {{kZVFPenUp, true, 2, false, 0}}},
      {"down outside", {{kZVFPenDown, false, 2, false, 0}}},
  };
  for (const auto& c : cases) {
    // All cases share one button, so each must end unpressed. Only the event list is emptied here,
    // which makes eventsAfter a count within its case.
    form->controls.clear();
    for (const Step& s : c.steps) {
      EXPECT_EQ(b->handlePen(s.phase, s.in ? inX : outX, inY), s.answer) << c.name;
      EXPECT_EQ(b->isPressed(), s.pressedAfter) << c.name;
      EXPECT_EQ(form->controls.size(), s.eventsAfter) << c.name;
    }
  }
  form->controls.clear();
  // Both parts must match: code 13 with a zero second argument is refused, and so is another code
  // with a nonzero one. Only the third call leaves an event.
  EXPECT_EQ(b->handleKey(13, 0), 2);
  EXPECT_EQ(b->handleKey(32, 1), 2);
  EXPECT_EQ(b->handleKey(13, 1), 1);
  ASSERT_EQ(form->controls.size(), 1u);
  EXPECT_EQ(form->controls[0].kind, kZVFControlButton);
  EXPECT_EQ(form->controls[0].gadgetId, 1);
}

// The middle image is 2 wide and is repeated whole, so the text width is rounded up to an even
// number between ends of 4 and 5. A text 15 wide would give 4 + 16 + 5 = 25.
TEST_F(TextGadgetTest, ButtonGrowsByWholeTilesAndKeepsItsMinimumWidth) {
  const ZVFImageSet normal{kLeft, kMiddle, kRight, 255};
  const int w = textWidth(u"ABA");
  CZVFGadgetButton* b = button(u"ABA", normal);
  EXPECT_EQ(b->rect().width, 4 + ((w + 1) / 2) * 2 + 5);
  EXPECT_EQ(b->rect().height, std::max(3, int{fonts->getImageHeight(kFont)}));
  // Without a text, neither middle nor right end counts and the width falls to that of the left
  // image.
  b->setText(nullptr);
  EXPECT_EQ(b->rect().width, 4);
  root->removeAllGadgets();
  CZVFGadgetButton* wide = button(u"A", normal, 90);
  // The minimum is met exactly and not rounded to tiles: 90 less the ends leaves 81, which is no
  // multiple of 2.
  EXPECT_EQ(wide->rect().width, 90);
}

TEST_F(TextGadgetTest, ButtonDrawsItsSetsAndCaption) {
  const ZVFImageSet normal{kLeft, kMiddle, kRight, 255};
  const ZVFImageSet pressed{kBorder + 3, kMiddle, kRight, 255};
  CZVFGadgetButton* b = button(u"AB", normal, -1, pressed);
  // Pixels are read in screen coordinates, while handlePen below takes those of rect(); the two
  // must not be mixed.
  const ZVFRect r = b->screenRect();
  frame();
  EXPECT_EQ(back(r.x, r.y), 0x0841 * 1);  // the normal left end
  b->handlePen(kZVFPenDown, static_cast<int16_t>(b->rect().x + 1), static_cast<int16_t>(b->rect().y + 1));
  frame();
  EXPECT_EQ(back(r.x, r.y), 0x0841 * 4);  // the pressed left end
  // The caption is centred: the font's glyphs are white.
  const int captionX = r.x + (r.width - textWidth(u"AB")) / 2;
  const int captionY = r.y + (r.height - fonts->getImageHeight(kFont)) / 2;
  // One pixel in from the corner of the centred text box, where a glyph of this font has ink.
  EXPECT_EQ(back(captionX + 1, captionY + 1), 0xFFFF);
}

// The saved bytes hold the minimum width, the text length with its terminator counted, the
// characters and a closing byte of 1. Numbers and characters are 16 bits, high byte first, so 40
// is stored as 0, 40.
TEST_F(TextGadgetTest, ButtonStateRoundTripsAndDamagedTextsAreRefusedOrTerminated) {
  CZVFGadgetButton* b = button(u"AB", {kLeft, kMiddle, kRight, 255}, 40);
  const std::vector<uint8_t> saved = save(b);
  EXPECT_EQ(saved, (std::vector<uint8_t>{0, 40, 0, 3, 0, 'A', 0, 'B', 0, 0, 1}));
  // A different text first, so that the check after restore cannot pass on what was already there.
  b->setText(u"BBBB");
  ASSERT_EQ(restore(b, saved), 0);
  EXPECT_EQ(str(b->getText()), u"AB");
  // A length without its terminator stored: the text still ends.
  ASSERT_EQ(restore(b, {0, 40, 0, 2, 0, 'B', 0, 'A', 1}), 0);
  EXPECT_EQ(str(b->getText()), u"BA");
  // Lengths past the bytes are refused, the text unchanged.
  const std::vector<std::vector<uint8_t>> damaged = {
      {0, 40, 0xFF, 0xFF, 0, 'A'}, {0, 40, 0, 3, 0, 'A'}, {0, 40, 0}, {}};
  // In order: a length of 65535 with one character behind it, a length of 3 with one character, a
  // record cut inside the length, and an empty one.
  for (const auto& d : damaged) {
    EXPECT_LT(restore(b, d), 0);
    EXPECT_EQ(str(b->getText()), u"BA");
  }
}

// The expected widths follow from a root 300 wide. Alignment 0 takes what lies right of x (300 -
// 100 = 200) and alignment 2 what lies left of it (100). Alignment 1 takes twice the nearer side,
// so x = 250 gives 2 * 50 = 100.
TEST_F(TextGadgetTest, LabelAutomaticWidthFollowsAlignmentAndPosition) {
  makeRoot(0, 0, 300, 320);
  const struct {
    int x;
    uint32_t alignment;
    int width;  // offered to the text
  } cases[] = {{100, 1, 200}, {250, 1, 100}, {100, 0, 200}, {100, 2, 100}};
  for (const auto& c : cases) {
    root->removeAllGadgets();
    // A long text fills what is offered, less what a whole word leaves.
    CZVFGadgetLabel* l = label(u"AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB", c.x,
                               0, c.alignment);
    EXPECT_LE(l->rect().width, c.width) << c.x << " " << c.alignment;
    EXPECT_GT(l->rect().width, c.width - textWidth(u"AB ") - 2) << c.x << " " << c.alignment;
    // More than one line high proves that the text was wrapped and not merely cut.
    EXPECT_GT(l->textHeight(), fonts->getImageHeight(kFont));
  }
}

// Null and empty text both give height 0. In a scrolling handler of automatic height, the fixed
// height of 200 gives way to the height of the wrapped text, here two lines.
TEST_F(TextGadgetTest, LabelWithoutTextHasNoHeightAndALabelInAScrollingHandlerIsItsTextsHeight) {
  CZVFGadgetLabel* empty = label(nullptr, 0, 0, 0);
  EXPECT_EQ(empty->rect().height, 0);
  empty->setText(u"");
  EXPECT_EQ(empty->rect().height, 0);
  root->removeAllGadgets();
  root->setSize(240, kZVFAutoSize);
  root->setScrolling(true, 255);
  CZVFGadgetLabel* l = label(u"AB BA", 0, 0, 0, 20, 200);
  EXPECT_EQ(l->rect().height, l->textHeight());
  EXPECT_EQ(l->textHeight(), 2 * fonts->getImageHeight(kFont));
}

TEST_F(TextGadgetTest, LabelDrawsLinesThatFitAndCopiesNoMoreThanTheRestOfTheText) {
  // Words wider than the label are cut inside: each line's copy stays in
  // the text and the line buffer (ASan watches).
  const char16_t* texts[] = {u"ABABABABABABABAB", u"AB ABABABABABABABABAB B", u"A\nB\n\nAB",
                             u"ABABABABABABABABABABABABABABABABABAB"};
  for (const char16_t* t : texts) {
    root->removeAllGadgets();
    CZVFGadgetLabel* l = label(t, 10, 10, 0, 20, 100);
    EXPECT_GT(l->lineCapacity(), 0);
    frame();
  }
  root->removeAllGadgets();
  label(u"AB", 10, 10, 0, 40, 40);
  frame();
  bool lit = false;
  // Searches two rows near the middle of the 40 pixel high label over its whole width. One white
  // pixel is enough, so the check does not hang on exact glyph shapes.
  for (int x = 10; x < 50; ++x) lit = lit || back(x, 10 + 16) == 0xFFFF || back(x, 10 + 20) == 0xFFFF;
  EXPECT_TRUE(lit);
}

TEST_F(TextGadgetTest, LabelStateRestoresAndIsTerminated) {
  CZVFGadgetLabel* l = label(u"AB", 0, 0, 0);
  const std::vector<uint8_t> saved = save(l);
  EXPECT_EQ(saved, (std::vector<uint8_t>{0, 3, 0, 'A', 0, 'B', 0, 0, 1}));
  // Clearing the text takes the height to 0, so the later height check shows that restore lays the
  // label out again.
  l->setText(nullptr);
  ASSERT_EQ(restore(l, saved), 0);
  EXPECT_EQ(str(l->getText()), u"AB");
  EXPECT_GT(l->rect().height, 0);
  ASSERT_EQ(restore(l, {0, 1, 0, 'B', 1}), 0);  // one character, no terminator
  EXPECT_EQ(str(l->getText()), u"B");
  // A stored length of 0 restores as a null text, not as an empty string.
  ASSERT_EQ(restore(l, {0, 0, 1}), 0);
  EXPECT_EQ(l->getText(), nullptr);
  EXPECT_EQ(l->rect().height, 0);
  EXPECT_LT(restore(l, {0x80, 0x00, 0, 'A'}), 0);
}

class TimerTest : public TextGadgetTest {
 protected:
  void SetUp() override {
    // The clock turns virtual before the base SetUp, so whatever is built there starts from the
    // same time that step() later advances.
    compat::setVirtualClock(true, 100000);
    TextGadgetTest::SetUp();
    app->metrics()->update();
    form->resume();
  }
  void TearDown() override {
    // The fixture comes down while the clock is still virtual; the reverse order would let time
    // jump under live objects.
    TextGadgetTest::TearDown();
    compat::setVirtualClock(false);
  }
  // One frame of ms milliseconds.
  void step(uint32_t ms) {
    // Time moves first, then the metrics are updated, and only then do the gadgets tick, so a tick
    // sees the time of its own frame.
    compat::advanceVirtualClock(ms);
    app->metrics()->update();
    root->tick();
  }
  size_t timerEvents() {
    size_t n = 0;
    // Adds a bool, so only timer events from gadget 3, the id that timer() gives, are counted.
    for (const auto& c : form->controls) n += c.kind == kZVFControlTimer && c.gadgetId == 3;
    return n;
  }
};

// The count runs in hundredths of a second and the text shows whole seconds rounded down. 30 s is
// 3000; after 10 ms it is 2999, shown as 29.
TEST_F(TimerTest, CountsDownFromItsStartAndSendsTheEventOnTheFollowingFrame) {
  ASSERT_TRUE(form->isActive());
  CZVFGadgetTimer* t = timer(30);
  EXPECT_EQ(str(t->getText()), u"30");
  EXPECT_TRUE(t->isRunning());
  step(10);
  EXPECT_EQ(str(t->getText()), u"29");
  // 2999 more ticks of 10 ms bring the total to 30000 ms, exactly the start time. The timer now
  // shows 0 but still counts as running, and the event waits for the next frame.
  for (int i = 0; i < 2999; ++i) {
    compat::advanceVirtualClock(10);
    app->metrics()->update();
    t->tick();
  }
  EXPECT_EQ(t->currentTime(), 0u);
  EXPECT_EQ(str(t->getText()), u"0");
  EXPECT_EQ(timerEvents(), 0u);
  step(10);
  EXPECT_EQ(timerEvents(), 1u);
  EXPECT_FALSE(t->isRunning());
  // A further frame must not send the event a second time.
  step(10);
  EXPECT_EQ(timerEvents(), 1u);
}

// Reaching zero and sending the event are separate steps, so a pause between them must not lose
// the event. The timer stays running until the form is active and the event has gone out.
TEST_F(TimerTest, APausedFormGetsTheEventWhenActiveAgain) {
  CZVFGadgetTimer* t = timer(1, u"Time: #T#", u"#T#");
  EXPECT_EQ(str(t->getText()), u"Time: 1");
  step(1000);
  EXPECT_EQ(str(t->getText()), u"Time: 0");
  form->pause();
  step(10);
  step(10);
  EXPECT_EQ(timerEvents(), 0u);
  EXPECT_TRUE(t->isRunning());
  form->resume();
  step(10);
  EXPECT_EQ(timerEvents(), 1u);
}

// Setting zero by hand differs from counting down to it: the timer stops at once and nothing is
// left to send.
TEST_F(TimerTest, SetValueZeroStopsWithoutAnEvent) {
  CZVFGadgetTimer* t = timer(10);
  t->setValue(0);
  EXPECT_FALSE(t->isRunning());
  step(10);
  step(10);
  EXPECT_EQ(timerEvents(), 0u);
}

TEST_F(TimerTest, AStoppedTimerRestoresShowingItsSavedTime) {
  CZVFGadgetTimer* t = timer(20);
  step(500);  // 15 s left
  t->setValue(0);
  t->setValue(1500);
  // A frame in which no time passes lets the text catch up with the value; 1500 hundredths show as
  // 15.
  step(0);
  EXPECT_EQ(str(t->getText()), u"15");
  const std::vector<uint8_t> saved = save(t);
  root->removeAllGadgets();
  CZVFGadgetTimer* fresh = timer(20);
  // Its text of 20 differs from the saved 15, so the checks below see what restore itself changed.
  fresh->setValue(0);  // stopped, showing its start value
  EXPECT_EQ(str(fresh->getText()), u"20");
  ASSERT_EQ(restore(fresh, saved), 0);
  EXPECT_EQ(fresh->currentTime(), 1500u);
  EXPECT_EQ(str(fresh->getText()), u"15");
  // Damaged: lengths past the end, a template without a terminator.
  std::vector<uint8_t> cut(saved.begin(), saved.begin() + 9);
  cut.push_back(0xFF);
  cut.push_back(0xFF);
  EXPECT_LT(restore(fresh, cut), 0);
  const std::vector<uint8_t> unterminated = {0, 0, 0, 0, 0, 0, 0, 0, 0,
                                             0, 2, 0, 'A', 0, '#',  // template "A#"
                                             0, 1, 0, '#', 1};      // token "#"
  ASSERT_EQ(restore(fresh, unterminated), 0);
  EXPECT_EQ(str(fresh->templateText()), u"A#");
  // The token # in the template is replaced by the time, which the zero bytes at the front set to
  // 0.
  EXPECT_EQ(str(fresh->getText()), u"A0");
}

TEST_F(TimerTest, InitFailsWithoutMetricsAndApplication) {
  // It is never added to a handler, so the test owns it and has to delete it.
  auto* orphan = new CZVFGadgetTimer();
  GadgetInitRecord init = place(9, 0, 0, kZVFGadgetTimer);
  EXPECT_EQ(orphan->init(&init), kZVMissing);  // no owner: no application
  delete orphan;
}

}  // namespace
}  // namespace gadgettest
