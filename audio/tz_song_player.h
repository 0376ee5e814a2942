// What the song players of both tracker formats share: the tick state
// machine driven by the mixer's tick callback, the timing, the order list
// with its skip (254) and end (255) entries, jumps and breaks, and the
// effects whose rules the formats share.
//
// Each call of the tick callback advances the song by one tick (a new row on
// the first tick of a row, effect updates on the others) and returns how
// many output frames lie until the next tick, so that the rhythm is exact in
// the output whatever the buffer size. Pattern channel n of a song plays on
// mixer voice firstVoice + n (IT songs with instruments map their channels
// onto those voices dynamically).
//
// Threads: the callback runs on the audio thread inside the audio device's
// lock and takes the player's own lock; setSong, reset, setVolume and detach
// change mixer voices and are called with the device lock held. The order is
// always the device lock, then the player lock.
#pragma once

#include <cstdint>

#include "audio/tz_fwd.h"
#include "compat/critical_section.h"

class TzSong;

// One cell of a row after unpacking.
struct TzSongCell {
  static constexpr uint8_t kNoteCut = 254;
  static constexpr uint8_t kNoteOff = 255;  // IT; nothing in S3M
  uint8_t note = 0;        // 0 none; S3M: octave << 4 | semitone; IT: 0-119
  uint8_t instrument = 0;  // 1-based, 0 none
  uint8_t volume = 0;      // the volume column + 1; 0 none
  uint8_t command = 0;     // 1 = A ... 26 = Z; 0 none
  uint8_t parameter = 0;
};

// The state of one voice channel.
struct TzSongChannelState {
  int16_t volume = 0;  // 0-64
  int16_t period = 0;  // half the voice period: C-4 of S3M = 856
  uint8_t semitone = 0, octave = 0;
  uint8_t sample = 0;      // 1-based, 0 none
  uint8_t instrument = 0;  // IT, 1-based
  uint8_t pan = 0;         // 0-15
  uint8_t slideMemory = 0;
  int16_t portaSpeed = 0;
  int32_t portaTarget = 0;
  uint8_t vibratoDepth = 0, vibratoSpeed = 0;
  int8_t vibratoPosition = 0;  // -32 ... 31
  int16_t vibratoDelta = 0;    // this tick's vibrato offset of the period (IT)
  uint16_t envelopeTick = 0;
  uint8_t envelopeNode = 0;
  int8_t envelopeValue = 0;  // 0-64
  uint8_t keyOff = 0, finished = 0;
};

// How a tracker's playback differs from the shared rules; the effects read
// these rather than the format.
struct TzTrackerQuirks {
  // E, F, G and the vibrato scale the period through the linear slide
  // table (IT) rather than adding period units.
  bool linearSlides = false;
  // D moves the volume by half a step a tick (IT).
  bool halfStepVolumeSlide = false;
  // G moves the period on the row tick as well (IT).
  bool portamentoOnRowTick = false;
  // H steps on the row tick too (IT without the old-effects flag).
  bool vibratoOnRowTick = false;
  // H swings twice as deep (IT with the old-effects flag).
  bool doubleVibratoDepth = false;
  // C's parameter is two decimal digits (S3M).
  bool decimalBreakRow = false;
  // SCx sets the channel volume to 0, so that later volume updates keep the
  // note cut (IT).
  bool noteCutHolds = false;
};

class TzSongPlayer {
 public:
  static constexpr int kMaxChannels = 32;
  static constexpr int32_t kIdleFrames = 8000;
  static constexpr int kLinearSlideEntries = 255;

  virtual ~TzSongPlayer();
  TzSongPlayer(const TzSongPlayer&) = delete;
  TzSongPlayer& operator=(const TzSongPlayer&) = delete;

  // Back to the start of the song: voices stopped, timing from the song,
  // channel states cleared (pans from the song), order 0, row 0.
  virtual void reset();
  // Music volume 0-256; every channel's voice takes its volume again.
  virtual void setVolume(uint32_t volume);
  // Reserves voices 0 ... firstVoice - 1 of the device for effects and
  // attaches to its mixer; -18 when the device refuses the voices.
  virtual int32_t attach(TzMultichannelAudioDevice* device, int16_t firstVoice);
  // Installs the tick callback on the mixer and resets; 0.
  virtual int32_t attachMixer(TzMixer* mixer);
  // Binds a song (null: none, the music stops) and resets.
  virtual void setSong(TzSong* song);
  // Removes the tick callback from the mixer when it is this player's and
  // forgets the mixer; the voices are stopped. Called before the player or
  // its song is deleted (the destructor does it too).
  void detach();

