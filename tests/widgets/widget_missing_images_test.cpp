// Every widget that draws images, built from its record with every image
// missing (no id, an id no blob has) or of size zero (no width, no height),
// and the rows of three images also with real ends around such a middle: it
// measures, draws nothing of its own, takes the pen, keys and ticks, and
// returns; nothing divides by zero or loops for ever. Only the test font's
// white glyphs (and the real ends) may reach the black screen.
#include "compat/tick_clock.h"
#include "framework/zvf_metrics.h"
#include "tests/widgets/gadget_test_support.h"
#include "widgets/zvf_gadget_factories.h"
#include "widgets/zvf_gadget_list.h"

namespace gadgettest {
namespace {

constexpr uint16_t kZeroSet = 41;
constexpr uint16_t kNoWidth = 400;   // 0 x 8
constexpr uint16_t kNoHeight = 401;  // 6 x 0
constexpr uint16_t kMissing = 999;   // no blob has this id
constexpr uint16_t kId = 5;

// The ends that a row of three images gets in the cases that keep them
// (the test images 300 and 302, 4 x 3 and 5 x 3); their colours.
constexpr uint16_t kLeftEnd = kBorder, kRightEnd = kBorder + 2;
constexpr uint16_t kEndColours[] = {0x0841 * 1, 0x0841 * 3};

struct Image {
  const char* what;
  uint16_t id;
  bool ends;  // rows of three images keep real ends around this middle
};

qmtools::ImageSetRecord three(const Image& image) {
  return {image.ends ? kLeftEnd : image.id, image.id, image.ends ? kRightEnd : image.id, 255};
}

// Each widget's record with every image id set to the image's; texts and
// fonts are given so that the drawing reaches its tiling and text steps.
struct Widget {
  const char* name;
  void (*write)(GadgetListWriter& w, const Image& image);
};
const Widget kWidgets[] = {
    {"button", [](GadgetListWriter& w, const Image& image) {
       qmtools::ButtonRecord r;
       r.text = kTitleString;
       r.font = kFont;
       r.minWidth = 10;  // room for the middle
       r.normal = r.pressed = r.focused = three(image);
       w.button(at(kId, 10, 10), r);
     }},
    {"spinner", [](GadgetListWriter& w, const Image& image) {
       qmtools::ButtonRecord r;
       r.text = kTitleString;
       r.font = kFont;
       r.maxValue = 3;
       r.minWidth = 10;  // room for the middle
       r.normal = r.pressed = r.focused = three(image);
       w.spinner(at(kId, 10, 10), r);
     }},
    {"check box", [](GadgetListWriter& w, const Image& image) {
       qmtools::CheckboxRecord r;
       r.text = kTitleString;
       r.font = kFont;
       r.box = r.checked = r.focusedBox = r.focusedChecked = image.id;
       w.checkbox(at(kId, 10, 10), r);
     }},
    {"slide switch", [](GadgetListWriter& w, const Image& image) {
       qmtools::CheckboxRecord r;
       r.flags = 1;
       r.box = r.checked = r.focusedBox = r.focusedChecked = image.id;
       w.checkbox(at(kId, 10, 10), r);
     }},
    {"slider bar", [](GadgetListWriter& w, const Image& image) {
       qmtools::SliderbarRecord r;
       r.track = r.focusedTrack = r.thumb = image.id;
       w.sliderbar(at(kId, 10, 10), r);
     }},
    {"text entry", [](GadgetListWriter& w, const Image& image) {
       qmtools::TextEntryRecord r;
       r.text = kTitleString;
       r.font = kFont;
       r.width = 20;
       r.frame = r.focusedFrame = three(image);
       r.caret = image.id;
       r.filter = 4;
       w.textEntry(at(kId, 10, 10), r);
     }},
    {"keyboard", [](GadgetListWriter& w, const Image& image) {
       qmtools::KeyboardRecord r;
       r.columns = 2;
       r.rows = 1;
       r.cellWidth = r.cellHeight = 3;
       r.font = kFont;
       qmtools::KeyRecord k;
       k.character = 'A';
       k.normal = k.highlighted = k.pressed = image.id;
       qmtools::KeyRecord b = k;
       b.column = 1;
       b.character = 'B';
       r.keys = {k, b};
       w.keyboard(at(kId, 10, 10), r);
     }},
    {"graphic", [](GadgetListWriter& w, const Image& image) {
       qmtools::GraphicRecord r;
       r.blob = image.id;
       w.graphic(at(kId, 10, 10), r);
     }},
    {"list", [](GadgetListWriter& w, const Image& image) {
       qmtools::ListRecord r;
       r.width = 20;
       r.height = 10;
       r.flags = 2;  // with its scroll bar
       r.scroll.up = r.scroll.upPressed = r.scroll.down = r.scroll.downPressed = image.id;
       w.list(at(kId, 10, 10), r);
     }},
};

const Image kImages[] = {{"no image", 0xFFFF, false},
                         {"a missing image", kMissing, false},
                         {"images of width 0", kNoWidth, false},
                         {"images of height 0", kNoHeight, false},
                         {"no middle between its ends", 0xFFFF, true},
                         {"a missing middle between its ends", kMissing, true},
                         {"a middle of width 0 between its ends", kNoWidth, true}};

class MissingImagesTest : public GadgetTest {
 protected:
  std::set<std::string> unregistered() const override {
    return {"gdtButton", "gdtSpinner", "gdtChkBox", "gdtSdrbr", "gdtTxtEnt", "gdtKybd", "gdtGrphc", "gdtLst", "gdtLbl"};
  }
  void SetUp() override {
    compat::setVirtualClock(true, 300000);
    std::vector<qmtools::BstBlob> blobs{solidBlob(kNoWidth, 0, 8, kRed), solidBlob(kNoHeight, 6, 0, kRed)};
    content.add(kBst, kZeroSet, qmtools::writeBst(blobs, {}));
    GadgetTest::SetUp();
    ASSERT_EQ(graphics().loadBlobSet(kZeroSet), 0);
    ASSERT_NE(graphics().getBlob(kNoWidth), nullptr);
    ASSERT_NE(graphics().getBlob(kNoHeight), nullptr);
    ZVFRegisterGadgetFactories(app.get());
    app->metrics()->update();
  }
  void TearDown() override {
    GadgetTest::TearDown();
    compat::setVirtualClock(false);
  }
  // Pixels other than black, the font's white, the real ends' colours and,
  // with `focus`, the focus highlight (the tests' green).
  static int foreignPixels(bool focus) {
    int n = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const uint16_t p = back(x, y);
        const bool known = p == 0x0000 || p == 0xFFFF || p == kEndColours[0] || p == kEndColours[1] ||
                           (focus && (p & 0xF81F) == 0);
        n += !known;
      }
    }
    return n;
  }
};

