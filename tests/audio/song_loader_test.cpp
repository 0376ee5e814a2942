// The song loaders: generated S3M and IT modules read as libxmp and
// libopenmpt read them, the format edge cases, and malformed modules refused
// (or their bad indices bounded) without a sanitizer report.
#include <gtest/gtest.h>
#include <xmp.h>

#include <libopenmpt/libopenmpt.hpp>

#include <cstring>
#include <fstream>
#include <sstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/tz_impulse_tracker_player.h"
#include "audio/tz_impulse_tracker_song.h"
#include "audio/tz_mixer.h"
#include "audio/tz_scream_tracker_player.h"
#include "audio/tz_scream_tracker_song.h"
#include "audio/tz_song_player.h"
#include "audio/tz_voice.h"
#include "song_test_support.h"
#include "tools/lib/module_writer.h"

namespace {

using songtest::loadSong;

// The size test comes first, so an image shorter than four bytes is never compared and counts as
// S3M.
bool isImpulse(const std::vector<uint8_t>& m) { return m.size() >= 4 && std::memcmp(m.data(), "IMPM", 4) == 0; }

// The cells of every row that the player reads, by order position: the
// modules played here have speed 1, so every tick is a new row.
std::map<int, std::vector<std::vector<TzSongCell>>> playedRows(TzSong* song, bool impulse) {
  // Keyed by order position, not pattern number: a pattern that appears twice in the order list is
  // unpacked and checked twice.
  std::map<int, std::vector<std::vector<TzSongCell>>> out;
  std::unique_ptr<TzSongPlayer> player = song->createPlayer();
  player->setSong(song);
  // Each position is set by hand, so an entry is read even where the song's own flow would not
  // lead to it. A pattern number past the last pattern has no cells to compare and gets no map
  // entry.
  for (int order = 0; order < song->orderCount(); ++order) {
    const uint8_t pattern = song->orders()[order];
    if (pattern >= song->patternCount()) continue;
    // The reset comes before the position is set, so that the tick at frame 0 reads row 0 of the
    // chosen entry. Its cells are collected before the next tick is asked for.
    player->reset();
    player->setOrderPosition(order);
    int32_t next = player->onTick(0);
    auto& rows = out[order];
    // The order position alone does not show the end of a pattern when the song wraps to the same
    // entry. kITInstruments has the single order 0, so without the row bound the loop would
    // collect pattern 0 for ever.
    while (player->orderPosition() == order && rows.size() < song->patternRows(pattern)) {
      std::vector<TzSongCell> cells;
      // The cells are read through the concrete player type, so the flag must match the song's
      // format or the cast is invalid. The width is the format's full channel count, not the
      // song's.
      for (int c = 0; c < (impulse ? 64 : 32); ++c) {
        cells.push_back(impulse ? static_cast<TzImpulseTrackerPlayer*>(player.get())->cell(c)
                                : static_cast<TzScreamTrackerPlayer*>(player.get())->cell(c));
      }
      rows.push_back(cells);
      next = player->onTick(next);
    }
  }
  return out;
}

// Our note as the referees number it (C-0 = 1, middle C 61), the cut and
// key-off markers as libxmp's.
int xmpNote(uint8_t note, bool impulse) {
  // In S3M the high nibble is the octave and the low nibble the semitone: 0x40 gives 12 x (4 + 1)
  // + 0 + 1 = 61. An IT note counts semitones, so 60 gives 61 as well.
  if (note == 0) return 0;
  // The same byte means different things in the two formats: 254 is a cut in IT but is expected as
  // a key-off from libxmp for S3M, while 255 is IT's key-off and S3M's empty note.
  if (note == 254) return impulse ? XMP_KEY_CUT : XMP_KEY_OFF;
  if (note == 255) return impulse ? XMP_KEY_OFF : 0;
  return impulse ? note + 1 : 12 * ((note >> 4) + 1) + (note & 15) + 1;
}

// Holds one module opened in both libraries for as long as the comparison runs. The unique_ptr
// member rules out copies, so the xmp context has one owner and is freed once.
struct Referees {
  xmp_context xmp = xmp_create_context();
  // Stays null when libxmp refuses the module, which the test asserts on before it compares. It
  // points into data owned by the context, so it must not be used after the release.
  xmp_module* mod = nullptr;
  std::unique_ptr<openmpt::module> mpt;
  explicit Referees(const std::vector<uint8_t>& m) {
    if (xmp_load_module_from_memory(xmp, m.data(), static_cast<long>(m.size())) == 0) {
      xmp_module_info info;
      xmp_get_module_info(xmp, &info);
      mod = info.mod;
    }
    // The constructor throws on a module it cannot read, so a refusal by libopenmpt fails the test
    // here and not through a null pointer.
    mpt = std::make_unique<openmpt::module>(m);
  }
  ~Referees() {
    // A module is released only if one was loaded, and before the context that owns it is freed.
    if (mod) xmp_release_module(xmp);
    xmp_free_context(xmp);
  }
};

// A cell line gives row, channel, note, instrument, volume and command, with the command's
// parameter in hex. Speed must stay 1 for playedRows, and no cell may jump or break before a
// pattern's last row, or fewer rows than the pattern holds would be collected. Order 3 repeats
// pattern 1, and cells sit on the first and last rows.
const char* const kS3MBasic = R"(
format s3m
speed 1
tempo 140
globalvolume 50
channels 4
sample 1 wave saw cycle 32 length 3000 loop 1000 volume 40
sample 2 wave sine cycle 64 length 2500 volume 64 bits 16 loop 500
sample 3 wave noise length 700 volume 12 rate 16726
orders 0 1 2 1
pattern 0
0 0 C-4 1 64 -
0 1 E-4 2 - D0F
0 3 G#3 3 10 H48
5 2 C-5 1 - G20
9 0 cut - - -
12 1 - - 33 J37
20 3 B-7 2 - O10
63 0 A-1 1 1 S84
pattern 1
1 2 D#4 3 - E05
2 2 - - - F05
40 1 F-6 1 0 T96
pattern 2
0 0 C-2 2 - V20
)";

