#include "game/app_anim_frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/zvf_stream.h"
#include "tests/game/sprite_host_double.h"

namespace {

using gametest::HostDouble;

// The images a row shows, one entry per tick with a frame time of 1, until
// it finishes or `ticks` have passed.
std::vector<int> run(uint32_t row, int ticks, CAnimFrames* anim, HostDouble* host) {
  anim->setSequence(row);
  std::vector<int> shown{anim->currentImage()};
  for (int t = 0; t < ticks && !anim->isFinished(); ++t) {
    if (anim->advance(host)) shown.push_back(anim->currentImage());
  }
  return shown;
}

// Each row of the table: what it shows and whether it finishes. Negative
// values are mirrored images.
TEST(AnimFrames, RowsBehaveAsTheTableSays) {
  struct Case {
    uint32_t row;
    uint32_t mode;
    int delay;
    std::vector<int> images;  // the changes seen in 200 ticks, the first frame first
    bool finishes;
  };
  const std::vector<Case> cases = {
      {0, 3, 255, {0}, false},
      {1, 3, 0, {529}, false},
      {2, 2, 12, {530, 531, 532, 533, 530, 531, 532, 533, 530, 531, 532, 533, 530, 531, 532, 533}, false},
      {3, 3, 0, {534}, false},
      {4, 3, 0, {535}, false},
      {5, 3, 0, {536}, false},
      {6, 3, 0, {537}, false},
      {7, 3, 0, {538}, false},
      {8, 0, 6, {549, 550, 551, 552, 553, 554}, true},
      {9, 0, 1, {549, 550, 551, 552, 553, 554}, true},
      {10, 3, 0, {569}, false},
      {11, 0, 12, {567, 567}, true},
      {12, 0, 0, {584}, false},
      {13, 0, 12, {585, 586, 587}, true},
      {14, 0, 12, {585, 588, 589}, true},
      {15, 2, 12, {590, 591, 590, 591, 590, 591, 590, 591, 590, 591, 590, 591, 590, 591, 590, 591}, false},
      {16, 0, 12, {576, 577, 578, 579, 580, 581, 582}, true},
      {17, 0, 6, {573, 570, 570, 569, 572, 572}, true},
      {18, 0, 6, {572, 569, 572, 569, 572}, true},
      {19, 0, 6, {572, 569, 572, 569, 572, 570}, true},
      {20, 0, 1, {572, 569, 573, 572, 569, 570}, true},
      {21, 0, 6, {575, 569, 570, 570, 569, 572, 572, 569, 575, 569, 572}, true},
      {22, 0, 6, {575, 574, 570, 572, 569, 572, 569, 572, 569, 572}, true},
  };
  ASSERT_EQ(cases.size(), static_cast<size_t>(kAnimSequenceCount));
  HostDouble host;
  for (const Case& c : cases) {
    CAnimFrames anim;
    const std::vector<int> shown = run(c.row, 200, &anim, &host);
    EXPECT_EQ(anim.mode(), c.mode) << "row " << c.row;
    EXPECT_EQ(anim.delay(), c.delay) << "row " << c.row;
    EXPECT_EQ(shown, c.images) << "row " << c.row;
    EXPECT_EQ(anim.isFinished(), c.finishes) << "row " << c.row;
    EXPECT_EQ(anim.row(), c.row);
  }
}

// A frame lasts until the timer, started at the delay, goes below 0.
TEST(AnimFrames, LetterChangeShowsEachImageForItsDelayAndFinishesOn554) {
  HostDouble host;
  CAnimFrames anim;
  anim.setSequence(8);
  std::string trace;
  for (int t = 1; t <= 60 && !anim.isFinished(); ++t) {
    if (anim.advance(&host)) trace += std::to_string(t) + ":" + std::to_string(anim.currentImage()) + " ";
  }
  EXPECT_EQ(trace, "7:550 14:551 21:552 28:553 35:554 ");
  EXPECT_TRUE(anim.isFinished());
  EXPECT_EQ(anim.currentImage(), 554);
  EXPECT_EQ(anim.advance(&host), 0);  // finished: nothing moves
}

// The frame time is clamped to 1..20 ticks.
TEST(AnimFrames, FrameTimeIsClamped) {
  HostDouble host;
  CAnimFrames anim;
  anim.setSequence(2);  // delay 12
  host.dt = 500;
  EXPECT_EQ(anim.advance(&host), 1);  // 12 - 20 < 0: one frame, not many
  EXPECT_EQ(anim.currentImage(), 531);
  EXPECT_EQ(anim.timer(), 12);
  host.dt = 0;
  for (int i = 0; i < 12; ++i) EXPECT_EQ(anim.advance(&host), 0);  // 0 counts as 1
  EXPECT_EQ(anim.advance(&host), 1);
}

TEST(AnimFrames, HoldNeverReportsFinished) {
  HostDouble host;
  CAnimFrames anim;
  anim.setSequence(1);
  anim.finish();
  EXPECT_FALSE(anim.isFinished());
  EXPECT_EQ(anim.currentImage(), 529);
  anim.setSequence(8);
  anim.finish();
  EXPECT_TRUE(anim.isFinished());
  EXPECT_EQ(anim.currentImage(), 554);
}

// Mirrored frames: a negative id is drawn with the mirror flag, and the flip
// inverts it; the size comes from the image itself.
TEST(AnimFrames, MirroredFramesDrawTheImageFlipped) {
  HostDouble host;
  CAnimFrames anim;
  // A saved animation of one mirrored and one plain frame.
  std::vector<uint8_t> bytes = {
      0, 1,        // play state: playing
      0, 2,        // current frame 0, 2 frames
      0, 6, 0, 6,  // timer 6, delay 6
      0, 2,        // mode 2: loop
      1,           // forward
      0, 200,      // opacity 200
      0,           // no flip
      0, 2,        // row 2
      0xFD, 0xD9,  // -551: image 551 mirrored
      0x02, 0x28,  // 552
  };
  ZVFStream s;
  s.mode = ZVFStream::kMemoryRead;
  s.buffer = bytes.data();
  s.size = static_cast<uint32_t>(bytes.size());
  ASSERT_EQ(anim.serialize(&s), 0);
  EXPECT_EQ(anim.currentImage(), -551);
  EXPECT_EQ(anim.getWidth(&host), 24);
  anim.draw(&host, 10, 20);
  anim.setFlip(true);
  anim.draw(&host, 10, 20);
  host.dt = 7;
  ASSERT_EQ(anim.advance(&host), 1);
  anim.draw(&host, 10, 20);
  anim.setFlip(false);
  anim.draw(&host, 10, 20);
  const std::vector<gametest::Draw> expected = {
      {"blob", 551, 10, 20, 24, 24, kAppMirror, 200, {}},
      {"blob", 551, 10, 20, 24, 24, 0, 200, {}},
      {"blob", 552, 10, 20, 24, 24, kAppMirror, 200, {}},
      {"blob", 552, 10, 20, 24, 24, 0, 200, {}},
  };
  EXPECT_EQ(host.draws, expected);
  host.draws.clear();
  host.dirty = false;
  anim.draw(&host, 10, 20);
  EXPECT_TRUE(host.draws.empty());
}

TEST(AnimFrames, SerialiseRoundTrips) {
  HostDouble host;
  CAnimFrames anim;
  anim.setSequence(21);
  host.dt = 7;
  anim.advance(&host);
  anim.advance(&host);
  std::vector<uint8_t> bytes(64);
  ZVFStream w;
  w.mode = ZVFStream::kMemoryWrite;
  w.buffer = bytes.data();
  w.size = 64;
  ASSERT_EQ(anim.serialize(&w), 0);
  EXPECT_EQ(w.position, 16u + 2u * 11u);
  CAnimFrames back;
  ZVFStream r;
  r.mode = ZVFStream::kMemoryRead;
  r.buffer = bytes.data();
  r.size = w.position;
  ASSERT_EQ(back.serialize(&r), 0);
  EXPECT_EQ(back.currentImage(), anim.currentImage());
  EXPECT_EQ(back.count(), 11);
  EXPECT_EQ(back.row(), 21u);
  EXPECT_EQ(back.playState(), CAnimBase::kPlaying);
}

// Damaged animation records are refused and leave the animation reset.
TEST(AnimFrames, DamagedRecordsAreRefused) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int result;
  };
  const std::vector<Case> cases = {
      {"play state 3", {0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 255, 0, 0, 0}, -1},
      {"13 frames", {0, 1, 0, 13, 0, 0, 0, 0, 0, 0, 1, 0, 255, 0, 0, 0}, -1},
      {"current frame past the count", {0, 1, 2, 2, 0, 0, 0, 0, 0, 0, 1, 0, 255, 0, 0, 0, 2, 17, 2, 18}, -1},
      {"mode 4", {0, 1, 0, 1, 0, 0, 0, 0, 0, 4, 1, 0, 255, 0, 0, 0, 2, 17}, -1},
      {"row 23", {0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 255, 0, 0, 23, 2, 17}, -1},
      {"frames cut short", {0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 1, 0, 255, 0, 0, 1, 2, 17}, ZVFStream::kPastEnd},
      {"header cut short", {0, 1, 0, 2, 0}, ZVFStream::kPastEnd},
  };
  for (const Case& c : cases) {
    CAnimFrames anim;
    anim.setSequence(2);
    std::vector<uint8_t> bytes = c.bytes;
    ZVFStream s;
    s.mode = ZVFStream::kMemoryRead;
    s.buffer = bytes.data();
    s.size = static_cast<uint32_t>(bytes.size());
    EXPECT_EQ(anim.serialize(&s), c.result) << c.what;
    EXPECT_EQ(anim.count(), 0) << c.what;
    EXPECT_EQ(anim.playState(), CAnimBase::kStopped) << c.what;
  }
}

}  // namespace
