/*
 * Helps screens find their form handler, open other screens and lay out shared parts. Opening
 * starts from an existing form: its owners lead to the handler and the application, the
 * application makes the new form object, and the handler opens it under the same id. The placement
 * functions read their distances from the current layout through AppLayout, which also answers
 * before a layout exists.
 */
#include "game/app_screens.h"

#include "framework/zvf_application.h"
#include "framework/zvf_form.h"
#include "framework/zvf_form_handler.h"
#include "framework/zvf_graphics.h"
#include "framework/zvf_ui.h"
#include "game/app_application.h"
#include "game/app_layouts.h"
#include "game/app_object_battery.h"
#include "game/app_object_clock.h"

namespace {
constexpr uint16_t kCloseButtonImage = 372;
}  // namespace

CZVFForm* AppCreateScreen(CZVFApplication* app, uint16_t formId) {
  auto* game = dynamic_cast<CAppApplication*>(app);
  // The checked cast gives null for a null pointer or another application class, and the caller
  // then sees the same null as for an id that createForm does not serve.
  return game ? game->createForm(formId) : nullptr;
}

// Looks for a handler among the form's owners first; failing that, it takes the one held by the
// application's user interface.
CZVFFormHandler* AppFormsOf(const CZVFForm* form) {
  if (!form) return nullptr;
  auto* handler = static_cast<CZVFFormHandler*>(form->findOwner(kZVFKindFormHandler));
  if (handler) return handler;
  auto* app = static_cast<CZVFApplication*>(form->findOwner(kZVFKindApplication));
  return app && app->ui() ? app->ui()->formHandler() : nullptr;
}

int32_t AppOpenScreen(const CZVFForm* from, uint16_t formId, uint32_t userData) {
  CZVFFormHandler* forms = AppFormsOf(from);
  auto* app = from ? static_cast<CZVFApplication*>(from->findOwner(kZVFKindApplication)) : nullptr;
  if (!forms || !app) return kZVMissing;
  CZVFForm* form = AppCreateScreen(app, formId);
  if (!form) return kZVResourceMissing;
  return forms->openForm(formId, form, userData);
}

int32_t AppOpenScreenOverPlayer(const CZVFForm* from, uint16_t formId, uint32_t userData) {
  CZVFFormHandler* forms = AppFormsOf(from);
  if (!forms) return kZVMissing;
  forms->closeFormsUntil(kAppPlayerFormId);
  return AppOpenScreen(from, formId, userData);
}

void AppPlaceGauges(CZVFApplication* app, CAppObjectBattery* battery, CAppObjectClock* clock,
                    bool wide) {
  if (!app || !app->graphics()) return;
  CZVFGraphics* g = app->graphics();
  const int y = AppLayout(kLayoutGaugesY);
  const int batteryX = AppLayout(kLayoutBatteryX);
  battery->place(batteryX, y);
  // Works from the right edge inwards: with a screen of 320, a clock of 40, batteryX 4, a close
  // button of 20 and a margin of 2, the clock starts at 254.
  int x = g->getScreenWidth() - g->getBlobWidth(CAppObjectClock::kImageBackground) - batteryX -
          g->getBlobWidth(kCloseButtonImage) - AppLayout(kLayoutCloseButtonMargin);
  if (wide && g->getScreenWidth() > g->getScreenHeight()) {
    // The vertical offset y serves here as the horizontal gap between battery and clock too: a
    // battery of 30 at x 4 with y 3 puts the clock at 37.
    x = g->getBlobWidth(CAppObjectBattery::kImageEmpty) + batteryX + y;
  }
  clock->place(x, y);
}

int16_t AppLayout(int index) {
  if (!ZVFCurrentLayout || index < 0 || index >= kAppLayoutValueCount) return 0;
  return ZVFCurrentLayout[index];
}

void AppPlaceBelowTitleArt(CZVFForm* form) {
  constexpr uint16_t kTitleMascot = 472;
  CZVFGraphics* g = form ? form->graphics() : nullptr;
  const int art = g ? g->getBlobHeight(kTitleMascot) : 0;
  if (art <= 0) return;
  const int top = AppLayout(kLayoutTitleArtY) + art;
  // With top at 150 on a screen 240 high, 90 remain: a form 100 high stays put, one 80 high moves.
  // scrollBy takes a distance, hence the subtraction of the form's present y.
  if (g->getScreenHeight() - top < form->bounds().height) return;
  // Right below the moth, so that the form covers the title's buttons whole
  // and none of them shows beside it.
  form->scrollBy(0, top - form->bounds().y, true);
}
