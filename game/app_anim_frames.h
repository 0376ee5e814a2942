// CAnimFrames: a frame animation over blob images, set from one row of the
// fixed sequence table (tiles and the mascot). A negative image id is the
// image of its absolute value drawn mirrored. Main thread only.
#pragma once

#include <cstdint>

#include "game/app_anim_base.h"

// One row of the sequence table (20 bytes as stored: i16 base image, u8
// delay in ticks, a pad byte, u32 mode, 12 signed 1-based frame numbers
// ended by a 0). Frame f is image base + f - 1; -f is that image mirrored.
struct AnimSequence {
  int16_t base;
  uint8_t delay;
  uint8_t pad;
  uint32_t mode;
  int8_t frames[12];
};

constexpr int kAnimSequenceCount = 23;
extern const AnimSequence AnimSequenceTable[kAnimSequenceCount];

class CAnimFrames : public CAnimBase {
 public:
  enum Mode : uint32_t { kOnce = 0, kPingPong = 1, kLoop = 2, kHold = 3 };

  explicit CAnimFrames(CZVFObject* owner = nullptr);
  ~CAnimFrames() override;

  // Resets, then takes the delay, mode and frames of the row and plays. A
  // row outside the table leaves the animation reset (no frames, stopped).
  void setSequence(uint32_t row);

  int32_t advance(CAppSpriteHost* host) override;
  // The current frame at (x, y) when its rectangle is dirty.
  void draw(CAppSpriteHost* host, int x, int y) override;
  void invalidate(CAppSpriteHost* host, int x, int y) override;
  int getWidth(CAppSpriteHost* host) override;
  int getHeight(CAppSpriteHost* host) override;
  // Reset: stopped, forward, opacity 255, frame 0, no frames, timer 0, no
  // flip, mode 0, row 0.
  void stop() override;
  // Finished and not a hold: a hold animation never reports finished.
  bool isFinished() const override;
  // A run-once animation finishes; with frames, the last one shows.
  void finish() override;

  // The play state, then u8 current, u8 count, u16 timer, u16 delay,
  // u16 mode, u8 forward, u16 opacity, u8 flip, u16 row and count u16
  // frames. A read that brings a count above 12, a current frame outside the
  // count or a mode or row outside the table is refused (-1) and leaves the
  // animation stopped without frames.
  int32_t serialize(ZVFStream* stream) override;

  // The image id of the current frame (negative: mirrored), 0 without frames.
  int16_t currentImage() const { return m_count ? m_frames[m_current] : 0; }
  int current() const { return m_current; }
  int count() const { return m_count; }
  uint32_t mode() const { return m_mode; }
  uint32_t row() const { return m_row; }
  uint16_t delay() const { return m_delay; }
  int16_t timer() const { return m_timer; }
  void setAlpha(uint8_t alpha) { m_alpha = alpha; }
  uint8_t alpha() const { return m_alpha; }
  void setFlip(bool on) { m_flip = on ? 1 : 0; }
  // The drawing flags of the current frame: mirrored when its id is
  // negative, inverted by the flip.
  uint16_t drawFlags() const;

 private:
  int16_t m_frames[12] = {};
  int8_t m_current = 0;
  uint8_t m_count = 0;
  int16_t m_timer = 0;
  uint16_t m_delay = 0;
  uint32_t m_mode = kOnce;
  uint8_t m_forward = 1;
  uint8_t m_alpha = 255;
  uint8_t m_flip = 0;
  uint32_t m_row = 0;
};
