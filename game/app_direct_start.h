// Opening the game screen without the title: the factory of "frmgame", and
// the direct start that QUILLMOTH_GAME asks for (headless runs and tests),
// a game of no player. The title screen's game start (StartGame) is the way
// in for players; the direct start stays for scripted runs.
#pragma once

#include <cstdint>

class CZVFObject;
class CAppApplication;

// A new game screen, or null when memory runs out.
CZVFObject* AppCreateGameForm();
// Opens form 1010 in the mode (0 turn, 1 timed) on top of the stack, as a
// game of no player. 0, -50 without a form handler, or the load's failure.
int32_t AppOpenGameScreen(CAppApplication* app, uint8_t mode);
// The mode that QUILLMOTH_GAME names: 0 or 1, or -1 when it is unset or
// anything else.
int AppGameModeFromEnvironment();