// The orders run against the pattern numbers, so mixing up an order position and a pattern number
// shows. Cells on channels 4 and 7 leave gaps between the used channels.
const char* const kS3MPanned = R"(
format s3m
speed 1
tempo 125
channels 8
pan 0 2
pan 1 13
pan 5 7
fastslides 1
sample 1 wave square cycle 16 length 1200 volume 64
orders 1 0
pattern 0
0 7 C-4 1 - DF0
pattern 1
3 4 D-4 1 50 K02
)";

// Samples 2 to 4 share rate-independent shapes but differ in width and sign, so each storage form
// passes through the loader. The C00 break sits on row 99, the last of pattern 1's 100 rows, so
// every row is still read. Patterns of 32 and 100 rows rule out a fixed count of 64.
const char* const kITSamples = R"(
format it
speed 1
tempo 120
channels 5
pan 3 64
pan 4 100
sample 1 wave saw cycle 32 length 3000 loop 100 volume 50 bits 16
sample 2 wave square cycle 20 length 900 volume 20 rate 22050
sample 3 wave saw cycle 20 length 900 volume 20 unsigned 1
sample 4 wave sine cycle 20 length 900 volume 20 unsigned 1 bits 16
orders 0 1 0
pattern 0 rows 32
0 0 C-5 1 64 -
1 0 C-5 1 64 -
2 0 C-5 1 64 D01
3 0 D-5 2 g3 G10
4 1 off - - -
5 1 cut - - -
6 4 B-9 2 12 H88
pattern 1 rows 100
0 2 E-5 1 - S81
99 3 F-1 2 30 C00
)";

// The map lines send single notes of instrument 1 to samples 2 and 3, which exercises the note
// table. One envelope has a sustain loop and the other has none, so both outcomes of the sustain
// check occur.
const char* const kITInstruments = R"(
format it
speed 1
tempo 125
channels 3
instruments 1
sample 1 wave saw cycle 32 length 3000 loop 0 volume 64
sample 2 wave sine cycle 32 length 3000 loop 0 volume 32
sample 3 wave square cycle 32 length 3000 volume 50
envelope 1 0:64 4:32 10:48 20:0 sustain 1 2
envelope 2 0:0 8:64
map 1 C-6 2
map 1 D-6 3
orders 0
pattern 0
0 0 C-5 1 - -
0 1 C-6 1 - -
1 2 D-6 1 - -
2 0 off - - -
3 1 E-5 2 40 -
4 2 cut - - -
)";

