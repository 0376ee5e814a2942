// CAppCreateUserForm (form 1195): a new player's name, typed into field
// 1210 on the device's keys or the on-screen keyboard (gadget 10). Button
// 1206 creates the player; 2 cancels (removed when there is no player yet,
// so that the screen cannot be left without one). Language-independent.
#pragma once

#include "game/app_player_screen.h"

class CAppCreateUserForm : public CAppPlayerScreen {
 public:
  static constexpr uint16_t kNameField = 1210;
  static constexpr uint16_t kCreate = 1206;

  CAppCreateUserForm();
  // Also starts with shift on, as if key 16 were pressed.
  int32_t load(uint16_t formId, uint32_t userData) override;
  int32_t handleKey(uint32_t key, uint32_t modifier, uint32_t flags) override;
  int32_t onControl(const ZVFControlEvent* event) override;
  // Enter does what button 1206 does.
  int32_t acceptName() override;
  // Checks the name and adds the player, who becomes current, then asks for
  // the creation. 0, or -1 after a user error for the name, -50 without the
  // name field or the player form.
  int32_t createUser();
};
