/*
 * Plays a module by unpacking one pattern row at a time into row_ and turning its cells into
 * changes of voice channel state. On a row tick the notes and volume columns are applied first,
 * then the effects; on the ticks between rows only volume columns and effects run, on the same
 * unpacked row. Both end by stepping the envelope of each voice channel and then handing its
 * volume and period to the voice. Pattern channels reach voice channels through voiceChannel,
 * which uses channelMap_ when the song has instruments. startPattern must set the read position
 * before rows are unpacked, and rows can only be read in order.
 */
#include "audio/tz_impulse_tracker_player.h"

#include <algorithm>
#include <cstring>

#include "audio/tz_impulse_tracker_song.h"
#include "audio/tz_song.h"
#include "audio/tz_voice.h"

namespace {

// Numbered from 1, so kT is 20 and a cell with command 0 matches none of them.
enum Command : uint8_t { kA = 1, kB, kC, kD, kE, kF, kG, kH, kI, kJ, kK, kL, kM, kN, kO, kP, kQ, kR, kS, kT };

// The volume column's tone portamento, as stored (+ 1): 193-202 in the file.
constexpr uint8_t kVolumePortaFirst = 194, kVolumePortaLast = 203;
// The tone portamento speed of each volume-column value, as the format has
// them.
constexpr uint8_t kVolumePortaSpeeds[10] = {0, 1, 4, 8, 16, 32, 64, 96, 128, 255};

bool isNote(uint8_t note) { return note >= 1 && note <= 119; }

}  // namespace

// -1 means no voice channel; a zero here would tie every pattern channel to voice channel 0.
TzImpulseTrackerPlayer::TzImpulseTrackerPlayer() { std::fill(std::begin(channelMap_), std::end(channelMap_), -1); }

void TzImpulseTrackerPlayer::setSong(TzSong* song) {
  TzSongPlayer::setSong(song);
  EnterCriticalSection(&lock_);
  // A null song counts as one without old effects. With the flag set, vibrato skips the row tick
  // and has double depth.
  const bool oldEffects = song && (song->flags() & TzImpulseTrackerSong::kFlagOldEffects);
  quirks_.linearSlides = true;
  quirks_.halfStepVolumeSlide = true;
  // Impulse Tracker itself moves a tone portamento only after the row tick.
  quirks_.portamentoOnRowTick = false;
  quirks_.vibratoOnRowTick = !oldEffects;
  quirks_.doubleVibratoDepth = oldEffects;
  quirks_.noteCutHolds = true;
  LeaveCriticalSection(&lock_);
}

// Marking every channel both released and finished lets allocate take any of them for the first
// notes.
void TzImpulseTrackerPlayer::resetFormat() {
  for (int c = 0; c < kMaxChannels; ++c) {
    channels_[c].keyOff = 1;
    channels_[c].finished = 1;
  }
  std::fill(std::begin(channelMap_), std::end(channelMap_), -1);
  std::fill(std::begin(memory_), std::end(memory_), Memory{});
  std::fill(std::begin(row_), std::end(row_), TzSongCell{});
  read_ = readEnd_ = nullptr;
  rowCount_ = 64;
}

// A pattern without data plays as 64 empty rows: read_ is then null and unpackRow returns at once
// with a cleared row_.
void TzImpulseTrackerPlayer::startPattern(int n) {
  read_ = song_->patternData(n);
  readEnd_ = song_->patternEnd(n);
  rowCount_ = read_ ? song_->patternRows(n) : 64;
}

// Rows vary in packed length and later ones may reuse values from this one, so skipping still has
// to unpack.
void TzImpulseTrackerPlayer::skipRow() { unpackRow(); }

