#include "widgets/zvf_gadget_factories.h"

#include "framework/zvf_application.h"
#include "widgets/zvf_gadget_button.h"
#include "widgets/zvf_gadget_checkbox.h"
#include "widgets/zvf_gadget_graphic.h"
#include "widgets/zvf_gadget_keyboard.h"
#include "widgets/zvf_gadget_label.h"
#include "widgets/zvf_gadget_list.h"
#include "widgets/zvf_gadget_sliderbar.h"
#include "widgets/zvf_gadget_spinner.h"
#include "widgets/zvf_gadget_text_entry.h"
#include "widgets/zvf_gadget_timer.h"

void ZVFRegisterGadgetFactories(CZVFApplication* app) {
  if (!app) return;
  // One line per class.
  app->registerFactory("gdtButton", CZVFGadgetButton::create);
  app->registerFactory("gdtLbl", CZVFGadgetLabel::create);
  app->registerFactory("gdtTmr", CZVFGadgetTimer::create);
  app->registerFactory("gdtChkBox", CZVFGadgetCheckbox::create);
  app->registerFactory("gdtSpinner", CZVFGadgetSpinner::create);
  app->registerFactory("gdtSdrbr", CZVFGadgetSliderbar::create);
  app->registerFactory("gdtGrphc", CZVFGadgetGraphic::create);
  app->registerFactory("gdtKybd", CZVFGadgetKeyboard::create);
  app->registerFactory("gdtTxtEnt", CZVFGadgetTextEntry::create);
  app->registerFactory("gdtLst", CZVFGadgetList::create);
}
