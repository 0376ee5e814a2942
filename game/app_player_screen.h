// CAppPlayerScreen: what the five player screens (selection, creation,
// renaming, deletion, import) share. Each finds the application and the
// form handler when it loads and hands the work that changes databases and
// screens to the application's player operations, which run between frames.
// None of them has an object name, so none is saved with the stack.
#pragma once

#include <cstdint>

#include "framework/zvf_form.h"

class CAppApplication;
class CAppUserForm;
class CZVFFormHandler;

class CAppPlayerScreen : public CZVFForm {
 public:
  static constexpr uint16_t kUserForm = 1190;
  static constexpr uint16_t kSelectForm = 1191;
  static constexpr uint16_t kRenameForm = 1192;
  static constexpr uint16_t kDeleteForm = 1193;
  static constexpr uint16_t kCreateForm = 1195;
  static constexpr uint16_t kImportForm = 1197;
  static constexpr uint16_t kTitleForm = 1000;
  // The label whose "#a" names the player.
  static constexpr uint16_t kNameLabel = 20;
  static constexpr uint16_t kCancelButton = 2;
  static constexpr uint16_t kKeyboard = 10;
  // The button that takes back the last letter of the name field.
  static constexpr uint16_t kEraseButton = 11;
  // The widgets' images.
  static constexpr uint16_t kWidgetSet = 19;

  // Gives back the widgets' images.
  ~CAppPlayerScreen() override;

  // The application (none: reported at appLine, -50) and the form handler
  // (none: reported at handlerLine, -50), the widgets' images, then the
  // base load.
  // Placed below the title's moth when the title's art is loaded and the
  // screen has room there, else centred.
  int32_t loadScreen(uint16_t formId, uint32_t userData, int appLine, int handlerLine);
  // The load of a screen about one player: loadScreen, then the user
  // parameter (the player's index, a value, not a pointer) kept in *index
  // and that player's name shown.
  int32_t loadPlayerScreen(uint16_t formId, uint32_t userData, int appLine, int handlerLine, int32_t* index);

  CAppApplication* app() const { return m_pApp; }

 protected:
  // The open player form, or null.
  CAppUserForm* userForm() const;
  // The key handling of the screens with a name field and the on-screen
  // keyboard: when a key moves the focus onto the keyboard, its highlight
  // starts at column 0, row 3 when the focus came from the name field (the
  // keyboard's bottom row lies next to it), else at column 0, row 0. Enter
  // accepts the name (acceptName) when it comes from the on-screen
  // keyboard's enter key or while the name field has the focus; elsewhere
  // it stays the focused button's or presses the highlighted key.
  int32_t handleNameKey(uint32_t key, uint32_t modifier, uint32_t flags, uint16_t nameField);
  // What the screen's accepting button does with the name; 1 when taken.
  // The base takes nothing: 2.
  virtual int32_t acceptName();
  // The name check of creation and renaming: 0, or the user error (6 a name
  // that is empty, only spaces, too long or holds anything but letters,
  // digits and spaces; 7 a player of that name exists, also one that differs only in
  // the case of its letters, since the database files would be one).
  uint32_t checkNewName(const char16_t* name) const;
  // The player's name of that index with its "#a" in gadget 20.
  void showPlayerName(int index);
  // The letter before the name field's caret goes.
  void eraseLetter(uint16_t nameField);

  CAppApplication* m_pApp = nullptr;
  CZVFFormHandler* m_pFormHandler = nullptr;

 private:
  bool m_widgetSetAcquired = false;
};
