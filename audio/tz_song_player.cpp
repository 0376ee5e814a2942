/*
 * Runs the clock of a tracker song and the effects its formats share. The mixer calls tickThunk
 * with the frames that have passed; onTick turns frames into ticks, ticks into rows and rows into
 * orders, calls the format's hooks, and returns the frames left until the next tick. Effects
 * change the channel states and push volume and period to the voices through applyVolume and
 * setPeriodOf. lock_ guards this state between the mixer's calls and the control methods. setSong
 * and attachMixer may come in either order, since each binds the voices and then resets.
 */
#include "audio/tz_song_player.h"

#include <algorithm>

#include "audio/tz_mixer.h"
#include "audio/tz_multichannel_audio_device.h"
#include "audio/tz_song.h"
#include "audio/tz_voice.h"

namespace {

// Tempo to frames per tick: a tick lasts 2.5 / tempo seconds.
int32_t framesPerTickFor(const TzMixer* mixer, int32_t tempo) {
  const int32_t rate = mixer ? mixer->outputRate() : 22050;
  // Tempo 125 gives 2 x 125 / 5 = 50 ticks a second, so 441 frames at 22050 Hz.
  return std::max(1, rate / ((2 * tempo) / 5));
}

constexpr int32_t kMinPeriod = 56;
constexpr int32_t kMaxPeriod = 27392;
// Parameters of E and F from 0xE0 are the fine and extra-fine slides.
constexpr uint8_t kFineSlides = 0xE0;
// The effect letters the tracker formats share, A = 1.
constexpr uint8_t kCommandD = 4, kCommandE = 5, kCommandF = 6, kCommandG = 7, kCommandH = 8, kCommandJ = 10,
                  kCommandK = 11;

}  // namespace

// The ProTracker vibrato sine, half a period.
const uint8_t TzSongPlayer::kVibratoTable[32] = {0,   24,  49,  74,  97,  120, 141, 161, 180, 197, 212,
                                                 224, 235, 244, 250, 253, 255, 253, 250, 244, 235, 224,
                                                 212, 197, 180, 161, 141, 120, 97,  74,  49,  24};

// Entry i: 8192 x (2^((i + 1) / 192) - 1), rounded: the period factor of a
// slide of i + 1 steps of 1/16 semitone, the formats' linear slide unit.
const uint16_t TzSongPlayer::kLinearSlideTable[kLinearSlideEntries] = {
    30, 59, 89, 119, 149, 179, 210, 240, 271, 301, 332, 363, 394, 425, 456,
    487, 519, 550, 582, 613, 645, 677, 709, 741, 774, 806, 839, 871, 904, 937,
    970, 1003, 1036, 1070, 1103, 1137, 1171, 1205, 1239, 1273, 1307, 1341, 1376, 1410, 1445,
    1480, 1515, 1550, 1585, 1621, 1656, 1692, 1727, 1763, 1799, 1835, 1872, 1908, 1945, 1981,
    2018, 2055, 2092, 2129, 2167, 2204, 2242, 2279, 2317, 2355, 2393, 2432, 2470, 2509, 2547,
    2586, 2625, 2664, 2704, 2743, 2783, 2822, 2862, 2902, 2942, 2982, 3023, 3063, 3104, 3145,
    3186, 3227, 3268, 3310, 3351, 3393, 3435, 3477, 3519, 3562, 3604, 3647, 3690, 3733, 3776,
    3819, 3863, 3906, 3950, 3994, 4038, 4082, 4127, 4171, 4216, 4261, 4306, 4351, 4396, 4442,
    4487, 4533, 4579, 4626, 4672, 4718, 4765, 4812, 4859, 4906, 4954, 5001, 5049, 5097, 5145,
    5193, 5241, 5290, 5339, 5388, 5437, 5486, 5536, 5585, 5635, 5685, 5735, 5786, 5836, 5887,
    5938, 5989, 6040, 6092, 6143, 6195, 6247, 6299, 6352, 6404, 6457, 6510, 6563, 6617, 6670,
    6724, 6778, 6832, 6887, 6941, 6996, 7051, 7106, 7161, 7217, 7272, 7328, 7384, 7441, 7497,
    7554, 7611, 7668, 7726, 7783, 7841, 7899, 7957, 8016, 8074, 8133, 8192, 8251, 8311, 8370,
    8430, 8490, 8551, 8611, 8672, 8733, 8794, 8856, 8917, 8979, 9041, 9104, 9166, 9229, 9292,
    9355, 9419, 9482, 9546, 9610, 9675, 9739, 9804, 9869, 9935, 10000, 10066, 10132, 10198, 10265,
    10332, 10399, 10466, 10533, 10601, 10669, 10737, 10806, 10874, 10943, 11013, 11082, 11152, 11222, 11292,
    11362, 11433, 11504, 11575, 11647, 11719, 11791, 11863, 11935, 12008, 12081, 12155, 12228, 12302, 12376,
};

