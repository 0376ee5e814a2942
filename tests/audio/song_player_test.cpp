// The song players tick by tick: timing, the order list, the volume slides,
// vibrato, IT voice allocation and envelopes, traced against tables of
// expected values; and the player's life on the mixer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/tz_impulse_tracker_player.h"
#include "audio/tz_mixer.h"
#include "audio/tz_song.h"
#include "audio/tz_song_player.h"
#include "song_test_support.h"
#include "tools/lib/module_writer.h"

namespace {

// A song on a bare mixer at 22050 Hz from voice 4, stepped one tick at a time.
struct Playing {
  // The text must load, as the song is used without a check. Tick 0 is played at the end of the
  // constructor, so a test sees the state after the first tick before it calls step().
  explicit Playing(const std::string& text) : song(songtest::loadSong(moduleFromText(text))) {
    mixer.setOutputRate(songtest::kRate);
    player = song->createPlayer();
    player->setSong(song.get());
    player->attachMixer(&mixer);
    next = player->onTick(0);
  }
  // Each tick returns the frame of the next one, which is handed back here, so time moves on
  // without rendering.
  void step() { next = player->onTick(next); }
  // For IT songs with instruments this index is a voice channel, which channelMap() assigns, and
  // not the pattern's channel.
  const TzSongChannelState& channel(int c) const { return player->channelState(c); }
  TzVoice* voice(int c) { return mixer.voice(4 + c); }

