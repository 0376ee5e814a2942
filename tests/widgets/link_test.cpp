// The link: which text it shows, where it wraps, pens and keys against its
// pressed state and the launches, the underline's colour, the browser
// started with the address as one argument, the saved state, and damaged
// records and streams.
#include "widgets/zvf_gadget_url.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <tinyxml.h>

#include "compat/file_system.h"
#include "platform/zv_save_section.h"
#include "platform/zv_font.h"
#include "platform/zv_palette.h"
#include "tests/widgets/gadget_test_support.h"

namespace gadgettest {
namespace {

using qmtools::LinkRecord;

// Three different palette indexes, so that the colour of one underline pixel tells which state was
// drawn.
constexpr uint16_t kUnderline = 0x23, kFocused = 0x47, kPressed = 0x6B;

// Counts the launches instead of starting a browser.
class CountingLink : public CZVFGadgetURL {
 public:
  void launchBrowser() override {
    // A call that comes while no link is shown leaves the count alone.
    if (showingLink()) ++launches;
  }
  int launches = 0;
};

class LinkTest : public GadgetTest {
 protected:
  // Leaves the name free for SetUp to register the counting link under it, so links loaded from
  // record bytes count their launches too.
  std::set<std::string> unregistered() const override { return {"gdtURL"}; }
  void SetUp() override {
    GadgetTest::SetUp();
    // Must follow the base SetUp, which provides the application and registers the other class
    // names.
    app->registerFactory("gdtURL", [] { return static_cast<CZVFObject*>(new CountingLink()); });
  }
  // Adds a link straight to the root handler from a hand-built init record, without the factory.
  // The id is 9 each time, so a test that has two links at once must use the returned pointers,
  // not a lookup by id. The inset of 2 makes the gadget 4 pixels wider and higher than its text.
  CountingLink* make(const char16_t* text, const char16_t* url, const char16_t* noWeb, int x = 20,
                     int y = 100, uint32_t alignment = 0, int16_t wrap = kZVFAutoSize) {
    GadgetInitRecord init;
    init.id = 9;
    init.type = kZVFGadgetURL;
    init.hAnchor.position = static_cast<int16_t>(x);
    init.vAnchor.position = static_cast<int16_t>(y);
    init.alignment = alignment;
    init.inset = 2;
    init.focusColour = 0x07E0;
    init.focusAlpha = 200;
    ZVFLinkFields& f = init.link;
    f.width = wrap;
    f.font = kFont;
    f.underline = kUnderline;
    f.focusedUnderline = kFocused;
    f.pressedUnderline = kPressed;
    f.text = text;
    f.url = url;
    f.noUrlText = noWeb;
    auto* g = new CountingLink();
    EXPECT_GE(root->addGadget(&init, g), 0);
    return g;
  }
};

std::u16string shown(const CZVFGadgetURL* g) {
  // A null text becomes "-", which keeps it apart from an empty string and avoids building a
  // string from a null pointer.
  return g->textToShow() ? std::u16string(g->textToShow()) : u"-";
}

TEST_F(LinkTest, TheShownTextFollowsTheAddress) {
  struct Case {
    const char16_t *text, *url, *noWeb;
    std::u16string shown;
    bool link;
  };
  // With an address the order of choice is the display text, the no-address text, then the address
  // itself; without one it is the no-address text, then the display text, then nothing. Null and
  // empty count alike: the third case has two empty texts and so shows "example.org", and an empty
  // address in the fifth makes no link.
  const Case cases[] = {
      {u"AB", u"example.org", u"BA", u"AB", true},
      {nullptr, u"example.org", u"BA", u"BA", true},
      {u"", u"example.org", u"", u"example.org", true},
      {u"AB", nullptr, u"BA", u"BA", false},
      {u"AB", u"", nullptr, u"AB", false},
      {nullptr, nullptr, nullptr, u"-", false},
  };
  for (const Case& c : cases) {
    root->removeAllGadgets();
    CountingLink* g = make(c.text, c.url, c.noWeb);
    EXPECT_EQ(shown(g), c.shown);
    EXPECT_EQ(g->showingLink(), c.link);
    EXPECT_EQ(g->canFocus(), c.link ? 1 : 0);
    // With a navigation argument of 1, Enter is answered as handled even when there is no link;
    // only the launch count differs. The pen test below shows the other answer, for an argument of
    // 0.
    EXPECT_EQ(g->handleKey(kZVFKeyEnter, 1), kZVFHandled);
    EXPECT_EQ(g->launches, c.link ? 1 : 0);
    if (c.shown == u"-") {
      // Nothing to show: the size of twice the inset.
      EXPECT_EQ(g->rect().width, 4);
      EXPECT_EQ(g->rect().height, 4);
    }
  }
  // A text replaced by its setter is chosen again at once.
  CountingLink* g = make(u"AB", nullptr, nullptr);
  // The address alone turns the gadget into a link. Once the display text is gone too, the choice
  // falls through the missing no-address text to the address.
  g->setURL(u"x");
  EXPECT_TRUE(g->showingLink());
  g->setDisplayText(nullptr);
  EXPECT_EQ(shown(g), u"x");
}

TEST_F(LinkTest, TheWrapWidthComesFromTheAnchorAndTheHandler) {
  struct Case {
    int x;
    uint32_t alignment;
    int16_t wrap;
    int expected;
  };
  // The numbers fit a handler 240 wide. Alignment 0 leaves the space to the right, 240 - 40 = 200;
  // alignment 2 the space to the left, 100; alignment 1 twice the smaller side, so x 200 gives 2 *
  // 40 = 80 and x 60 gives 2 * 60 = 120. An explicit width of 50 is taken as it is.
  const Case cases[] = {{100, 2, kZVFAutoSize, 100}, {200, 1, kZVFAutoSize, 80}, {60, 1, kZVFAutoSize, 120},
                        {40, 0, kZVFAutoSize, 200},  {40, 0, 50, 50}};
  for (const Case& c : cases) {
    root->removeAllGadgets();
    CountingLink* g = make(u"AB AB AB AB AB AB AB AB", u"u", nullptr, c.x, 0, c.alignment, c.wrap);
    EXPECT_EQ(g->wrapWidth(), c.expected) << c.x;
    // The lines are as wide as fits: "AB" is 14 pixels, a space 6.
    EXPECT_LE(g->rect().width, c.expected + 4) << c.x;
  }
}

TEST_F(LinkTest, PensLaunchOnlyForADownAndUpInside) {
  // "AB" measures 15 x 8; with the inset the link covers (20..39, 100..112).
  struct Pen {
    int32_t phase;
    int x, y;
  };
  struct Case {
    const char* name;
    std::vector<Pen> pens;
    std::vector<int32_t> answers;
    int launches;
    bool pressed;
  };
  // An answer of 1 means the point was inside, 2 outside. The far edges belong to the link: x 39
  // is 20 + 19 and y 112 is 100 + 12, while y 113 is out. Leaving the link while held drops the
  // pressed state for good, so the later up inside is answered with 1 but launches nothing; a
  // cancel does the same.
  const std::vector<Case> cases = {
      {"tap", {{1, 25, 105}, {0, 25, 105}}, {1, 1}, 1, false},
      {"tap on the far edges", {{1, 39, 112}, {0, 20, 100}}, {1, 1}, 1, false},
      {"held", {{1, 25, 105}, {2, 26, 106}}, {1, 1}, 0, true},
      {"down, out, up", {{1, 25, 105}, {2, 60, 105}, {0, 25, 105}}, {1, 2, 1}, 0, false},
      {"up without a down", {{0, 25, 105}}, {1}, 0, false},
      {"cancelled", {{1, 25, 105}, {64, 25, 105}, {0, 25, 105}}, {1, 1, 1}, 0, false},
      {"outside", {{1, 19, 105}, {0, 25, 113}}, {2, 2}, 0, false},
  };
  for (const Case& c : cases) {
    root->removeAllGadgets();
    CountingLink* g = make(u"AB", u"example.org", nullptr);
    // The coordinates in the table hold only for this rectangle, so a change of font or inset
    // stops the test here.
    ASSERT_EQ(g->rect().x, 20);
    ASSERT_EQ(g->rect().width, 19);
    ASSERT_EQ(g->rect().height, 12);
    std::vector<int32_t> answers;
    for (const Pen& p : c.pens) {
      answers.push_back(g->handlePen(p.phase, static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)));
    }
    EXPECT_EQ(answers, c.answers) << c.name;
    EXPECT_EQ(g->launches, c.launches) << c.name;
    EXPECT_EQ(g->isPressed(), c.pressed) << c.name;
  }
  // Without an address a tap does nothing.
  root->removeAllGadgets();
  CountingLink* g = make(u"AB", nullptr, nullptr);
  g->handlePen(kZVFPenDown, 25, 105);
  g->handlePen(kZVFPenUp, 25, 105);
  EXPECT_EQ(g->launches, 0);
  EXPECT_EQ(g->handleKey(kZVFKeyEnter, 0), kZVFNotHandled);
}

TEST_F(LinkTest, TheUnderlineTakesTheColourOfTheState) {
  // The text's top is 102; the 8-pixel line's underline is row 109. The
  // glyphs cover it except in the gap between the two (x 26).
  const uint16_t normal = ZVPaletteRgb565(kUnderline), focused = ZVPaletteRgb565(kFocused),
                 pressed = ZVPaletteRgb565(kPressed);
  CountingLink* g = make(u"AB", u"example.org", nullptr);
  frame();
  EXPECT_EQ(back(26, 109), normal);
  // The row above stays black in the gap, so the underline there is not thicker than one pixel.
  EXPECT_EQ(back(26, 108), 0x0000);
  EXPECT_EQ(back(34, 109), 0x0000);  // the underline is as wide as the text
  g->SetGadgetFocus(true);
  frame();
  EXPECT_EQ(back(26, 109), focused);
  // The focus is still set here, so this also shows that pressed wins over focused.
  g->handlePen(kZVFPenDown, 25, 105);
  frame();
  EXPECT_EQ(back(26, 109), pressed);
  // Ends the press but keeps the focus, which the next check needs.
  g->handlePen(kZVFPenCancel, 25, 105);
  // Without a focus colour the base highlight shows the focus instead.
  g->setUnderlineColours(kUnderline, CZVFGadgetURL::kNoColour, kPressed);
  frame();
  EXPECT_EQ(back(26, 109), normal);
  // This pixel lies in the inset, left of and above the text that starts at (22, 102), so only the
  // highlight can colour it.
  EXPECT_NE(back(21, 101), 0x0000);
  // No address, no underline.
  root->removeAllGadgets();
  make(u"AB", nullptr, nullptr);
  frame();
  EXPECT_EQ(back(26, 109), 0x0000);
}

TEST_F(LinkTest, DrawingGivesTheSystemFontBack) {
  ASSERT_EQ(ZVStartFont(), 0);
  // Wrapped at 40 pixels, the text takes several lines: two "AB" with a space need 34, three need
  // 54.
  make(u"AB AB AB AB AB AB", u"example.org", nullptr, 20, 100, 0, 40);
  // Measured after the font system starts and before any frame; a font left on the stack by a draw
  // would add up over the 40 frames.
  const int depth = ZVFontStackDepth();
  for (int i = 0; i < 40; ++i) frame();
  EXPECT_EQ(ZVFontStackDepth(), depth);
  EXPECT_EQ(ZVSetFont(1), 0);
  ZVRestoreFont();
  ZVStopFont();
}

TEST_F(LinkTest, TheSavedStateHoldsTheThreeTexts) {
  CountingLink* g = make(u"AB", u"x.org", nullptr);
  // Each text is a big-endian 16-bit count that includes the terminator, then two bytes a
  // character; a missing text is a count of 0 alone. Here that makes 8 + 14 + 2 bytes and the
  // visible byte, 25 in all.
  const std::vector<uint8_t> bytes = save(g);
  // "AB\0", "x.org\0", no text, the visible byte.
  const std::vector<uint8_t> expected = {0, 3, 0, 'A', 0, 'B', 0, 0, 0, 6, 0, 'x', 0, '.', 0, 'o',
                                         0, 'r', 0, 'g', 0, 0, 0, 0, 1};
  EXPECT_EQ(bytes, expected);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t result;
    std::u16string shown;
    bool link;
  };
  // The texts come in the order display text, address, no-address text. Without a terminator the
  // last character gives way to one, so a count of 3 with "BBB" leaves "BB". A count of 0x7F asks
  // for 254 bytes where 2 remain, and the old text stays.
  const std::vector<Case> cases = {
      {"all three", {0, 2, 0, 'B', 0, 0, 0, 2, 0, 'u', 0, 0, 0, 2, 0, 'A', 0, 0, 1}, 0, u"B", true},
      {"counts of 0 keep the texts", {0, 0, 0, 0, 0, 0, 1}, 0, u"BA", false},
      {"no terminator", {0, 3, 0, 'B', 0, 'B', 0, 'B', 0, 0, 0, 0, 1}, 0, u"BB", false},
      {"a count past the bytes", {0, 0x7F, 0, 'B'}, ZVFStream::kPastEnd, u"BA", false},
      {"cut inside a count", {0, 0, 0}, ZVFStream::kPastEnd, u"BA", false},
  };
  for (const Case& c : cases) {
    root->removeAllGadgets();
    CountingLink* other = make(u"BA", nullptr, nullptr);
    EXPECT_EQ(restore(other, c.bytes), c.result) << c.name;
    EXPECT_EQ(shown(other), c.shown) << c.name;
    EXPECT_EQ(other->showingLink(), c.link) << c.name;
    // Draws with whatever texts the link now holds, after a refused stream as well.
    frame();
  }
}