TzSongPlayer::TzSongPlayer() { InitializeCriticalSection(&lock_); }

TzSongPlayer::~TzSongPlayer() {
  // The mixer must lose its pointer to this player before the lock goes.
  detach();
  DeleteCriticalSection(&lock_);
}

int32_t TzSongPlayer::tickThunk(TzMixer*, void* user, int32_t frames) {
  return static_cast<TzSongPlayer*>(user)->onTick(frames);
}

TzVoice* TzSongPlayer::voiceOf(int channel) const {
  if (!mixer_ || channel < 0 || channel >= channelCount_) return nullptr;
  return mixer_->voice(firstVoice_ + channel);
}

void TzSongPlayer::bindVoices() {
  const int32_t songChannels = song_ && song_->isLoaded() ? song_->getChannelCount() : 0;
  // Voices past the mixer's last are not there: a song with more channels
  // than remain after the effect voices plays its first ones.
  channelCount_ = static_cast<int16_t>(std::clamp<int32_t>(songChannels, 0, TzMixer::kMaxVoices - firstVoice_));
  if (mixer_) mixer_->setVoiceCount(firstVoice_ + channelCount_);
}

int32_t TzSongPlayer::attach(TzMultichannelAudioDevice* device, int16_t firstVoice) {
  if (!device || device->queryVoiceCapability(firstVoice, 0) == 0) return -18;
  firstVoice_ = static_cast<int16_t>(std::clamp<int32_t>(firstVoice, 0, TzMixer::kMaxVoices));
  device->setEffectChannels(static_cast<uint16_t>(firstVoice_));
  return attachMixer(device->getMixer());
}

int32_t TzSongPlayer::attachMixer(TzMixer* mixer) {
  EnterCriticalSection(&lock_);
  // The old mixer's callback is removed only while it is still this player's, as another player
  // may have taken it over.
  if (mixer_ && mixer_ != mixer && mixer_->tickUser() == this) mixer_->setTickCallback(nullptr, nullptr);
  mixer_ = mixer;
  bindVoices();
  if (mixer_) mixer_->setTickCallback(&TzSongPlayer::tickThunk, this);
  LeaveCriticalSection(&lock_);
  reset();
  return 0;
}

void TzSongPlayer::detach() {
  EnterCriticalSection(&lock_);
  if (mixer_) {
    if (mixer_->tickUser() == this) mixer_->setTickCallback(nullptr, nullptr);
    // voiceOf needs mixer_, so the voices are dealt with before it is cleared.
    for (int c = 0; c < channelCount_; ++c) {
      if (TzVoice* v = voiceOf(c)) v->start(nullptr, nullptr, nullptr, 0, 0);
    }
  }
  mixer_ = nullptr;
  LeaveCriticalSection(&lock_);
}

