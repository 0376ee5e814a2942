// CAppSelectUserForm (form 1191): the player selection. List 1211 shows
// the players in index order with the current one selected; its buttons
// choose the selected player (1 and 1202), rename it (1200), delete it
// (1201) or open the creation screen (1207).
#pragma once

#include "game/app_player_screen.h"

class CAppSelectUserForm : public CAppPlayerScreen {
 public:
  static constexpr uint16_t kList = 1211;
  static constexpr uint16_t kChoose = 1;
  static constexpr uint16_t kChooseToo = 1202;
  static constexpr uint16_t kRename = 1200;
  static constexpr uint16_t kDelete = 1201;
  static constexpr uint16_t kNew = 1207;
  // The label's text when no player is current.
  static constexpr uint16_t kNoPlayerText = 2226;

  // Also saves the current player (the player form) and names it in label 20.
  int32_t load(uint16_t formId, uint32_t userData) override;
  // Resumed: the list is filled again (a player may have come or gone).
  int32_t onFormEvent(const ZVFFormEvent* event) override;
  int32_t onControl(const ZVFControlEvent* event) override;
  // Closes every form above the player form, saves the current player and
  // asks for a switch to the selected one that keeps the title on top.
  int32_t selectUser();

 private:
  // The rows of the players, the selected row, the label; -50 without list.
  int32_t fillList(bool atLoad);
  // The list's selected row, or -1.
  int selectedIndex();
};
