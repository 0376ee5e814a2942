// CAnimBase: the base of the game's animations (type id 4099): a play state
// and the operations every animation offers. Main thread only.
#pragma once

#include <cstdint>

#include "framework/zvf_object.h"

class CAppSpriteHost;

class CAnimBase : public CZVFObject {
 public:
  enum PlayState : uint16_t { kStopped = 0, kPlaying = 1, kFinished = 2 };

  explicit CAnimBase(CZVFObject* owner = nullptr);
  ~CAnimBase() override;

  // Steps the animation by the host's frame time: 1 when the frame shown
  // changed, else 0.
  virtual int32_t advance(CAppSpriteHost* host) = 0;
  virtual void draw(CAppSpriteHost* host, int x, int y) = 0;
  virtual void invalidate(CAppSpriteHost* host, int x, int y) = 0;
  virtual int getWidth(CAppSpriteHost* host) = 0;
  virtual int getHeight(CAppSpriteHost* host) = 0;
  virtual void stop();
  virtual bool isFinished() const;
  virtual void finish();

  // The play state as a u16; a read stops the animation first and refuses
  // a state above 2 (-1).
  int32_t serialize(ZVFStream* stream) override;

  uint16_t playState() const { return m_playState; }

 protected:
  uint16_t m_playState = kStopped;
};