void TzSongPlayer::setSong(TzSong* song) {
  EnterCriticalSection(&lock_);
  song_ = nullptr;
  if (mixer_) mixer_->stopAllVoices();
  song_ = song;
  // Quirks go back to their defaults here; a format's setSong sets its own after this call.
  quirks_ = TzTrackerQuirks{};
  bindVoices();
  LeaveCriticalSection(&lock_);
  reset();
}

void TzSongPlayer::reset() {
  EnterCriticalSection(&lock_);
  if (mixer_) mixer_->stopAllVoices();
  if (song_ && song_->isLoaded()) {
    tempo_ = std::max<int32_t>(song_->initialTempo(), 32);
    framesPerTick_ = framesPerTickFor(mixer_, tempo_);
    // With speed 0 every tick would start a new row, so 6 stands in.
    speed_ = song_->initialSpeed() ? song_->initialSpeed() : 6;
    globalVolume_ = song_->globalVolume();
  }
  for (int c = 0; c < kMaxChannels; ++c) {
    channels_[c] = TzSongChannelState{};
    if (song_ && song_->isLoaded()) channels_[c].pan = song_->channel(c).pan;
  }
  pendingJump_ = jumpOrder_ = jumpRow_ = jumpSeen_ = breakSeen_ = 0;
  startRow_ = 0;
  orderPosition_ = row_ = tick_ = framesInTick_ = 0;
  // The next onTick then enters the first order without counting the frames that passed before it.
  needOrder_ = 1;
  if (mixer_) mixer_->resetTickCounters();
  resetFormat();
  LeaveCriticalSection(&lock_);
}

void TzSongPlayer::setVolume(uint32_t volume) {
  EnterCriticalSection(&lock_);
  volume_ = std::min<uint32_t>(volume, 256);
  for (int c = 0; c < channelCount_; ++c) applyVolume(c);
  LeaveCriticalSection(&lock_);
}

// One call moves on by one tick at most and drops surplus frames, so the tempo holds only if the
// mixer comes back after the number of frames returned. With 441 frames a tick and 300 counted, a
// call with 141 starts the next tick and returns 441.
int32_t TzSongPlayer::onTick(int32_t framesSinceLastCall) {
  if (!song_ || !song_->isLoaded()) return kIdleFrames;
  EnterCriticalSection(&lock_);
  inTick_ = 1;
  if (!needOrder_) framesInTick_ += std::max(framesSinceLastCall, 0);
  do {
    if (framesInTick_ >= framesPerTick_) {
      framesInTick_ = 0;
      tick_ += 1;
    }
    if (tick_ >= speed_) {
      tick_ = 0;
      // Jumps wait until the row has played all its ticks.
      if (pendingJump_) {
        needOrder_ = 1;
        startRow_ = jumpRow_;
        orderPosition_ = jumpOrder_;
        pendingJump_ = 0;
        row_ = 0;
      } else {
        row_ += 1;
      }
    }
    if (row_ >= rowCount()) {
      row_ = 0;
      needOrder_ = 1;
      orderPosition_ += 1;
    }
    if (orderPosition_ >= song_->orderCount()) orderPosition_ = 0;
    if (framesInTick_ != 0) break;
    if (tick_ == 0) {
      // B and C combine only within one row, so their marks are cleared before the row is
      // processed.
      jumpSeen_ = breakSeen_ = 0;
      if (needOrder_) enterOrder();
      processRow();
    } else {
      processTick();
    }
  } while (needOrder_);
  inTick_ = 0;
  const int32_t left = framesPerTick_ - framesInTick_;
  LeaveCriticalSection(&lock_);
  return left;
}

