// The two frame styles: where the standard core puts the frame around a
// client (rounded to its tile sizes), the full-screen core's title bar and
// buttons, the buttons' pens, and frames whose images are missing.
#include <gtest/gtest.h>

#include "framework/zvf_form_core.h"
#include "framework/zvf_form_core_iform.h"
#include "platform/zv_plane.h"
#include "platform/zv_screen.h"
#include "tests/framework/form_test_support.h"

namespace formtest {
namespace {

const std::array<uint16_t, 8> kFrame{200, 201, 202, 203, 204, 205, 206, 207};
const std::array<uint16_t, 8> kMissingFrame{300, 301, 302, 303, 304, 305, 306, 307};

uint16_t back(int x, int y) {
  const ZVPlane* p = ZVGetScreenPlane();
  return p->imageBits[static_cast<size_t>(y) * p->stride + x];
}

class FormCoreTest : public FormTest {};

TEST_F(FormCoreTest, RoundUp) {
  struct Case {
    int value, step, expected;
  };
  const Case cases[] = {{100, 16, 112}, {96, 16, 96}, {0, 16, 0}, {1, 16, 16}, {60, 12, 60}, {50, 12, 60},
                        {100, 0, 100}, {100, -3, 100}};
  for (const Case& c : cases) EXPECT_EQ(CZVFFormCore::roundUp(c.value, c.step), c.expected) << c.value << "/" << c.step;
}

TEST_F(FormCoreTest, StandardGeometry) {
  struct Case {
    const char* name;
    std::array<uint16_t, 8> frame;
    std::array<uint16_t, 3> titleBar;
    bool title;
    uint16_t heightIndex;
    ZVFRect bounds, frameRect, client, titleRect;
  };
  const std::array<uint16_t, 8> none{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  const std::array<uint16_t, 3> noBar{0xFFFF, 0xFFFF, 0xFFFF};
  const Case cases[] = {
      // Width 100 in 16-wide top edges: 112, plus the 8-wide corners.
      {"client 100 wide, 16-wide top edge", kFrame, noBar, false, 60,
       {56, 122, 128, 76}, {64, 130, 112, 60}, {70, 130, 100, 60}, {56, 122, 0, 0}},
      {"height rounded to the 12-high side edges", kFrame, noBar, false, 50,
       {56, 122, 128, 76}, {64, 130, 112, 60}, {70, 135, 100, 50}, {56, 122, 0, 0}},
      {"no frame, no title: exactly the client", none, noBar, false, 60,
       {70, 130, 100, 60}, {70, 130, 100, 60}, {70, 130, 100, 60}, {70, 130, 0, 0}},
      // The 20-high title bar is 12 taller than the corner: one 12-high step.
      {"a title bar taller than the corner", kFrame, {210, 211, 212}, true, 60,
       {56, 116, 128, 88}, {64, 124, 112, 72}, {70, 130, 100, 60}, {105, 116, 30, 20}},
      {"a title without frame images", none, noBar, true, 60,
       {70, 126, 100, 68}, {70, 126, 100, 68}, {70, 130, 100, 60}, {111, 126, 18, 8}},
      // Images that are not loaded measure 0 and divide nothing.
      {"missing frame images", kMissingFrame, {310, 311, 312}, true, 60,
       {70, 130, 100, 60}, {70, 130, 100, 60}, {70, 130, 100, 60}, {111, 130, 18, 8}},
  };
  uint16_t id = 1;
  for (const Case& c : cases) {
    qmtools::FormFields fields = plainForm();
    fields.header.frameImages = c.frame;
    fields.header.titleBarImages = c.titleBar;
    fields.header.heightIndex = c.heightIndex;
    if (c.title) {
      fields.header.titleString = 900;
      fields.header.titleFont = kFont;
    }
    putForm(id++, fields);
  }
  start();
  id = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingForm* f = open(id++, "A");
    EXPECT_EQ(f->bounds(), c.bounds);
    EXPECT_EQ(f->frameRect(), c.frameRect);
    EXPECT_EQ(f->clientRect(), c.client);
    EXPECT_EQ(f->titleRect(), c.titleRect);
    // Drawing the frame ends, whatever its images measure.
    render();
    handler().closeAllForms();
    handler().tick();
  }
}

TEST_F(FormCoreTest, StandardFrameIsDrawnAtItsCorners) {
  qmtools::FormFields fields = plainForm();
  fields.header.frameImages = kFrame;
  fields.header.background = {255, 255, 255};
  putForm(1, fields);
  start();
  open(1, "A");
  render();
  EXPECT_EQ(back(56, 122), kFrameColour);    // top left
  EXPECT_EQ(back(183, 197), kFrameColour);   // bottom right
  EXPECT_EQ(back(120, 122), kFrameColour);   // top edge
  EXPECT_EQ(back(56, 160), kFrameColour);    // left edge
  EXPECT_EQ(back(120, 160), 0xFFFF);         // the background
}

TEST_F(FormCoreTest, FitsTheGadgets) {
  CZVFGadgetHost::setFactory(RecordingGadgets::make);
  RecordingGadgets::childrenBounds = ZVFRect{0, 5, 80, 40};
  qmtools::FormFields fields = plainForm();
  fields.header.heightIndex = 0xFFFF;
  putForm(1, fields);
  start();
  RecordingForm* f = open(1, "A");
  // The gadget area is sized to the width with a height that follows them.
  EXPECT_EQ(trailOf("gadgets:size").front(), "gadgets:size100,-1");
  EXPECT_EQ(f->clientRect(), (ZVFRect{70, 137, 100, 45}));
}

TEST_F(FormCoreTest, FullScreenGeometry) {
  putForm(1, fullScreenForm());
  qmtools::FormFields untitled = fullScreenForm();
  untitled.header.titleString = 0xFFFF;
  putForm(2, untitled);
  start();
  RecordingForm* f = open(1, "A");
  auto* core = static_cast<CZVFFormCoreIForm*>(f->core());
  // The bar is as high as the taller of the font (8) and its image (24).
  EXPECT_EQ(f->bounds(), (ZVFRect{0, 0, 240, 320}));
  EXPECT_EQ(f->titleRect(), (ZVFRect{0, 0, 240, 24}));
  EXPECT_EQ(f->clientRect(), (ZVFRect{0, 24, 240, 296}));
  EXPECT_EQ(f->frameRect(), (ZVFRect{0, 24, 240, 296}));
  // Button A without a label is its left image; B's label "OK" (12 wide)
  // rounds to two 8-wide middles between the 4-wide ends. The layout value
  // (index 4: 4) is the margin from the screen's ends.
  EXPECT_EQ(core->button(0).rect, (ZVFRect{4, 4, 4, 16}));
  EXPECT_EQ(core->button(1).rect, (ZVFRect{212, 4, 24, 16}));
  handler().closeAllForms();
  handler().tick();

  f = open(2, "A");
  core = static_cast<CZVFFormCoreIForm*>(f->core());
  EXPECT_EQ(f->titleRect(), (ZVFRect{0, 0, 0, 0}));
  EXPECT_EQ(f->clientRect(), (ZVFRect{0, 0, 240, 320}));
  EXPECT_EQ(core->button(1).rect, (ZVFRect{-28, -8, 24, 16}));
}

TEST_F(FormCoreTest, FullScreenButtons) {
  putForm(1, fullScreenForm());
  qmtools::FormFields disabled = fullScreenForm();
  qmtools::FrameRecordFields r;
  r.titleBarImage = 220;
  r.buttonB = {0, 502, 901, kFont, 255, {230, 231, 232}, {0xFFFF, 0xFFFF, 0xFFFF}};
  disabled.block = qmtools::writeFrameRecord(r);
  putForm(2, disabled);
  qmtools::FormFields untitled = fullScreenForm();
  untitled.header.titleString = 0xFFFF;
  putForm(3, untitled);
  start();

  struct Step {
    int32_t phase;
    int16_t x, y;
    int32_t result;
  };
  struct Case {
    const char* name;
    uint16_t form;
    std::vector<Step> steps;
    std::vector<std::string> controls;
  };
  const Case cases[] = {
      {"pressed and released inside", 1, {{1, 215, 10, 1}, {0, 220, 12, 1}}, {"A:control502/1"}},
      {"moved out: released, no event", 1, {{1, 215, 10, 1}, {2, 100, 100, 1}, {0, 100, 100, 2}}, {}},
      {"released outside the button", 1, {{1, 215, 10, 1}, {0, 100, 10, 1}}, {}},
      {"moved and back in stays pressed", 1, {{1, 215, 10, 1}, {2, 216, 11, 1}, {0, 216, 11, 1}},
       {"A:control502/1"}},
      {"button A", 1, {{1, 5, 5, 1}, {0, 6, 6, 1}}, {"A:control501/1"}},
      {"on the bar beside the buttons", 1, {{1, 100, 10, 2}, {0, 100, 10, 2}}, {}},
      {"a disabled button takes nothing", 2, {{1, 215, 10, 2}, {0, 215, 10, 2}}, {}},
      {"buttons without a title bar take nothing", 3, {{1, 5, 2, 2}, {0, 5, 2, 2}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingForm* f = open(c.form, "A");
    // Everything beside the buttons passes on to the form's hooks.
    f->answers["raw"] = 2;
    for (const Step& s : c.steps) {
      EXPECT_EQ(f->core()->handlePen(s.phase, s.x, s.y), s.result) << s.phase << " " << s.x << "," << s.y;
    }
    EXPECT_EQ(trailOf("A:control"), c.controls);
    trail().clear();
    handler().closeAllForms();
    handler().tick();
  }
}

TEST_F(FormCoreTest, ReleasingOutsideRedrawsTheTitleBar) {
  putForm(1, fullScreenForm());
  start();
  RecordingForm* f = open(1, "A");
  render();
  render();
  render();
  const ZVFDirtyGrid& grid = app->graphics()->dirtyGrid();
  // The 24-high title bar lies in cell rows 0 and 1 (16 high).
  auto titleDirty = [&grid] { return grid.dirtyMask(0) != 0 && grid.dirtyMask(1) != 0; };
  ASSERT_FALSE(titleDirty());
  EXPECT_EQ(f->core()->handlePen(1, 215, 10), 1);
  EXPECT_TRUE(titleDirty());
  // Only the title bar: the client below stays clean.
  EXPECT_EQ(grid.dirtyMask(10), 0u);
  render();
  ASSERT_FALSE(titleDirty());
  EXPECT_EQ(f->core()->handlePen(0, 100, 100), 1);
  EXPECT_TRUE(titleDirty());
  EXPECT_TRUE(trailOf("A:control").empty());
}

TEST_F(FormCoreTest, FullScreenDrawing) {
  putForm(1, fullScreenForm());
  qmtools::FormFields missing = fullScreenForm();
  qmtools::FrameRecordFields r;
  r.titleBarImage = 299;  // not loaded: measures 0
  r.backgroundImage = 298;
  r.buttonA = {1, 501, 0xFFFF, kFont, 255, {297, 296, 295}, {294, 293, 292}};
  missing.block = qmtools::writeFrameRecord(r);
  putForm(2, missing);
  start();

  RecordingForm* f = open(1, "A");
  render();
  // 240 is seven and a half 32-wide tiles: the eighth reaches the edge.
  EXPECT_EQ(back(0, 2), kBarColour);
  EXPECT_EQ(back(239, 2), kBarColour);
  EXPECT_EQ(back(5, 5), kButtonColour);
  EXPECT_EQ(back(215, 5), kButtonColour);
  // Pressed, A shows its pressed images; B has none and keeps its own.
  f->core()->handlePen(1, 5, 5);
  render();
  EXPECT_EQ(back(5, 5), kPressedColour);
  f->core()->handlePen(0, 5, 5);
  f->core()->handlePen(1, 215, 10);
  render();
  EXPECT_EQ(back(215, 5), kButtonColour);
  EXPECT_EQ(back(5, 5), kButtonColour);
  handler().closeAllForms();
  handler().tick();

  // Images that are not there draw nothing and end.
  open(2, "A");
  render();
  SUCCEED();
}

}  // namespace
}  // namespace formtest

namespace formtest {
namespace {

TEST_F(FormCoreTest, AMissingTitleStringIsNoTitle) {
  qmtools::FormFields fields = plainForm();
  fields.header.titleString = 999;
  fields.header.titleFont = kFont;
  putForm(1, fields);
  start();
  RecordingForm* f = open(1, "A");
  EXPECT_FALSE(f->hasTitle());
  EXPECT_EQ(f->bounds(), (ZVFRect{70, 130, 100, 60}));
  // Asked for by a screen, a missing string gives an empty title.
  f->setTitleFromResource(999);
  ASSERT_TRUE(f->hasTitle());
  EXPECT_EQ(f->title()[0], 0);
  f->setTitleFromResource(901);
  EXPECT_EQ(std::u16string(f->title()), u"OK");
}

}  // namespace
}  // namespace formtest
