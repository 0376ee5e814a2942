// The game start and the ways out of a game that keep or drop its saved
// game: what the title screen's mode buttons, the resume alert (1230) and
// the end-game alert (1220) do. Each works on the player form (1190), which
// holds the chosen mode, the resume flag and the saved-game slots, and finds
// it through the form handler of the form that calls. Main thread only.
#pragma once

#include <cstdint>

class CZVFForm;

// Strings of the save's failure alert (the button is the game's "OK", 1012).
constexpr uint16_t kAppSaveFailedTitle = 2380;
constexpr uint16_t kAppSaveFailedText = 2381;
constexpr uint16_t kAppOkButton = 1012;

// Starts a game from the caller (title screen or resume alert): every form
// above the player form closes and a new game screen (1010) opens with the
// caller's user parameter; with the resume flag set the saved game of the
// player form's mode is read into it (and its slot emptied), and when that
// fails the title (1000) and the alert 1240 open instead, the slot still
// holding the game. The tutorial (1180) opens over the game when the player
// wants it (not over the title after such a failure). 0; 2 without a form handler; -50 without the player form; or
// the game screen's open failure.
int32_t StartGame(CZVFForm* caller);

// The end-game alert's "save": the game screen goes into the slot of its
// mode, every form above the player form closes, the title opens and the
// current player is saved. A store that fails keeps the game: the caller
// closes, the game screen stays and an alert says the game was not saved.
// 1 taken; 2 without the player form or the game screen.
int32_t AppSaveGameAndLeave(CZVFForm* caller);
// The end-game alert's "end without saving": the slot of the mode is
// emptied, every form above the player form closes, the title opens and
// the current player is saved. 1; 2 without the player form.
int32_t AppEndGameWithoutSaving(CZVFForm* caller);
// The resume alert's buttons: resume sets the resume flag; a new game
// empties the slot of the mode and clears the flag; then StartGame(caller).
// 1; 2 without the player form.
int32_t AppStartFromResumeAlert(CZVFForm* caller, bool resume);