void TzSongPlayer::enterOrder() {
  const int32_t count = song_->orderCount();
  const uint8_t* orders = song_->orders();
  int pattern = -1;
  // One pass over the list at most: a list of nothing but skips plays an
  // empty pattern rather than looping for ever.
  for (int32_t tries = 0; tries <= count && count > 0; ++tries) {
    if (orderPosition_ >= count || orderPosition_ < 0) orderPosition_ = 0;
    uint8_t entry = orders[orderPosition_];
    // An end mark goes back to the first order; if that is an end mark too, it is passed over like
    // a skip.
    if (entry == TzSong::kOrderEnd) {
      orderPosition_ = 0;
      entry = orders[0];
    }
    if (entry == TzSong::kOrderSkip || entry == TzSong::kOrderEnd) {
      orderPosition_ += 1;
      continue;
    }
    pattern = entry;
    break;
  }
  startPattern(pattern);
  row_ = tick_ = framesInTick_ = 0;
  needOrder_ = 0;
  const int32_t target = startRow_ < rowCount() ? startRow_ : 0;
  startRow_ = 0;
  // Packed rows have no fixed length, so the ones before the target are read and dropped;
  // startPattern must have run by then.
  for (int32_t r = 0; r < target; ++r) skipRow();
  row_ = target;
}

// The floor of 32 keeps the divisor in framesPerTickFor above 0: 2 x 32 / 5 = 12.
void TzSongPlayer::setTempo(int32_t tempo) {
  tempo_ = std::max(tempo, 32);
  framesPerTick_ = framesPerTickFor(mixer_, tempo_);
}

// B and C may stand on one row in either order: with decimal breaks, B05 and C10 go to order 5,
// row 10. B alone starts at row 0.
void TzSongPlayer::recordJump(uint8_t order) {
  pendingJump_ = 1;
  jumpSeen_ = 1;
  jumpOrder_ = order;
  if (!breakSeen_) jumpRow_ = 0;
}

// A break alone goes to the next order; past the list's end onTick wraps it to 0. Parameter 0x25
// is row 25 when decimal, 37 otherwise.
void TzSongPlayer::recordBreak(uint8_t row) {
  if (quirks_.decimalBreakRow) row = static_cast<uint8_t>((row >> 4) * 10 + (row & 15));
  pendingJump_ = 1;
  breakSeen_ = 1;
  jumpRow_ = row;
  if (!jumpSeen_) jumpOrder_ = static_cast<uint8_t>(std::min(orderPosition_ + 1, 255));
}

void TzSongPlayer::rememberVolumeSlide(int c, uint8_t parameter) {
  if (parameter) channels_[c].slideMemory = parameter;
}

// The memory byte holds two nibbles: 0x03 lowers by 3 and 0x30 raises by 3 on the ticks after the
// row's first; 0xF2 lowers by 2 and 0x4F raises by 4 once, on the row tick. Songs with fast slides
// also take the plain slides on the row tick.
void TzSongPlayer::volumeSlide(int c, bool rowTick) {
  TzSongChannelState& ch = channels_[c];
  const int32_t hi = ch.slideMemory >> 4, lo = ch.slideMemory & 15;
  const bool normal = !rowTick || song_->fastVolumeSlides();
  int32_t delta = 0;
  // Zero nibbles are tested first, which makes 0x0F and 0xF0 plain slides of 15 rather than fine
  // ones of 0.
  if (hi == 0) {
    if (normal) delta = -lo;
  } else if (lo == 0) {
    if (normal) delta = hi;
  } else if (hi == 15) {
    if (rowTick) delta = -lo;
  } else if (lo == 15) {
    if (rowTick) delta = hi;
  }
  if (quirks_.halfStepVolumeSlide) {
    // Twice the volume moves by the step and is halved again: an odd
    // remainder is dropped on odd ticks and counted on even ones.
    const int32_t twice = std::clamp(2 * ch.volume + delta, 0, 128);
    // Volume 33 with a step of -1 makes 65: 32 on an odd tick, 33 on an even one.
    ch.volume = static_cast<int16_t>((tick_ & 1) ? twice / 2 : (twice + 1) / 2);
  } else {
    ch.volume = static_cast<int16_t>(std::clamp(ch.volume + delta, 0, 64));
  }
  applyVolume(c);
}