  // The mixer voice of pattern channel 0 (4 in this system); takes effect at
  // the next attachMixer or setSong.
  void setFirstVoice(int16_t firstVoice) { firstVoice_ = firstVoice; }
  int16_t firstVoice() const { return firstVoice_; }
  int16_t channelCount() const { return channelCount_; }
  // The owner may start elsewhere after a reset.
  void setOrderPosition(int32_t position) { orderPosition_ = position; }
  int32_t orderPosition() const { return orderPosition_; }
  int32_t row() const { return row_; }
  int32_t tick() const { return tick_; }
  int32_t speed() const { return speed_; }
  int32_t tempo() const { return tempo_; }
  int32_t framesPerTick() const { return framesPerTick_; }
  int32_t globalVolume() const { return globalVolume_; }
  uint32_t volume() const { return volume_; }
  const TzSongChannelState& channelState(int index) const { return channels_[index & 31]; }
  TzSong* song() const { return song_; }
  TzMixer* mixer() const { return mixer_; }
  const TzTrackerQuirks& quirks() const { return quirks_; }

  // The tables the effects use.
  static const uint8_t kVibratoTable[32];
  static const uint16_t kLinearSlideTable[kLinearSlideEntries];

  // The tick callback: frames since its last call in, frames until the next
  // call out.
  int32_t onTick(int32_t framesSinceLastCall);

 protected:
  TzSongPlayer();

  // The format's own work on a row (tick 0) and on a later tick.
  virtual void processRow() = 0;
  virtual void processTick() = 0;
  // Starts reading pattern n (-1 or absent: 64 empty rows) at its first row.
  virtual void startPattern(int n) = 0;
  // Unpacks and drops one row (to reach a break's target row).
  virtual void skipRow() = 0;
  // The channel's voice volume from the channel state.
  virtual void applyVolume(int channel) = 0;
  // The format's own reset after the shared one.
  virtual void resetFormat() {}
  // Rows of the current pattern.
  virtual int32_t rowCount() const { return 64; }

  // The voice of voice channel c, or null.
  TzVoice* voiceOf(int channel) const;
  // Takes the order entry when a new one is due: skips 254, wraps on 255
  // and at the end, starts the pattern at the row a break asked for.
  void enterOrder();
  void setTempo(int32_t tempo);
  void recordJump(uint8_t order);
  void recordBreak(uint8_t row);

  // Shared effects on voice channel c.
  void rememberVolumeSlide(int c, uint8_t parameter);
  void volumeSlide(int c, bool rowTick);
  void slidePeriod(int c, bool up, int32_t amount);
  void portamentoTick(int c, bool up);
  void finePortamentoRow(int c, bool up, uint8_t parameter);
  void tonePortamento(int c);
  void setVibrato(int c, uint8_t parameter);
  void vibratoStep(int c);
  // J: the note, then hi and lo semitones above it, tick by tick.
  void arpeggioStep(int c, uint8_t parameter);
  void setPeriodOf(int c);
  // The later-tick work both tracker formats give D, E, F, G, H, J and K on
  // voice channel c; false for another command, which the format handles.
  bool sharedTickEffect(int c, uint8_t command, uint8_t parameter);

  TzMixer* mixer_ = nullptr;
  TzSong* song_ = nullptr;
  int32_t orderPosition_ = 0;
  int32_t row_ = 0;
  int32_t tick_ = 0;
  int32_t framesInTick_ = 0;
  int32_t tempo_ = 125;
  int32_t framesPerTick_ = 441;
  int32_t speed_ = 6;
  uint32_t volume_ = 256;
  int32_t globalVolume_ = 64;
  uint8_t needOrder_ = 1;
  uint8_t pendingJump_ = 0, jumpOrder_ = 0, jumpRow_ = 0;
  uint8_t jumpSeen_ = 0, breakSeen_ = 0;  // this row's B and C
  int32_t startRow_ = 0;                  // the row the next pattern starts at
  TzSongChannelState channels_[kMaxChannels];
  // Half-period units per slide or vibrato-depth step: the formats' 4
  // period units, in the half units the channels keep.
  int16_t slideUnit_ = 2;
  int16_t firstVoice_ = 4;
  int16_t channelCount_ = 0;
  CRITICAL_SECTION lock_;
  uint8_t inTick_ = 0;
  TzTrackerQuirks quirks_;

 private:
  static int32_t tickThunk(TzMixer* mixer, void* user, int32_t frames);
  void bindVoices();
};
