/*
 * Ties fourteen object names to instances of one template function, so that a gadget can be made
 * from its name alone.
 */
#include "widgets/zvf_gadget_factories.h"

#include <new>

#include "framework/zvf_application.h"
#include "widgets/zvf_gadget_button.h"
#include "widgets/zvf_gadget_checkbox.h"
#include "widgets/zvf_gadget_divider.h"
#include "widgets/zvf_gadget_graphic.h"
#include "widgets/zvf_gadget_keyboard.h"
#include "widgets/zvf_gadget_label.h"
#include "widgets/zvf_gadget_list.h"
#include "widgets/zvf_gadget_scroll_text.h"
#include "widgets/zvf_gadget_sliderbar.h"
#include "widgets/zvf_gadget_spinner.h"
#include "widgets/zvf_gadget_table.h"
#include "widgets/zvf_gadget_text_entry.h"
#include "widgets/zvf_gadget_timer.h"
#include "widgets/zvf_gadget_url.h"

namespace {

// Each instance is a plain function with the same signature, whatever class it makes. The result
// is null when memory runs out, so a caller has to check it; otherwise the caller gets a
// default-constructed gadget that has no owner and no record yet.
template <class Gadget>
CZVFObject* make() {
  return new (std::nothrow) Gadget();
}

}  // namespace

void ZVFRegisterGadgetFactories(CZVFApplication* app) {
  if (!app) return;
  // Each name has to equal the one the class gives itself through setName, as "gdtDvdr" and
  // "gdtGrphc" do, or a form saved under that name could not make the object again.
  app->registerFactory("gdtButton", make<CZVFGadgetButton>);
  app->registerFactory("gdtSpinner", make<CZVFGadgetSpinner>);
  app->registerFactory("gdtChkBox", make<CZVFGadgetCheckbox>);
  app->registerFactory("gdtGrphc", make<CZVFGadgetGraphic>);
  app->registerFactory("gdtKybd", make<CZVFGadgetKeyboard>);
  app->registerFactory("gdtLbl", make<CZVFGadgetLabel>);
  app->registerFactory("gdtLst", make<CZVFGadgetList>);
  app->registerFactory("gdtSdrbr", make<CZVFGadgetSliderbar>);
  app->registerFactory("gdtTxtEnt", make<CZVFGadgetTextEntry>);
  app->registerFactory("gdtTmr", make<CZVFGadgetTimer>);
  app->registerFactory("gdtURL", make<CZVFGadgetURL>);
  app->registerFactory("gdtSclTxt", make<CZVFGadgetScrollText>);
  app->registerFactory("gdtTable", make<CZVFGadgetTable>);
  app->registerFactory("gdtDvdr", make<CZVFGadgetDivider>);
}