void TzSongPlayer::setPeriodOf(int c) {
  // The delta of vibrato or arpeggio is added for the voice alone; period itself stays unbent.
  if (TzVoice* v = voiceOf(c)) v->setPeriod((channels_[c].period + channels_[c].vibratoDelta) * 2);
}

void TzSongPlayer::slidePeriod(int c, bool up, int32_t amount) {
  TzSongChannelState& ch = channels_[c];
  int32_t p = ch.period;
  if (quirks_.linearSlides) {
    // amount counts entries of the linear table.
    if (amount <= 0) return;
    const int32_t l = kLinearSlideTable[std::min(amount, kLinearSlideEntries) - 1];
    // Up divides and down multiplies by the same factor, so equal slides cancel but for rounding:
    // 16 entries take period 1712 up to 1615 or down to 1813.
    p = up ? (p * 8192) / (l + 8192) : p + (p * l) / 8192;
  } else {
    p = up ? p - amount : p + amount;
  }
  ch.period = static_cast<int16_t>(std::clamp(p, kMinPeriod, kMaxPeriod));
  setPeriodOf(c);
}

// "Up" raises the pitch: the period falls.
void TzSongPlayer::portamentoTick(int c, bool up) {
  const TzSongChannelState& ch = channels_[c];
  // portaSpeed is 4 times the parameter, so from 896 (4 x 0xE0) it stands for a fine slide, which
  // belongs to finePortamentoRow on the row tick.
  if (ch.portaSpeed <= 0 || ch.portaSpeed >= 4 * kFineSlides) return;
  slidePeriod(c, up, quirks_.linearSlides ? ch.portaSpeed / 4 : ch.portaSpeed * slideUnit_ / 4);
}

void TzSongPlayer::finePortamentoRow(int c, bool up, uint8_t parameter) {
  // EFx / FFx slide by x steps once, EEx / FEx by a quarter step.
  if (parameter < kFineSlides) return;
  const int32_t x = parameter & 15;
  if (quirks_.linearSlides) {
    // The linear table has no quarter entries; the extra-fine slide takes the
    // nearest whole one it can.
    const int32_t entries = parameter >= 0xF0 ? x : (x + 2) / 4;
    // An extra-fine x of 1 gives (1 + 2) / 4 = 0 and no slide; 2 gives one entry.
    if (entries) slidePeriod(c, up, entries);
  } else {
    const int32_t amount = parameter >= 0xF0 ? x * slideUnit_ : (x * slideUnit_) / 4;
    if (amount) slidePeriod(c, up, amount);
  }
}

void TzSongPlayer::tonePortamento(int c) {
  TzSongChannelState& ch = channels_[c];
  if (ch.portaSpeed <= 0 || ch.portaTarget <= 0 || ch.period == ch.portaTarget) return;
  int32_t p = ch.period;
  if (quirks_.linearSlides) {
    const int32_t l = kLinearSlideTable[std::clamp<int32_t>(ch.portaSpeed / 4, 1, kLinearSlideEntries) - 1];
    if (p < ch.portaTarget) {
      // At least 1, as small steps round to 0: period 200 with parameter 1 would move by 200 x 30
      // / 8192. The min stops it at the target.
      p = std::min(p + std::max((p * l) / 8192, 1), ch.portaTarget);
    } else {
      p = std::max(std::min((p * 8192) / (l + 8192), p - 1), ch.portaTarget);
    }
  } else {
    const int32_t step = std::max(ch.portaSpeed * slideUnit_ / 4, 1);
    p = p < ch.portaTarget ? std::min(p + step, ch.portaTarget) : std::max(p - step, ch.portaTarget);
  }
  ch.period = static_cast<int16_t>(std::clamp(p, kMinPeriod, kMaxPeriod));
  setPeriodOf(c);
}

