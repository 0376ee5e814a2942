#include "widgets/zvf_gadget_marquee.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/zvf_stream.h"

namespace {

// A marquee over test services: 6 pixels a character, fonts 12 high, a fixed
// frame time, and a log of the lines drawn.
class TestMarquee : public CZVFGadgetMarquee {
 public:
  TestMarquee() { setSize(100, 20); }
  int32_t dt = 5;
  int idleResets = 0;
  std::vector<std::string> lines;

 protected:
  int32_t frameTicks() override { return dt; }
  int measureText(const char16_t* text, uint16_t) override {
    int n = 0;
    while (text[n]) ++n;
    return 6 * n;
  }
  int fontHeight(uint16_t) override { return 12; }
  int layoutValue(int index) override { return index == kLayoutFirstLineY ? 1 : index == kLayoutSecondLineY ? 9 : 0; }
  void drawLine(const char16_t* text, int x, int y, int width, int align, uint16_t font, int alpha) override {
    std::string s;
    for (const char16_t* p = text; *p; ++p) s += static_cast<char>(*p);
    lines.push_back(s + " @" + std::to_string(x) + "," + std::to_string(y) + " w" + std::to_string(width) + " a" +
                    std::to_string(align) + " f" + std::to_string(font) + " o" + std::to_string(alpha));
  }
  void keepDrawing() override { ++idleResets; }
};

std::unique_ptr<char16_t[]> wide(const std::u16string& s) {
  auto t = std::make_unique<char16_t[]>(s.size() + 1);
  std::copy(s.begin(), s.end(), t.get());
  t[s.size()] = 0;
  return t;
}

std::string state(const TestMarquee& m) {
  return "a" + std::to_string(m.currentAlpha()) + " x" + std::to_string(m.textX()) + " y" +
         std::to_string(m.textY()) + " p" + std::to_string(m.posX()) + " q" + std::to_string(m.commandCount());
}

TEST(Marquee, StartsEmptyAndCentred) {
  TestMarquee m;
  EXPECT_STREQ(m.name(), "gdtMrq");
  EXPECT_EQ(m.posX(), 1024);
  EXPECT_EQ(m.posY(), 1024);
  EXPECT_EQ(m.value(), 0);
  EXPECT_EQ(m.font(), 0xFFFF);
  m.update();  // an empty queue does nothing, not even keep frames coming
  EXPECT_EQ(m.idleResets, 0);
  m.draw(ZVFRect{0, 0, 100, 20}, 255);
  EXPECT_TRUE(m.lines.empty());
}

// A word comes in: font and text at once, a fade over 20 ticks, a slide out
// to the left over 40, a wait, a reset. One line per frame of 5 ticks.
TEST(Marquee, QueueTiming) {
  TestMarquee m;
  m.addCommand(ZVFMarqueeCommand::kSetFont, 5);
  m.addTextCommand(wide(u"WORD"));
  m.addCommand(ZVFMarqueeCommand::kFade, 20, 255);
  m.addCommand(ZVFMarqueeCommand::kMoveLeft, 40);
  m.addCommand(ZVFMarqueeCommand::kWait, 10);
  m.addCommand(ZVFMarqueeCommand::kReset, 0);
  std::vector<std::string> trace;
  for (int f = 0; f < 16; ++f) {
    m.update();
    trace.push_back(state(m));
  }
  const std::vector<std::string> expected = {
      "a0 x38 y4 p1024 q4",    // font and text take no time; centred: (100 - 24) / 2, (20 - 12) / 2
      "a63 x38 y4 p1024 q4",   // fade 5 of 20
      "a127 x38 y4 p1024 q4",
      "a191 x38 y4 p1024 q4",
      "a255 x38 y4 p1024 q3",  // faded in
      "a255 x28 y4 p1024 q3",  // slide 5 of 40
      "a255 x19 y4 p1024 q3",
      "a255 x10 y4 p1024 q3",
      "a255 x1 y4 p1024 q3",
      "a255 x-9 y4 p1024 q3",
      "a255 x-18 y4 p1024 q3",
      "a255 x-27 y4 p1024 q3",
      "a255 x-36 y4 p0 q2",    // travel 0: the centre at -textWidth
      "a255 x-36 y4 p0 q2",    // wait 5 of 10
      "a0 x0 y0 p1024 q0",     // wait over; the reset runs in the same frame
      "a0 x0 y0 p1024 q0",
  };
  EXPECT_EQ(trace, expected);
  EXPECT_EQ(m.idleResets, 15);
}

// The frame time is held to 1..50 ticks.
TEST(Marquee, FrameTimeIsClamped) {
  TestMarquee m;
  m.addCommand(ZVFMarqueeCommand::kWait, 100);
  m.dt = 0;
  m.update();
  EXPECT_EQ(m.elapsed(), 1u);
  m.dt = 1000;
  m.update();
  EXPECT_EQ(m.elapsed(), 51u);
  m.update();
  EXPECT_EQ(m.commandCount(), 0u);
}

TEST(Marquee, MovesWithoutDurationAreWhole) {
  TestMarquee m;
  m.setFont(3);
  m.setText(u"AB");
  m.addCommand(ZVFMarqueeCommand::kMoveDown, 0);
  m.addCommand(ZVFMarqueeCommand::kMoveUp, 10);
  m.update();
  EXPECT_EQ(m.posY(), 2048);
  EXPECT_EQ(m.textY(), 20 + 12 - 6);  // the centre at the far end of the travel
  m.update();
  EXPECT_EQ(m.posY(), 2048);
  EXPECT_EQ(m.textY(), 15);  // half way: -12 + 1536 * 44 / 2048 - 6
  m.update();
  EXPECT_EQ(m.posY(), 1024);
  EXPECT_EQ(m.textY(), 4);
}

TEST(Marquee, OneLineDrawsAtItsPosition) {
  TestMarquee m;
  m.setFont(7);
  m.setText(u"HELLO");
  m.addCommand(ZVFMarqueeCommand::kFade, 0, 200);
  m.update();
  m.draw(ZVFRect{10, 50, 100, 20}, 255);
  m.draw(ZVFRect{10, 50, 100, 20}, 155);  // the form's fade: 200 + 155 - 255
  EXPECT_EQ(m.lines, (std::vector<std::string>{"HELLO @45,54 w30 a0 f7 o200", "HELLO @45,54 w30 a0 f7 o100"}));
}

// Two lines, each bounded: the longest word the board makes (12 tiles of
// QU) shows whole; longer texts, as a saved game may bring, are cut.
TEST(Marquee, TwoLinesAreBoundedCopies) {
  struct Case {
    std::u16string text;
    std::string first, second;
  };
  const std::u16string qu12 = u"QUQUQUQUQUQUQUQUQUQUQUQU";
  const std::vector<Case> cases = {
      {u"CAT:12", "CAT", "12"},
      {qu12 + u":240", "QUQUQUQUQUQUQUQUQUQUQUQU", "240"},
      {std::u16string(40, u'A') + u":" + std::u16string(70000 - 41 - 1, u'B'), std::string(24, 'A'),
       std::string(24, 'B')},
      {u":", "", ""},
      {u"LEVEL:2:3", "LEVEL", "2:3"},
  };
  for (const Case& c : cases) {
    TestMarquee m;
    m.setFont(1);
    m.setText(c.text.c_str());
    m.addCommand(ZVFMarqueeCommand::kFade, 0, 255);
    m.update();
    m.draw(ZVFRect{0, 100, 100, 20}, 255);
    ASSERT_EQ(m.lines.size(), 2u);
    EXPECT_EQ(m.lines[0], c.first + " @0,101 w100 a1 f1 o255");
    EXPECT_EQ(m.lines[1], c.second + " @0,109 w100 a1 f1 o255");
  }
}

std::vector<uint8_t> writeState(CZVFGadgetMarquee& m) {
  ZVFStream measure;
  EXPECT_EQ(m.serialize(&measure), 0);
  std::vector<uint8_t> bytes(measure.position);
  ZVFStream w;
  w.mode = ZVFStream::kMemoryWrite;
  w.buffer = bytes.data();
  w.size = static_cast<uint32_t>(bytes.size());
  EXPECT_EQ(m.serialize(&w), 0);
  EXPECT_EQ(w.position, bytes.size());
  return bytes;
}

int readState(CZVFGadgetMarquee& m, const std::vector<uint8_t>& bytes) {
  // An exact-size heap copy, so that a read past it trips ASan.
  auto exact = std::make_unique<uint8_t[]>(bytes.size() + 1);
  std::copy(bytes.begin(), bytes.end(), exact.get());
  ZVFStream r;
  r.mode = ZVFStream::kMemoryRead;
  r.buffer = bytes.empty() ? nullptr : exact.get();
  r.size = static_cast<uint32_t>(bytes.size());
  return m.serialize(&r);
}

TEST(Marquee, SavedStateLayoutAndRoundTrip) {
  TestMarquee m;
  m.setFont(5);
  m.setText(u"AB");
  m.addCommand(ZVFMarqueeCommand::kFade, 30, 128);
  m.addTextCommand(wide(u"C"));
  const std::vector<uint8_t> expected = {
      0x04, 0x00, 0x04, 0x00,  // posX, posY 1024
      0,                       // value
      0, 5,                    // font
      0, 3, 0, 'A', 0, 'B', 0, 0,  // text "AB" with its terminator
      0, 2,                    // two commands
      0, 0, 0, 1, 0, 0, 0, 30, 128, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0,  // fade 30 ticks to 128, no text
      0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 2, 0, 'C', 0, 0,  // set text "C"
  };
  EXPECT_EQ(writeState(m), expected);
  TestMarquee back;
  ASSERT_EQ(readState(back, expected), 0);
  EXPECT_EQ(back.font(), 5);
  EXPECT_EQ(back.commandCount(), 2u);
  EXPECT_EQ(back.textWidth(), 12);  // re-measured
  EXPECT_EQ(writeState(back), expected);
  back.update();
  back.update();
  EXPECT_EQ(back.currentAlpha(), 128 * 10 / 30);
}

// Damaged saved states: each fails and leaves the marquee as it was; a text
// without a terminator is terminated.
TEST(Marquee, DamagedStatesFailCleanly) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int result;
  };
  const std::vector<Case> cases = {
      {"empty", {}, ZVFStream::kPastEnd},
      {"text of 65535 characters in a short record", {4, 0, 4, 0, 0, 0, 5, 0xFF, 0xFF, 0, 'A'}, ZVFStream::kPastEnd},
      {"text cut short", {4, 0, 4, 0, 0, 0, 5, 0, 3, 0, 'A', 0}, ZVFStream::kPastEnd},
      {"65535 commands", {4, 0, 4, 0, 0, 0, 5, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0}, ZVFStream::kPastEnd},
      {"command 9", {4, 0, 4, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, -1},
      {"command text of 200 characters",
       {4, 0, 4, 0, 0, 0, 5, 0, 0, 0, 1,  // header, no text, one command
        0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // set text, duration 0, value, dx, dy, font
        0, 200, 0, 'A'},
       ZVFStream::kPastEnd},
  };
  for (const Case& c : cases) {
    TestMarquee m;
    m.setFont(2);
    m.setText(u"KEEP");
    m.addCommand(ZVFMarqueeCommand::kWait, 7);
    EXPECT_EQ(readState(m, c.bytes), c.result) << c.what;
    EXPECT_EQ(m.font(), 2) << c.what;
    EXPECT_EQ(m.commandCount(), 1u) << c.what;
    ASSERT_NE(m.getText(), nullptr) << c.what;
    EXPECT_EQ(std::u16string(m.getText()), u"KEEP") << c.what;
  }
  TestMarquee m;
  // "ABC" stored without a terminator, then a set-text command "XY:Z" likewise.
  const std::vector<uint8_t> unterminated = {4, 0, 4, 0, 255, 0, 5, 0, 3, 0, 'A', 0, 'B', 0, 'C', 0, 1,
                                             0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                             0, 4, 0, 'X', 0, 'Y', 0, ':', 0, 'Z'};
  ASSERT_EQ(readState(m, unterminated), 0);
  EXPECT_EQ(std::u16string(m.getText()), u"AB");
  m.update();
  EXPECT_EQ(std::u16string(m.getText()), u"XY:");
  m.draw(ZVFRect{0, 0, 100, 20}, 255);
  EXPECT_EQ(m.lines, (std::vector<std::string>{"XY @0,1 w100 a1 f5 o255", " @0,9 w100 a1 f5 o255"}));
}

}  // namespace