// A row is a list of channel entries ended by a zero byte. The low four mask bits say which values
// follow in the data, the high four which ones repeat from the channel's memory. With 0x83 the
// channel is (0x83 - 1) & 63 = 2 and a new mask byte follows; a mask of 0x21 then reads a note and
// repeats the last instrument.
void TzImpulseTrackerPlayer::unpackRow() {
  std::fill(std::begin(row_), std::end(row_), TzSongCell{});
  const uint8_t* p = read_;
  const uint8_t* end = readEnd_;
  if (!p) return;
  while (p < end) {
    const uint8_t what = *p++;
    if (what == 0) break;
    const int channel = (what - 1) & 63;
    Memory& m = memory_[channel];
    if (what & 0x80) {
      if (p >= end) break;
      m.mask = *p++;
    }
    // Without a new mask byte the channel's previous mask applies again.
    const uint8_t mask = m.mask;
    const size_t need = ((mask & 1) ? 1 : 0) + ((mask & 2) ? 1 : 0) + ((mask & 4) ? 1 : 0) + ((mask & 8) ? 2 : 0);
    // An entry cut short by the end of the data is dropped whole, and moving p to the end makes
    // the remaining rows of the pattern empty.
    if (static_cast<size_t>(end - p) < need) {
      p = end;
      break;
    }
    TzSongCell& cell = row_[channel];
    if (mask & 1) m.cell.note = *p++;
    if (mask & 2) m.cell.instrument = *p++;
    // Stored plus one so that 0 can mean an empty volume column; the cap at 254 keeps 255 from
    // wrapping to 0.
    if (mask & 4) m.cell.volume = static_cast<uint8_t>(std::min<int>(*p++, 254) + 1);
    if (mask & 8) {
      m.cell.command = p[0];
      m.cell.parameter = p[1];
      p += 2;
    }
    if (mask & (1 | 16)) cell.note = m.cell.note;
    if (mask & (2 | 32)) cell.instrument = m.cell.instrument;
    if (mask & (4 | 64)) cell.volume = m.cell.volume;
    if (mask & (8 | 128)) {
      cell.command = m.cell.command;
      cell.parameter = m.cell.parameter;
    }
  }
  // The next call continues from here, just after this row's end mark.
  read_ = p;
}

int TzImpulseTrackerPlayer::voiceChannel(int channel) const {
  if (channel < 0 || channel >= kMaxChannels) return -1;
  if (!song_->useInstruments()) return channel < channelCount_ ? channel : -1;
  const int c = channelMap_[channel];
  return c >= 0 && c < channelCount_ ? c : -1;
}

// Picks a voice channel in order of least loss: its own if finished, a finished one, a released
// one, then its own even while it sounds. startNote marks the current one finished beforehand, so
// a pattern channel that still has a voice channel gets it back.
int TzImpulseTrackerPlayer::allocate(int channel) {
  const int own = channelMap_[channel];
  int chosen = -1;
  if (own >= 0 && own < channelCount_ && channels_[own].finished) chosen = own;
  for (int c = 0; c < channelCount_ && chosen < 0; ++c) {
    if (channels_[c].finished) chosen = c;
  }
  for (int c = 0; c < channelCount_ && chosen < 0; ++c) {
    if (channels_[c].keyOff) chosen = c;
  }
  if (chosen < 0 && own >= 0 && own < channelCount_) chosen = own;
  if (chosen < 0) return -1;
  // The previous holder loses its mapping, so two pattern channels never steer the same voice
  // channel.
  for (int other = 0; other < kMaxChannels; ++other) {
    if (other != channel && channelMap_[other] == chosen) channelMap_[other] = -1;
  }
  channelMap_[channel] = static_cast<int8_t>(chosen);
  return chosen;
}

bool TzImpulseTrackerPlayer::isPortamentoRow(const TzSongCell& cell) const {
  return cell.command == kG || (cell.volume >= kVolumePortaFirst && cell.volume <= kVolumePortaLast);
}

