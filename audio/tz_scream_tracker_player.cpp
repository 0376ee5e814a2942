/*
 * Plays ScreamTracker 3 patterns by filling in the hooks of the shared song clock. On entering an
 * order the base player calls startPattern, then skipRow for the rows it passes over; processRow
 * runs on tick 0 and processTick on the later ticks of the row. Rows are packed with varying
 * lengths, so read_ moves only forward and rows must be unpacked in order. processRow decodes a
 * row into row_, and the tick effects keep reading that same copy.
 */
#include "audio/tz_scream_tracker_player.h"

#include <algorithm>
#include <cstring>

#include "audio/tz_song.h"
#include "audio/tz_voice.h"

namespace {

enum Command : uint8_t { kA = 1, kB, kC, kD, kE, kF, kG, kH, kI, kJ, kK, kL, kM, kN, kO, kP, kQ, kR, kS, kT, kU, kV };

// Notes with a semitone nibble of 12-15 name no note.
bool isNote(uint8_t note) { return note >= 1 && note <= 253 && (note & 15) < 12; }

}  // namespace

TzScreamTrackerPlayer::TzScreamTrackerPlayer() = default;

void TzScreamTrackerPlayer::setSong(TzSong* song) {
  TzSongPlayer::setSong(song);
  EnterCriticalSection(&lock_);
  // The base setSong resets quirks_, so this must follow it; a break parameter of 0x12 then means
  // row 12, not 18.
  quirks_.decimalBreakRow = true;
  LeaveCriticalSection(&lock_);
}

// Pattern -1, which enterOrder passes when it finds no playable order, gives null pointers here
// and so empty rows.
void TzScreamTrackerPlayer::startPattern(int n) {
  read_ = song_->patternData(n);
  readEnd_ = song_->patternEnd(n);
}

void TzScreamTrackerPlayer::skipRow() { unpackRow(); }

// An entry byte holds the channel in its low 5 bits and flags for what follows: 0x63 is channel 3
// with note, instrument and volume, 3 bytes. A zero byte ends the row.
void TzScreamTrackerPlayer::unpackRow() {
  std::fill(std::begin(row_), std::end(row_), TzSongCell{});
  const uint8_t* p = read_;
  const uint8_t* end = readEnd_;
  if (!p) return;
  while (p < end) {
    const uint8_t what = *p++;
    if (what == 0) break;
    TzSongCell& cell = row_[what & 31];
    const size_t need = ((what & 0x20) ? 2 : 0) + ((what & 0x40) ? 1 : 0) + ((what & 0x80) ? 2 : 0);
    // An entry cut off by the pattern's end is dropped, and the rows after it come out empty.
    if (static_cast<size_t>(end - p) < need) {
      p = end;
      break;
    }
    if (what & 0x20) {
      cell.note = p[0];
      cell.instrument = p[1];
      p += 2;
    }
    // Stored plus 1 so that 0 means no volume; the cap at 254 stops 255 from wrapping to 0.
    if (what & 0x40) cell.volume = static_cast<uint8_t>(std::min<int>(*p++, 254) + 1);
    if (what & 0x80) {
      cell.command = p[0];
      cell.parameter = p[1];
      p += 2;
    }
  }
  read_ = p;
}

void TzScreamTrackerPlayer::applyVolume(int c) {
  TzVoice* v = voiceOf(c);
  if (!v) return;
  const int32_t global = std::clamp(globalVolume_, 0, 64);
  // Global 32, channel 48 and player volume 128 give 32 x 48 / 64 = 24, then 24 x 128 / 256 = 12.
  const int32_t volume = ((global * channels_[c].volume) / 64 * static_cast<int32_t>(volume_)) / 256;
  v->setVolume(static_cast<int16_t>(volume));
}

void TzScreamTrackerPlayer::processRow() {
  unpackRow();
  for (int c = 0; c < channelCount_; ++c) {
    // The note comes first, so that the row's slides and sample position act on the new note.
    startNote(c);
    rowEffects(c);
  }
}