void TzSongPlayer::setVibrato(int c, uint8_t parameter) {
  if (!parameter) return;
  TzSongChannelState& ch = channels_[c];
  // A nonzero parameter replaces both halves: 0x40 sets speed 4 and depth 0.
  ch.vibratoSpeed = parameter >> 4;
  const int32_t lo = parameter & 15;
  // The old-effects vibrato of IT is twice as deep as the others.
  ch.vibratoDepth = static_cast<uint8_t>(slideUnit_ * lo * (quirks_.doubleVibratoDepth ? 2 : 1));
}

void TzSongPlayer::vibratoStep(int c) {
  TzSongChannelState& ch = channels_[c];
  const int32_t sine = kVibratoTable[ch.vibratoPosition & 31];
  int32_t delta;
  if (quirks_.linearSlides) {
    // Linear songs swing the pitch, not the period: a depth step is 1/16
    // semitone at the crest, whatever the note, and the first half of the
    // wave raises the pitch.
    const int32_t steps = std::min<int32_t>((sine * ch.vibratoDepth) / (255 * slideUnit_), kLinearSlideEntries);
    const int32_t l = steps > 0 ? kLinearSlideTable[steps - 1] : 0;
    delta = ch.vibratoPosition < 0 ? (ch.period * l) / 8192 : (ch.period * 8192) / (l + 8192) - ch.period;
  } else {
    // Depth 16 at the crest gives 255 x 16 / 128 = 31; this kind lengthens the period first, so
    // the pitch starts by falling.
    delta = (sine * ch.vibratoDepth) / 128;
    if (ch.vibratoPosition < 0) delta = -delta;
  }
  // The position runs from -32 to 31; its sign picks the half of the wave and its low 5 bits the
  // table entry. 30 + 4 = 34 wraps to -30, entry 2 of the negative half.
  int32_t position = ch.vibratoPosition + ch.vibratoSpeed;
  if (position > 31) position -= 64;
  ch.vibratoPosition = static_cast<int8_t>(position);
  ch.vibratoDelta = static_cast<int16_t>(delta);
  setPeriodOf(c);
}

void TzSongPlayer::arpeggioStep(int c, uint8_t parameter) {
  TzSongChannelState& ch = channels_[c];
  const int32_t phase = tick_ % 3;
  // Ticks cycle through the note itself, then the high nibble's and the low nibble's semitones
  // above it.
  const int32_t up = phase == 0 ? 0 : phase == 1 ? parameter >> 4 : parameter & 15;
  const int32_t semitone = std::min<int32_t>(ch.semitone, 11);
  const int32_t target = semitone + up;
  // The current period is scaled by a ratio of table entries, so a slid note keeps its offset.
  // Semitone 10 up 4 is 14: entry 2 one octave higher, hence the extra shift by 1.
  const int64_t period = (static_cast<int64_t>(ch.period) * kTzPeriodTable[target % 12]) /
                         (static_cast<int64_t>(kTzPeriodTable[semitone]) << (target / 12));
  ch.vibratoDelta = static_cast<int16_t>(period - ch.period);
  setPeriodOf(c);
}

// True means the command was handled here, even J with a zero parameter, which does nothing; false
// leaves it to the format. These are the ticks after the row's first, hence rowTick false.
bool TzSongPlayer::sharedTickEffect(int c, uint8_t command, uint8_t parameter) {
  switch (command) {
    case kCommandD: volumeSlide(c, false); return true;
    case kCommandE: portamentoTick(c, false); return true;
    case kCommandF: portamentoTick(c, true); return true;
    case kCommandG: tonePortamento(c); return true;
    case kCommandH: vibratoStep(c); return true;
    case kCommandJ:
      if (parameter) arpeggioStep(c, parameter);
      return true;
    case kCommandK:
      volumeSlide(c, false);
      vibratoStep(c);
      return true;
    default: return false;
  }
}
