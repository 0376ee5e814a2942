// CAppAlertForm ("frmalert"): the one class behind every alert of the game.
// Its texts, buttons and layout come from the form description of the id it
// is opened as; the code only reacts to the button ids below, which carry
// out what the alert asks for (save or abandon a game, resume a saved game,
// quit, restart after a language change, reset the high scores).
//
// The user parameter is a plain value, never an address: the language
// alert (1090) holds the language to go back to in its low 16 bits; every
// other alert is opened with 0 (the end-game alert may hold the game
// screen's form id), and each finds the forms it acts on through the form
// handler. Main thread only.
#pragma once

#include <cstdint>

#include "game/app_widget_form.h"

class CAppApplication;
class CZVFFormHandler;

class CAppAlertForm : public CAppWidgetForm {
 public:
  // The alert forms of the game.
  enum : uint16_t {
    kLanguageRestart = 1090,   // 1091 restart, 1092 go back to the language
    kRules = 1110,             // the menu's two help alerts
    kScoring = 1120,
    kResetScores = 1130,       // 1131 reset, 2 keep
    kScoresReset = 1140,
    kNoExportCode = 1160,
    kMessage = 1194,           // showAlert: title, text 20, button 1
    kFatal = 1196,             // 1208 quit
    kEndGame = 1220,           // 1221 save, 1051 end without saving, 2 go on
    kResume = 1230,            // 1231 resume, 1232 new game, 2 back
    kSavedGameUnreadable = 1240,
  };
  // The buttons the code reacts to.
  enum : uint16_t {
    kButtonClose = 1,
    kButtonCancel = 2,
    kButtonEndWithoutSaving = 1051,
    kButtonRestart = 1091,
    kButtonRevertLanguage = 1092,
    kButtonResetScores = 1131,
    kButtonQuit = 1208,
    kButtonSaveGame = 1221,
    kButtonResume = 1231,
    kButtonNewGame = 1232,
  };
  // The message alert's text label.
  static constexpr uint16_t kTextGadget = 20;
  static constexpr uint16_t kPlayerFormId = 1190;
  static constexpr uint16_t kTitleFormId = 1000;
  static constexpr uint16_t kGameFormId = 1010;

  CAppAlertForm();
  static CZVFObject* create();
  // Whether the game has an alert form of that id.
  static bool isAlertId(uint16_t formId);

  // Button events only; 1 taken, 2 for every other gadget and kind.
  int32_t onControl(const ZVFControlEvent* event) override;

 private:
  void close();
  CAppApplication* application() const;
  CZVFFormHandler* forms() const;
  // Opens another alert over this one; its status.
  int32_t openAlert(uint16_t formId, uint32_t userData);
  // The buttons that act on the player form and the game screen
  // (app_alert_form_game.cpp); each answers 1 or 2 as onControl does.
  int32_t saveGameAndLeave();
  int32_t endGameWithoutSaving();
  int32_t startGame(bool resume);
};
