// CAppMoth: the game screen's mascot. It walks in from the left edge at the
// start, idles and blinks, receives the tiles of each word and reacts to
// what happens on the board. Owned by the game screen; main thread only.
#pragma once

#include <cstdint>

#include "framework/zvf_object.h"
#include "game/app_anim_frames.h"

class CAppSpriteHost;
class CZVFApplication;

class CAppMoth : public CZVFObject {
 public:
  enum : uint16_t {
    kImageBody = 565,
    kImageBurnt = 566,
    kImageBlinkBody = 569,
  };
  enum : uint32_t {
    kRowIdle = 10,
    kRowBlink = 11,
    kRowReceive = 12,
    kRowReact = 13,
    kRowFireReact = 14,
    kRowWorried = 15,
  };
  static constexpr int16_t kIdleTicks = 500;
  static constexpr int32_t kWalkSpeed = 110;  // logical units a tick
  static constexpr uint16_t kSoundFire = 4022;

  explicit CAppMoth(CZVFObject* owner = nullptr);
  ~CAppMoth() override;

  void setHost(CAppSpriteHost* host) { m_pHost = host; }

  // Starts at x (the screen passes minus the body's width, off the left
  // edge), home at layout [63], [62]. -50 without an application or host.
  int32_t init(int x);
  void update();
  void draw();
  // A word was accepted (its tiles are on their way), or, with false, its
  // tiles have all arrived.
  void react(bool wordAccepted, bool severalFire);
  void worry();
  void calm();
  void setBurnt();
  void playRow(uint32_t row);
  void jumpHome();
  bool hitTest(int x, int y);

  // Stores nothing; looks the application up when missing.
  int32_t serialize(ZVFStream* stream) override;

  int x() const;
  int y() const { return m_y; }
  int homeX() const { return m_homeX; }
  bool isHome() const;
  bool isWorried() const { return m_worried != 0; }
  bool isBurnt() const { return m_burnt != 0; }
  const CAnimFrames& animation() const { return m_anim; }

 private:
  bool bindHost();
  void invalidateArea();
  void invalidateFrame();

  CZVFApplication* m_pApp = nullptr;
  CAppSpriteHost* m_pHost = nullptr;
  uint8_t m_fireReaction = 0;
  uint8_t m_burnt = 0;
  uint8_t m_worried = 0;
  int16_t m_homeX = 0;
  int16_t m_y = 0;
  int32_t m_logicalX = 0;
  CAnimFrames m_anim;
  int16_t m_idleTimer = kIdleTicks;
};
