// Plays ScreamTracker 3 songs: pattern channel n on voice firstVoice + n.
#pragma once

#include "audio/tz_song_player.h"

class TzScreamTrackerPlayer : public TzSongPlayer {
 public:
  TzScreamTrackerPlayer();
  void setSong(TzSong* song) override;
  const TzSongCell& cell(int channel) const { return row_[channel & 31]; }

 protected:
  void processRow() override;
  void processTick() override;
  void startPattern(int n) override;
  void skipRow() override;
  void applyVolume(int channel) override;

 private:
  // Unpacks the next row of the pattern into the row buffer (never past the
  // pattern's end).
  void unpackRow();
  void startNote(int channel);
  void rowEffects(int channel);
  void tickEffects(int channel);

  TzSongCell row_[32] = {};
  const uint8_t* read_ = nullptr;
  const uint8_t* readEnd_ = nullptr;
};
