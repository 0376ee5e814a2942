// CAppHintForm (form 1270): the pop-up that explains a game event the first
// time it happens while the player's hints are on. The game screen marks a
// kind due (its hint states: 0 not yet, 1 due, 2 shown) and, on a frame when
// no tile moves, shows the due ones through AppShowDueHints. Main thread
// only.
#pragma once

#include <cstdint>

#include "game/app_widget_form.h"

class CAppUserForm;

constexpr int kAppHintKinds = 7;
enum : uint8_t { kAppHintNotYet = 0, kAppHintDue = 1, kAppHintShown = 2 };

// The title and the text string of a hint kind (0..6) in a game mode; kind 6
// has its own text for each mode. False for a kind outside 0..6.
bool AppHintStrings(int kind, uint8_t mode, uint16_t* title, uint16_t* text);

class CAppHintForm : public CAppWidgetForm {
 public:
  static constexpr uint16_t kFormId = 1270;
  enum : uint16_t { kCloseButton = 1, kTextLabel = 20, kHintsOffButton = 1271 };

  CAppHintForm();

  // -50 without the application or the player form; then the base load.
  int32_t load(uint16_t formId, uint32_t userData) override;
  // The title and the text of the kind in the mode.
  void setHint(int kind, uint8_t mode);
  // 1 closes; 1271 switches the player's hints off and closes.
  int32_t onControl(const ZVFControlEvent* event) override;
  int32_t onFormEvent(const ZVFFormEvent*) override { return kZVFNotHandled; }

 private:
  CAppUserForm* m_pUserForm = nullptr;
};

// From the game screen's frame while no tile moves: with the player's hints
// on, kind 0 when below shown and the game was not resumed, then the first
// due kind of 1..6; each opens a hint pop-up over the caller and is marked
// shown. With hints off nothing changes, so a due hint waits. The number of
// pop-ups opened.
int AppShowDueHints(CZVFForm* game, uint8_t mode, uint8_t* states);
