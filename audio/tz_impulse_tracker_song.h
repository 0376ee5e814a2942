// Impulse Tracker modules (IT): the header, the order list, the instrument,
// sample and pattern offsets (32-bit, from the file start), the channel pans
// and, when the song uses instruments, each instrument's note-to-sample map
// and volume envelope. The signature is not examined; every offset, count
// and index is.
#pragma once

#include "audio/tz_song.h"

class TzImpulseTrackerSong : public TzSong {
 public:
  static constexpr uint16_t kFlagInstruments = 0x04;
  static constexpr uint16_t kFlagOldEffects = 0x10;
  // Instrument numbers in a pattern are one byte.
  static constexpr int kMaxInstruments = 255;

  TzImpulseTrackerSong() = default;
  std::unique_ptr<TzSongPlayer> createPlayer() override;

 protected:
  bool parse() override;

 private:
  bool parseInstrument(int index, size_t offset);
  bool parseSample(int index, size_t offset);
  bool parsePattern(int index, size_t offset);
};
