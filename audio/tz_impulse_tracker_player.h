// Plays Impulse Tracker songs. Without instruments pattern channel n plays
// on voice channel n; with instruments each new note takes a voice channel
// (its own one when that has finished, else the first finished one, else the
// first released one) and the instrument's volume envelope shapes it.
#pragma once

#include "audio/tz_song_player.h"

class TzImpulseTrackerPlayer : public TzSongPlayer {
 public:
  static constexpr int kPatternChannels = 64;

  TzImpulseTrackerPlayer();
  void setSong(TzSong* song) override;
  const TzSongCell& cell(int channel) const { return row_[channel & 63]; }
  // The voice channel of a pattern channel, -1 none.
  int8_t channelMap(int channel) const { return channelMap_[channel & 31]; }

 protected:
  void processRow() override;
  void processTick() override;
  void startPattern(int n) override;
  void skipRow() override;
  void applyVolume(int channel) override;
  void resetFormat() override;
  int32_t rowCount() const override { return rowCount_; }

 private:
  struct Memory {
    uint8_t mask = 0;
    TzSongCell cell;
  };

  void unpackRow();
  void startNote(int channel);
  // The voice channel of pattern channel n for effects, -1 none.
  int voiceChannel(int channel) const;
  int allocate(int channel);
  void volumeColumn(int channel, bool rowTick);
  void rowEffects(int channel);
  void tickEffects(int channel);
  void envelopeStep(int c);
  bool isPortamentoRow(const TzSongCell& cell) const;

  TzSongCell row_[kPatternChannels] = {};
  Memory memory_[kPatternChannels] = {};
  const uint8_t* read_ = nullptr;
  const uint8_t* readEnd_ = nullptr;
  int32_t rowCount_ = 64;
  int8_t channelMap_[32];
};
