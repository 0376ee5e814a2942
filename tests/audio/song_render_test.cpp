// Our song players against libopenmpt's render of the same generated
// modules, compared by note onsets (within one tick), fundamentals tick by
// tick and loudness curves, never by samples. The mixer plays 1.2 % flat of
// the nominal rates, well inside the pitch tolerance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "song_test_support.h"
#include "tools/lib/module_writer.h"

using namespace songtest;

namespace {

// Turns each text description in one table into module bytes, renders those bytes through our
// player and through libopenmpt, and checks that the two agree. The table drives all three tests:
// the first applies the measures a case asks for, the second takes the vibrato cases and compares
// the width of their pitch swing, and the third compares our render with itself across buffer
// sizes. Ranges are counted in ticks of 2.5 / 125 s, or 441 frames, so tick t starts at frame t *
// kTick only while the module keeps tempo 125.
constexpr int32_t kTick = 441;  // tempo 125 at 22050 Hz, in both renders

// One module and the measures it is held to. Both ranges are half-open, and equal ends switch that
// measure off.
struct RenderCase {
  const char* name;
  const char* text;
  double seconds;
  bool onsets;            // compare the note onsets
  int pitchFrom, pitchTo; // ticks whose fundamentals are compared (empty range: none)
  int loudFrom, loudTo;   // ticks whose loudness curves are compared
};

// At six ticks a row the ranges follow the rows: the arpeggio's four rows are ticks 0 to 24, and
// the IT new-note case stops at 96, where row 16 cuts the sound. Cases compared by onsets need
// silence between notes, so they use a short unlooped sample or explicit cuts. The case that
// changes tempo leaves its tick ranges empty, since its ticks do not all last kTick frames.
const RenderCase kCases[] = {
    {"S3M volume slides down and up, fine and fast", R"(
format s3m
channels 1
sample 1 wave saw cycle 32 length 30000 loop 0 volume 64
orders 0
pattern 0
0 0 C-4 1 - D04
1 0 - - - D00
2 0 - - - D00
4 0 - - - D30
5 0 - - - D00
7 0 - - - DF8
8 0 - - - D4F
10 0 - - - D08
11 0 - - - D00
)", 2.0, false, 0, 0, 0, 72},
    {"S3M portamento down, up and to a note", R"(
format s3m
channels 1
sample 1 wave saw cycle 32 length 60000 loop 0 volume 64
orders 0
pattern 0
0 0 C-4 1 - -
2 0 - - - E08
3 0 - - - E00
4 0 - - - F10
5 0 - - - F00
6 0 - - - EF4
7 0 - - - FE8
8 0 G-4 - - G10
9 0 - - - G00
10 0 - - - G00
11 0 - - - G00
12 0 C-4 - - G08
13 0 - - - G00
14 0 - - - G00
)", 2.0, false, 0, 90, 0, 0},
    {"S3M vibrato", R"(
format s3m
channels 1
sample 1 wave saw cycle 32 length 60000 loop 0 volume 64
orders 0
pattern 0
0 0 C-4 1 - H48
1 0 - - - H00
2 0 - - - H00
3 0 - - - H00
4 0 - - - H66
5 0 - - - H00
6 0 - - - H00
)", 1.2, false, 0, 0, 0, 0},
    {"S3M arpeggio", R"(
format s3m
channels 1
sample 1 wave saw cycle 32 length 60000 loop 0 volume 64
orders 0
pattern 0
0 0 C-4 1 - J47
1 0 - - - J47
2 0 - - - J37
3 0 - - - J37
)", 0.8, false, 0, 24, 0, 0},
    {"S3M pattern break, position jump and skipped orders", R"(
format s3m
channels 1
sample 1 wave saw cycle 32 length 600 volume 64
orders 0 254 1 2
pattern 0
0 0 C-4 1 - -
4 0 D-4 1 - -
8 0 E-4 1 - C04
pattern 1
0 0 F-4 1 - -
4 0 G-4 1 - -
8 0 A-4 1 - B03
pattern 2
0 0 B-4 1 - -
2 0 C-5 1 - C00
)", 6.0, true, 0, 0, 0, 0},
    {"S3M tempo, speed and note cut", R"(
format s3m
channels 2
sample 1 wave square cycle 32 length 20000 volume 64
orders 0
pattern 0
0 0 C-4 1 - T60
2 1 E-4 1 - SC3
4 0 cut - - A03
6 0 G-4 1 - -
8 0 cut - - -
10 0 C-5 1 - T96
12 0 cut - - -
)", 3.0, true, 0, 0, 0, 0},
    {"IT volume envelope with sustain and note off", R"(
format it
channels 1
instruments 1
sample 1 wave saw cycle 32 length 60000 loop 0 volume 64
envelope 1 0:0 6:64 12:40 18:40 30:10 40:0 sustain 3 3
orders 0
pattern 0
0 0 C-5 1 - -
8 0 off - - -
)", 1.6, false, 0, 0, 0, 70},
    {"IT new notes cut the old ones", R"(
format it
channels 1
instruments 1
sample 1 wave saw cycle 32 length 60000 loop 0 volume 64
sample 2 wave sine cycle 32 length 60000 loop 0 volume 64
envelope 1 0:64 10:64
orders 0
pattern 0
0 0 C-5 1 - -
4 0 G-5 2 - -
8 0 E-5 1 - -
12 0 C-6 2 - -
16 0 cut - - -
)", 1.5, false, 0, 96, 0, 0},
    {"IT linear slides and both tone portamentos", R"(
format it
channels 1
sample 1 wave saw cycle 32 length 60000 loop 0 volume 64
orders 0
pattern 0
0 0 C-5 1 - -
2 0 - - - E08
3 0 - - - E00
4 0 - - - F10
5 0 - - - F00
6 0 - - - EF4
8 0 G-5 - - G10
9 0 - - - G00
10 0 - - - G00
12 0 C-5 - g5 -
13 0 - - g5 -
14 0 - - g5 -
)", 2.0, false, 0, 90, 0, 0},
    {"IT vibrato, old effects", R"(
format it
oldeffects 1
channels 1
sample 1 wave saw cycle 32 length 60000 loop 0 volume 64
orders 0
pattern 0
0 0 C-5 1 - H44
1 0 - - - H00
2 0 - - - H00
3 0 - - - H00
4 0 - - - H64
5 0 - - - H00
6 0 - - - H00
)", 1.2, false, 0, 0, 0, 0},
    {"IT vibrato", R"(
format it
channels 1
sample 1 wave saw cycle 32 length 60000 loop 0 volume 64
orders 0
pattern 0
0 0 C-5 1 - H48
1 0 - - - H00
2 0 - - - H00
3 0 - - - H00
4 0 - - - H6C
5 0 - - - H00
6 0 - - - H00
)", 1.2, false, 0, 0, 0, 0},
};

// Leaves out 20 frames at each end of the tick, so a pitch change slightly off the tick boundary
// stays outside the window. The remaining 401 frames must hold two full periods, so a tone below
// about 110 Hz reads as 0.
double tickPitch(const std::vector<int16_t>& pcm, int t) { return fundamental(pcm, t * kTick + 20, kTick - 40); }

// The extremes of the fundamental over ticks [from, to).
std::pair<double, double> pitchRange(const std::vector<int16_t>& pcm, int from, int to) {
  // If no tick has a pitch these values come back unchanged, and hi / lo is then 0, which fails
  // the swing check in the vibrato test.
  double lo = 1e9, hi = 0;
  for (int t = from; t < to; ++t) {
    const double f = tickPitch(pcm, t);
    if (f <= 0) continue;
    lo = std::min(lo, f);
    hi = std::max(hi, f);
  }
  return {lo, hi};
}

TEST(SongRender, EffectModulesMatchLibopenmptByOnsetsPitchAndLoudness) {
  for (const RenderCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> m = moduleFromText(c.text);
    const std::vector<int16_t> ours = renderOurs(m, c.seconds);
    const std::vector<int16_t> ref = renderOpenmpt(m, c.seconds);
    // renderOurs returns nothing when the song does not load. An ASSERT leaves the whole test, so
    // the cases after a failing one are not run.
    ASSERT_FALSE(ours.empty());
    ASSERT_EQ(ours.size(), ref.size());
    if (c.onsets) {
      const std::vector<int32_t> a = onsets(ours), b = onsets(ref);
      ASSERT_EQ(a.size(), b.size());
      // Without a minimum, two silent renders would agree with no onsets each.
      ASSERT_GE(a.size(), 3u);
      for (size_t i = 0; i < a.size(); ++i) EXPECT_LE(std::abs(a[i] - b[i]), kTick) << "onset " << i;
    }
    int compared = 0;
    for (int t = c.pitchFrom; t < c.pitchTo; ++t) {
      const double a = tickPitch(ours, t), b = tickPitch(ref, t);
      // A tick with no measurable pitch in either render is skipped here, and the count of
      // compared ticks below limits how many may be.
      if (a <= 0 || b <= 0) continue;
      ++compared;
      // A semitone is a ratio of about 1.06, so a note one semitone off fails.
      EXPECT_NEAR(a / b, 1.0, 0.03) << "tick " << t << ": " << a << " Hz against " << b;
    }
    if (c.pitchTo > c.pitchFrom) {
      // Three quarters of the ticks must have been compared: 67 of 90, or 18 of 24.
      EXPECT_GE(compared, (c.pitchTo - c.pitchFrom) * 3 / 4);
    }
    if (c.loudTo > c.loudFrom) {
      // Each render is scaled by its own loudest tick, so a constant difference in gain cancels
      // and only the shape of the curve counts. Starting at 1 keeps the division defined for
      // silence.
      double peakA = 1, peakB = 1;
      for (int t = c.loudFrom; t < c.loudTo; ++t) {
        peakA = std::max(peakA, loudness(ours, t * kTick, kTick));
        peakB = std::max(peakB, loudness(ref, t * kTick, kTick));
      }
      // Within one tick: libopenmpt's envelopes may run a tick behind.
      for (int t = c.loudFrom; t < c.loudTo; ++t) {
        const double a = loudness(ours, t * kTick, kTick) / peakA;
        double best = 1e9;
        for (int dt = -1; dt <= 1; ++dt) {
          // Tick 0 has no earlier neighbour, and loudness must not be given a negative start.
          if (t + dt < 0) continue;
          best = std::min(best, std::abs(a - loudness(ref, (t + dt) * kTick, kTick) / peakB));
        }
        EXPECT_LE(best, 0.12) << "tick " << t;
      }
    }
  }
}

// Vibrato is compared by how far the pitch swings; the phase of a tick's
// window against the swing differs between the renders.
TEST(SongRender, VibratoSwingsAsFarAsLibopenmpts) {
  for (const RenderCase& c : kCases) {
    // Cases are picked by the lowercase word in their name, so renaming one can drop it from this
    // test.
    if (std::string(c.name).find("vibrato") == std::string::npos) continue;
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> m = moduleFromText(c.text);
    const std::vector<int16_t> ours = renderOurs(m, c.seconds);
    const std::vector<int16_t> ref = renderOpenmpt(m, c.seconds);
    // Rows 0 to 3 fill ticks 0 to 23 with the first vibrato setting and rows 4 to 6 fill ticks 24
    // to 41 with the second. Each range skips the first two ticks of its setting.
    for (auto [from, to] : {std::pair{2, 24}, std::pair{26, 42}}) {
      auto [oursLow, oursHigh] = pitchRange(ours, from, to);
      auto [refLow, refHigh] = pitchRange(ref, from, to);
      // The ratio of highest to lowest pitch cancels a constant tuning offset. The tolerance is a
      // quarter of the reference's excursion: for a swing of 1.04 ours may differ by 0.01.
      const double oursSwing = oursHigh / oursLow, refSwing = refHigh / refLow;
      EXPECT_GT(refSwing, 1.02) << from;
      EXPECT_NEAR(oursSwing, refSwing, 0.25 * (refSwing - 1)) << "ticks " << from << "-" << to;
    }
  }
}

// The rhythm does not depend on how the output is cut into buffers.
TEST(SongRender, OutputIsTheSameForEveryBufferSize) {
  for (const RenderCase& c : kCases) {
    const std::vector<uint8_t> m = moduleFromText(c.text);
    const std::vector<int16_t> whole = renderOurs(m, 1.0, 22050);
    // 441 frames match a tick at tempo 125, while 37 does not divide it, so buffer ends fall
    // inside ticks. One frame at a time is the extreme case.
    for (int32_t chunk : {1, 37, 441, 1000}) {
      EXPECT_EQ(renderOurs(m, 1.0, chunk), whole) << c.name << ", buffers of " << chunk;
    }
  }
}

}  // namespace