// Scales the channel volume by the global volume (128 = full), the player volume (256 = full) and
// the envelope (64 = full). Channel volume 64 with the first two full and the envelope at 32 gives
// 64, then 32 x 64 / 64 = 32.
void TzImpulseTrackerPlayer::applyVolume(int c) {
  TzVoice* v = voiceOf(c);
  if (!v) return;
  const TzSongChannelState& ch = channels_[c];
  const int32_t global = std::min<int32_t>(song_->globalVolume(), 128);
  const int32_t x = ch.volume > 0 ? ((global * ch.volume) / 128 * static_cast<int32_t>(volume_)) / 256 : 0;
  v->setVolume(static_cast<int16_t>((ch.envelopeValue * x) / 64));
}

// A note on a portamento row is only a target, so it neither allocates nor restarts a voice, and
// the row does nothing here if the channel has no voice channel.
void TzImpulseTrackerPlayer::startNote(int channel) {
  const TzSongCell& cell = row_[channel];
  const bool portamento = isPortamentoRow(cell);
  const bool newNote = isNote(cell.note) && !portamento;
  int c = voiceChannel(channel);
  if (newNote) {
    if (c >= 0) {
      channels_[c].keyOff = 1;
      channels_[c].finished = 1;
    }
    if (song_->useInstruments()) c = allocate(channel);
    if (c < 0) return;
  }
  if (c < 0) return;
  TzSongChannelState& ch = channels_[c];
  TzVoice* v = voiceOf(c);
  if (!v) return;

  if (song_->useInstruments()) {
    // A new note without an instrument number reuses the channel's last instrument; other rows
    // without one leave the instrument alone.
    const int instrument = cell.instrument ? cell.instrument : (newNote ? ch.instrument : 0);
    if (const TzSongInstrument* ins = instrument ? song_->instrument(instrument - 1) : nullptr) {
      ch.instrument = static_cast<uint8_t>(instrument);
      // An instrument number without a note looks up its sample by the note last started.
      const int note = isNote(cell.note) ? cell.note : ch.octave * 12 + ch.semitone;
      const uint8_t sample = note < 120 ? ins->noteSample[note] : 0;
      // A new note restarts the envelope also without an instrument number,
      // or a note after a finished envelope would stay silent.
      if ((cell.instrument || newNote) && !portamento) {
        ch.envelopeTick = 0;
        ch.envelopeNode = 0;
      }
      // An unmapped or empty sample leaves the channel's earlier sample and volume in place.
      if (sample && song_->sample(sample - 1).length != 0) {
        ch.sample = sample;
        if (cell.instrument) ch.volume = song_->sample(sample - 1).volume;
      }
    }
  } else if (cell.instrument && cell.instrument <= song_->sampleCount() &&
             song_->sample(cell.instrument - 1).length != 0) {
    ch.sample = cell.instrument;
    ch.volume = song_->sample(cell.instrument - 1).volume;
  }

  if (newNote) {
    // Note 61 becomes octave 5, semitone 1.
    ch.octave = static_cast<uint8_t>(cell.note / 12);
    ch.semitone = static_cast<uint8_t>(cell.note % 12);
    if (ch.sample) {
      const TzSongSample& s = song_->sample(ch.sample - 1);
      v->start(s.start, s.end, s.loopStart, s.rateFactor, s.format);
    }
    v->setPan(ch.pan);
    v->playNote(ch.octave, ch.semitone);
    // Read back after playNote, so that later slides start from the pitch the voice was given.
    ch.period = static_cast<int16_t>(v->halfPeriod());
    ch.keyOff = 0;
    ch.finished = 0;
    ch.vibratoDelta = 0;
  } else if (cell.note == TzSongCell::kNoteCut) {
    ch.keyOff = 1;
    ch.finished = 1;
    v->stop();
  } else if (cell.note == TzSongCell::kNoteOff) {
    // The voice keeps sounding; envelopeStep now lets the envelope run past its sustain loop, or
    // marks the channel finished if it has no envelope.
    ch.keyOff = 1;
  }
}

