// The game's forms by id: which class makes each screen. The player
// screens are made here; the named screens that the saved stack of forms
// restores (the title, the player form) come from the class factories; the
// alerts from the alert form; the settings, control and about screens from
// their own table. A screen whose class does not exist yet has no maker,
// and opening it fails with -5.
#include <new>

#include "framework/zvf_form.h"
#include "game/app_alert_form.h"
#include "game/app_application.h"
#include "game/app_create_user_form.h"
#include "game/app_delete_user_form.h"
#include "game/app_import_user_form.h"
#include "game/app_rename_user_form.h"
#include "game/app_select_user_form.h"
#include "game/app_settings_forms.h"

namespace {

template <class Form>
CZVFForm* make() {
  return new (std::nothrow) Form();
}

struct FormClass {
  uint16_t formId;
  // The class factory's name, for the screens saved with the stack.
  const char* factoryName;
  CZVFForm* (*create)();
};

constexpr FormClass kFormClasses[] = {
    {1000, "frmtitle", nullptr},
    {1190, "frmuser", nullptr},
    {1191, nullptr, make<CAppSelectUserForm>},
    {1192, nullptr, make<CAppRenameUserForm>},
    {1193, nullptr, make<CAppDeleteUserForm>},
    {1195, nullptr, make<CAppCreateUserForm>},
    {1197, nullptr, make<CAppImportUserForm>},
    {1180, "frmtutor", nullptr},
    {1020, "frmhsent", nullptr},
    {1030, "frmhsdisp", nullptr},
    {1170, "frmhsexp", nullptr},
    {1255, "frmeol", nullptr},
    {1270, "frmhint", nullptr},
};

}  // namespace

CZVFForm* CAppApplication::createForm(uint16_t formId) {
  if (CAppAlertForm::isAlertId(formId)) return createAlertForm(formId);
  if (CZVFForm* settings = AppCreateSettingsForm(formId)) return settings;
  for (const FormClass& c : kFormClasses) {
    if (c.formId != formId) continue;
    if (c.create) return c.create();
    if (c.factoryName) return static_cast<CZVFForm*>(CreateFormByName(factories(), c.factoryName));
    return nullptr;
  }
  return nullptr;
}