TEST_F(MissingImagesTest, EveryWidgetDrawsNothingOfItsOwnAndReturns) {
  for (const Widget& widget : kWidgets) {
    for (const Image& image : kImages) {
      SCOPED_TRACE(std::string(widget.name) + " with " + image.what);
      root->removeAllGadgets();
      GadgetListWriter w;
      widget.write(w, image);
      ASSERT_NE(load(w), kCutShort);
      CZVFGadget* g = root->findGadget(kId);
      ASSERT_NE(g, nullptr);
      if (auto* list = dynamic_cast<CZVFGadgetList*>(g)) {
        for (uint16_t row = 0; row < 3; ++row) list->addItem(static_cast<uint16_t>(60 + row), 0, kFont, u"AB");
      }
      const ZVFRect r = g->rect();
      EXPECT_GE(r.width, 0);
      EXPECT_GE(r.height, 0);
      EXPECT_LT(r.width, kWidth);
      EXPECT_LT(r.height, kHeight);
      frame();
      EXPECT_EQ(foreignPixels(false), 0);
      // Focused, pressed, dragged and stepped: still nothing of its own.
      root->selectGadget(kId);
      const int16_t cx = static_cast<int16_t>(r.x + r.width / 2), cy = static_cast<int16_t>(r.y + r.height / 2);
      for (int32_t phase : {kZVFPenDown, kZVFPenMove, kZVFPenUp, kZVFPenDown}) {
        g->handlePen(phase, cx, static_cast<int16_t>(cy + (phase == kZVFPenMove ? 7 : 0)));
      }
      for (uint16_t key : {37, 39, 38, 40, 13}) g->handleKey(key, 1);
      for (int t = 0; t < 5; ++t) {
        compat::advanceVirtualClock(5);
        app->metrics()->update();
        root->tick();
      }
      frame();
      const ZVFRect after = g->rect();
      EXPECT_LT(after.width, kWidth);
      EXPECT_LT(after.height, kHeight);
      EXPECT_EQ(foreignPixels(true), 0);
    }
  }
}

}  // namespace
}  // namespace gadgettest
