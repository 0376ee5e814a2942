// CAppAboutForm ("frmabout", form 1100): the game's name and version, the
// build date, the copyright years and the word list's credit. The build
// details button shows the platform's and the game's build times in a
// message box. Main thread only.
#pragma once

#include <cstdint>

#include "game/app_widget_form.h"

class CAppAboutForm : public CAppWidgetForm {
 public:
  static constexpr uint16_t kFormId = 1100;
  enum : uint16_t {
    kDone = 1,
    kVersion = 1101,
    kBuildDate = 1102,
    kCopyright = 1105,
    kBuildDetails = 1106,
  };
  // The strings of the version line and of the first copyright year.
  enum : uint16_t { kGameName = 1000, kVersionText = 1001, kFirstYear = 1002 };
  // The version's suffix: the edition of this build.
  static constexpr const char16_t* kVersionSuffix = u" (desktop)";

  CAppAboutForm();
  static CZVFObject* create();

  int32_t onFormEvent(const ZVFFormEvent* event) override;
  int32_t onControl(const ZVFControlEvent* event) override;
};
