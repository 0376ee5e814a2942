// CAppLoadScreen: the game's load screen: the background plane, the title
// images, the empty and the full progress bar and two corner images, all
// placed by the screen layout.
#pragma once

#include "framework/zvf_load_screen.h"

class CAppLoadScreen : public CZVFLoadScreen {
 public:
  static constexpr uint16_t kBackground = 0;  // plane
  static constexpr uint16_t kBlobSets[2] = {4, 5};
  static constexpr uint16_t kTitleLeft = 470;
  static constexpr uint16_t kTitleRight = 471;
  static constexpr uint16_t kTitleArt = 472;
  static constexpr uint16_t kCornerLeft = 480;
  static constexpr uint16_t kCornerRight = 481;
  static constexpr uint16_t kBarEmpty = 482;
  static constexpr uint16_t kBarFull = 483;

  explicit CAppLoadScreen(CZVFApplication* owner) : CZVFLoadScreen(owner) {}
  ~CAppLoadScreen() override;

  void draw(bool force) override;
  // Loads plane 0 and blob sets 4 and 5; -50 without application or
  // graphics wrapper; any load failure is returned.
  int32_t acquireResources() override;
  int32_t releaseResources() override;

  bool holdsResources() const { return m_pGraphics != nullptr; }
};