TEST_F(LinkTest, TheSettingsTreeFormHoldsTheTexts) {
  CountingLink* g = make(nullptr, u"x.org", u"BA");
  TiXmlElement element("link");
  ZVSaveSection writing(&element);
  writing.setWriting(true);
  ASSERT_EQ(g->serializeNode(&writing), 0);
  EXPECT_NE(element.FirstChildElement("m_txtToShow"), nullptr);
  EXPECT_NE(element.FirstChildElement("m_showingLink"), nullptr);
  EXPECT_EQ(shown(g), u"BA");
  // Starts with a text of its own, so that the checks below can tell a restored null from a value
  // never touched.
  CountingLink* other = make(u"AB", nullptr, nullptr);
  ZVSaveSection reading(&element);
  ASSERT_EQ(other->serializeNode(&reading), 0);
  // Unlike the byte stream, where a count of 0 keeps the old text, this form restores a missing
  // text as null.
  EXPECT_EQ(other->displayText(), nullptr);
  EXPECT_EQ(std::u16string(other->url()), u"x.org");
  EXPECT_EQ(shown(other), u"BA");
  EXPECT_TRUE(other->showingLink());
}

TEST_F(LinkTest, DamagedRecordsAreRefusedCleanly) {
  struct Case {
    const char* name;
    LinkRecord r;
    size_t cut;
    bool made;
  };
  auto rec = [](uint16_t text, uint16_t url, uint16_t noWeb, uint16_t width, uint16_t font) {
    LinkRecord r;
    r.text = text;
    r.url = url;
    r.noUrlText = noWeb;
    r.width = width;
    r.font = font;
    return r;
  };
  // Only the record that lacks its last 3 bytes yields no gadget. Missing strings, a wrap width of
  // 0 and an unknown font still make a link, which must then stand drawing, a tap and a change of
  // font.
  const std::vector<Case> cases = {
      {"all texts missing", rec(0xFFF0, 0xFFF1, 0xFFF2, 0xFFFF, kFont), 0, true},
      {"empty strings", rec(kEmptyString, kEmptyString, kEmptyString, 0xFFFF, kFont), 0, true},
      {"a wrap width of 0", rec(kTitleString, kOtherString, 0xFFFF, 0, kFont), 0, true},
      {"a font that is no blob", rec(kTitleString, kOtherString, 0xFFFF, 0xFFFF, 7), 0, true},
      {"cut short", rec(kTitleString, kOtherString, 0xFFFF, 0xFFFF, kFont), 3, false},
  };
  for (const Case& c : cases) {
    root->removeAllGadgets();
    GadgetListWriter w;
    // Layout indexes 2 and 30 stand for 6 and 90 in the test table, which puts the pen at (8, 92)
    // below 2 pixels inside the corner. That is within even a link with nothing to show, 4 x 4 in
    // size.
    w.link(at(9, 2, 30), c.r);
    std::vector<uint8_t> bytes = w.bytes();
    bytes.resize(bytes.size() - c.cut);
    loadBytes(1, bytes);
    auto* g = dynamic_cast<CountingLink*>(root->findGadget(9));
    EXPECT_EQ(g != nullptr, c.made) << c.name;
    if (!g) continue;
    frame();
    g->handlePen(kZVFPenDown, 8, 92);
    g->handlePen(kZVFPenUp, 8, 92);
    g->setFont(0xFFFF);
    frame();
  }
}

