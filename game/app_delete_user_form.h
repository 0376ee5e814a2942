// CAppDeleteUserForm (form 1193): asks whether to delete the player whose
// index is the screen's user parameter (a value, not a pointer). Button
// 1205 deletes and closes; 2 closes.
#pragma once

#include "game/app_player_screen.h"

class CZVFObject;

class CAppDeleteUserForm : public CAppPlayerScreen {
 public:
  static constexpr uint16_t kDelete = 1205;

  int32_t load(uint16_t formId, uint32_t userData) override;
  int32_t onControl(const ZVFControlEvent* event) override;
  // Removes the player from the list and deletes the database; a failure is
  // user error 2. With players left, a switch (keeping the selection) goes
  // to the current player, or to player 0 when the current one went; after
  // the last one the creation screen opens without its cancel button.
  int32_t deleteUser();
  int32_t index() const { return m_index; }

 private:
  int32_t m_index = -1;
};

// Deletes the USER database of that name with the application's creator:
// 0 when it was deleted, else the failure of its open or of the delete.
// owner takes the failure reports.
int32_t DeleteUserDatabase(CZVFObject* owner, const char16_t* databaseName);