// Each text goes through the song header, the samples, the instruments and then the cells. The
// order matters: the later loops index the referees' tables by our counts, which are compared
// first.
TEST(SongLoader, GeneratedModulesReadAsTheRefereesReadThem) {
  for (const char* text : {kS3MBasic, kS3MPanned, kITSamples, kITInstruments}) {
    const std::vector<uint8_t> m = moduleFromText(text);
    const bool impulse = isImpulse(m);
    std::unique_ptr<TzSong> song = loadSong(m);
    ASSERT_TRUE(song) << text;
    Referees ref(m);
    ASSERT_NE(ref.mod, nullptr) << text;
    const xmp_module* x = ref.mod;
    openmpt::module& mpt = *ref.mpt;
    SCOPED_TRACE(text);

    EXPECT_EQ(song->orderCount(), x->len);
    EXPECT_EQ(song->orderCount(), mpt.get_num_orders());
    for (int i = 0; i < song->orderCount(); ++i) {
      EXPECT_EQ(song->orders()[i], x->xxo[i]) << "order " << i;
      EXPECT_EQ(song->orders()[i], mpt.get_order_pattern(i)) << "order " << i;
    }
    EXPECT_EQ(song->patternCount(), x->pat);
    EXPECT_EQ(song->patternCount(), mpt.get_num_patterns());
    for (int p = 0; p < song->patternCount(); ++p) {
      // Row counts are compared before any cell, as the cell loop takes them for the size of each
      // track.
      EXPECT_EQ(song->patternRows(p), x->xxp[p]->rows) << "pattern " << p;
      EXPECT_EQ(song->patternRows(p), mpt.get_pattern_num_rows(p)) << "pattern " << p;
    }
    EXPECT_EQ(song->getChannelCount(), mpt.get_num_channels());
    EXPECT_EQ(song->initialSpeed(), x->spd);
    EXPECT_EQ(song->initialTempo(), x->bpm);
    // libxmp keeps an S3M's global volume elsewhere.
    if (impulse) {
      EXPECT_EQ(song->globalVolume(), x->gvl);
    }
    EXPECT_EQ(song->sampleCount(), x->smp);
    EXPECT_EQ(song->sampleCount(), mpt.get_num_samples());
    for (int i = 0; i < song->sampleCount(); ++i) {
      const TzSongSample& s = song->sample(i);
      const xmp_sample& r = x->xxs[i];
      // The unsigned 16-bit sample must also arrive as kTzFormatSigned16, because the width is
      // judged by this one format and has to match libxmp's flag.
      const bool wide = s.format == kTzFormatSigned16;
      EXPECT_EQ(wide, (r.flg & XMP_SAMPLE_16BIT) != 0) << "sample " << i;
      // Our lengths and loop offsets are in bytes, libxmp's in frames. The 16-bit sine of
      // kS3MBasic has 2500 frames, so 5000 / 2 = 2500, and its loop at byte 1000 is frame 500.
      EXPECT_EQ(s.length / (wide ? 2 : 1), static_cast<uint32_t>(r.len)) << "sample " << i;
      EXPECT_EQ(s.loopStart != nullptr, (r.flg & XMP_SAMPLE_LOOP) != 0) << "sample " << i;
      if (s.loopStart) {
        EXPECT_EQ((s.loopStart - s.start) / (wide ? 2 : 1), r.lps) << "sample " << i;
      }
      // The first samples as libxmp decoded them (signed, native order).
      for (int k = 0; k < 8; ++k) {
        // Our 16-bit data is put together from little-endian bytes, so the comparison does not
        // depend on the host's order. Unsigned 8-bit data is moved down by 128 to meet libxmp's
        // signed values: 128 becomes 0.
        const int ours = wide ? static_cast<int16_t>(s.start[2 * k] | (s.start[2 * k + 1] << 8))
                              : (s.format == kTzFormatUnsigned8 ? s.start[k] - 128 : static_cast<int8_t>(s.start[k]));
        const int theirs = wide ? reinterpret_cast<const int16_t*>(r.data)[k] : static_cast<int8_t>(r.data[k]);
        EXPECT_EQ(ours, theirs) << "sample " << i << " frame " << k;
      }
    }
    if (impulse && song->useInstruments()) {
      EXPECT_EQ(song->instrumentCount(), x->ins);
      EXPECT_EQ(song->instrumentCount(), mpt.get_num_instruments());
      for (int i = 0; i < song->instrumentCount(); ++i) {
        const TzSongInstrument* ins = song->instrument(i);
        const xmp_instrument& r = x->xxi[i];
        for (int n = 0; n < 120; ++n) {
          const int sub = r.map[n].ins;
          // libxmp goes through a sub-instrument to a sample number counted from 0, ours counts
          // from 1 and keeps 0 for no sample. An unmapped note (0xFF) or an index past the
          // sub-instruments therefore becomes 0.
          const int theirs = sub == 0xFF || sub >= r.nsm ? 0 : r.sub[sub].sid + 1;
          EXPECT_EQ(ins->noteSample[n], theirs) << "instrument " << i << " note " << n;
        }
        const TzSongEnvelope& e = ins->volumeEnvelope;
        EXPECT_EQ((e.flags & TzSongEnvelope::kOn) != 0, (r.aei.flg & XMP_ENVELOPE_ON) != 0) << "instrument " << i;
        // Nodes and sustain points are compared only for an envelope that is switched on.
        if (!(e.flags & TzSongEnvelope::kOn)) continue;
        EXPECT_EQ(e.nodeCount, r.aei.npt) << "instrument " << i;
        for (int k = 0; k < e.nodeCount; ++k) {
          // libxmp stores the nodes as a flat list of pairs: entry 2k is the tick and entry 2k + 1
          // the value.
          EXPECT_EQ(e.nodes[k].tick, r.aei.data[2 * k]) << "instrument " << i << " node " << k;
          EXPECT_EQ(e.nodes[k].value, r.aei.data[2 * k + 1]) << "instrument " << i << " node " << k;
        }
        const bool sustain = (e.flags & TzSongEnvelope::kSustain) != 0;
        // IT's sustain is a loop between two nodes, so it is matched with libxmp's sustain loop
        // flag and both of its ends.
        EXPECT_EQ(sustain, (r.aei.flg & XMP_ENVELOPE_SLOOP) != 0) << "instrument " << i;
        if (sustain) {
          EXPECT_EQ(e.sustainBegin, r.aei.sus) << "instrument " << i;
          EXPECT_EQ(e.sustainEnd, r.aei.sue) << "instrument " << i;
        }
      }
    }

    // Every cell the player unpacks, against both referees' patterns.
    for (const auto& [order, rows] : playedRows(song.get(), impulse)) {
      const int p = song->orders()[order];
      // playedRows never collects more rows than the pattern has, so a mismatch means that the
      // player left the order early. Going on would leave rows unchecked without notice.
      ASSERT_EQ(static_cast<int>(rows.size()), song->patternRows(p)) << "order " << order;
      for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c < song->getChannelCount(); ++c) {
          const TzSongCell& cell = rows[r][c];
          // In libxmp a pattern holds a track number for each channel, and the events are in the
          // track, so the lookup takes two steps.
          const xmp_event& e = x->xxt[x->xxp[p]->index[c]]->event[r];
          SCOPED_TRACE("pattern " + std::to_string(p) + " row " + std::to_string(r) + " channel " +
                       std::to_string(c));
          EXPECT_EQ(xmpNote(cell.note, impulse), e.note);
          EXPECT_EQ(cell.instrument, e.ins);
          // The volume column: a volume (stored + 1), or the IT tone
          // portamento by its speed index.
          const int volumeEffect = mpt.get_pattern_row_channel_command(p, r, c, openmpt::module::command_volumeffect);
          const int volumeValue = mpt.get_pattern_row_channel_command(p, r, c, openmpt::module::command_volume);
          // The stored value 194 stands for speed index 0, so g3 is expected as 197 and compares
          // as 3.
          if (cell.volume >= 194) {
            EXPECT_EQ(cell.volume - 194, volumeValue);
          } else {
            // The shift by one keeps volume 0 apart from an empty column: a written 33 is stored
            // as 34, a written 0 as 1, and nothing as 0.
            EXPECT_EQ(cell.volume, volumeEffect ? volumeValue + 1 : 0);
          }
          const std::string letter =
              mpt.format_pattern_row_channel_command(p, r, c, openmpt::module::command_effect);
          // Commands count from 1 for A, so D is 4 and 'A' + 4 - 1 gives the letter again. Command
          // 0 is an empty column, which libopenmpt prints as a dot.
          EXPECT_EQ(cell.command ? std::string(1, static_cast<char>('A' + cell.command - 1)) : std::string("."),
                    letter);
          // A parameter without a command has no effect to compare, so it is left out.
          if (cell.command) {
            EXPECT_EQ(cell.parameter, mpt.get_pattern_row_channel_command(p, r, c, openmpt::module::command_parameter));
          }
        }
      }
    }
  }
}

}  // namespace