// The browser program stands in a folder put first on PATH; it writes its
// argument count and arguments to a file.
class StandInBrowser {
 public:
  StandInBrowser() {
    // The process id keeps test runs at the same time apart; an old log under a reused id is
    // removed below.
    folder_ = std::string(QM_TEST_SCRATCH) + "/browser-" + std::to_string(getpid());
    compat::makeFolders(folder_);
    log_ = folder_ + "/arguments";
    std::remove(log_.c_str());
    const std::string program = folder_ + "/xdg-open";
    // The script writes to a temporary file and renames it, so a reader that finds the log finds
    // it complete. The brackets show where each argument begins and ends. The unnamed stream
    // closes at the end of this statement, before the program can be started.
    std::ofstream(program) << "#!/bin/sh\n"
                              "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > \"$0.tmp\"\n"
                              "mv \"$0.tmp\" \"" << log_ << "\"\n";
    chmod(program.c_str(), 0755);
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    // The old path stays behind the new folder, since the script itself needs mv.
    setenv("PATH", (folder_ + ":" + oldPath_).c_str(), 1);
  }
  ~StandInBrowser() { setenv("PATH", oldPath_.c_str(), 1); }
  // What the program recorded, once it has run; empty after 10 seconds.
  std::string arguments() const {
    // The program runs as a process of its own and may finish after the launch returns, hence the
    // polling.
    for (int i = 0; i < 1000; ++i) {
      std::ifstream in(log_);
      if (in) {
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "";
  }
  // Must be called before each further launch, or arguments() would return the previous record at
  // once.
  void forget() const { std::remove(log_.c_str()); }
  std::string folder() const { return folder_; }

 private:
  std::string folder_, log_, oldPath_;
};

TEST_F(LinkTest, TheBrowserGetsTheAddressAsItsOneArgument) {
  StandInBrowser browser;
  struct Case {
    const char16_t* url;
    std::string recorded;
  };
  const Case cases[] = {
      {u"https://example.org/a b;c'd\"e$(touch pwned)&f", "1\n[https://example.org/a b;c'd\"e$(touch pwned)&f]\n"},
      {u"www.example.org/x y; rm -rf z", "1\n[http://www.example.org/x y; rm -rf z]\n"},
  };
  for (const Case& c : cases) {
    browser.forget();
    root->removeAllGadgets();
    // The real link, not the counting one.
    GadgetInitRecord init;
    init.id = 9;
    init.link.font = kFont;
    init.link.text = u"AB";
    init.link.url = c.url;
    auto* g = new CZVFGadgetURL();
    ASSERT_GE(root->addGadget(&init, g), 0);
    g->handlePen(kZVFPenDown, 3, 3);
    g->handlePen(kZVFPenUp, 3, 3);
    EXPECT_EQ(browser.arguments(), c.recorded);
  }
  // Had a shell expanded the address, touch would have left this file in its working folder. The
  // wait for the recorded arguments comes first, so the launches have run by now.
  EXPECT_FALSE(compat::fileInfo("pwned").exists);
  EXPECT_FALSE(compat::fileInfo(browser.folder() + "/pwned").exists);
}

}  // namespace
}  // namespace gadgettest
