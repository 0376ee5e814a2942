// CAppTitleForm ("frmtitle", form 1000): the player's home screen. Two
// buttons start a game in the timed mode (1260) or the turn mode (1261), or
// offer to resume the mode's saved game; a third (1262) shows the high
// scores. The game's name and Quill stand over the night sky, with the
// battery gauge and the clock. Main thread only.
#pragma once

#include <cstdint>

#include "game/app_object_battery.h"
#include "game/app_object_clock.h"
#include "game/app_widget_form.h"

class CZVFApplication;
class CAppUserForm;

class CAppTitleForm : public CAppWidgetForm {
 public:
  static constexpr uint16_t kFormId = 1000;
  static constexpr uint16_t kPlane = 0;
  static constexpr uint16_t kBlobSet = 4;
  static constexpr uint16_t kResumeAlertId = 1230;
  enum : uint16_t {
    kTimedButton = 1260,
    kTurnButton = 1261,
    kScoresButton = 1262,
    kScoresKey = 104,
    kCommandNewGame = 1000,
    kCommandScores = 1004,
  };
  enum : uint16_t { kImageQuill = 470, kImageMoth = 471, kImageMascot = 472 };

  CAppTitleForm();

  // The base load, the application and the player form (-50 without
  // either), the gauges.
  int32_t load(uint16_t formId, uint32_t userData) override;
  // The title sends itself no resume or pause events.
  void activate(int32_t) override {}
  int32_t onControl(const ZVFControlEvent* event) override;
  int32_t onKey(const ZVFKeyEvent* event) override;
  // The button bar: Play (1000) chooses the player's mode as its button
  // does, High scores (1004) shows the scores; the rest goes on to the
  // application's menu.
  int32_t onMenu(const ZVFMenuEvent* event) override;
  // 0 loads plane 0 and blob set 4, 1 releases them.
  int32_t onFormEvent(const ZVFFormEvent* event) override;
  int32_t onTick() override;
  int32_t drawBackground() override;
  int32_t drawOverlay() override;

 private:
  // The chosen mode: the resume alert when its slot holds a game, else a
  // new game.
  int32_t chooseMode(uint8_t mode);
  void showScores();

  CZVFApplication* m_pApp = nullptr;
  CAppUserForm* m_pUserForm = nullptr;
  CAppObjectBattery m_battery;
  CAppObjectClock m_clock;
};
