// The UI root's window messages: which keys and flags reach the top form,
// which characters are swallowed, the composition text, closing the program
// and the volume keys' master gain.
#include <gtest/gtest.h>

#include "compat/input_method.h"
#include "compat/wave_out.h"
#include "compat/window.h"
#include "platform/ctl_state.h"
#include "platform/zv_app_bridge.h"
#include "tests/framework/form_test_support.h"

namespace formtest {
namespace {

using Trail = std::vector<std::string>;

// Counts the WM_CLOSE messages that reach the test window; SetUp and each table row set it back to
// zero.
int g_closes = 0;

// WM_CLOSE is answered here because DefWindowProcW would destroy the window, and the fixture goes
// on using the same window for every row until TearDown.
LRESULT countingProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_CLOSE) {
    ++g_closes;
    return 0;
  }
  return DefWindowProcW(hwnd, message, w, l);
}

// One message to send and the result expected for it. The result defaults to 2, so a row that
// expects 1, as the volume keys do, must spell out lParam as well: {WM_KEYUP, 118, 0, 1}.
struct Message {
  UINT message;
  WPARAM wParam;
  LPARAM lParam = 0;
  int32_t result = 2;
};

constexpr uint32_t kPocketPC = 0x0305;
constexpr uint32_t kSmartPhone = 0x0403;
constexpr uint32_t kSmartPhone5 = 0x0405;

