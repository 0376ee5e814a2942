// CAppImportUserForm (form 1197): opens when a new player's name already
// has a player database, whose screens are then open as the new player's.
// Button 2 starts that player afresh in the existing database; 1203 keeps
// what was there and closes. The new player's index is the user parameter
// (a value, not a pointer).
#pragma once

#include "game/app_player_screen.h"

class CAppImportUserForm : public CAppPlayerScreen {
 public:
  static constexpr uint16_t kStartAfresh = 2;
  static constexpr uint16_t kKeep = 1203;

  int32_t load(uint16_t formId, uint32_t userData) override;
  int32_t onControl(const ZVFControlEvent* event) override;
  int32_t index() const { return m_index; }

 private:
  int32_t m_index = -1;
};
