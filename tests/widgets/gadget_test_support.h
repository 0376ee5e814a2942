// Shared set-up of the widget tests: the drawing environment of the
// framework tests (content database, graphics, an application), a font
// manager over a two-glyph font, a layout table whose value at index i is
// 3 * i, a form that records what its gadgets report, a root handler in it,
// and a small test gadget class registered under every gadget class name,
// which logs its init record and its input and sizes itself from a table.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/zvf_font_manager.h"
#include "framework/zvf_stream.h"
#include "tests/framework/drawing_fixture.h"
#include "tools/lib/gadget_record_writer.h"
#include "widgets/zvf_control_event.h"
#include "framework/zvf_form.h"
#include "widgets/zvf_gadget_handler.h"

namespace gadgettest {

using namespace drawtest;
using qmtools::GadgetAxis;
using qmtools::GadgetHeader;
using qmtools::GadgetListWriter;

// Blobs of the test content.
constexpr uint16_t kBlobSet = 40;
constexpr uint16_t kFont = 200;        // glyphs 'A' (200) and 'B' (201), 6 x 8
constexpr uint16_t kBorder = 300;      // 300..307: the eight border images
constexpr uint16_t kTitleString = 10;  // "AB"
constexpr uint16_t kOtherString = 11;  // "BA"
constexpr uint16_t kEmptyString = 12;  // ""
constexpr uint16_t kRed = 0xF800;

// Sizes of the border images, clockwise from the top-left corner.
struct BlobSize {
  int width, height;
};
constexpr BlobSize kBorderSizes[8] = {{4, 3}, {2, 3}, {5, 3}, {5, 2}, {5, 6}, {2, 6}, {4, 6}, {4, 2}};

// The class names of the factory registry, in its order.
inline const char* const kClassNames[14] = {"gdtButton", "gdtSpinner", "gdtChkBox", "gdtGrphc",
                                            "gdtKybd",   "gdtLbl",     "gdtLst",    "gdtSdrbr",
                                            "gdtTxtEnt", "gdtTmr",     "gdtURL",    "gdtSclTxt",
                                            "gdtTable",  "gdtDvdr"};

// What a test gadget saw at its init.
struct InitLog {
  std::string className;
  GadgetInitRecord header;  // the header part only; the type fields are in `fields`
  std::string fields;       // the converted fields of the type, as text
};

// Shared by the factories (plain functions) and the tests.
struct World {
  std::vector<InitLog> inits;
  std::map<uint16_t, ZVFRect> sizes;  // width and height by id; default 20 x 10
  std::set<uint16_t> failInit;        // ids whose init fails with -1
  std::set<uint16_t> notInFocusOrder;
  std::map<uint16_t, int32_t> keyAnswers;
  std::map<uint16_t, int32_t> penAnswers;
  bool paint = true;  // test gadgets fill their rectangle red when drawn
  std::vector<std::string> input;  // "key <id> <key>", "pen <id> <phase> <x> <y>", "text <id>"
  int liveGadgets = 0;
  // Called inside a test gadget's key, pen, text, tick and draw handling with
  // its id and "key", "pen", "text", "tick" or "draw": a callback that
  // changes the tree.
  std::function<void(uint16_t id, const std::string& call)> during;
  void reset() { *this = World{}; }
};
World& world();

class TestGadget : public CZVFGadget {
 public:
  explicit TestGadget(const char* className);
  ~TestGadget() override;
  int32_t init(const GadgetInitRecord* record) override;
  void layout() override;
  void draw(const ZVFRect& r, int drawAlpha) override;
  CZVFGadget* getGadget() override { return this; }
  int32_t handleKey(uint16_t key, uint8_t navigation) override;
  int32_t handlePen(int32_t phase, int16_t x, int16_t y) override;
  int32_t handleTextInput(const char16_t* text) override;
  void tick() override;
  // A u32 of its own before the base state, as gadget classes do.
  int32_t serialize(ZVFStream* stream) override;
  int32_t serializeLegacy(ZVFStream* stream) override;

