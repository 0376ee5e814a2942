// CAppLevelUpForm ("frmeol", form 1255): the end-of-level screen over the
// game screen. It shows the level just played with its title and badge, the
// score of the next level, the best and the longest word with their score
// and length, the level's and the game's time, over a background chosen by
// level; after a game over it shows the game's records and leads on to the
// high scores. Its one button goes on. Main thread only.
#pragma once

#include <cstdint>

#include "game/app_object_battery.h"
#include "game/app_object_clock.h"
#include "game/app_widget_form.h"

class CAppGameForm;

// A time of 10 ms ticks as "%02d:%02d", minutes and seconds; minutes and
// seconds are kept to a byte each. Writes the terminator (size above 0).
void FormatCentiseconds(uint32_t ticks, char16_t* out, int size);

// What the end-of-level screen shows of a game screen.
struct AppLevelSummary {
  uint16_t level = 0;        // the level shown: the game's, one less after game over
  uint16_t badge = 0;        // blob 635 + min(level, 31)
  uint16_t blobSet = 0;      // 10 + min(level, 31) / 4, at most 17
  uint16_t titleString = 0;  // 2270 + min(level, 31)
  uint32_t nextLevelScore = 0;
  bool gameOver = false;
  const char16_t* bestWord = u"";
  uint16_t bestScore = 0;
  const char16_t* longWord = u"";
  uint8_t longLength = 0;
  uint32_t levelTime = 0;
  uint32_t gameTime = 0;
};
AppLevelSummary AppSummariseLevel(const CAppGameForm& game);

class CAppLevelUpForm : public CAppWidgetForm {
 public:
  static constexpr uint16_t kFormId = 1255;
  static constexpr uint16_t kPlane = 2;
  static constexpr uint16_t kFirstBlobSet = 10;
  static constexpr uint16_t kLastBlobSet = 17;
  static constexpr uint16_t kFirstBadge = 635;
  static constexpr uint16_t kFirstTitle = 2270;
  static constexpr uint16_t kGameOverText = 2252;
  enum : uint16_t {
    kContinueButton = 1,
    kLevelLabel = 20,
    kBestWord = 22,
    kBestScore = 23,
    kLongWord = 25,
    kLongLength = 26,
    kLevelTime = 27,
    kGameTime = 28,
    kTitleLabel = 30,
    kNextScore = 32,
  };

  CAppLevelUpForm();

  // The base load, the gauges and every text from the game screen (form
  // 1010; -50 without it), and the level's blob set (its failure returned).
  int32_t load(uint16_t formId, uint32_t userData) override;
  // Button 1: after game over to the high-score entry (a score that makes
  // the table) or the display, the current player saved; otherwise the next
  // level, and this screen closes. 2 for everything else.
  int32_t onControl(const ZVFControlEvent* event) override;
  // 0 loads plane 2; 1 releases it and the blob sets 10 to 17.
  int32_t onFormEvent(const ZVFFormEvent* event) override;
  int32_t onMenu(const ZVFMenuEvent* event) override;
  int32_t onTick() override;
  int32_t drawBackground() override;
  int32_t drawOverlay() override;

  uint16_t shownLevel() const { return m_summary.level; }
  const AppLevelSummary& summary() const { return m_summary; }

 private:
  CAppGameForm* gameForm() const;

  CAppObjectBattery m_battery;
  CAppObjectClock m_clock;
  AppLevelSummary m_summary;
  uint8_t m_penDown = 0;
};