namespace {

// Writes the low byte first, as both formats store their words: 0x1320 becomes 0x20, 0x13. There
// is no bounds check, so the caller must keep at + 1 inside the image.
void put16(std::vector<uint8_t>& m, size_t at, uint16_t v) {
  m[at] = static_cast<uint8_t>(v);
  m[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& m, size_t at, uint32_t v) {
  // The low half goes first, which makes the four bytes little-endian as a whole.
  put16(m, at, static_cast<uint16_t>(v));
  put16(m, at + 2, static_cast<uint16_t>(v >> 16));
}

// The tests below patch this module at fixed places, so its shape matters: two samples, two
// patterns, a first cell with note and instrument, and a 16-bit sample of 1000 frames with its
// loop at frame 10. A change here moves the expected numbers there.
const char* const kS3MSmall = R"(
format s3m
channels 2
sample 1 wave saw cycle 32 length 1000 loop 10 volume 40 bits 16
sample 2 wave sine cycle 32 length 500 volume 30
orders 0 1
pattern 0
0 0 C-4 1 - -
4 1 E-4 2 20 D0F
pattern 1
0 1 G-4 1 - -
)";

// The IT counterpart, under the same constraint. Pattern 1 has 40 rows so that the 64 rows of an
// absent pattern can be told from it.
const char* const kITSmall = R"(
format it
channels 2
instruments 1
sample 1 wave saw cycle 32 length 1000 loop 10 volume 40 bits 16
sample 2 wave sine cycle 32 length 500 volume 30
envelope 1 0:64 4:32 10:0 sustain 1 1
orders 0 1
pattern 0
0 0 C-5 1 - -
4 1 E-5 2 20 D0F
pattern 1 rows 40
0 1 G-5 1 - -
)";

// Plays a song for a few seconds of output on a bare mixer.
void play(TzSong* song, double seconds) {
  // Declared before the player, so it is destroyed after it: the player takes itself off the mixer
  // in its destructor and needs it alive.
  TzMixer mixer;
  mixer.setOutputRate(songtest::kRate);
  std::unique_ptr<TzSongPlayer> player = song->createPlayer();
  player->setFirstVoice(0);
  player->setSong(song);
  player->attachMixer(&mixer);
  std::vector<int16_t> out(1024);
  // The comparison is in floating point, so a part of a block counts as a whole one: at 22050 Hz,
  // 3 seconds are 64.6 blocks and 65 are rendered.
  for (int n = 0; n < seconds * songtest::kRate / 1024; ++n) mixer.render(out.data(), 1024);
}

