#include "game/app_moth.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/zvf_stream.h"
#include "game/app_floating_score.h"
#include "game/app_object_battery.h"
#include "game/app_object_clock.h"
#include "tests/game/sprite_host_double.h"

namespace {

using gametest::Draw;
using gametest::HostDouble;

// Home at (60, 150); the body is 40 x 30.
void mothLayout(HostDouble* h) { h->layouts = {{63, 60}, {62, 150}}; }

TEST(Moth, WalksInFromOffTheLeftEdge) {
  for (int dt : {1, 5, 20}) {
    HostDouble host;
    mothLayout(&host);
    host.dt = dt;
    CAppMoth moth;
    moth.setHost(&host);
    ASSERT_EQ(moth.init(-40), 0);
    EXPECT_EQ(moth.x(), -40);
    EXPECT_EQ(moth.y(), 150);
    int frames = 0;
    while (!moth.isHome() && frames < 10000) {
      moth.update();
      ++frames;
    }
    // (40 + 60) x 128 / (110 x dt), rounded up.
    EXPECT_EQ(frames, (100 * 128 + 110 * dt - 1) / (110 * dt)) << dt;
    EXPECT_EQ(moth.x(), 60);
    // Nothing else moved while walking.
    EXPECT_EQ(moth.animation().row(), CAppMoth::kRowIdle);
  }
}

TEST(Moth, BlinksAfterIdling) {
  HostDouble host;
    mothLayout(&host);
  CAppMoth moth;
  moth.setHost(&host);
  moth.init(60);
  int frames = 0;
  while (moth.animation().row() == CAppMoth::kRowIdle && frames < 1000) {
    moth.update();
    ++frames;
  }
  EXPECT_EQ(frames, 501);
  EXPECT_EQ(moth.animation().row(), CAppMoth::kRowBlink);
  // The blink shows 567 twice, then the idle row again.
  host.draws.clear();
  moth.draw();
  EXPECT_EQ(host.blobsDrawn(), (std::vector<Draw>{{"blob", 565, 60, 150, 40, 30, 0, 255, {}},
                                                  {"blob", 569, 60, 150, 40, 30, 0, 255, {}},
                                                  {"blob", 567, 60, 150, 40, 30, 0, 255, {}}}));
  frames = 0;
  while (moth.animation().row() == CAppMoth::kRowBlink && frames < 1000) {
    moth.update();
    ++frames;
  }
  EXPECT_EQ(moth.animation().row(), CAppMoth::kRowIdle);
  EXPECT_EQ(frames, 26);  // two frames of 13 ticks
}

// What each reaction plays: (worried, last word held fire, random) -> row.
TEST(Moth, Reactions) {
  struct Case {
    const char* what;
    bool worried;
    bool severalFire;
    uint32_t random;
    uint32_t row;
    bool fireSound;
  };
  const Case cases[] = {
      {"a word, then its tiles arrive; random 70", false, false, 70, CAppMoth::kRowReact, false},
      {"random 69 idles", false, false, 69, CAppMoth::kRowIdle, false},
      {"random 69 while worried", true, false, 69, CAppMoth::kRowWorried, false},
      {"several fire tiles", false, true, 99, CAppMoth::kRowFireReact, true},
      {"several fire tiles while worried", true, true, 0, CAppMoth::kRowFireReact, true},
  };
  for (const Case& c : cases) {
    HostDouble host;
    mothLayout(&host);
    CAppMoth moth;
    moth.setHost(&host);
    moth.init(60);
    if (c.worried) moth.worry();
    moth.react(true, c.severalFire);
    EXPECT_EQ(moth.animation().row(), CAppMoth::kRowReceive) << c.what;
    for (int i = 0; i < 300; ++i) moth.update();
    EXPECT_EQ(moth.animation().row(), CAppMoth::kRowReceive) << c.what << ": row 12 waits";
    host.randoms = {c.random};
    moth.react(false, false);
    EXPECT_EQ(moth.animation().row(), c.row) << c.what;
    EXPECT_EQ(!host.sounds.empty(), c.fireSound) << c.what;
    if (c.fireSound) EXPECT_EQ(host.sounds[0], (std::pair<int, int>{4022, 128}));
    // After a reaction that finishes, back to idle or to worrying.
    for (int i = 0; i < 100; ++i) moth.update();
    EXPECT_EQ(moth.animation().row(), c.worried ? CAppMoth::kRowWorried : CAppMoth::kRowIdle) << c.what;
  }
}

TEST(Moth, WorryCalmBurntAndHits) {
  HostDouble host;
    mothLayout(&host);
  CAppMoth moth;
  moth.setHost(&host);
  moth.init(-40);
  moth.worry();
  EXPECT_EQ(moth.animation().row(), CAppMoth::kRowWorried);
  moth.playRow(18);
  moth.worry();  // already worried: the row stays
  EXPECT_EQ(moth.animation().row(), 18u);
  moth.playRow(99);  // outside the table: ignored
  EXPECT_EQ(moth.animation().row(), 18u);
  moth.calm();
  EXPECT_FALSE(moth.isWorried());
  moth.jumpHome();
  EXPECT_EQ(moth.x(), 60);
  EXPECT_TRUE(moth.hitTest(60, 150));
  EXPECT_TRUE(moth.hitTest(99, 179));
  EXPECT_FALSE(moth.hitTest(100, 150));
  moth.setBurnt();
  host.draws.clear();
  moth.draw();
  EXPECT_EQ(host.blobsDrawn(), (std::vector<Draw>{{"blob", 566, 60, 150, 40, 30, 0, 255, {}}}));
}

TEST(FloatingScore, RisesHoldsFadesAndStaysOnScreen) {
  HostDouble host;
  host.layouts = {{137, 240}, {135, 12}};
  CAppFloatingScore score;
  score.setHost(&host);
  ASSERT_EQ(score.init(u"+1234567890123456789012", 230, 100), 0);
  EXPECT_EQ(std::u16string(score.text()), u"+123456789012345678");  // 19 characters
  EXPECT_EQ(score.textWidth(), 19 * 6);
  EXPECT_EQ(score.x(), 240 - 19 * 6);  // moved left to end at the edge
  host.dt = 20;
  std::vector<int> opacity;
  int frames = 0;
  while (!score.isGone() && frames < 100) {
    score.update();
    opacity.push_back(score.opacity());
    ++frames;
  }
  // Hold 80 ticks (5 frames of 20, the last taking it below 0), then 10 a frame down to below 100.
  EXPECT_EQ(frames, 5 + 16);
  EXPECT_EQ(opacity[4], 255);
  EXPECT_EQ(opacity[5], 245);
  EXPECT_EQ(score.y(), (100 * 128 - frames * 64) / 128);
  host.draws.clear();
  score.draw();
  ASSERT_EQ(host.draws.size(), 1u);
  EXPECT_EQ(host.draws[0].id, 154);
  EXPECT_EQ(host.draws[0].alpha, score.opacity());
  // A short text at the left stays where it is.
  CAppFloatingScore left;
  left.setHost(&host);
  left.init(u"+5", 10, 50);
  EXPECT_EQ(left.x(), 10);
}

TEST(FloatingScore, ReadTextIsTerminated) {
  HostDouble host;
  CAppFloatingScore score;
  score.setHost(&host);
  std::vector<uint8_t> bytes = {0, 0, 0x05, 0, 0, 0, 0x0A, 0};  // logical 1280, 2560: (10, 20)
  for (int i = 0; i < 20; ++i) {
    bytes.push_back(0);
    bytes.push_back('7');
  }
  bytes.push_back(0x01);
  bytes.push_back(0x00);  // opacity 256
  ZVFStream s;
  s.mode = ZVFStream::kMemoryRead;
  s.buffer = bytes.data();
  s.size = static_cast<uint32_t>(bytes.size());
  ASSERT_EQ(score.serialize(&s), 0);
  EXPECT_EQ(std::u16string(score.text()), std::u16string(19, u'7'));
  EXPECT_EQ(score.opacity(), 255);
  EXPECT_EQ(score.x(), 10);
  EXPECT_EQ(score.y(), 20);
}

TEST(Battery, FillFollowsTheCharge) {
  struct Case {
    int percent;
    std::vector<Draw> draws;
  };
  const std::vector<Case> cases = {
      {0, {{"blob", 385, 5, 6, 50, 10, 0, 255, {}}}},
      {50,
       {{"blob", 385, 5, 6, 50, 10, 0, 255, {}}, {"clip", 0, 5, 6, 25, 10, 0, 0, {}},
        {"blob", 386, 5, 6, 50, 10, 0, 255, {}}, {"unclip", 0, 0, 0, 0, 0, 0, 0, {}}}},
      {100,
       {{"blob", 385, 5, 6, 50, 10, 0, 255, {}}, {"clip", 0, 5, 6, 50, 10, 0, 0, {}},
        {"blob", 386, 5, 6, 50, 10, 0, 255, {}}, {"unclip", 0, 0, 0, 0, 0, 0, 0, {}}}},
  };
  for (const Case& c : cases) {
    HostDouble host;
    host.battery = c.percent;
    CAppObjectBattery battery;
    battery.setHost(&host);
    battery.draw();  // not placed: invisible
    EXPECT_TRUE(host.draws.empty());
    battery.place(5, 6);
    battery.draw();
    EXPECT_EQ(host.draws, c.draws) << c.percent;
  }
  HostDouble host;
  host.battery = 40;
  CAppObjectBattery battery;
  battery.setHost(&host);
  battery.place(0, 0);
  host.invalidated.clear();
  battery.refresh();
  EXPECT_TRUE(host.invalidated.empty());
  host.battery = 41;
  battery.refresh();  // 20.5: still 20 pixels
  EXPECT_TRUE(host.invalidated.empty());
  host.battery = 30;
  battery.refresh();
  EXPECT_EQ(host.invalidated.size(), 1u);
  EXPECT_EQ(battery.fillWidth(), 15);
}

TEST(Clock, ShowsTheTimeWithoutAmOrPm) {
  struct Case {
    std::u16string platform;
    std::u16string shown;
  };
  const std::vector<Case> cases = {
      {u"10:42 pm", u"10:42"}, {u"9:05 AM", u"9:05"}, {u"21:17", u"21:17"}, {u"12:00 am", u"12:00"},
      {u"10:42:59 PM xx", u"10:42:59 P"},  // only ten characters are taken
  };
  for (const Case& c : cases) {
    HostDouble host;
    host.time = c.platform;
    CAppObjectClock clock;
    clock.setHost(&host);
    clock.place(100, 4);
    host.draws.clear();
    clock.draw();
    ASSERT_EQ(host.draws.size(), 2u);
    EXPECT_EQ(host.draws[0], (Draw{"blob", 384, 100, 4, 60, 20, 0, 255, {}}));
    EXPECT_EQ(host.draws[1].text, c.shown);
    EXPECT_EQ(host.draws[1].y, 4 + (20 - 12) / 2);
    EXPECT_EQ(host.draws[1].flags, 1);  // centred in the image's width
  }
}

// The clock is drawn again only when the time it shows changes: a screen
// left alone redraws nothing between the minutes.
TEST(Clock, RefreshInvalidatesOnlyWhenTheShownTimeChanges) {
  struct Step {
    const char16_t* platform;  // the time the platform gives
    bool draw;                 // the form draws its dirty area after the refresh
    bool invalidated;
  };
  const std::vector<Step> steps = {
      {u"10:42 pm", false, true},   // nothing drawn yet
      {u"10:42 pm", true, true},    // still undrawn: asked again, then drawn
      {u"10:42 pm", false, false},  // shown already
      {u"10:42 PM", false, false},  // the same text once the mark is gone
      {u"10:43 pm", false, true},   // the next minute
      {u"10:43 pm", false, true},   // not drawn yet: asked again
      {u"10:43 pm", true, true},
      {u"10:43 pm", false, false},
      {u"", false, true},           // no time from the platform: a blank face
      {u"", true, true},
      {u"", false, false},
  };
  HostDouble host;
  CAppObjectClock clock;
  clock.setHost(&host);
  clock.refresh();  // not placed: invisible
  EXPECT_TRUE(host.invalidated.empty());
  clock.place(100, 4);
  for (size_t i = 0; i < steps.size(); ++i) {
    host.time = steps[i].platform;
    host.invalidated.clear();
    clock.refresh();
    EXPECT_EQ(host.invalidated.size(), steps[i].invalidated ? 1u : 0u) << "step " << i;
    if (!host.invalidated.empty()) {
      EXPECT_EQ(host.invalidated[0], (Draw{"inval", 0, 100, 4, 60, 20, 0, 0, {}})) << "step " << i;
    }
    if (steps[i].draw) clock.draw();
  }
}

}  // namespace