  // The order of these members matters: they are destroyed from the bottom up, so the player goes
  // before the song it reads and the mixer it is attached to.
  TzMixer mixer;
  std::unique_ptr<TzSong> song;
  std::unique_ptr<TzSongPlayer> player;
  int32_t next = 0;
};

// The tempo is first turned into whole ticks a second, tempo x 2 / 5: 32 gives 12, and 22050 / 12
// is cut to 1837; 150 gives 60 and 367. T14 is 20 in decimal and is raised to the lowest tempo,
// 32.
TEST(SongPlayer, FramesPerTickFollowTheTempo) {
  struct Case {
    const char* command;
    int32_t tempo, frames;
  } cases[] = {{"-", 125, 441}, {"T14", 32, 1837}, {"T20", 32, 1837}, {"T96", 150, 367}, {"TFF", 255, 216}};
  for (const Case& c : cases) {
    for (const char* format : {"s3m", "it"}) {
      Playing p(std::string("format ") + format + "\nchannels 1\norders 0\npattern 0\n0 0 - - - " + c.command + "\n");
      EXPECT_EQ(p.player->tempo(), c.tempo) << c.command << " " << format;
      EXPECT_EQ(p.player->framesPerTick(), c.frames) << c.command << " " << format;
      // The command is on row 0, so it must already count for the length of the first tick.
      EXPECT_EQ(p.next, c.frames) << c.command << " " << format;
    }
  }
}

TEST(SongPlayer, OrderSkipAndEndEntries) {
  Playing p(R"(
format s3m
speed 1
channels 1
orders 0 254 1 255 2
pattern 0 
pattern 1
pattern 2
)");
  std::vector<int> orders;
  // At speed 1 a step is a row, so 320 steps cover five patterns of 64 rows. Entry 1 is skipped,
  // and entry 3 ends the song before pattern 2 is reached, so only positions 0 and 2 appear.
  for (int row = 0; row < 64 * 5; ++row) {
    if (p.player->row() == 0) orders.push_back(p.player->orderPosition());
    p.step();
  }
  EXPECT_EQ(orders, (std::vector<int>{0, 2, 0, 2, 0}));
}

// S3M reads the parameter as decimal digits, so C12 is row 12; IT reads it as hex, row 18. C40
// asks for row 64 of a 20-row pattern and falls back to row 0. With B02 and C05 on one row, the
// jump picks the order and the break the row.
TEST(SongPlayer, BreaksStartTheNextPatternAtTheirRow) {
  struct Case {
    const char* text;
    std::vector<std::pair<int, int>> rows;  // (order, row) at each row tick
  } cases[] = {
      {"format s3m\nspeed 1\nchannels 1\norders 0 1\npattern 0\n1 0 - - - C12\npattern 1\n",
       {{0, 0}, {0, 1}, {1, 12}, {1, 13}}},
      {"format it\nspeed 1\nchannels 1\norders 0 1\npattern 0\n1 0 - - - C12\npattern 1 rows 20\n",
       {{0, 0}, {0, 1}, {1, 18}, {1, 19}, {0, 0}}},
      {"format it\nspeed 1\nchannels 1\norders 0 1\npattern 0\n1 0 - - - C40\npattern 1 rows 20\n",
       {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
      {"format s3m\nspeed 1\nchannels 2\norders 0 1 2\npattern 0\n2 0 - - - B02\n2 1 - - - C05\npattern 1\npattern 2\n",
       {{0, 0}, {0, 1}, {0, 2}, {2, 5}}},
  };
  for (const Case& c : cases) {
    Playing p(c.text);
    std::vector<std::pair<int, int>> rows;
    for (size_t i = 0; i < c.rows.size(); ++i) {
      rows.emplace_back(p.player->orderPosition(), p.player->row());
      p.step();
    }
    EXPECT_EQ(rows, c.rows) << c.text;
  }
}

// A plain S3M slide leaves tick 0 alone, so D02 gives 10, 8, 6; a fast one starts there with 8.
// Fine slides act once, on tick 0. In IT, D0F already takes 15 / 2 = 7 on tick 0, leaving 3, and
// the half step of DF1 changes nothing.
TEST(SongPlayer, VolumeSlidesTickByTick) {
  struct Case {
    const char* name;
    const char* header;
    const char* command;
    std::vector<int> volumes;  // ticks 0-5 of the row
  } cases[] = {
      {"D0F from 10", "format s3m", "D0F", {10, 0, 0, 0, 0, 0}},
      {"D02 from 10", "format s3m", "D02", {10, 8, 6, 4, 2, 0}},
      {"D02 from 10, fast slides", "format s3m\nfastslides 1", "D02", {8, 6, 4, 2, 0, 0}},
      {"D02 from 10, version 0x1300", "format s3m\nversion 0x1300", "D02", {8, 6, 4, 2, 0, 0}},
      {"D30 from 10", "format s3m", "D30", {10, 13, 16, 19, 22, 25}},
      {"DF3 fine down", "format s3m", "DF3", {7, 7, 7, 7, 7, 7}},
      {"D3F fine up", "format s3m", "D3F", {13, 13, 13, 13, 13, 13}},
      {"D23 does nothing", "format s3m", "D23", {10, 10, 10, 10, 10, 10}},
      {"D0F from 10, IT", "format it", "D0F", {3, 0, 0, 0, 0, 0}},
      {"DF1 fine down, IT", "format it", "DF1", {10, 10, 10, 10, 10, 10}},
  };
  for (const Case& c : cases) {
    Playing p(std::string(c.header) + R"(
channels 1
sample 1 wave saw length 9000 loop 0 volume 64
orders 0
pattern 0
0 0 C-5 1 10 -
1 0 - - - )" + c.command + "\n");
    // Six ticks at the default speed pass row 0, which sets the volume to 10, and stop on tick 0
    // of the row with the slide.
    for (int t = 0; t < 6; ++t) p.step();
    std::vector<int> volumes;
    for (int t = 0; t < 6; ++t) {
      volumes.push_back(p.channel(0).volume);
      p.step();
    }
    EXPECT_EQ(volumes, c.volumes) << c.name;
  }
}

TEST(SongPlayer, ITVolumeSlideMovesHalfAStepATick) {
  Playing p(R"(
format it
channels 1
sample 1 wave saw length 9000 loop 0 volume 64
orders 0
pattern 0
0 0 C-5 1 40 D01
)");
  std::vector<int> volumes;
  for (int t = 0; t < 5; ++t) {
    // Read before the step, so the first value belongs to tick 0. The volume drops by one on ticks
    // 1 and 3 only, which averages half a step a tick.
    volumes.push_back(p.channel(0).volume);
    p.step();
  }
  EXPECT_EQ(volumes, (std::vector<int>{40, 39, 39, 38, 38}));
}

TEST(SongPlayer, VibratoPositionsAndSwing) {
  Playing p(R"(
format s3m
channels 1
sample 1 wave saw length 9000 loop 0 volume 64
orders 0
pattern 0
0 0 C-4 1 - H84
1 0 - - - H00
)");
  std::vector<int> positions;
  int above = 0, below = 0;
  for (int t = 0; t < 12; ++t) {
    // H84 moves the position by 8 on each tick after the first; 24 + 8 = 32 wraps to -32. H00 on
    // the next row goes on with the last parameters, so both rows swing.
    if (t < 6) positions.push_back(p.channel(0).vibratoPosition);
    const int voicePeriod = p.voice(0)->halfPeriod();
    above += voicePeriod > p.channel(0).period;
    below += voicePeriod < p.channel(0).period;
    // The channel keeps its base period while only the voice's period swings, so the note does not
    // drift when the vibrato ends.
    EXPECT_EQ(p.channel(0).period, 856);
    p.step();
  }
  EXPECT_EQ(positions, (std::vector<int>{0, 8, 16, 24, -32, -24}));
  EXPECT_GT(above, 0);
  EXPECT_GT(below, 0);
}

TEST(SongPlayer, ITNewNotesTakeVoiceChannels) {
  // A long sustained envelope: released notes stay unfinished.
  Playing p(R"(
format it
speed 1
channels 3
instruments 1
sample 1 wave saw length 9000 loop 0 volume 64
envelope 1 0:64 200:64 sustain 0 0
orders 0
pattern 0
0 1 C-5 1 - -
1 0 D-5 1 - -
2 1 off - - -
3 1 E-5 1 - -
4 2 F-5 1 - -
5 0 cut - - -
6 2 G-5 1 - -
7 1 - - - -
)");
  // The module is IT, so this cast holds. The map gives the voice channel of each pattern channel,
  // or -1 before its first note.
  auto* it = static_cast<TzImpulseTrackerPlayer*>(p.player.get());
  const std::vector<std::vector<int>> expected = {
      {-1, 0, -1},  // the first finished voice channel
      {1, 0, -1},   // the next finished one
      {1, 0, -1},   // released, still mapped
      {1, 0, -1},   // its own voice channel back
      {1, 0, 2},
      {1, 0, 2},    // cut: finished
      {1, 0, 2},
  };
  for (const auto& row : expected) {
    EXPECT_EQ((std::vector<int>{it->channelMap(0), it->channelMap(1), it->channelMap(2)}), row)
        << "row " << p.player->row();
    p.step();
  }
  // These are voice channels: 1 was taken by pattern channel 0, whose note was cut.
  EXPECT_EQ(p.channel(1).finished, 1);  // cut on row 5
  EXPECT_EQ(p.channel(2).finished, 0);
}

TEST(SongPlayer, ITEnvelopeTrace) {
  Playing p(R"(
format it
channels 1
instruments 1
sample 1 wave saw length 9000 loop 0 volume 64
envelope 1 0:0 4:64 6:32 8:32 sustain 2 3
orders 0
pattern 0
0 0 C-5 1 - -
2 0 off - - -
)");
  // The envelope climbs 64 in 4 ticks, 16 a tick, then falls 32 in 2, giving 48 and 32. At 6 ticks
  // a row, row 2 starts on tick 12. Running out after the release is what marks the channel
  // finished.
  std::vector<int> values;
  for (int t = 0; t < 18; ++t) {
    values.push_back(p.channel(0).envelopeValue);
    p.step();
  }
  // Up to the sustain loop (nodes 2-3), round it until the note-off of row
  // 2 (tick 12), then on to the end.
  EXPECT_EQ(values, (std::vector<int>{0, 16, 32, 48, 64, 48, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32}));
  EXPECT_EQ(p.channel(0).finished, 1);
}

// The tick callback of a deleted player never runs: the player leaves the
// mixer when it is destroyed (under ASan a later render would report it).
TEST(SongPlayer, ADeletedPlayerLeavesTheMixer) {
  Playing p("format s3m\nchannels 1\nsample 1 wave saw length 9000 loop 0\norders 0\npattern 0\n0 0 C-4 1 - -\n");
  std::vector<int16_t> out(4000);
  p.mixer.render(out.data(), 2000);
  EXPECT_EQ(p.mixer.tickUser(), p.player.get());
  p.player.reset();
  EXPECT_EQ(p.mixer.tickCallback(), nullptr);
  // The voice must be stopped as well: it plays from the song's sample data, which is freed next,
  // and the render after that would read it.
  EXPECT_TRUE(p.mixer.voice(4)->isIdle());
  p.song.reset();
  p.mixer.render(out.data(), 2000);
}

TEST(SongPlayer, SetSongNullSilencesAndIdles) {
  Playing p("format it\nchannels 2\nsample 1 wave saw length 9000 loop 0\norders 0\npattern 0\n0 1 C-5 1 - -\n");
  std::vector<int16_t> out(4000);
  p.mixer.render(out.data(), 2000);
  EXPECT_FALSE(p.voice(1)->isIdle());
  p.player->setSong(nullptr);
  EXPECT_EQ(p.player->channelCount(), 0);
  // The count falls back to the four voices below the player's first one. Voice 5 can still be
  // looked up, which shows that it was silenced and not merely left out of the count.
  EXPECT_EQ(p.mixer.voiceCount(), 4);
  EXPECT_TRUE(p.voice(1)->isIdle());
  EXPECT_EQ(p.player->onTick(100), TzSongPlayer::kIdleFrames);
}

TEST(SongPlayer, SongsWiderThanTheVoicesPlayTheirFirstChannels) {
  Playing p("format it\nchannels 32\nsample 1 wave saw length 9000 loop 0\norders 0\npattern 0\n0 31 C-5 1 - -\n0 27 C-5 1 - -\n");
  EXPECT_EQ(p.song->getChannelCount(), 32);
  // From voice 4, 32 - 4 = 28 voices remain. Channel 27 is the last to get one, voice 31; the note
  // on channel 31 makes the song wide and must be passed over.
  EXPECT_EQ(p.player->channelCount(), 28);
  EXPECT_EQ(p.mixer.voiceCount(), 32);
  std::vector<int16_t> out(4000);
  p.mixer.render(out.data(), 2000);
  EXPECT_FALSE(p.mixer.voice(31)->isIdle());
}

TEST(SongPlayer, SetVolumeScalesEveryVoice) {
  Playing p("format s3m\nchannels 2\nsample 1 wave saw length 9000 loop 0 volume 40\norders 0\npattern 0\n0 0 C-4 1 - -\n0 1 C-4 1 - -\n");
  EXPECT_EQ(p.voice(0)->volume(), 40);
  p.player->setVolume(128);
  // The change reaches the voices at once, without another tick: 40 x 128 / 256 = 20.
  EXPECT_EQ(p.voice(0)->volume(), 20);
  EXPECT_EQ(p.voice(1)->volume(), 20);
}

}  // namespace

namespace {

TEST(SongPlayer, ITNewNoteWithoutInstrumentRestartsTheEnvelope) {
  Playing p(R"(
format it
channels 1
instruments 1
sample 1 wave saw length 9000 loop 0 volume 64
envelope 1 0:64 4:0
orders 0
pattern 0
0 0 C-5 1 - -
2 0 D-5 - - -
)");
  // Twelve ticks end on tick 0 of row 2. The envelope reached 0 by tick 4, so a value of 64 can
  // only come from a restart. The new note has no instrument number and goes on with the
  // channel's.
  for (int t = 0; t < 12; ++t) p.step();
  EXPECT_EQ(p.player->row(), 2);
  EXPECT_EQ(p.channel(0).envelopeValue, 64);
  EXPECT_GT(p.voice(0)->volume(), 0);
  EXPECT_EQ(p.channel(0).semitone, 2);
}

}  // namespace

namespace {

TEST(SongPlayer, PansFromTheSongAndS8AtTheNextNote) {
  // Both headers must give the same voice pans: S3M values are taken as they are, IT's are divided
  // by 4, so 12 becomes 3 and 48 becomes 12.
  for (const char* header : {"format s3m\npan 0 3\npan 1 12\n", "format it\npan 0 12\npan 1 48\n"}) {
    const bool impulse = std::string(header).find("it") != std::string::npos;
    Playing p(std::string(header) + R"(
speed 1
channels 2
sample 1 wave saw length 9000 loop 0 volume 64
orders 0
pattern 0
0 0 )" + (impulse ? "C-5" : "C-4") + R"( 1 - -
0 1 )" + (impulse ? "C-5" : "C-4") + R"( 1 - S8F
1 1 - - - -
2 1 )" + (impulse ? "D-5" : "D-4") + " 1 - -\n");
    EXPECT_EQ(p.voice(0)->pan(), 3) << header;
    EXPECT_EQ(p.voice(1)->pan(), 12) << header;
    p.step();
    EXPECT_EQ(p.voice(1)->pan(), 12) << header;  // S8F waits for the next note
    p.step();
    // Row 2 brings the new note that applies S8F, so the pan moves from 12 to 15.
    EXPECT_EQ(p.voice(1)->pan(), 15) << header;
  }
}

}  // namespace