// Either condition alone turns fast slides on: version 0x1300 without the flag, or flag 0x40 with
// version 0x1320. The third case has neither and must give 0.
TEST(SongLoader, S3MFastVolumeSlidesFollowTheVersionOrTheFlag) {
  struct Case {
    uint16_t version, flags;
    uint8_t fast;
  } cases[] = {{0x1300, 0, 1}, {0x1320, 0x40, 1}, {0x1320, 0, 0}};
  for (const Case& c : cases) {
    std::vector<uint8_t> m = moduleFromText(kS3MSmall);
    put16(m, 38, c.flags);
    put16(m, 40, c.version);
    auto song = loadSong(m);
    ASSERT_TRUE(song);
    EXPECT_EQ(song->fastVolumeSlides(), c.fast) << std::hex << c.version << " " << c.flags;
  }
}

TEST(SongLoader, S3MChannelSettingsAndThePanTable) {
  std::vector<uint8_t> m = moduleFromText(kS3MSmall);
  // The channel settings start at byte 64, one byte each. 7 lands on the left (pan 0) and 8 on the
  // right (pan 15), while 255 switches a channel off. Channel 5 is the highest one enabled, so the
  // count is 6 even though channel 2 is off.
  m[64 + 0] = 7;
  m[64 + 1] = 8;
  m[64 + 2] = 255;
  m[64 + 5] = 15;
  auto song = loadSong(m);
  ASSERT_TRUE(song);
  EXPECT_EQ(song->channel(0).enabled, 1);
  EXPECT_EQ(song->channel(0).pan, 0);
  EXPECT_EQ(song->channel(1).enabled, 1);
  EXPECT_EQ(song->channel(1).pan, 15);
  EXPECT_EQ(song->channel(2).enabled, 0);
  EXPECT_EQ(song->getChannelCount(), 6);

  ModuleLayout layout;
  std::vector<uint8_t> panned = moduleFromText(std::string(kS3MSmall) + "pan 0 9\npan 1 4\n", &layout);
  // The value 252 at byte 53 announces the pan table. It is asserted first, since without it the
  // pans below would test nothing. 9 and 4 are neither 0 nor 15, so they cannot come from the
  // channel settings seen above.
  ASSERT_EQ(panned[53], 252);
  song = loadSong(panned);
  ASSERT_TRUE(song);
  EXPECT_EQ(song->channel(0).pan, 9);
  EXPECT_EQ(song->channel(1).pan, 4);
}

TEST(SongLoader, ITChannelPans) {
  // Settings 0 to 64 are divided by 4, so 32 gives 8 and 64 gives 16. 100 plays at the centre, 8,
  // while 128 and 65 switch the channel off; for those the pan is not compared.
  struct Case {
    uint8_t setting, enabled, pan;
  } cases[] = {{0, 1, 0}, {32, 1, 8}, {64, 1, 16}, {100, 1, 8}, {128, 0, 8}, {65, 0, 8}};
  for (const Case& c : cases) {
    std::vector<uint8_t> m = moduleFromText(kITSmall);
    m[64] = c.setting;
    auto song = loadSong(m);
    ASSERT_TRUE(song);
    EXPECT_EQ(song->channel(0).enabled, c.enabled) << int(c.setting);
    if (c.enabled) {
      EXPECT_EQ(song->channel(0).pan, c.pan) << int(c.setting);
    }
  }
}

// The factor is 4096 at 8363 Hz and falls as the rate rises: 16726 gives 2048, and 4096 x 8363 /
// 22050 = 1553.5 gives 1554. The finetune scales it too: 7 cancels a rate of 8757 back to 4096.
TEST(SongLoader, SampleRateFactor) {
  struct Case {
    uint32_t length;
    uint16_t c2spd;
    int finetune;
    uint32_t factor;
  } cases[] = {
      {100, 8363, 0, 4096}, {100, 16726, 0, 2048}, {100, 0, 0, 77},  {0, 8363, 0, 77},
      {100, 8757, 7, 4096}, {100, 8363, 8, 3867},  {100, 8363, 15, 4055}, {100, 22050, 0, 1554},
  };
  for (const Case& c : cases) {
    TzSongSample s;
    s.length = c.length;
    // A marker value: with a length or rate of 0 the factor must be left alone, so 77 has to
    // survive. The rate itself is stored in every case.
    s.rateFactor = 77;
    TzSong::setSampleRate(&s, c.c2spd, c.finetune);
    EXPECT_EQ(s.c2spd, c.c2spd);
    EXPECT_EQ(s.rateFactor, c.factor) << c.c2spd << " " << c.finetune;
  }
}

// The module counts frames, the loaded sample bytes. 1000 frames of 16 bits become 2000 bytes and
// the loop at frame 10 becomes byte 20, while the 8-bit sample keeps its 500.
TEST(SongLoader, SixteenBitLengthsAndLoopsCountSamples) {
  for (const char* text : {kS3MSmall, kITSmall}) {
    auto song = loadSong(moduleFromText(text));
    ASSERT_TRUE(song);
    const TzSongSample& s = song->sample(0);
    EXPECT_EQ(s.format, kTzFormatSigned16);
    EXPECT_EQ(s.length, 2000u);
    EXPECT_EQ(s.end - s.start, 2000);
    EXPECT_EQ(s.loopStart - s.start, 20);
    EXPECT_EQ(song->sample(1).length, 500u);
  }
}