void TzScreamTrackerPlayer::processTick() {
  for (int c = 0; c < channelCount_; ++c) tickEffects(c);
}

void TzScreamTrackerPlayer::startNote(int c) {
  const TzSongCell& cell = row_[c];
  TzSongChannelState& ch = channels_[c];
  TzVoice* v = voiceOf(c);
  if (!v) return;
  if (cell.instrument != 0 && cell.instrument <= song_->sampleCount() &&
      song_->sample(cell.instrument - 1).length != 0) {
    ch.sample = cell.instrument;
    ch.volume = song_->sample(cell.instrument - 1).volume;
    ch.volume = std::min<int16_t>(ch.volume, 64);
    applyVolume(c);
  }
  // With G the note is not struck; rowEffects makes it the slide's target.
  if (isNote(cell.note) && cell.command != kG) {
    if (ch.sample) {
      const TzSongSample& s = song_->sample(ch.sample - 1);
      v->start(s.start, s.end, s.loopStart, s.rateFactor, s.format);
    }
    v->setPan(ch.pan);
    ch.octave = static_cast<uint8_t>((cell.note >> 4) + 1);
    ch.semitone = cell.note & 15;
    v->playNote(ch.octave, ch.semitone);
    ch.period = static_cast<int16_t>(v->halfPeriod());
  } else if (cell.note == TzSongCell::kNoteCut) {
    v->stop();
  }
  if (cell.volume != 0) {
    ch.volume = static_cast<int16_t>(std::min((cell.volume - 1) & 127, 64));
    applyVolume(c);
  }
  // A new row drops the vibrato offset of the previous one.
  ch.vibratoDelta = 0;
  setPeriodOf(c);
}

void TzScreamTrackerPlayer::rowEffects(int c) {
  const TzSongCell& cell = row_[c];
  TzSongChannelState& ch = channels_[c];
  const uint8_t p = cell.parameter;
  switch (cell.command) {
    case kA:
      if (p) speed_ = p;
      break;
    case kB: recordJump(p); break;
    case kC: recordBreak(p); break;
    case kD:
      rememberVolumeSlide(c, p);
      volumeSlide(c, true);
      break;
    case kE:
    case kF:
      // E, F and G share one memory, kept as 4 times the parameter: 0xF2 is stored as 968, and 968
      // / 4 gives it back when a zero parameter repeats it.
      if (p) ch.portaSpeed = static_cast<int16_t>(4 * p);
      finePortamentoRow(c, cell.command == kF, p ? p : static_cast<uint8_t>(ch.portaSpeed / 4));
      break;
    case kG:
      if (isNote(cell.note)) {
        ch.portaTarget = (kTzPeriodTable[cell.note & 15] * 16) >> ((cell.note >> 4) + 1);
      }
      if (p) ch.portaSpeed = static_cast<int16_t>(4 * p);
      break;
    case kH: setVibrato(c, p); break;
    case kK:
      // K's parameter is a volume slide; the vibrato goes on with the speed and depth that H
      // stored.
      rememberVolumeSlide(c, p);
      volumeSlide(c, true);
      break;
    case kO:
      if (TzVoice* v = voiceOf(c)) v->setPosition(static_cast<uint32_t>(p) * 256);
      break;
    case kS:
      if ((p >> 4) == 8) ch.pan = p & 15;
      break;
    case kT: setTempo(p); break;
    case kV: globalVolume_ = std::min<int32_t>(p, 64); break;
    default: break;
  }
}

void TzScreamTrackerPlayer::tickEffects(int c) {
  const TzSongCell& cell = row_[c];
  if (sharedTickEffect(c, cell.command, cell.parameter)) return;
  switch (cell.command) {
    case kS:
      // SC3 silences the voice on tick 3 but keeps the channel volume, so a later applyVolume
      // brings it back. SC0 matches nothing, as tick 0 goes to processRow.
      if ((cell.parameter >> 4) == 0xC && tick_ == (cell.parameter & 15)) {
        if (TzVoice* v = voiceOf(c)) v->setVolume(0);
      }
      break;
    default: break;
  }
}