  uint32_t extra = 0;
  int drawn = 0;
};

// Registers the test gadget under every class name except those given.
void registerTestGadgets(CZVFApplication* app, const std::set<std::string>& except = {});

// A form that records the control and form events its gadgets send.
class RecordingForm : public CZVFForm {
 public:
  explicit RecordingForm(CZVFObject* owner) { setOwner(owner); }
  int32_t onControl(const ZVFControlEvent* event) override {
    controls.push_back(*event);
    return 1;
  }
  int32_t onFormEvent(const ZVFFormEvent* event) override {
    if (event->kind == kZVFFormGadgetFocus) {
      focusEvents.push_back(event->value);
      if (onFocus) onFocus(static_cast<uint16_t>(event->value));
    }
    return 1;
  }
  // Called after a focus event is recorded (a form that changes its gadgets).
  std::function<void(uint16_t id)> onFocus;
  std::vector<ZVFControlEvent> controls;
  std::vector<uint16_t> focusEvents;
};

// What GadgetTest::load and loadBytes answer for a list that was cut short.
constexpr uint16_t kCutShort = 0xFFFF;

// The layout table of the tests: value i is 3 * i.
const int16_t* testLayout();

// Header shorthands.
inline GadgetHeader at(uint16_t id, uint16_t xIndex, uint16_t yIndex, uint8_t alignment = 0) {
  GadgetHeader h;
  h.id = id;
  h.x = GadgetAxis::at(xIndex);
  h.y = GadgetAxis::at(yIndex);
  h.alignment = alignment;
  return h;
}
inline GadgetHeader withNeighbours(GadgetHeader h, uint16_t up, uint16_t right, uint16_t down,
                                   uint16_t left) {
  h.up = up;
  h.right = right;
  h.down = down;
  h.left = left;
  return h;
}

// Buttons with the given ids side by side in one row, at layout indexes 0,
// 10, 20 and so on across.
inline GadgetListWriter buttonRow(std::initializer_list<uint16_t> ids) {
  GadgetListWriter w;
  uint16_t x = 0;
  for (uint16_t id : ids) {
    w.button(at(id, x, 0), {});
    x = static_cast<uint16_t>(x + 10);
  }
  return w;
}

class GadgetTest : public DrawingTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Class names the test registry leaves out.
  virtual std::set<std::string> unregistered() const { return {}; }

  // A new root handler in the form, at (x, y) on the screen with the given
  // requested size (the form's client area).
  void makeRoot(int x, int y, int width, int height);
  // Loads the writer's list into the root handler and lays it out (as the
  // form does); the bytes consumed, or kCutShort.
  uint16_t load(const GadgetListWriter& w);
  // Loads from an exact copy of the bytes, so a read past them trips ASan.
  uint16_t loadBytes(uint16_t count, const std::vector<uint8_t>& bytes);
  TestGadget* gadget(uint16_t id) { return dynamic_cast<TestGadget*>(root->findGadget(id)); }
  CZVFGadgetHandler* nested(uint16_t id) {
    return dynamic_cast<CZVFGadgetHandler*>(root->findGadget(id));
  }
  ZVFRect rectOf(uint16_t id) {
    ZVFRect r{-1, -1, -1, -1};
    root->getGadgetRect(id, &r);
    return r;
  }
  // Every id of the tree in focus order.
  std::vector<uint16_t> ids();
  // One frame of the root handler over a black screen, everything redrawn.
  void frame();

  std::unique_ptr<CZVFFontManager> fonts;
  std::unique_ptr<RecordingForm> form;
  std::unique_ptr<CZVFGadgetHandler> root;
};

// A gadget's saved state: serialised once to measure it, then into bytes of
// that size.
std::vector<uint8_t> save(CZVFGadget* g);
// Restores a gadget from an exact copy of the bytes, so that a read past
// them trips ASan; the serialisation's result.
int32_t restore(CZVFGadget* g, const std::vector<uint8_t>& bytes, uint16_t version = 4);

}  // namespace gadgettest
