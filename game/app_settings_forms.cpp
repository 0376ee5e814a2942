/*
 * Turns a form id into a newly allocated form object, with each class's own kFormId as the case
 * label. The full class headers are needed for new and for the conversion to CZVFForm.
 */
#include "game/app_settings_forms.h"

#include <new>

#include "game/app_about_form.h"
#include "game/app_control_settings_form.h"
#include "game/app_language_settings_form.h"
#include "game/app_sound_settings_form.h"

CZVFForm* AppCreateSettingsForm(uint16_t formId) {
  switch (formId) {
    case CAppSoundSettingsForm::kFormId:
      // The nothrow new makes a failed allocation a null result, so callers need one test and no
      // exception handler.
      return new (std::nothrow) CAppSoundSettingsForm();
    case CAppControlSettingsForm::kFormId:
      return new (std::nothrow) CAppControlSettingsForm();
    case CAppControlPressForm::kFormId:
      return new (std::nothrow) CAppControlPressForm();
    case CAppLanguageSettingsForm::kFormId:
      return new (std::nothrow) CAppLanguageSettingsForm();
    case CAppAboutForm::kFormId:
      return new (std::nothrow) CAppAboutForm();
    default:
      return nullptr;
  }
}
