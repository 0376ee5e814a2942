// CAppRenameUserForm (form 1192): a new name for the player whose index is
// the screen's user parameter (a value, not a pointer), typed into field
// 1209. Button 1204 asks for the rename and closes the screen, also when
// the name was refused; 2 cancels.
#pragma once

#include "game/app_player_screen.h"

class CAppRenameUserForm : public CAppPlayerScreen {
 public:
  static constexpr uint16_t kNameField = 1209;
  static constexpr uint16_t kRename = 1204;

  // The index from the user parameter; label 20 names the player; shift on.
  int32_t load(uint16_t formId, uint32_t userData) override;
  int32_t handleKey(uint32_t key, uint32_t modifier, uint32_t flags) override;
  // Enter does what button 1204 does.
  int32_t acceptName() override;
  int32_t onControl(const ZVFControlEvent* event) override;
  // The checks of the creation (user errors 6 and 7, -1), then the rename
  // is requested: 0.
  int32_t renameUser();
  int32_t index() const { return m_index; }

 private:
  int32_t m_index = -1;
};
