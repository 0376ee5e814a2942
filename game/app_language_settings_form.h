// CAppLanguageSettingsForm ("frmlang", form 1080): one radio box per
// interface language. A choice takes effect at once in the platform's
// language setting (saved with the settings file) and on screen after a
// restart: leaving the screen with another language than it started with
// restarts the game, or, while a game is open, asks first (alert 1090, whose
// user parameter is the language to go back to). Main thread only.
#pragma once

#include <cstdint>

#include "game/app_widget_form.h"

class CAppLanguageSettingsForm : public CAppWidgetForm {
 public:
  static constexpr uint16_t kFormId = 1080;
  static constexpr uint16_t kDone = 1;
  static constexpr uint16_t kFirstLanguageGadget = 1081;
  static constexpr uint16_t kLastLanguageGadget = 1085;

  CAppLanguageSettingsForm();
  static CZVFObject* create();

  // The Windows language id of a language gadget, 0 for another id; and the
  // gadget of a language, 0 for a language the screen does not offer.
  static uint16_t languageOf(uint16_t gadgetId);
  static uint16_t gadgetOf(uint16_t language);

  int32_t onFormEvent(const ZVFFormEvent* event) override;
  int32_t onControl(const ZVFControlEvent* event) override;

  uint16_t startLanguage() const { return m_startLanguage; }

 private:
  void showLanguage(uint16_t language);
  int32_t done();

  uint16_t m_startLanguage = 0;
};
