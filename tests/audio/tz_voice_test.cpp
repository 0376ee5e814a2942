/*
 * Checks how one mixer voice turns periods, notes and rates into a playback step, and how it
 * guards its pointers, without rendering a frame. start() gives the voice its block, loop point,
 * rate factor and format but leaves it idle; playAtRate() then sets it sounding, and setPeriod()
 * works out its step from the rate factor. The expected steps hold for the fixture's output rate,
 * where 65536 means one source sample per output frame.
 */
#include "audio/tz_voice.h"

#include <gtest/gtest.h>

#include <vector>

#include "audio/tz_mixer.h"

namespace {

// A voice of the mixer at 22050 Hz, holding 8-bit data.
struct VoiceFixture : ::testing::Test {
  VoiceFixture() : data(100, 128) {
    mixer.setOutputRate(22050);
    mixer.setVoiceCount(4);
    voice = mixer.voice(0);
  }
  TzMixer mixer;
  TzVoice* voice = nullptr;
  std::vector<uint8_t> data;
  const uint8_t* begin() const { return data.data(); }
  const uint8_t* end() const { return data.data() + data.size(); }
};

// The rate factor goes in through start(), the period through setPeriod(), and the last two fields
// are read back. The half period does not depend on the rate factor: 1712 gives 856 with both 4096
// and 4281, while the step changes.
struct PeriodCase {
  uint32_t rateFactor;
  int32_t period;
  int32_t halfPeriod;
  uint32_t step;
};

TEST_F(VoiceFixture, SetPeriodFigures) {
  const PeriodCase cases[] = {
      {4096, 1712, 856, 24556},     // an 8363 Hz sample at C-4
      {4281, 1712, 856, 23511},     // an 8000 Hz sample (34254848 / 8000)
      {4281, 3424, 1712, 11749},    // an octave lower
      {776, 856, 428, 259514},      // a 44100 Hz sample an octave up
      {342548, 54784, 27392, 8},    // a 100 Hz sample at the longest period: 64-bit product
  };
  for (const PeriodCase& c : cases) {
    ASSERT_EQ(voice->start(begin(), end(), nullptr, c.rateFactor, kTzFormatUnsigned8), 0);
    voice->setPeriod(c.period);
    EXPECT_EQ(voice->halfPeriod(), c.halfPeriod) << c.rateFactor << " " << c.period;
    EXPECT_EQ(voice->step(), c.step) << c.rateFactor << " " << c.period;
  }
}

TEST_F(VoiceFixture, PeriodsThatScaleToNothingAreIgnored) {
  voice->start(begin(), end(), nullptr, 4096, kTzFormatUnsigned8);
  voice->setPeriod(1712);
  const uint32_t step = voice->step();
  // 1 halves to 0, but -2 halves to -1, so a check for zero alone would not catch the negative
  // periods.
  for (int32_t period : {0, 1, -1712, -2}) {
    voice->setPeriod(period);
    EXPECT_EQ(voice->step(), step) << period;
    EXPECT_EQ(voice->halfPeriod(), 856) << period;
  }
}

TEST_F(VoiceFixture, PanIsHeldToItsRange) {
  const int32_t cases[][2] = {{-3, 0}, {0, 0}, {8, 8}, {15, 15}, {20, 15}};
  for (const auto& c : cases) {
    voice->setPan(c[0]);
    EXPECT_EQ(voice->pan(), c[1]) << c[0];
  }
}

TEST_F(VoiceFixture, PlayNoteUsesThePeriodTableAndClampsTheNote) {
  voice->start(begin(), end(), nullptr, 4096, kTzFormatUnsigned8);
  struct NoteCase {
    int32_t octave, semitone, halfPeriod;
  } cases[] = {
      {4, 0, 1712},            // C-4: (1712 x 16) >> 4
      {4, 11, 907},            // B-4
      {5, 9, (1016 * 16 >> 5)},
      {4, 15, 907},            // semitones past B are held to B
      {4, -1, 1712},
      {40, 0, 856},            // octaves past 31 are held to 31 (period 0: ignored)
  };
  for (const NoteCase& c : cases) {
    // This puts the half period at 856, so a note that is ignored shows up as 856 and not as what
    // the case before it left.
    voice->setPeriod(1712);
    voice->playNote(c.octave, c.semitone);
    EXPECT_EQ(voice->halfPeriod(), c.halfPeriod) << c.octave << " " << c.semitone;
    EXPECT_EQ(voice->position(), begin());
  }
}

// A rate factor of 0 gives periods nothing to scale by. playAtRate() still works, as it takes its
// rate in Hz, but restartAtPeriod() silences the voice instead of going on at the old step.
TEST_F(VoiceFixture, RestartWithoutARateStops) {
  voice->start(begin(), end(), nullptr, 0, kTzFormatUnsigned8);
  voice->playAtRate(8000);
  EXPECT_FALSE(voice->isIdle());
  voice->restartAtPeriod(1712);
  EXPECT_TRUE(voice->isIdle());
}

TEST_F(VoiceFixture, PlayAtRateStepsUse64Bits) {
  voice->start(begin(), end(), nullptr, 0, kTzFormatUnsigned8);
  // 96000 x 65536 is 6291456000, past the 4294967295 that 32 bits can hold; divided by 22050 it
  // gives 285326, rounded down.
  const uint32_t cases[][2] = {{22050, 65536}, {8000, 23777}, {44100, 131072}, {96000, 285326}};
  for (const auto& c : cases) {
    voice->playAtRate(c[0]);
    EXPECT_EQ(voice->step(), c[1]) << c[0];
    EXPECT_EQ(voice->fraction(), 0u);
  }
}

TEST_F(VoiceFixture, PositionsAndLoopStartsAreClampedToTheData) {
  std::vector<uint8_t> words(20);  // ten 16-bit samples
  voice->start(words.data(), words.data() + words.size(), nullptr, 4096, kTzFormatSigned16);
  voice->setPosition(3);
  EXPECT_EQ(voice->position(), words.data() + 6);
  voice->setPosition(1000);
  EXPECT_EQ(voice->position(), words.data() + words.size());
  voice->setPosition(0xFFFFFFFFu);  // would wrap a 32-bit byte offset
  EXPECT_EQ(voice->position(), words.data() + words.size());
  voice->setLoopStart(9);
  EXPECT_EQ(voice->loopStart(), words.data() + 18);
  voice->setLoopStart(10);  // at the end: no loop
  EXPECT_EQ(voice->loopStart(), nullptr);
  // Doubled to a byte offset in 32 bits, this would wrap to 0 and pass for a loop at the first
  // sample.
  voice->setLoopStart(0x80000000u);
  EXPECT_EQ(voice->loopStart(), nullptr);
}

TEST_F(VoiceFixture, StartKeepsOnlyALoopInsideTheBlock) {
  EXPECT_EQ(voice->start(begin(), end(), begin() + 10, 4096, kTzFormatUnsigned8), 0);
  EXPECT_EQ(voice->loopStart(), begin() + 10);
  voice->start(begin(), end(), end(), 4096, kTzFormatUnsigned8);
  EXPECT_EQ(voice->loopStart(), nullptr);
  // The loop point lies ten bytes before the block, so comparing it with the end alone would let
  // it through.
  voice->start(begin() + 10, end(), begin(), 4096, kTzFormatUnsigned8);
  EXPECT_EQ(voice->loopStart(), nullptr);
}

TEST_F(VoiceFixture, StartDoesNotSoundButKeepsNoStalePosition) {
  voice->start(begin(), end(), nullptr, 4096, kTzFormatUnsigned8);
  EXPECT_TRUE(voice->isIdle());
  voice->playAtRate(8000);
  voice->setPosition(50);
  // New data elsewhere: the old position must not point into it.
  std::vector<uint8_t> other(10, 128);
  voice->start(other.data(), other.data() + other.size(), nullptr, 4096, kTzFormatUnsigned8);
  EXPECT_TRUE(voice->isIdle());
  // Null data forgets the block, so a restart plays nothing old.
  voice->playAtRate(8000);
  voice->start(nullptr, nullptr, nullptr, 4096, kTzFormatUnsigned8);
  voice->playAtRate(8000);
  EXPECT_TRUE(voice->isIdle());
  EXPECT_EQ(voice->startPointer(), nullptr);
}

TEST_F(VoiceFixture, UnknownFormatIsRefused) {
  EXPECT_EQ(voice->start(begin(), end(), nullptr, 4096, 2), -1);
  // The refused start leaves no block behind, so asking for playback does not wake the voice.
  voice->playAtRate(8000);
  EXPECT_TRUE(voice->isIdle());
}

}  // namespace
