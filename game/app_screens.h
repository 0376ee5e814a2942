// What the game's screens outside the play screen share: making a screen's
// form object by its form id, placing the battery gauge and the clock where the
// title, tutorial and end-of-level screens show them, and opening a screen
// over the stack or after closing every form above the player form. Main
// thread only.
#pragma once

#include <cstdint>

class CZVFApplication;
class CZVFForm;
class CZVFFormHandler;
class CAppObjectBattery;
class CAppObjectClock;

enum : uint16_t {
  kAppTitleFormId = 1000,
  kAppGameFormId = 1010,
  kAppHScoreEntryFormId = 1020,
  kAppHScoreDisplayFormId = 1030,
  kAppHScoreExportFormId = 1170,
  kAppTutorialFormId = 1180,
  kAppPlayerFormId = 1190,
  kAppLevelUpFormId = 1255,
  kAppHintFormId = 1270,
};

// A new form object for the screen of that id (the game's table of form
// classes), or null for an id without a class or without memory.
CZVFForm* AppCreateScreen(CZVFApplication* app, uint16_t formId);

// The form handler of the form's application; null when there is none.
CZVFFormHandler* AppFormsOf(const CZVFForm* form);

// Opens the screen over the stack: 0, or the failure (-5 for an id no
// class serves).
int32_t AppOpenScreen(const CZVFForm* from, uint16_t formId, uint32_t userData);
// Closes every form above the player form, then opens the screen.
int32_t AppOpenScreenOverPlayer(const CZVFForm* from, uint16_t formId, uint32_t userData);

// The battery at (layout [84], [83]); the clock left of the close button,
// or right of the battery when wide is set and the screen is wider than
// high.
void AppPlaceGauges(CZVFApplication* app, CAppObjectBattery* battery, CAppObjectClock* clock,
                    bool wide);

// Entry `index` of the current screen layout; 0 before a layout exists or
// outside the table.
int16_t AppLayout(int index);

// Moves a form that opens over the title right below the title's moth
// (blob 472 of the title's set 4, at layout value 88), so that the moth
// shows above it, when that art is loaded and the screen has room for the
// form there; otherwise the form stays where it is.
void AppPlaceBelowTitleArt(CZVFForm* form);
