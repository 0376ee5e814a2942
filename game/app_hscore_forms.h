// The high-score screens. The display (form 1030) shows one of four tables
// (the scores of the turn mode and of the timed mode, kept by the high-score
// service; Best Words and Long Words, kept in the game's preferences) with a
// switch between them. The name entry ("frmhsent", form 1020) takes the
// player's name for a new score at the end of a game. The export screen
// (form 1170) shows a table's export code; the display removes the button
// that would open it, so it is never reached. Main thread only.
#pragma once

#include <cstdint>

#include "game/app_widget_form.h"

class CZVFApplication;
class CZVFHighscores;
class CAppGameForm;

class CAppHScoreDisplayForm : public CAppWidgetForm {
 public:
  static constexpr uint16_t kFormId = 1030;
  static constexpr uint16_t kPlane = 4;
  static constexpr uint16_t kFont = 154;
  static constexpr int kRows = 6;
  static constexpr uint16_t kTableCount = 4;
  enum : uint16_t { kTableSwitch = 20, kExportButton = 1031 };
  enum : uint16_t { kTurnScores = 0, kTimedScores = 1, kBestWords = 2, kLongWords = 3 };

  CAppHScoreDisplayForm();

  // -50 without an application; the table from the user parameter's low 16
  // bits (held to 0..3), the switch set to it, the export button removed.
  int32_t load(uint16_t formId, uint32_t userData) override;
  // The switch shows the table of its value; any other control goes back to
  // the title screen over the player form. 1.
  int32_t onControl(const ZVFControlEvent* event) override;
  int32_t onMenu(const ZVFMenuEvent* event) override;
  // 0 loads plane 4, 1 releases it; after a restore with the stack of
  // screens the table is the one whose title the switch kept.
  int32_t onFormEvent(const ZVFFormEvent* event) override;
  int32_t drawBackground() override;
  int32_t drawOverlay() override;

  // One row as drawn: its three columns (the middle one empty for score
  // tables); false past the table's last row.
  bool rowText(int row, char16_t* name, char16_t* middle, char16_t* number, int size) const;
  void drawTable();
  uint16_t table() const { return m_table; }
  // Shows table t (0..3; others are ignored).
  void showTable(uint16_t t);

 private:
  // The title of table t (0..3) in out, terminated.
  void tableTitle(uint16_t t, char16_t* out, int size) const;

  CZVFApplication* m_pApp = nullptr;
  CZVFHighscores* m_pHighscores = nullptr;
  uint16_t m_table = 0;
};

class CAppHScoreEntryForm : public CAppWidgetForm {
 public:
  static constexpr uint16_t kFormId = 1020;
  static constexpr uint16_t kShiftKey = 16;
  enum : uint16_t { kDoneButton = 1, kKeyboard = 10, kNameField = 1021 };

  CAppHScoreEntryForm();

  // -50 without an application; the name field holds the current player's
  // name; the keyboard starts shifted.
  int32_t load(uint16_t formId, uint32_t userData) override;
  // Done enters the game's score under the field's name into the table of
  // the game's mode; every button then shows the display at that table. 1.
  int32_t onControl(const ZVFControlEvent* event) override;
  // Focus moving onto the keyboard highlights its first column: row 3 when
  // it came from the name field, else row 0. Enter from the keyboard's
  // enter key, or while the name field has the focus, is the Done button.
  int32_t handleKey(uint32_t key, uint32_t modifier, uint32_t flags) override;

 private:
  CZVFApplication* m_pApp = nullptr;
  CZVFHighscores* m_pHighscores = nullptr;
  CAppGameForm* m_pGameForm = nullptr;
};

class CAppHScoreExportForm : public CAppWidgetForm {
 public:
  static constexpr uint16_t kFormId = 1170;
  static constexpr uint16_t kNoCodeAlert = 1160;
  enum : uint16_t { kCodeLabel = 23, kScoreLabel = 25 };

  CAppHScoreExportForm();
  int32_t load(uint16_t formId, uint32_t userData) override;
  int32_t onControl(const ZVFControlEvent* event) override;
};