void TzImpulseTrackerPlayer::volumeColumn(int channel, bool rowTick) {
  const TzSongCell& cell = row_[channel];
  const int c = voiceChannel(channel);
  if (c < 0 || cell.volume == 0) return;
  TzSongChannelState& ch = channels_[c];
  // Stored values 1 to 65 are volumes 0 to 64.
  if (cell.volume <= 65) {
    if (rowTick) ch.volume = static_cast<int16_t>(cell.volume - 1);
  } else if (cell.volume >= kVolumePortaFirst && cell.volume <= kVolumePortaLast) {
    if (rowTick) {
      // Each octave halves the period: note 61 takes table entry 1 times 16, shifted right by 5.
      if (isNote(cell.note)) ch.portaTarget = (kTzPeriodTable[cell.note % 12] * 16) >> (cell.note / 12);
      const uint8_t speed = kVolumePortaSpeeds[cell.volume - kVolumePortaFirst];
      if (speed) ch.portaSpeed = static_cast<int16_t>(4 * speed);
    }
    if (!rowTick || quirks_.portamentoOnRowTick) tonePortamento(c);
  }
}

// Speed, jump, break and tempo commands act on the whole song, so they are handled before the
// voice channel lookup and work on a channel that has none.
void TzImpulseTrackerPlayer::rowEffects(int channel) {
  const TzSongCell& cell = row_[channel];
  const uint8_t p = cell.parameter;
  switch (cell.command) {
    case kA:
      if (p) speed_ = p;
      return;
    case kB: recordJump(p); return;
    case kC: recordBreak(p); return;
    case kT: setTempo(p); return;
    default: break;
  }
  const int c = voiceChannel(channel);
  if (c < 0) return;
  TzSongChannelState& ch = channels_[c];
  switch (cell.command) {
    case kD:
      rememberVolumeSlide(c, p);
      volumeSlide(c, true);
      break;
    case kE:
    case kF:
      if (p) ch.portaSpeed = static_cast<int16_t>(4 * p);
      // E, F and G share portaSpeed as their memory. A parameter of 8 is kept as 32, and a later 0
      // recovers 32 / 4 = 8.
      finePortamentoRow(c, cell.command == kF, p ? p : static_cast<uint8_t>(std::min(ch.portaSpeed / 4, 255)));
      break;
    case kG:
      if (isNote(cell.note)) ch.portaTarget = (kTzPeriodTable[cell.note % 12] * 16) >> (cell.note / 12);
      if (p) ch.portaSpeed = static_cast<int16_t>(4 * p);
      if (quirks_.portamentoOnRowTick) tonePortamento(c);
      break;
    case kH:
      setVibrato(c, p);
      if (quirks_.vibratoOnRowTick) vibratoStep(c);
      break;
    case kK:
      rememberVolumeSlide(c, p);
      volumeSlide(c, true);
      if (quirks_.vibratoOnRowTick) vibratoStep(c);
      break;
    case kO:
      if (TzVoice* v = voiceOf(c)) v->setPosition(static_cast<uint32_t>(p) * 256);
      break;
    case kS:
      if ((p >> 4) == 8) ch.pan = p & 15;
      // A cut at tick 0 is done here; tickEffects handles the later ones.
      if (p == 0xC0) ch.volume = 0;
      break;
    default: break;
  }
}

void TzImpulseTrackerPlayer::tickEffects(int channel) {
  const TzSongCell& cell = row_[channel];
  const int c = voiceChannel(channel);
  if (c < 0) return;
  if (sharedTickEffect(c, cell.command, cell.parameter)) return;
  switch (cell.command) {
    case kS:
      // The cut holds: later volume updates keep the channel silent.
      if ((cell.parameter >> 4) == 0xC && tick_ == (cell.parameter & 15)) channels_[c].volume = 0;
      break;
    default: break;
  }
}

