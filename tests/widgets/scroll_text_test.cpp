// The scrolling text: the bar that comes and goes with the text's height,
// keys and pens against the scroll offset, a box below the top of its
// handler, an empty text with arrows, long words, and damaged records.
#include "widgets/zvf_gadget_scroll_text.h"

#include <string>

#include "tests/widgets/gadget_test_support.h"

namespace gadgettest {
namespace {

using qmtools::ScrollTextRecord;

// Arrows of the tests: up 5 x 6 (pressed 2 x 6), down 4 x 6 (pressed 4 x 2).
constexpr uint16_t kUp = kBorder + 4, kUpPressed = kBorder + 5, kDown = kBorder + 6,
                   kDownPressed = kBorder + 7;
constexpr uint16_t kBack = 0x001F;

// Words of the two-glyph font: "AB" is 14 pixels, a space 6; two words
// make a line of the 49-pixel text width beside the bar.
std::u16string words(int n) {
  std::u16string s;
  for (int i = 0; i < n; ++i) s += i ? u" AB" : u"AB";
  return s;
}

class ScrollTextTest : public GadgetTest {
 protected:
  std::set<std::string> unregistered() const override { return {"gdtSclTxt"}; }
  void SetUp() override {
    GadgetTest::SetUp();
    app->registerFactory("gdtSclTxt",
                         [] { return static_cast<CZVFObject*>(new CZVFGadgetScrollText()); });
  }
  // A box of 60 x height at (20, 100) of the root, inset 2.
  CZVFGadgetScrollText* make(const std::u16string& text, int height = 38, bool arrows = true) {
    GadgetInitRecord init;
    init.id = 8;
    init.type = kZVFGadgetScrollText;
    init.hAnchor.position = 20;
    init.vAnchor.position = 100;
    init.inset = 2;
    ZVFScrollTextFields& f = init.scrollText;
    f.text = text.c_str();
    f.width = 60;
    f.height = static_cast<int16_t>(height);
    f.font = kFont;
    f.box = ZVFBoxColours{255, 0x07E0, 255, kBack};
    if (arrows) f.scroll = ZVFScrollLook{kUp, kUpPressed, kDown, kDownPressed, 255, 255, 0x8410, 255, 0xF800};
    auto* g = new CZVFGadgetScrollText();
    EXPECT_GE(root->addGadget(&init, g), 0);
    return g;
  }
  int whiteIn(int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += back(x, y) == 0xFFFF;
    }
    return n;
  }
};

TEST_F(ScrollTextTest, AFittingTextHasNoBarAndTakesNoKeys) {
  CZVFGadgetScrollText* g = make(words(2));
  EXPECT_FALSE(g->scrollBarShown());
  EXPECT_EQ(g->textWidth(), 60 - 2 * 2 - 2);
  EXPECT_EQ(g->contentHeight(), 8);
  EXPECT_EQ(g->handleKey(kZVFKeyDown, 1), kZVFNotHandled);
  EXPECT_EQ(g->handleKey(kZVFKeyUp, 1), kZVFNotHandled);
  EXPECT_EQ(g->handlePen(kZVFPenDown, 78, 102), kZVFHandled);  // no bar: the box takes it
  EXPECT_EQ(g->scrollOffset(), 0);
}

TEST_F(ScrollTextTest, KeysScrollByLinesUpToTheEnd) {
  // 14 words on 7 lines of 8 pixels; a window of 38 - 4 = 34: at most 22.
  CZVFGadgetScrollText* g = make(words(14));
  ASSERT_TRUE(g->scrollBarShown());
  EXPECT_EQ(g->textWidth(), 60 - 2 * 3 - 5);
  EXPECT_EQ(g->contentHeight(), 56);
  EXPECT_EQ(g->visibleHeight(), 34);
  struct Step {
    uint16_t key;
    uint8_t navigation;
    int32_t answer;
    int16_t offset;
  };
  const Step steps[] = {
      {kZVFKeyUp, 1, kZVFNotHandled, 0}, {kZVFKeyDown, 0, kZVFNotHandled, 0},
      {kZVFKeyDown, 1, kZVFHandled, 8},  {kZVFKeyDown, 1, kZVFHandled, 16},
      {kZVFKeyDown, 1, kZVFHandled, 22},  // the last step is shorter
      {kZVFKeyDown, 1, kZVFNotHandled, 22}, {kZVFKeyUp, 1, kZVFHandled, 14},
      {kZVFKeyUp, 1, kZVFHandled, 6},    {kZVFKeyUp, 1, kZVFHandled, 0},
      {kZVFKeyLeft, 1, kZVFNotHandled, 0},
  };
  int i = 0;
  for (const Step& s : steps) {
    EXPECT_EQ(g->handleKey(s.key, s.navigation), s.answer) << "step " << i;
    EXPECT_EQ(g->scrollOffset(), s.offset) << "step " << i;
    ++i;
  }
  // A change of text goes back to the top.
  g->handleKey(kZVFKeyDown, 1);
  g->setText(words(15).c_str());
  EXPECT_EQ(g->scrollOffset(), 0);
}

// The box at (20, 100), 60 x 38: the bar from x 75, the up arrow down to
// y 106, the down arrow from 132, a track of 26.
TEST_F(ScrollTextTest, PensOnArrowsAndTrackBelowTheTopOfTheHandler) {
  struct Pen {
    int32_t phase;
    int x, y;
  };
  struct Case {
    const char* name;
    int keysDown;  // key 40 presses before the pens
    std::vector<Pen> pens;
    std::vector<int32_t> answers;
    int16_t offset, saved;
    bool upHeld, downHeld;
  };
  const std::vector<Case> cases = {
      {"down arrow pressed and released", 0, {{1, 77, 134}, {0, 77, 134}}, {1, 1}, 8, 8, false, false},
      {"down arrow held", 0, {{1, 77, 134}}, {1}, 0, 0, false, true},
      {"up arrow pressed and released", 2, {{1, 77, 102}, {0, 77, 102}}, {1, 1}, 8, 8, false, false},
      {"up arrow, off the bar, up there: no scroll", 2, {{1, 77, 102}, {2, 30, 110}, {0, 30, 110}},
       {1, 1, 1}, 16, 16, false, false},
      {"up arrow pressed, lifted over the down arrow", 0, {{1, 77, 102}, {0, 77, 134}}, {1, 1}, 0, 0, false,
       false},
      {"track at its top", 1, {{1, 77, 107}}, {1}, 0, 0, false, false},
      {"track at its bottom", 0, {{1, 77, 131}}, {1}, 22, 22, false, false},
      {"a cancel after a drag restores the pen-down's offset", 0,
       {{1, 77, 115}, {2, 77, 131}, {64, 77, 131}}, {1, 1, 2}, 4, 4, false, false},
      {"outside lets the arrow go", 0, {{1, 77, 134}, {2, 77, 139}}, {1, 2}, 0, 0, false, false},
      {"phase 32 is taken and changes nothing", 1, {{32, 77, 134}}, {1}, 8, 0, false, false},
      {"the text area takes the pen", 0, {{1, 30, 110}, {0, 30, 110}}, {1, 1}, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    root->removeAllGadgets();
    CZVFGadgetScrollText* g = make(words(14));
    ASSERT_EQ(g->barX(), 55);
    ASSERT_EQ(g->upHeight(), 6);
    ASSERT_EQ(g->downY(), 32);
    ASSERT_EQ(g->trackLength(), 26);
    for (int k = 0; k < c.keysDown; ++k) g->handleKey(kZVFKeyDown, 1);
    std::vector<int32_t> answers;
    for (const Pen& p : c.pens) {
      answers.push_back(g->handlePen(p.phase, static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)));
    }
    EXPECT_EQ(answers, c.answers) << c.name;
    EXPECT_EQ(g->scrollOffset(), c.offset) << c.name;
    EXPECT_EQ(g->savedOffset(), c.saved) << c.name;
    EXPECT_EQ(g->upPressed(), c.upHeld) << c.name;
    EXPECT_EQ(g->downPressed(), c.downHeld) << c.name;
  }
}

TEST_F(ScrollTextTest, AnEmptyTextWithArrowsHasNothingToScroll) {
  for (const std::u16string& text : {std::u16string(), std::u16string(u"AB")}) {
    root->removeAllGadgets();
    CZVFGadgetScrollText* g = make(text);
    g->setText(nullptr);
    EXPECT_FALSE(g->scrollBarShown());
    EXPECT_EQ(g->contentHeight(), 0);
    EXPECT_EQ(g->rect().height, 0);
    EXPECT_EQ(g->thumbHeight(), 0);
    EXPECT_EQ(g->handleKey(kZVFKeyDown, 1), kZVFNotHandled);
    EXPECT_EQ(g->handleKey(kZVFKeyUp, 1), kZVFNotHandled);
    g->handlePen(kZVFPenDown, 77, 100);
    g->handlePen(kZVFPenUp, 77, 100);
    frame();
    EXPECT_EQ(g->scrollOffset(), 0);
  }
  // A string id without a string is no text.
  CZVFGadgetScrollText* g = make(words(14));
  g->setValue(0xFFF0);
  EXPECT_EQ(g->getText(), nullptr);
  g->setValue(kTitleString);
  EXPECT_EQ(std::u16string(g->getText()), u"AB");
}

TEST_F(ScrollTextTest, LinesAreDrawnInsideTheWindowOnly) {
  CZVFGadgetScrollText* g = make(words(14));
  frame();
  // Glyphs are white; the window is 102..136, the box 100..138.
  EXPECT_GT(whiteIn(21, 102, 74, 136), 0);
  EXPECT_EQ(whiteIn(21, 136, 80, 145), 0);
  EXPECT_EQ(whiteIn(0, 90, 20, 150), 0);
  EXPECT_EQ(back(50, 101), kBack);
  // Scrolled to the end, the last line sits at the window's bottom.
  for (int i = 0; i < 5; ++i) g->handleKey(kZVFKeyDown, 1);
  frame();
  EXPECT_GT(whiteIn(21, 128, 74, 136), 0);
  EXPECT_EQ(whiteIn(21, 136, 80, 145), 0);
}

TEST_F(ScrollTextTest, WordsLongerThanALineStayInTheLineBuffer) {
  // One run of 30 glyphs (210 pixels) in a text width of 49: cut every 7.
  const std::u16string run(30, u'A');
  for (const std::u16string& text : {run, u"B " + run + u" B\nAB", run + u"\n\n\n" + run}) {
    root->removeAllGadgets();
    CZVFGadgetScrollText* g = make(text, 38);
    ASSERT_TRUE(g->scrollBarShown());
    EXPECT_LE(g->lineBufferSize(), 8);
    frame();
    for (int i = 0; i < 20; ++i) {
      g->handleKey(kZVFKeyDown, 1);
      frame();
    }
    EXPECT_EQ(g->scrollOffset(), g->maxOffset());
  }
}

TEST_F(ScrollTextTest, DamagedRecordsAreRefusedCleanly) {
  struct Case {
    const char* name;
    ScrollTextRecord r;
    size_t cut;
    bool made;
  };
  auto rec = [](uint16_t text, uint16_t width, uint16_t height, uint16_t up) {
    ScrollTextRecord r;
    r.text = text;
    r.width = width;
    r.height = height;
    r.font = kFont;
    r.scroll.up = up;
    r.scroll.down = up;
    return r;
  };
  const std::vector<Case> cases = {
      {"zero size", rec(kTitleString, 0, 0, kUp), 0, true},
      {"automatic size", rec(kTitleString, 0xFFFF, 0xFFFF, kUp), 0, true},
      {"missing text with arrows", rec(0xFFF0, 20, 20, kUp), 0, true},
      {"empty text", rec(kEmptyString, 20, 20, kUp), 0, true},
      {"arrows that are no blobs", rec(kTitleString, 20, 1, 999), 0, true},
      {"a font that is no blob", rec(kTitleString, 20, 20, kUp), 0, true},
      {"cut short", rec(kTitleString, 20, 20, kUp), 1, false},
  };
  for (const Case& c : cases) {
    root->removeAllGadgets();
    GadgetListWriter w;
    ScrollTextRecord r = c.r;
    if (std::string(c.name) == "a font that is no blob") r.font = 5;
    w.scrollText(at(8, 2, 30), r);
    std::vector<uint8_t> bytes = w.bytes();
    bytes.resize(bytes.size() - c.cut);
    loadBytes(1, bytes);
    auto* g = dynamic_cast<CZVFGadgetScrollText*>(root->findGadget(8));
    EXPECT_EQ(g != nullptr, c.made) << c.name;
    if (!g) continue;
    frame();
    for (int y = 85; y < 160; y += 4) {
      g->handlePen(kZVFPenDown, 60, static_cast<int16_t>(y));
      g->handlePen(kZVFPenUp, 64, static_cast<int16_t>(y));
    }
    g->handleKey(kZVFKeyDown, 1);
    g->handleKey(kZVFKeyUp, 1);
    g->replaceTextToken(u"A", u"AAAA");
    frame();
  }
}

}  // namespace
}  // namespace gadgettest