TEST(SongLoader, PatternOffsetZeroIsAnEmptyPattern) {
  struct Case {
    const char* text;
    size_t width;
  } cases[] = {{kS3MSmall, 2}, {kITSmall, 4}};
  for (const Case& c : cases) {
    ModuleLayout layout;
    std::vector<uint8_t> m = moduleFromText(c.text, &layout);
    // The pattern pointers follow those of the instruments and samples, 2 bytes each in S3M and 4
    // in IT. One more width leads to the entry of pattern 1; all its bytes are cleared.
    const size_t patternTable = layout.pointers + c.width * (layout.instruments.size() + layout.samples.size());
    for (size_t k = 0; k < c.width; ++k) m[patternTable + c.width + k] = 0;  // pattern 1
    auto song = loadSong(m);
    ASSERT_TRUE(song) << c.text;
    EXPECT_NE(song->patternData(0), nullptr);
    EXPECT_EQ(song->patternData(1), nullptr);
    EXPECT_EQ(song->patternRows(1), 64);
    // libopenmpt reads it the same way.
    openmpt::module mpt(m);
    EXPECT_EQ(mpt.get_pattern_num_rows(1), 64);
    // It plays as 64 silent rows: the song is 128 rows long.
    std::unique_ptr<TzSongPlayer> player = song->createPlayer();
    player->setSong(song.get());
    int32_t next = player->onTick(0), ticks = 0;
    // The body runs first because the start already satisfies the end condition. The loop then
    // counts until the song is back at its first tick: 128 rows of 6 ticks are 768. The cap ends a
    // song that never returns there.
    do {
      next = player->onTick(next);
      ++ticks;
    } while (!(player->orderPosition() == 0 && player->row() == 0 && player->tick() == 0) && ticks < 10000);
    EXPECT_EQ(ticks, 128 * 6) << c.text;
  }
}

// One edit of a small module, shared by the tests of refused and of accepted damage. The edits are
// plain function pointers, so their lambdas cannot capture; what they need comes from the layout,
// which describes the module before the edit.
struct Damage {
  const char* name;
  bool impulse;
  // Changes the written module; the layout says where its headers and tables lie.
  void (*apply)(std::vector<uint8_t>& m, const ModuleLayout& l);
};

TEST(SongLoader, MalformedModulesAreRefused) {
  // Cuts stop just short of what a part needs: 1999 of 2000 sample bytes, or one byte less than a
  // header. S3M pointers count units of 16 bytes, so size / 16 is rounded down and leaves fewer
  // than 16 bytes before the end, too few for a sample header.
  const Damage cases[] = {
      {"empty file", false, [](auto& m, auto&) { m.clear(); }},
      {"S3M header cut", false, [](auto& m, auto&) { m.resize(95); }},
      {"S3M cut in the pointers", false, [](auto& m, auto& l) { m.resize(l.pointers + 3); }},
      {"S3M cut in an instrument header", false, [](auto& m, auto& l) { m.resize(l.samples[1] + 40); }},
      {"S3M cut in a pattern", false, [](auto& m, auto& l) { m.resize(l.patterns[0] + 5); }},
      {"S3M cut in the sample data", false, [](auto& m, auto& l) { m.resize(l.sampleData[1] + 100); }},
      {"S3M 101 samples", false, [](auto& m, auto&) { put16(m, 34, 101); }},
      {"S3M 257 patterns", false, [](auto& m, auto&) { put16(m, 36, 257); }},
      {"S3M order count past the file", false, [](auto& m, auto&) { put16(m, 32, 65535); }},
      {"S3M instrument pointer past the end", false,
       [](auto& m, auto& l) { put16(m, l.pointers + 2, static_cast<uint16_t>(m.size() / 16)); }},
      {"S3M sample data past the end", false,
       [](auto& m, auto& l) { put16(m, l.samples[0] + 14, static_cast<uint16_t>(m.size() / 16)); }},
      {"S3M sample length lying", false, [](auto& m, auto& l) { put16(m, l.samples[1] + 16, 65535); }},
      {"S3M pattern pointer past the end", false,
       [](auto& m, auto& l) { put16(m, l.pointers + 4, static_cast<uint16_t>(m.size() / 16 + 1)); }},
      {"S3M pattern length past the end", false, [](auto& m, auto& l) { put16(m, l.patterns[1], 65535); }},
      {"S3M pattern length below its own word", false, [](auto& m, auto& l) { put16(m, l.patterns[1], 1); }},
      {"IT header cut", true, [](auto& m, auto&) { m.resize(191); }},
      {"IT cut in the offsets", true, [](auto& m, auto& l) { m.resize(l.pointers + 6); }},
      {"IT cut in an instrument", true, [](auto& m, auto& l) { m.resize(l.instruments[0] + 320); }},
      {"IT cut in the sample data", true, [](auto& m, auto& l) { m.resize(l.sampleData[0] + 1999); }},
      {"IT 101 samples", true, [](auto& m, auto&) { put16(m, 36, 101); }},
      {"IT 256 instruments", true, [](auto& m, auto&) { put16(m, 34, 256); }},
      {"IT 257 patterns", true, [](auto& m, auto&) { put16(m, 38, 257); }},
      {"IT instrument offset past the end", true,
       [](auto& m, auto& l) { put32(m, l.pointers, static_cast<uint32_t>(m.size() - 100)); }},
      {"IT sample header offset past the end", true,
       [](auto& m, auto& l) { put32(m, l.pointers + 4 * l.instruments.size(), 0xFFFFFFF0u); }},
      {"IT sample data offset past the end", true,
       [](auto& m, auto& l) { put32(m, l.samples[0] + 72, static_cast<uint32_t>(m.size())); }},
      {"IT sample length lying", true, [](auto& m, auto& l) { put32(m, l.samples[0] + 48, 0xFFFFFFFFu); }},
      {"IT pattern offset past the end", true,
       [](auto& m, auto& l) {
         // The entry of pattern 0 comes after all instrument and sample offsets. Four bytes before
         // the end, even the eight bytes ahead of the packed rows do not fit.
         put32(m, l.pointers + 4 * (l.instruments.size() + l.samples.size()), static_cast<uint32_t>(m.size() - 4));
       }},
      {"IT pattern length past the end", true, [](auto& m, auto& l) { put16(m, l.patterns[1], 60000); }},
      {"IT pattern of no rows", true, [](auto& m, auto& l) { put16(m, l.patterns[1] + 2, 0); }},
  };
  for (const Damage& c : cases) {
    ModuleLayout layout;
    std::vector<uint8_t> m = moduleFromText(c.impulse ? kITSmall : kS3MSmall, &layout);
    c.apply(m, layout);
    std::unique_ptr<TzSong> song;
    // The type comes from the case and not from the image, as a cut or emptied file may have no
    // signature left. Building the song here also lets the test see the return value and the state
    // of a refused song.
    if (c.impulse) {
      song = std::make_unique<TzImpulseTrackerSong>();
    } else {
      song = std::make_unique<TzScreamTrackerSong>();
    }
    EXPECT_EQ(song->loadFromMemory(m.data(), m.size()), -1) << c.name;
    EXPECT_FALSE(song->isLoaded()) << c.name;
    // A refusal part way through must not leave data behind, so the size has to be back at 0.
    EXPECT_EQ(song->dataSize(), 0u) << c.name;
    // A player of a refused song idles.
    std::unique_ptr<TzSongPlayer> player = song->createPlayer();
    player->setSong(song.get());
    EXPECT_EQ(player->onTick(0), TzSongPlayer::kIdleFrames) << c.name;
  }
}

