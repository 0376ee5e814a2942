// ScreamTracker 3 modules (S3M): the header, the order list, the instrument
// and pattern pointers (in units of 16 bytes) and the default pans. The
// signature is not examined; every pointer and count is.
#pragma once

#include "audio/tz_song.h"

class TzScreamTrackerSong : public TzSong {
 public:
  TzScreamTrackerSong() = default;
  std::unique_ptr<TzSongPlayer> createPlayer() override;

 protected:
  bool parse() override;
};