// Advances one tick along the volume envelope. parseInstrument has cleared the on flag of an
// envelope without nodes and the sustain flag of one with bad bounds, so the node indexes used
// below exist.
void TzImpulseTrackerPlayer::envelopeStep(int c) {
  TzSongChannelState& ch = channels_[c];
  const TzSongInstrument* ins =
      song_->useInstruments() && ch.instrument ? song_->instrument(ch.instrument - 1) : nullptr;
  if (!ins || !(ins->volumeEnvelope.flags & TzSongEnvelope::kOn)) {
    ch.envelopeValue = 64;
    if (ch.keyOff) ch.finished = 1;
    return;
  }
  const TzSongEnvelope& env = ins->volumeEnvelope;
  const int count = env.nodeCount;
  bool changed = false;
  // A loop, because several nodes may share a tick; the last one's value wins.
  while (ch.envelopeNode < count && ch.envelopeTick == env.nodes[ch.envelopeNode].tick) {
    ch.envelopeValue = static_cast<int8_t>(env.nodes[ch.envelopeNode].value);
    ch.envelopeNode += 1;
    changed = true;
  }
  if (ch.envelopeNode >= count && ch.envelopeTick >= env.nodes[count - 1].tick) ch.finished = 1;
  // While the key is held, passing the sustain end goes back to its first node. With both ends on
  // one node at tick 10, the tick returns to 10 on each step and the value stays level.
  if ((env.flags & TzSongEnvelope::kSustain) && ch.envelopeNode > env.sustainEnd && !ch.keyOff) {
    ch.envelopeNode = static_cast<uint8_t>(env.sustainBegin + 1);
    ch.envelopeTick = env.nodes[env.sustainBegin].tick;
    ch.envelopeValue = static_cast<int8_t>(env.nodes[env.sustainBegin].value);
    changed = true;
  }
  if (!changed && ch.envelopeNode > 0 && ch.envelopeNode < count) {
    const TzSongEnvelopeNode& a = env.nodes[ch.envelopeNode - 1];
    const TzSongEnvelopeNode& b = env.nodes[ch.envelopeNode];
    const int32_t span = b.tick - a.tick;
    // From 64 at tick 0 to 0 at tick 16, tick 4 gives 64 + (-64 x 4) / 16 = 48.
    const int32_t value = span < 1 ? a.value : a.value + ((b.value - a.value) * (ch.envelopeTick - a.tick)) / span;
    ch.envelopeValue = static_cast<int8_t>(std::clamp(value, 0, 64));
  }
  ch.envelopeTick = static_cast<uint16_t>(ch.envelopeTick + 1);
}

void TzImpulseTrackerPlayer::processRow() {
  unpackRow();
  // Vibrato is an offset for a single tick; left uncleared, it would go on bending the pitch after
  // the effect ends.
  for (int c = 0; c < channelCount_; ++c) channels_[c].vibratoDelta = 0;
  const int patternChannels = std::min<int>(channelCount_, kMaxChannels);
  for (int n = 0; n < patternChannels; ++n) {
    startNote(n);
    volumeColumn(n, true);
  }
  // A separate pass, since a note on a later channel may take over an earlier channel's voice
  // channel; effects must see the final mapping.
  for (int n = 0; n < patternChannels; ++n) rowEffects(n);
  // Goes over voice channels rather than pattern channels, so one that has lost its mapping still
  // gets its envelope.
  for (int c = 0; c < channelCount_; ++c) {
    envelopeStep(c);
    applyVolume(c);
    setPeriodOf(c);
  }
}

void TzImpulseTrackerPlayer::processTick() {
  for (int c = 0; c < channelCount_; ++c) channels_[c].vibratoDelta = 0;
  const int patternChannels = std::min<int>(channelCount_, kMaxChannels);
  for (int n = 0; n < patternChannels; ++n) {
    volumeColumn(n, false);
    tickEffects(n);
  }
  for (int c = 0; c < channelCount_; ++c) {
    envelopeStep(c);
    applyVolume(c);
    setPeriodOf(c);
  }
}