// Unlike the damage above, these values must not stop a module from loading. The loader has to
// bound them or the player has to cope, so each case checks the instrument tables and then plays.
TEST(SongLoader, BadIndicesAreBoundedAndPlaySafely) {
  const Damage cases[] = {
      {"IT note-sample 255", true,
       [](auto& m, auto& l) {
         // The table holds pairs of note and sample, so every second byte from offset 65 is a
         // sample number. 255 is far above the two samples of the module.
         for (int n = 0; n < 120; ++n) m[l.instruments[0] + 65 + 2 * n] = 255;
       }},
      {"IT envelope of 200 nodes", true, [](auto& m, auto& l) { m[l.instruments[0] + 305] = 200; }},
      {"IT sustain past the nodes", true, [](auto& m, auto& l) { m[l.instruments[0] + 309] = 30; }},
      {"IT sustain begin past the end", true, [](auto& m, auto& l) { m[l.instruments[0] + 308] = 200; }},
      {"IT note 125 and instrument 255", true,
       [](auto& m, auto& l) {
         // The packed rows start 8 bytes into an IT pattern with a channel byte and a mask, so the
         // note is at 10 and the instrument at 11.
         m[l.patterns[0] + 10] = 125;
         m[l.patterns[0] + 11] = 255;
       }},
      {"IT rows without their end", true,
       [](auto& m, auto& l) {
         // A zero byte ends a row. Filling everything up to the sample data with non-zero bytes
         // leaves no row end for the unpacker to find, so only the pattern's length can stop it.
         for (size_t k = l.patterns[1] + 8; k < l.sampleData[0]; ++k) m[k] = 0xC1;
       }},
      {"IT orders all skips", true,
       [](auto& m, auto& l) {
         // With both entries set to the skip marker, a search for the next pattern finds none and
         // must still come to an end.
         m[l.orders] = 254;
         m[l.orders + 1] = 254;
       }},
      {"IT orders ending at once", true, [](auto& m, auto& l) { m[l.orders] = 255; }},
      {"IT orders past the patterns", true, [](auto& m, auto& l) { m[l.orders + 1] = 200; }},
      {"S3M semitone nibble 15 and instrument 255", false,
       [](auto& m, auto& l) {
         // An S3M pattern opens with a 2-byte length and a channel byte, so the note is at 3. 0x4F
         // is octave 4 with semitone 15, outside 0 to 11.
         m[l.patterns[0] + 3] = 0x4F;
         m[l.patterns[0] + 4] = 255;
       }},
      {"S3M rows without their end", false,
       [](auto& m, auto& l) {
         // The rows start right after the 2-byte length, so the fill begins at 2 here and not at
         // 8.
         for (size_t k = l.patterns[1] + 2; k < l.sampleData[0]; ++k) m[k] = 0xE1;
       }},
      {"S3M orders all skips and ends", false,
       [](auto& m, auto& l) {
         m[l.orders] = 255;
         m[l.orders + 1] = 254;
       }},
      {"S3M instrument pointer 0", false, [](auto& m, auto& l) { put16(m, l.pointers, 0); }},
  };
  // Modules without orders play silence.
  for (const char* text : {"format it\nchannels 2\n", "format s3m\nchannels 2\n"}) {
    std::unique_ptr<TzSong> song = loadSong(moduleFromText(text));
    ASSERT_TRUE(song) << text;
    // No orders is a valid song, not a refused one: it loads, and playing it must not look up an
    // entry of the empty list.
    EXPECT_EQ(song->orderCount(), 0);
    play(song.get(), 1.0);
  }
  for (const Damage& c : cases) {
    ModuleLayout layout;
    std::vector<uint8_t> m = moduleFromText(c.impulse ? kITSmall : kS3MSmall, &layout);
    c.apply(m, layout);
    std::unique_ptr<TzSong> song = loadSong(m);
    ASSERT_TRUE(song) << c.name;
    // Without an instrument there are no tables to check, and the case rests on the playing alone.
    if (const TzSongInstrument* ins = song->instrument(0)) {
      const TzSongEnvelope& e = ins->volumeEnvelope;
      EXPECT_LE(e.nodeCount, TzSongEnvelope::kMaxNodes) << c.name;
      if (e.flags & TzSongEnvelope::kSustain) {
        // The end node is used as an index, so it must stay below the count, whereas the count
        // itself may equal the maximum.
        EXPECT_LT(e.sustainEnd, e.nodeCount) << c.name;
      }
      // Sample numbers count from 1 and 0 means none, so the count itself is still a valid value.
      for (uint8_t s : ins->noteSample) EXPECT_LE(s, song->sampleCount()) << c.name;
    }
    play(song.get(), 3.0);
  }
}

}  // namespace

