#include "widgets/zvf_gadget_factories.h"

#include <new>

#include "framework/zvf_application.h"
#include "widgets/zvf_gadget_divider.h"
#include "widgets/zvf_gadget_scroll_text.h"
#include "widgets/zvf_gadget_table.h"
#include "widgets/zvf_gadget_url.h"

namespace {

template <class Gadget>
CZVFObject* make() {
  return new (std::nothrow) Gadget();
}

}  // namespace

void ZVFRegisterGadgetFactories(CZVFApplication* app) {
  if (!app) return;
  app->registerFactory("gdtURL", make<CZVFGadgetURL>);
  app->registerFactory("gdtSclTxt", make<CZVFGadgetScrollText>);
  app->registerFactory("gdtTable", make<CZVFGadgetTable>);
  app->registerFactory("gdtDvdr", make<CZVFGadgetDivider>);
}
