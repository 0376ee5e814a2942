// The text entry: its filter against typed keys, the desktop's typed text
// and the input method, the caret and its keys, the pen, the saved text
// (filtered, cut to the capacity, terminated) and what fits its field.
#include "compat/tick_clock.h"
#include "framework/zvf_metrics.h"
#include "tests/widgets/gadget_test_support.h"
#include "widgets/zvf_gadget_factories.h"
#include "widgets/zvf_gadget_keyboard.h"
#include "widgets/zvf_gadget_text_entry.h"

namespace gadgettest {
namespace {

// These border images are 4, 2 and 5 pixels wide. The left and right widths are what the pen and
// scrolling tests subtract from the entry's width of 60, so changing an image here moves their
// numbers.
constexpr uint16_t kLeft = kBorder, kMiddle = kBorder + 1, kRight = kBorder + 2;

// A null text becomes "(none)", since building a u16string from a null pointer is undefined. A
// null also stays distinct from the empty text, which several tests expect.
std::u16string str(const char16_t* s) { return s ? std::u16string(s) : u"(none)"; }

class TextEntryTest : public GadgetTest {
 protected:
  std::set<std::string> unregistered() const override { return {"gdtTxtEnt", "gdtKybd"}; }
  void SetUp() override {
    // The virtual clock is switched on before the base set-up, so nothing built there starts on
    // real time. The metrics are updated last, once the app exists, and the blink test then moves
    // time on from 300000.
    compat::setVirtualClock(true, 300000);
    GadgetTest::SetUp();
    ZVFRegisterGadgetFactories(app.get());
    app->metrics()->update();
  }
  void TearDown() override {
    // The reverse of SetUp: the base is torn down while the clock is still virtual.
    GadgetTest::TearDown();
    compat::setVirtualClock(false);
  }
  // Adds an entry with id 8 to the root at (20, 20) and returns a plain pointer that the tests
  // never delete. Tests that build a second entry call removeAllGadgets() first and then use only
  // the new pointer.
  CZVFGadgetTextEntry* entry(uint16_t capacity, uint8_t filter, const char16_t* text = nullptr,
                             int16_t width = 60, ZVFImageSet frame = {kLeft, kMiddle, kRight, 255}) {
    GadgetInitRecord init;
    init.id = 8;
    init.type = kZVFGadgetTextEntry;
    init.hAnchor.position = 20;
    init.vAnchor.position = 20;
    init.textEntry.text = text;
    init.textEntry.capacity = capacity;
    init.textEntry.width = width;
    init.textEntry.frame = frame;
    init.textEntry.caretImage = kMiddle;
    init.textEntry.filter = filter;
    init.textEntry.font = kFont;
    auto* e = new CZVFGadgetTextEntry();
    EXPECT_EQ(root->addGadget(&init, e), 0);
    return e;
  }
  // Counts the text entry events recorded in the form since its controls were last cleared. The
  // count accumulates, so a test that compares it per case has to clear the controls between
  // cases.
  size_t edits() {
    size_t n = 0;
    for (const auto& c : form->controls) n += c.kind == kZVFControlTextEntry;
    return n;
  }
  // Sends each 16-bit unit with navigation 0, which marks it as a character. The same number can
  // mean either: 37 is '%' with 0 and the left arrow with 1. A character beyond 16 bits arrives as
  // two separate keys.
  void type(CZVFGadgetTextEntry* e, std::u16string_view keys) {
    for (char16_t k : keys) e->handleKey(k, 0);
  }
};

// The filter is a set of bits: 1 lets letters through, 2 digits, 4 what the font can draw, and 8
// keeps small letters small, so 9 is 1 + 8. Without 8, letters are stored as capitals. Digits
// alone refuse the space that 3 accepts: "a1 2" gives "12", while "Jo 7" fills its three places
// with "JO ".
TEST_F(TextEntryTest, FiltersAgainstTypedCharacters) {
  const struct {
    uint8_t filter;
    std::u16string typed;
    std::u16string kept;
  } cases[] = {
      {1, u"abcd", u"ABC"},       // capacity 3: d is dropped
      {3, u"7x", u"7X"},
      {9, u"xY", u"xY"},          // small letters stay small
      {1, u"7-!", u""},
      {4, u"A-B\u00e9", u"AB"},   // only what the font has glyphs for
      {2, u"a1 2", u"12"},
      {3, u"Jo 7", u"JO "},       // a player name: letters, digits and spaces
      {3, u"\xD83D\xDE00z", u"Z"},  // a character beyond 16 bits is refused whole
      {7, u"\xD83D\xDE00", u""},
  };
  for (const auto& c : cases) {
    root->removeAllGadgets();
    form->controls.clear();
    CZVFGadgetTextEntry* e = entry(3, c.filter);
    type(e, c.typed);
    EXPECT_EQ(str(e->getText()), c.kept) << int{c.filter};
    // One event for each character kept and none for a refused or surplus one: "abcd" at capacity
    // 3 gives three.
    EXPECT_EQ(edits(), c.kept.size()) << int{c.filter};
  }
}

TEST_F(TextEntryTest, APlayerNameTakesLettersDigitsAndSpacesOnly) {
  CZVFGadgetTextEntry* e = entry(12, CZVFGadgetTextEntry::kLetters | CZVFGadgetTextEntry::kDigits);
  type(e, u"Ann-Marie 2!");
  EXPECT_EQ(str(e->getText()), u"ANNMARIE 2");
  // setText filters like typing but leaves the spaces around refused characters, hence the
  // trailing space in "ZO 3 ".
  e->setText(u"Zo\u00eb <3> \u4e2d");
  EXPECT_EQ(str(e->getText()), u"ZO 3 ");
  // The desktop's typed text arrives as characters through the same route.
  root->removeAllGadgets();
  CZVFGadgetTextEntry* typed = entry(12, 3);
  // The literal is split before the 3 because a hex escape takes in every hex digit that follows,
  // so the 3 would otherwise become part of \xDE00.
  for (char16_t c : std::u16string(u"b\u00e9\xD83D\xDE00" u"3")) root->handleKey(c, 0);
  EXPECT_EQ(str(typed->getText()), u"B3");
}

// The capacity limits the characters read, not those kept: of "a1b2c3d" only "a1b2" is looked at,
// giving "AB" with two places still free. The caret starts behind the text, and an initial text
// raises no event.
TEST_F(TextEntryTest, SetTextLooksAtNoMoreThanTheCapacity) {
  CZVFGadgetTextEntry* e = entry(4, 1, u"a1b2c3d");
  EXPECT_EQ(str(e->getText()), u"AB");
  EXPECT_EQ(e->caret(), 2);
  EXPECT_EQ(edits(), 0u);
}

// The steps build on each other, and events is a running total. An answer of 1 means the entry
// used the key, even where nothing changed, such as left at 0 or delete at the end; 2 means it did
// not. Delete, backspace and escape act with navigation 0, while 37 with 0 is a '%' that the
// letter filter refuses.
TEST_F(TextEntryTest, CaretKeysAndDeletion) {
  CZVFGadgetTextEntry* e = entry(8, 1, u"ABC");
  const struct {
    uint16_t key;
    uint8_t navigation;
    int32_t answer;
    std::u16string text;
    int caret;
    size_t events;
  } steps[] = {
      {37, 1, 1, u"ABC", 2, 0}, {46, 0, 1, u"AB", 2, 1},   // delete after the caret
      {46, 0, 1, u"AB", 2, 1},                              // at the end: nothing
      {37, 1, 1, u"AB", 1, 1}, {37, 1, 1, u"AB", 0, 1}, {37, 1, 1, u"AB", 0, 1},
      {8, 0, 1, u"AB", 0, 1},                               // backspace at 0: nothing
      {39, 1, 1, u"AB", 1, 1}, {27, 0, 1, u"B", 0, 2},      // escape deletes before
      {37, 0, 2, u"B", 0, 2}, {40, 1, 2, u"B", 0, 2}, {13, 1, 2, u"B", 0, 2},
      {'-', 0, 2, u"B", 0, 2},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(e->handleKey(s.key, s.navigation), s.answer) << s.key;
    EXPECT_EQ(str(e->getText()), s.text) << s.key;
    EXPECT_EQ(e->caret(), s.caret) << s.key;
    EXPECT_EQ(edits(), s.events) << s.key;
  }
}

// Each call first takes away the character before the caret, then inserts what passes the filter.
// A single character keeps its case ("x"), while the longer "ab7c" is capitalised. Empty text only
// removes one character; null clears the whole entry.
TEST_F(TextEntryTest, InputMethodTextReplacesTheProvisionalCharacter) {
  CZVFGadgetTextEntry* e = entry(8, 1, u"AB");
  EXPECT_EQ(e->handleTextInput(u"x"), 1);
  EXPECT_EQ(str(e->getText()), u"Ax");
  // The one replacement adds two events.
  EXPECT_EQ(edits(), 2u);
  EXPECT_EQ(e->handleTextInput(u"-"), 1);  // refused: only the provisional one goes
  EXPECT_EQ(str(e->getText()), u"A");
  EXPECT_EQ(e->handleTextInput(u"ab7c"), 1);
  EXPECT_EQ(str(e->getText()), u"ABC");
  EXPECT_EQ(e->handleTextInput(u""), 1);
  EXPECT_EQ(str(e->getText()), u"AB");
  EXPECT_EQ(e->handleTextInput(nullptr), 1);
  EXPECT_EQ(str(e->getText()), u"");
  EXPECT_EQ(e->caret(), 0);
}

TEST_F(TextEntryTest, TheKeyboardTypesIntoTheEntryThroughTheHandler) {
  // Filter 9 keeps small letters, so the difference that caps makes stays visible; with filter 1
  // both letters would be stored as 'B'.
  CZVFGadgetTextEntry* e = entry(8, 9);
  GadgetInitRecord init;
  init.id = 6;
  init.type = kZVFGadgetKeyboard;
  init.keyboard.columns = 1;
  init.keyboard.rows = 1;
  init.keyboard.cellWidth = 4;
  init.keyboard.cellHeight = 4;
  ZVFKeyboardKey k;
  k.character = 'a';
  init.keyboard.keys.push_back(k);
  auto* keyboard = new CZVFGadgetKeyboard();
  ASSERT_EQ(root->addGadget(&init, keyboard), 0);
  root->handleKey('b', 0);
  keyboard->handleKey(20, 0);  // caps
  root->handleKey('b', 0);
  EXPECT_EQ(str(e->getText()), u"bB");
}

TEST_F(TextEntryTest, PenPlacesTheCaretAndTheShownPartFollowsIt) {
  CZVFGadgetTextEntry* e = entry(40, 1, u"ABABAB");
  const ZVFRect r = e->rect();
  const int textLeft = r.x + 4;  // the left image's width
  const int cw = fonts->getTextWidth(u"A", kFont, 1);
  const struct {
    int x;
    int caret;
  } taps[] = {{textLeft - 2, 0}, {textLeft + cw + 1, 2}, {r.x + r.width, 6}};
  // A tap on the left image gives caret 0, and one on the second letter puts the caret behind it,
  // at 2. The x just past the right edge still counts as inside and gives the end, 6.
  for (const auto& t : taps) {
    EXPECT_EQ(e->handlePen(kZVFPenDown, static_cast<int16_t>(t.x), static_cast<int16_t>(r.y + 1)), 1);
    EXPECT_EQ(e->caret(), t.caret) << t.x;
  }
  EXPECT_EQ(e->handlePen(kZVFPenUp, static_cast<int16_t>(r.x + 1), static_cast<int16_t>(r.y + 1)), 1);
  EXPECT_EQ(e->handlePen(kZVFPenDown, 0, 0), 2);
  // Typing past the visible width scrolls: what is shown ends at the caret
  // (here the end of the text) and fits.
  type(e, u"ABABABABABABABAB");
  EXPECT_GT(e->firstVisible(), 0);
  const char16_t* text = e->getText();
  EXPECT_LE(fonts->getTextWidth(text + e->firstVisible(), kFont, 0x7FFF), 60 - 4 - 5);
  frame();
}

// The visible width is 60 - 4 - 5 = 51 pixels, a glyph 6 and its gap 1: seven
// characters fit exactly and show from the first; an eighth scrolls one out.
TEST_F(TextEntryTest, ATextThatFitsShowsFromItsFirstCharacter) {
  const struct {
    const char16_t* text;
    uint16_t firstVisible;
  } cases[] = {{u"AB", 0}, {u"ABABABA", 0}, {u"ABABABAB", 1}, {u"", 0}};
  // Eight characters measure 8 * 6 + 7 = 55 pixels, more than 51. Without the first, 7 * 6 + 6 =
  // 48 fit, so firstVisible is 1.
  for (const auto& c : cases) {
    root->removeAllGadgets();
    CZVFGadgetTextEntry* e = entry(16, CZVFGadgetTextEntry::kGlyphs, c.text);
    EXPECT_EQ(e->firstVisible(), c.firstVisible) << std::char_traits<char16_t>::length(c.text) << " characters";
  }
}

// The count starts at 40, is below 0 after the first 410 and is back at 40 after the second, so it
// alternates. Each time the clock moves first, then the metrics are updated, then the entry ticks.
TEST_F(TextEntryTest, CaretBlinks) {
  CZVFGadgetTextEntry* e = entry(8, 1);
  EXPECT_EQ(e->blink(), 40);
  compat::advanceVirtualClock(410);
  app->metrics()->update();
  e->tick();
  EXPECT_LT(e->blink(), 0);
  compat::advanceVirtualClock(410);
  app->metrics()->update();
  e->tick();
  EXPECT_EQ(e->blink(), 40);
}

TEST_F(TextEntryTest, SavedTextIsFilteredCutAndTerminated) {
  CZVFGadgetTextEntry* e = entry(4, 1, u"AB");
  const std::vector<uint8_t> saved = save(e);
  // A big-endian 16-bit count that includes the terminator (2 letters + 1 = 3), the characters as
  // big-endian 16-bit units, then the visible byte.
  EXPECT_EQ(saved, (std::vector<uint8_t>{0, 3, 0, 'A', 0, 'B', 0, 0, 1}));
  // Empties the entry, so the text checked next can only come from the stream.
  e->setText(nullptr);
  ASSERT_EQ(restore(e, saved), 0);
  EXPECT_EQ(str(e->getText()), u"AB");
  EXPECT_EQ(e->caret(), 2);
  const struct {
    std::vector<uint8_t> bytes;
    int result;  // 0, or below 0
    std::u16string text;
  } cases[] = {
      {{0, 6, 0, 'a', 0, 'b', 0, 'c', 0, 'd', 0, 'e', 0, 'f', 1}, 0, u"ABCD"},  // cut
      {{0, 2, 0, 'a', 0, 'b', 1}, 0, u"AB"},                                   // no terminator
      {{0, 3, 0, '1', 0, 'A', 0, 0, 1}, 0, u"A"},                              // filtered
      {{0, 0, 1}, 0, u""},
      {{0xFF, 0xFF, 0, 'A'}, -1, u""},
      {{0}, -1, u""},
  };
  for (const auto& c : cases) {
    const int r = restore(e, c.bytes);
    if (c.result == 0) {
      ASSERT_EQ(r, 0);
      EXPECT_EQ(str(e->getText()), c.text);
      EXPECT_LE(e->length(), e->capacity());
    } else {
      // For a count larger than the data, or a count cut short itself, only the failure is
      // checked; the case's text is not compared.
      EXPECT_LT(r, 0);
    }
  }
}

TEST_F(TextEntryTest, AnEntryOfCapacityZeroTakesNothing) {
  CZVFGadgetTextEntry* none = entry(0, 1, u"AB");
  type(none, u"ab");
  // The text is empty rather than null, which str() would show as "(none)".
  EXPECT_EQ(str(none->getText()), u"");
  frame();
}

}  // namespace
}  // namespace gadgettest