namespace {

// The fuzz seeds written from tools/modules/ load, play, and read the same
// in libopenmpt.
TEST(SongLoader, SeedModulesLoadAndPlay) {
  for (const char* name : {"seed.s3m.txt", "seed.it.txt"}) {
    // The seeds are read from the source tree through a path set at build time, so the test does
    // not depend on its working folder.
    std::ifstream in(std::string(QM_SOURCE_DIR "/tools/modules/") + name);
    ASSERT_TRUE(in) << name;
    std::stringstream text;
    text << in.rdbuf();
    const std::vector<uint8_t> m = moduleFromText(text.str());
    std::unique_ptr<TzSong> song = loadSong(m);
    ASSERT_TRUE(song) << name;
    openmpt::module mpt(m);
    EXPECT_EQ(song->orderCount(), mpt.get_num_orders()) << name;
    EXPECT_EQ(song->patternCount(), mpt.get_num_patterns()) << name;
    play(song.get(), 3.0);
  }
}

}  // namespace

namespace {

// Past 1 MB an S3M sample's data pointer needs its high byte (libxmp drops
// it; libopenmpt reads it, so its render is the referee).
TEST(SongLoader, S3MSamplesPastOneMegabyte) {
  std::string text = "format s3m\nchannels 1\norders 0\npattern 0\n0 0 C-4 20 - -\n";
  for (int i = 1; i <= 20; ++i) {
    // Each sample gets its own cycle length, 11 to 30, so the pitch tells which one is heard. The
    // 19 samples before the last take 1,140,000 bytes, which puts the last one past 1,048,576.
    text += "sample " + std::to_string(i) + " wave saw cycle " + std::to_string(10 + i) + " length 60000\n";
  }
  ModuleLayout layout;
  const std::vector<uint8_t> m = moduleFromText(text, &layout);
  // Makes sure that the module really crosses the limit; if the writer packed it differently, the
  // rest would pass without testing the high byte.
  ASSERT_GT(layout.sampleData.back(), 1u << 20);
  std::unique_ptr<TzSong> song = loadSong(m);
  ASSERT_TRUE(song);
  EXPECT_EQ(song->sample(19).dataOffset, layout.sampleData.back());
  const std::vector<int16_t> ours = songtest::renderOurs(m, 0.5), ref = songtest::renderOpenmpt(m, 0.5);
  const double a = songtest::fundamental(ours, 1000, 8000), b = songtest::fundamental(ref, 1000, 8000);
  // A dropped high byte would start 1 MB too low, inside sample 2 with its cycle of 12 and about
  // 697 Hz, far outside the 2 percent allowed.
  EXPECT_NEAR(a / b, 1.0, 0.02) << a << " Hz against " << b;
  // Ties the referee to the expected pitch too, 8363 / 30 = 278.8 Hz, so that two equally wrong
  // renders cannot agree their way through.
  EXPECT_NEAR(b, 8363.0 / 30, 3);
}

}  // namespace
