// The check box (plain, radio group, slide mode), the spinner and the
// slider bar: input against control events and the value after, drawing
// (a slide switch without travel), saved state and damaged records.
#include "compat/tick_clock.h"
#include "framework/zvf_metrics.h"
#include "tests/widgets/gadget_test_support.h"
#include "widgets/zvf_gadget_checkbox.h"
#include "widgets/zvf_gadget_factories.h"
#include "widgets/zvf_gadget_sliderbar.h"
#include "widgets/zvf_gadget_spinner.h"

namespace gadgettest {
namespace {

// Drives the check box, spinner and slider bar with pen phases, keys and direct calls, then
// compares the value with the events collected in form->controls. Small test images of known size
// fix the geometry, so the expected positions can be worked out by hand. A virtual clock, moved on
// by advance(), drives the slide animation. Some tests use images that give no width or no travel
// and only require that input and drawing get through. The state tests pin the saved bytes, then
// restore records with values out of range or lengths past the end.
constexpr uint16_t kMissing = 999;
// Test images (kBorder + i): 0 4x3, 1 2x3, 2 5x3, 3 5x2, 4 5x6, 5 2x6, 6 4x6, 7 4x2.
constexpr uint16_t kImage4x3 = kBorder, kImage2x3 = kBorder + 1, kImage5x3 = kBorder + 2;
constexpr uint16_t kImage5x2 = kBorder + 3, kImage5x6 = kBorder + 4;

class ValueGadgetTest : public GadgetTest {
 protected:
  std::set<std::string> unregistered() const override {
    return {"gdtChkBox", "gdtSpinner", "gdtSdrbr"};
  }
  void SetUp() override {
    // Set before the base SetUp, so the application starts on virtual time; TearDown goes back to
    // the real clock only after the fixture is gone.
    compat::setVirtualClock(true, 200000);
    GadgetTest::SetUp();
    ZVFRegisterGadgetFactories(app.get());
    app->metrics()->update();
  }
  void TearDown() override {
    GadgetTest::TearDown();
    compat::setVirtualClock(false);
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
  // The defaults make a plain box in no radio group (0xFFFF), and flags of 1 select slide mode.
  // With into set, the box goes into that nested handler instead of the root.
  CZVFGadgetCheckbox* checkbox(uint16_t id, int x, int y, uint16_t group = 0xFFFF,
                               uint8_t flags = 0, uint16_t box = kImage4x3,
                               uint16_t checked = kImage2x3, const char16_t* text = u"AB",
                               CZVFGadgetHandler* into = nullptr) {
    GadgetInitRecord init = place(id, x, y, kZVFGadgetCheckbox);
    init.checkbox.text = text;
    init.checkbox.radioGroup = group;
    init.checkbox.boxImage = box;
    init.checkbox.checkedImage = checked;
    init.checkbox.font = kFont;
    init.checkbox.gap = 2;
    init.checkbox.flags = flags;
    auto* c = new CZVFGadgetCheckbox();
    EXPECT_EQ((into ? into : root.get())->addGadget(&init, c), 0);
    return c;
  }
  CZVFGadgetSpinner* spinner(uint8_t max, ZVFImageSet normal, const char16_t* text = u"AB") {
    GadgetInitRecord init = place(20, 10, 100, kZVFGadgetSpinner);
    init.button.text = text;
    init.button.normal = normal;
    init.button.font = kFont;
    init.button.maxValue = max;
    auto* s = new CZVFGadgetSpinner();
    EXPECT_EQ(root->addGadget(&init, s), 0);
    return s;
  }
  CZVFGadgetSliderbar* slider(uint16_t track = kImage5x6, uint16_t thumb = kImage2x3,
                              uint8_t step = 25) {
    GadgetInitRecord init = place(30, 50, 150, kZVFGadgetSliderbar);
    init.sliderbar.trackImage = track;
    init.sliderbar.thumbImage = thumb;
    init.sliderbar.step = step;
    auto* s = new CZVFGadgetSliderbar();
    EXPECT_EQ(root->addGadget(&init, s), 0);
    return s;
  }
  // The metrics must be updated between moving the clock and ticking, so that the tick works with
  // the new time.
  void advance(uint32_t ms) {
    compat::advanceVirtualClock(ms);
    app->metrics()->update();
    root->tick();
  }
  // A point dx pixels from the gadget's left edge. The default of 1 lies inside the images used;
  // tests with gadgets that may have no width pass 0.
  int16_t cx(CZVFGadget* g, int dx = 1) { return static_cast<int16_t>(g->rect().x + dx); }
  int16_t cy(CZVFGadget* g) { return static_cast<int16_t>(g->rect().y + 1); }
};

// The value changes only on an up inside that follows a held press. After a cancel, an up inside
// is still answered with 1, but it neither toggles nor sends an event.
TEST_F(ValueGadgetTest, PlainCheckboxToggledByTapAndEnter) {
  CZVFGadgetCheckbox* c = checkbox(1, 10, 10);
  const struct {
    int32_t phase;
    bool in;
    int32_t answer;
    uint32_t valueAfter;
    size_t events;
  } steps[] = {
      {kZVFPenDown, true, 1, 0, 0}, {kZVFPenUp, true, 1, 1, 1},   // a tap checks
      {kZVFPenDown, true, 1, 1, 1}, {64, true, 1, 1, 1},          // a cancel does nothing
      {kZVFPenUp, true, 1, 1, 1},                                  // no press left
      {kZVFPenDown, true, 1, 1, 1}, {kZVFPenUp, false, 2, 1, 1},  // up outside
      {kZVFPenDown, true, 1, 1, 1}, {kZVFPenUp, true, 1, 0, 2},   // a tap unchecks
  };
  // The steps run on one box without a reset, so valueAfter and events carry over from row to row.
  for (const auto& s : steps) {
    EXPECT_EQ(c->handlePen(s.phase, s.in ? cx(c) : int16_t{400}, cy(c)), s.answer);
    EXPECT_EQ(c->getValue(), s.valueAfter);
    EXPECT_EQ(form->controls.size(), s.events);
  }
  // The key toggles just as a tap does and makes the third event; the same key with a zero second
  // argument is refused.
  EXPECT_EQ(c->handleKey(13, 1), 1);
  EXPECT_EQ(c->getValue(), 1u);
  ASSERT_EQ(form->controls.size(), 3u);
  EXPECT_EQ(form->controls.back().kind, kZVFControlCheckbox);
  EXPECT_EQ(form->controls.back().checkValue, 1);
  EXPECT_EQ(form->controls.back().radioGroup, 0xFFFF);
  EXPECT_EQ(c->handleKey(13, 0), 2);
}

// A radio group reaches across handlers: choosing a box in the nested handler clears the one in
// the root, while group 8 is left alone.
TEST_F(ValueGadgetTest, RadioGroupAcrossNestedHandlers) {
  GadgetListWriter w;
  qmtools::NestedHandlerRecord n;
  n.width = 60;
  w.nested(at(50, 0, 40), n, GadgetListWriter());
  // The nested handler comes from the loaded form, so this must run before nested(50) is asked
  // for.
  load(w);
  CZVFGadgetCheckbox* a = checkbox(1, 0, 0, 7);
  CZVFGadgetCheckbox* b = checkbox(2, 0, 20, 7, 0, kImage4x3, kImage2x3, u"AB", nested(50));
  CZVFGadgetCheckbox* other = checkbox(3, 100, 0, 8);
  a->toggle();
  EXPECT_EQ(a->getValue(), 1u);
  b->toggle();
  EXPECT_EQ(a->getValue(), 0u);
  EXPECT_EQ(b->getValue(), 1u);
  EXPECT_EQ(other->getValue(), 0u);
  form->controls.clear();
  b->toggle();  // the chosen member again: unchanged, the event still comes
  EXPECT_EQ(b->getValue(), 1u);
  ASSERT_EQ(form->controls.size(), 1u);
  EXPECT_EQ(form->controls[0].radioGroup, 7);
  EXPECT_EQ(form->controls[0].checkValue, 1);
}

TEST_F(ValueGadgetTest, CheckboxAutomaticTextWidthInACentredPlace) {
  makeRoot(0, 0, 300, 320);
  CZVFGadgetCheckbox* c =
      checkbox(1, 50, 0, 0xFFFF, 0, kImage4x3, kImage2x3, u"AB AB AB AB AB AB AB AB AB AB");
  c->setAlignment(1);
  // The alignment was changed after the box had been added, so the text is laid out again before
  // it is measured.
  c->layout();
  // Wrapped to 50 less the box (4) and the gap (2).
  EXPECT_LE(c->textRect().width, 44 + 1);
  EXPECT_GT(c->textRect().height, fonts->getImageHeight(kFont));
  EXPECT_EQ(c->textRect().x, 4 + 2);
  frame();
}

// A press that moves 5 pixels still counts as a tap, one that moves 6 becomes a drag, in either
// direction. A tap toggles; a drag decides by how far the strip was moved.
TEST_F(ValueGadgetTest, SlideCheckboxTapDragAndSlideBack) {
  // Frame 5 wide, strip 2 wide: a travel of 3.
  CZVFGadgetCheckbox* c = checkbox(1, 100, 10, 0xFFFF, 1, kImage5x6, kImage2x3, nullptr);
  const int16_t x0 = cx(c, 1), y0 = cy(c);
  // A move of 5 pixels is still a tap.
  c->handlePen(kZVFPenDown, x0, y0);
  c->handlePen(kZVFPenMove, static_cast<int16_t>(x0 + 5), y0);
  EXPECT_FALSE(c->isDragging());
  c->handlePen(kZVFPenUp, static_cast<int16_t>(x0 + 5), y0);
  // The value changes at once on release; the 20 ticks that follow only move the picture.
  EXPECT_EQ(c->getValue(), 1u);
  EXPECT_EQ(c->slideTicks(), 20);
  // The slide lasts 20 ticks.
  for (int i = 0; i < 19; ++i) advance(10);
  EXPECT_EQ(c->slideTicks(), 1);
  advance(10);
  EXPECT_EQ(c->slideTicks(), 0);
  EXPECT_EQ(c->slideOffset(), 0);
  // A drag from the knob (the right half when checked) that ends short of
  // the middle slides back.
  const int16_t right = static_cast<int16_t>(c->rect().x + 4);
  c->handlePen(kZVFPenDown, right, y0);
  // Six pixels straight down start a drag without moving the strip sideways, so on release the box
  // is still on its old side and stays checked.
  c->handlePen(kZVFPenMove, right, static_cast<int16_t>(y0 + 6));
  EXPECT_TRUE(c->isDragging());
  c->handlePen(kZVFPenUp, right, static_cast<int16_t>(y0 + 6));
  EXPECT_EQ(c->getValue(), 1u);
  // Past the middle, it toggles.
  c->handlePen(kZVFPenDown, right, y0);
  c->handlePen(kZVFPenMove, static_cast<int16_t>(right - 8), y0);
  // The pen went 8 pixels left, but the offset stops at the travel of 5 - 2 = 3.
  EXPECT_EQ(c->slideOffset(), -3);
  c->handlePen(kZVFPenUp, static_cast<int16_t>(right - 8), y0);
  EXPECT_EQ(c->getValue(), 0u);
  frame();
}

// Equal widths, or images that are missing, can leave a travel of 0, and a position worked out as
// a share of the travel would then divide by zero. There are no expectations: the test passes if
// every step runs through.
TEST_F(ValueGadgetTest, SlideCheckboxWithoutTravelNeverDividesByZero) {
  // Frame and strip both 5 wide; then missing images of width 0.
  const struct {
    uint16_t frame, strip;
  } cases[] = {{kImage5x2, kImage5x6}, {kMissing, kMissing}, {0xFFFF, 0xFFFF}, {kImage5x2, kMissing}};
  for (const auto& k : cases) {
    root->removeAllGadgets();
    CZVFGadgetCheckbox* c = checkbox(1, 100, 10, 0xFFFF, 1, k.frame, k.strip, u"A");
    c->toggle();
    c->handlePen(kZVFPenDown, cx(c, 0), cy(c));
    // Nine pixels are enough to start a real drag, so the drag code runs as well as the tap code.
    c->handlePen(kZVFPenMove, cx(c, 0), static_cast<int16_t>(cy(c) + 9));
    c->handlePen(kZVFPenUp, cx(c, 0), static_cast<int16_t>(cy(c) + 9));
    c->handlePen(kZVFPenDown, cx(c, 0), cy(c));
    // Ends a press by cancel, the other way out besides an up.
    c->handlePen(64, cx(c, 0), cy(c));
    advance(10);
    frame();
  }
}

TEST_F(ValueGadgetTest, CheckboxStateAndDamagedRecords) {
  CZVFGadgetCheckbox* c = checkbox(1, 10, 10);
  c->toggle();
  const std::vector<uint8_t> saved = save(c);
  // Four bytes of value, then the text length with its terminator, the characters and a closing 1,
  // high byte first.
  EXPECT_EQ(saved, (std::vector<uint8_t>{0, 0, 0, 1, 0, 3, 0, 'A', 0, 'B', 0, 0, 1}));
  c->toggle();
  ASSERT_EQ(restore(c, saved), 0);
  EXPECT_EQ(c->getValue(), 1u);
  ASSERT_EQ(restore(c, {0, 0, 0, 7, 0, 1, 0, 'B', 1}), 0);  // no terminator; value 7
  // The stored 7 comes back as 1, so getValue keeps to 0 and 1 even for a damaged record.
  EXPECT_EQ(c->getValue(), 1u);
  EXPECT_EQ(std::u16string(c->getText()), u"B");
  // Claims 32767 characters where one is present; the record after it ends inside the value.
  EXPECT_LT(restore(c, {0, 0, 0, 0, 0x7F, 0xFF, 0, 'A'}), 0);
  EXPECT_LT(restore(c, {0, 0}), 0);
}

// Values run from 0 to the maximum and wrap at both ends: with a maximum of 3, key 37 goes from 0
// to 3 and key 39 from 3 back to 0. Key 13 increments even with navigation 0, unlike in the button
// and the check box.
TEST_F(ValueGadgetTest, SpinnerWrapsAndReportsEachStep) {
  CZVFGadgetSpinner* s = spinner(3, {kImage4x3, kImage2x3, kImage5x3, 255});
  const struct {
    uint16_t key;
    uint8_t navigation;
    int32_t answer;
    uint32_t valueAfter;
  } keys[] = {{37, 1, 1, 3}, {39, 1, 1, 0}, {13, 0, 1, 1}, {39, 0, 2, 1}, {38, 1, 2, 1}};
  size_t events = 0;
  for (const auto& k : keys) {
    EXPECT_EQ(s->handleKey(k.key, k.navigation), k.answer) << k.key;
    EXPECT_EQ(s->getValue(), k.valueAfter) << k.key;
    // Adds 1 for an answered key only, so a refused key that still sent an event would fail the
    // count below.
    events += k.answer == 1;
    ASSERT_EQ(form->controls.size(), events);
    if (k.answer == 1) {
      EXPECT_EQ(form->controls.back().spinnerValue, k.valueAfter);
    }
  }
  // Pen: the left arrow decrements, the right increments, on release over
  // the part that went down.
  const ZVFRect r = s->rect();
  const int16_t y = static_cast<int16_t>(r.y + 1);
  const int16_t left = static_cast<int16_t>(r.x + 1);
  // The last column of the gadget, which belongs to the right arrow.
  const int16_t right = static_cast<int16_t>(r.x + r.width - 1);
  EXPECT_EQ(s->handlePen(kZVFPenDown, left, y), 1);
  EXPECT_EQ(s->pressedPart(), 0);
  EXPECT_EQ(s->handlePen(kZVFPenUp, left, y), 1);
  EXPECT_EQ(s->getValue(), 0u);
  EXPECT_EQ(s->handlePen(kZVFPenDown, right, y), 1);
  // Lifting over the other arrow changes nothing and clears the pressed part, so the next press
  // starts afresh.
  EXPECT_EQ(s->handlePen(kZVFPenUp, left, y), 2);  // released over another part
  EXPECT_EQ(s->getValue(), 0u);
  EXPECT_EQ(s->pressedPart(), -1);
  EXPECT_EQ(s->handlePen(kZVFPenDown, right, y), 1);
  EXPECT_EQ(s->handlePen(kZVFPenUp, right, y), 1);
  EXPECT_EQ(s->getValue(), 1u);
  root->removeAllGadgets();
  CZVFGadgetSpinner* zero = spinner(0, {kImage4x3, kImage2x3, kImage5x3, 255});
  // With a maximum of 0 there is only one value, and wrapping either way has to end on it.
  zero->increment();
  EXPECT_EQ(zero->getValue(), 0u);
  zero->decrement();
  EXPECT_EQ(zero->getValue(), 0u);
}

// With no text, neither the middle nor the right image adds to the width; only the 4 pixels of the
// left one remain.
TEST_F(ValueGadgetTest, SpinnerWithoutTextIsItsLeftArrow) {
  CZVFGadgetSpinner* bare = spinner(2, {kImage4x3, kImage2x3, kImage5x3, 255}, nullptr);
  EXPECT_EQ(bare->rect().width, 4);
}

TEST_F(ValueGadgetTest, SpinnerStateKeepsTheValueOutAndTerminatesTheText) {
  CZVFGadgetSpinner* s = spinner(5, {kImage4x3, kImage2x3, kImage5x3, 255}, u"A");
  s->setValue(4);
  const std::vector<uint8_t> saved = save(s);
  // The maximum, 5, sits between the text length and the characters. The current value, 4, is not
  // in the record, so restoring keeps the value the spinner has.
  EXPECT_EQ(saved, (std::vector<uint8_t>{0xFF, 0xFF, 0, 2, 0, 5, 0, 'A', 0, 0, 1}));
  // Moves the maximum away from 5, so the check after restore shows that it came from the record.
  s->setMaxValue(9);
  ASSERT_EQ(restore(s, saved), 0);
  EXPECT_EQ(s->maxValue(), 5);
  EXPECT_EQ(s->getValue(), 4u);
  ASSERT_EQ(restore(s, {0xFF, 0xFF, 0, 1, 0, 2, 0, 'B', 1}), 0);
  EXPECT_EQ(std::u16string(s->getText()), u"B");
  EXPECT_EQ(s->getValue(), 2u);  // held to the restored maximum
  EXPECT_LT(restore(s, {0xFF, 0xFF, 0x40, 0x00, 0, 2, 0, 'B'}), 0);
}

// Keys move by the step of 25 and stop at the ends: 90 + 25 is held to 100, then 100 - 25 = 75.
// setValue itself sends no event, so the two answered keys make the only two.
TEST_F(ValueGadgetTest, SliderKeysClampAndPenSetsTheValue) {
  CZVFGadgetSliderbar* s = slider();
  s->setValue(90);
  EXPECT_EQ(s->handleKey(39, 1), 1);
  EXPECT_EQ(s->getValue(), 100u);
  EXPECT_EQ(s->handleKey(37, 1), 1);
  EXPECT_EQ(s->getValue(), 75u);
  EXPECT_EQ(s->handleKey(37, 0), 2);
  ASSERT_EQ(form->controls.size(), 2u);
  EXPECT_EQ(form->controls.back().kind, kZVFControlSlider);
  EXPECT_EQ(form->controls.back().sliderValue, 75);
  // Gadget 7 wide (track 5 + thumb 2), the track from x + 1.
  const ZVFRect r = s->rect();
  const int16_t y = static_cast<int16_t>(r.y + 1);
  const struct {
    int dx;
    uint32_t value;
  } taps[] = {{1, 0}, {6, 100}, {0, 0}, {7, 100}, {3, 40}};
  // The value is (dx - 1) * 100 / 5, held to 0 to 100: dx 3 gives 40, dx 0 would give -20 and
  // becomes 0. A pen down alone sets it. dx 7 is just past the last column and is still taken; dx
  // 20 is not.
  for (const auto& t : taps) {
    EXPECT_EQ(s->handlePen(kZVFPenDown, static_cast<int16_t>(r.x + t.dx), y), 1);
    EXPECT_EQ(s->getValue(), t.value) << t.dx;
  }
  EXPECT_EQ(s->handlePen(kZVFPenDown, static_cast<int16_t>(r.x + 20), y), 2);
}

TEST_F(ValueGadgetTest, SliderCancelReturnsToTheValueAtPenDown) {
  CZVFGadgetSliderbar* s = slider();
  s->setValue(20);
  const ZVFRect r = s->rect();
  const int16_t y = static_cast<int16_t>(r.y + 1);
  s->handlePen(kZVFPenDown, static_cast<int16_t>(r.x + 6), y);
  s->handlePen(kZVFPenMove, static_cast<int16_t>(r.x + 4), y);
  // Four pixels in is three along the track of 5, so 3 * 100 / 5 = 60.
  EXPECT_EQ(s->getValue(), 60u);
  // The position does not matter for a cancel. The value from before the press, 20, comes back and
  // is reported with an event of its own.
  EXPECT_EQ(s->handlePen(64, 0, 0), 1);
  EXPECT_EQ(s->getValue(), 20u);
  EXPECT_EQ(form->controls.back().sliderValue, 20);
  // After an up, a cancel keeps the value set.
  s->handlePen(kZVFPenDown, static_cast<int16_t>(r.x + 6), y);
  s->handlePen(kZVFPenUp, static_cast<int16_t>(r.x + 6), y);
  s->handlePen(64, 0, 0);
  // The up ended the press, so a late cancel has nothing to undo.
  EXPECT_EQ(s->getValue(), 100u);
}

TEST_F(ValueGadgetTest, SliderWithoutTrackAndStateRecords) {
  const struct {
    uint16_t track, thumb;
  } cases[] = {{kMissing, kImage2x3}, {0xFFFF, 0xFFFF}, {kMissing, kMissing}};
  for (const auto& k : cases) {
    root->removeAllGadgets();
    CZVFGadgetSliderbar* s = slider(k.track, k.thumb);
    // With no track width to divide by, a pen down and a key must still get through, and so must
    // the drawing after them.
    s->handlePen(kZVFPenDown, s->rect().x, s->rect().y);
    s->handleKey(39, 1);
    frame();
  }
  root->removeAllGadgets();
  CZVFGadgetSliderbar* s = slider();
  s->setValue(33);
  const std::vector<uint8_t> saved = save(s);
  // Four bytes of value, high byte first, and a closing 1.
  EXPECT_EQ(saved, (std::vector<uint8_t>{0, 0, 0, 33, 1}));
  s->setValue(0);
  ASSERT_EQ(restore(s, saved), 0);
  EXPECT_EQ(s->getValue(), 33u);
  ASSERT_EQ(restore(s, {0xFF, 0xFF, 0xFF, 0xFF, 1}), 0);
  // All bits set ends at the top of the range, not at 0 as a negative number would.
  EXPECT_EQ(s->getValue(), 100u);  // held to the range
  EXPECT_LT(restore(s, {0, 0}), 0);
}

}  // namespace
}  // namespace gadgettest