class UiMessagesTest : public FormTest {
 protected:
  // The form and the gadget factory are set up before start(), and the window exists before
  // g_ctlState points to it. Gain and close count begin at known values because both live outside
  // the fixture.
  void SetUp() override {
    FormTest::SetUp();
    putForm(1, plainForm());
    CZVFGadgetHost::setFactory(RecordingGadgets::make);
    start();
    WNDCLASSW wc{};
    wc.lpfnWndProc = countingProc;
    wc.lpszClassName = u"FormsUiTest";
    RegisterClassW(&wc);
    window = CreateWindowExW(0, u"FormsUiTest", u"FormsUiTest", 0, 0, 0, 240, 320, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(window, nullptr);
    g_ctlState.mainWindow = window;
    compat::setMasterGain(256);
    g_closes = 0;
  }
  void TearDown() override {
    // The global handle is cleared before the window goes, so it never names a destroyed window.
    // The composition text and gain are global too and are put back for the next test.
    g_ctlState.mainWindow = nullptr;
    DestroyWindow(window);
    compat::setCompositionText(u"");
    compat::setMasterGain(256);
    FormTest::TearDown();
  }
  // Hands the message straight to the application and returns its answer; the window procedure
  // sees only what the application itself sends or posts to the window.
  int32_t send(const Message& m) {
    ZVSystemEvent e{window, m.message, m.wParam, m.lParam};
    return app->handleSystemEvent(&e);
  }
  // Keys and text as the form and its gadgets saw them.
  static Trail seen() {
    Trail out;
    for (const std::string& e : trail()) {
      // rfind with position 0 matches only at the start of an entry. Other entries, such as ticks
      // and pen events, are left out so that a row lists nothing but keys and text.
      if (e.rfind("A:key", 0) == 0 || e.rfind("gadgets:text", 0) == 0) out.push_back(e);
    }
    return out;
  }

  HWND window = nullptr;
};

TEST_F(UiMessagesTest, Table) {
  // In the expected trail, the number after "key" is the key code and the one after the slash is
  // the navigation flag. In the Enter row the key-down gives key13/1, the first character 13 is
  // swallowed, and the second arrives as key13/0, which shows that only one character is held
  // back.
  struct Case {
    const char* name;
    uint32_t family;
    std::u16string composition;  // the input method's text before the messages
    std::vector<Message> messages;
    Trail seen;
    int closes;
    int gain;
  };
  // In the two-character composition row the space (key32) comes once although two composition
  // messages arrive, and the end message sends a null text before the final 'ab'. In the
  // SmartPhone 5 row key8 removes the space before the first character only: 120 follows it, and
  // 121 then arrives alone.
  const Case cases[] = {
      {"Enter goes down as a navigation key; its character is swallowed", kPocketPC, u"",
       {{WM_KEYDOWN, 13}, {WM_CHAR, 13}, {WM_CHAR, 13}},
       {"A:key13/1", "A:key13/0"}, 0, 256},
      {"arrows go down as navigation keys", kPocketPC, u"", {{WM_KEYDOWN, 37}, {WM_KEYDOWN, 40}},
       {"A:key37/1", "A:key40/1"}, 0, 256},
      {"typed characters arrive without the flag", kPocketPC, u"", {{WM_KEYDOWN, 65}, {WM_CHAR, 97}},
       {"A:key97/0"}, 0, 256},
      {"a soft key swallows its character and goes up as a key", kPocketPC, u"",
       {{WM_KEYDOWN, 112}, {WM_CHAR, 112}, {WM_KEYUP, 112}},
       {"A:key112/1"}, 0, 256},
      {"a soft key without a character leaves a later 'p' alone", kPocketPC, u"",
       {{WM_KEYDOWN, 112}, {WM_KEYUP, 112}, {WM_CHAR, 112}},
       {"A:key112/1", "A:key112/0"}, 0, 256},
      {"a soft key swallows only its own character", kPocketPC, u"",
       {{WM_KEYDOWN, 113}, {WM_CHAR, 112}, {WM_CHAR, 113}, {WM_KEYUP, 113}, {WM_CHAR, 113}},
       {"A:key112/0", "A:key113/1", "A:key113/0"}, 0, 256},
      {"Escape closes the program", kPocketPC, u"", {{WM_KEYDOWN, 27}}, {}, 1, 256},
      {"the end key closes the program", kPocketPC, u"", {{WM_KEYDOWN, 115}}, {}, 1, 256},
      {"Delete goes down without the flag", kPocketPC, u"", {{WM_KEYDOWN, 46}}, {"A:key46/0"}, 0, 256},
      {"the back key is Escape to the form", kPocketPC, u"", {{WM_KEYUP, 92}}, {"A:key27/1"}, 0, 256},
      {"volume down, four steps to silence and no further", kPocketPC, u"",
       {{WM_KEYUP, 118, 0, 1}, {WM_KEYUP, 118, 0, 1}, {WM_KEYUP, 118, 0, 1}, {WM_KEYUP, 118, 0, 1},
        {WM_KEYUP, 118, 0, 1}},
       {}, 0, 0},
      {"volume up stops at full gain; key-downs are only eaten", kPocketPC, u"",
       {{WM_KEYUP, 118, 0, 1}, {WM_KEYDOWN, 117, 0, 1}, {WM_KEYUP, 117, 0, 1}, {WM_KEYUP, 117, 0, 1}},
       {}, 0, 256},
      {"the Pocket PC's action key is an Enter that sends no key", kPocketPC, u"",
       {{WM_KEYDOWN, 134}, {WM_CHAR, 13}, {WM_CHAR, 13}},
       {"A:key13/0"}, 0, 256},
      {"on a SmartPhone the character after Enter is swallowed", kSmartPhone, u"",
       {{WM_KEYDOWN, 13}, {WM_CHAR, 97}, {WM_CHAR, 98}},
       {"A:key13/1", "A:key98/0"}, 0, 256},
      {"a composition sends a provisional space, then its text", kPocketPC, u"ab",
       {{WM_IME_COMPOSITION, 0, GCS_COMPSTR}, {WM_IME_COMPOSITION, 0, GCS_COMPSTR}, {WM_IME_ENDCOMPOSITION, 0}},
       {"A:key32/0", "gadgets:text'ab'", "gadgets:text'ab'", "gadgets:textnull", "gadgets:text'ab'"}, 0, 256},
      {"a composition of one character ends with nothing", kPocketPC, u"a",
       {{WM_IME_COMPOSITION, 0, GCS_COMPSTR}, {WM_IME_ENDCOMPOSITION, 0}},
       {"A:key32/0", "gadgets:text'a'"}, 0, 256},
      {"without the composition string nothing happens", kPocketPC, u"ab",
       {{WM_IME_COMPOSITION, 0, GCS_RESULTSTR}}, {}, 0, 256},
      {"a SmartPhone 5 takes the provisional space back", kSmartPhone5, u"x",
       {{WM_IME_COMPOSITION, 0, GCS_COMPSTR}, {WM_CHAR, 120}, {WM_CHAR, 121}},
       {"A:key32/0", "gadgets:text'x'", "A:key8/0", "A:key120/0", "A:key121/0"}, 0, 256},
      {"other messages pass", kPocketPC, u"", {{WM_PAINT, 0}, {WM_KEYUP, 65}}, {}, 0, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The family is set on the current UI root, so this has to be repeated for each row: the root
    // is replaced at the end of the loop.
    app->ui()->setDeviceFamily(c.family);
    open(1, "A");
    compat::setCompositionText(c.composition);
    g_closes = 0;
    // Cleared after open(), so that whatever opening the form records does not count as part of
    // the row.
    trail().clear();
    for (const Message& m : c.messages) EXPECT_EQ(send(m), m.result) << m.message << " " << m.wParam;
    EXPECT_EQ(seen(), c.seen);
    EXPECT_EQ(g_closes, c.closes);
    EXPECT_EQ(compat::masterGain(), c.gain);
    // The volume-down row ends at gain 0; without this the next row would start there and miss its
    // expected 256.
    compat::setMasterGain(256);
    compat::setCompositionText(u"");
    handler().closeAllForms();
    handler().tick();
    // The pending flags and the composition belong to the UI root that saw
    // the messages: each case starts with a new one.
    app->renewUI();
    // A quit request left by one row must not carry over into the next.
    app->clearQuit();
  }
}

// 150 characters go in and 99 stay. The rest is cut off, and the composition still counts as
// active.
TEST_F(UiMessagesTest, TheCompositionTextIsBounded) {
  open(1, "A");
  compat::setCompositionText(std::u16string(150, u'q'));
  trail().clear();
  send({WM_IME_COMPOSITION, 0, GCS_COMPSTR});
  EXPECT_EQ(std::u16string(app->ui()->compositionText()), std::u16string(99, u'q'));
  EXPECT_TRUE(app->ui()->compositionActive());
}

TEST_F(UiMessagesTest, TheBackKeyClosesTheProgramWhenNoFormTakesEscape) {
  // Without forms Escape is not handled: the program closes.
  send({WM_KEYUP, 92});
  EXPECT_EQ(g_closes, 1);
  // A form's back asks the application to quit; the window is left alone.
  open(1, "A");
  // The count stays at 1 from the first key, so this second back key sent no further WM_CLOSE; the
  // quit request is the only sign of it.
  send({WM_KEYUP, 92});
  EXPECT_EQ(g_closes, 1);
  EXPECT_TRUE(app->quitRequested());
}

TEST_F(UiMessagesTest, KeysAndPensWhileTheApplicationRoutes) {
  open(1, "A");
  trail().clear();
  // The application gives keys their navigation flag.
  EXPECT_EQ(app->handleKey(39, 0), 2);
  // 39 is an arrow key and gets flag 1, while 65 is a letter and gets 0, although both calls pass
  // the same second argument.
  EXPECT_EQ(app->handleKey(65, 0), 2);
  EXPECT_EQ(seen(), (Trail{"A:key39/1", "A:key65/0"}));
  EXPECT_EQ(app->handlePen(1, 100, 150, 0), 2);
  // The pen goes in at 100,150 and reaches the form as 30,20: 70 less across and 130 less down.
  EXPECT_EQ(trailOf("A:raw"), (Trail{"A:raw1@30,20"}));
  trail().clear();
  app->activate(0);
  EXPECT_EQ(trailOf("A:e"), (Trail{"A:e3"}));
  // A step ticks the forms.
  app->step();
  // Exactly one tick for one step; a second entry would mean that the forms are ticked twice.
  EXPECT_EQ(trailOf("A:tick").size(), 1u);
}

}  // namespace
}  // namespace formtest
