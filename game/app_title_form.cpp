#include "game/app_title_form.h"

#include "framework/zvf_application.h"
#include "framework/zvf_form_handler.h"
#include "framework/zvf_gadget_host.h"
#include "framework/zvf_graphics.h"
#include "framework/zvf_menu_handler.h"
#include "game/app_game_start.h"
#include "game/app_layouts.h"
#include "game/app_screens.h"
#include "game/app_user_form.h"

namespace {
constexpr const char* kSource = "app_title_form";
constexpr uint32_t kButtonEvent = 1;
}  // namespace

CAppTitleForm::CAppTitleForm() : m_battery(this), m_clock(this) { setName("frmtitle"); }

int32_t CAppTitleForm::load(uint16_t formId, uint32_t userData) {
  // The application first: the base load sends the loaded event, which
  // takes the plane and the images through it.
  m_pApp = static_cast<CZVFApplication*>(findOwner(kZVFKindApplication));
  if (!m_pApp) {
    reportError(kSource, __LINE__, kZVMissing);
    return kZVMissing;
  }
  const int32_t status = CAppWidgetForm::load(formId, userData);
  if (status != 0) return status;
  CZVFFormHandler* forms = AppFormsOf(this);
  m_pUserForm = forms ? dynamic_cast<CAppUserForm*>(forms->findForm(kAppPlayerFormId)) : nullptr;
  if (!m_pUserForm) {
    reportError(kSource, __LINE__, kZVMissing);
    return kZVMissing;
  }
  AppPlaceGauges(m_pApp, &m_battery, &m_clock, true);
  return kZVOk;
}

int32_t CAppTitleForm::chooseMode(uint8_t mode) {
  m_pUserForm->setMode(mode);
  if (m_pUserForm->hasSavedGame(mode)) {
    AppOpenScreen(this, kResumeAlertId, 0);
    return kZVFHandled;
  }
  m_pUserForm->setResume(false);
  StartGame(this);
  return kZVFHandled;
}

void CAppTitleForm::showScores() {
  invalidate();
  markClosing();
  AppOpenScreen(this, kAppHScoreDisplayFormId, 0);
}

int32_t CAppTitleForm::onControl(const ZVFControlEvent* event) {
  if (!event || event->kind != kButtonEvent || !m_pUserForm) return kZVFNotHandled;
  switch (event->gadgetId) {
    case kTimedButton: return chooseMode(1);
    case kTurnButton: return chooseMode(0);
    case kScoresButton:
      showScores();
      return kZVFHandled;
    default: return kZVFNotHandled;
  }
}

int32_t CAppTitleForm::onKey(const ZVFKeyEvent* event) {
  if (event && event->key == kScoresKey) showScores();
  return kZVFNotHandled;
}

int32_t CAppTitleForm::onMenu(const ZVFMenuEvent* event) {
  // Play is the button of the player's mode: a game saved in that mode is
  // offered first. Started with the resume flag as it stands, it would read
  // back a slot that a resumed game left empty (and report it unreadable),
  // or start a new game over a saved one that ending it without saving
  // would then throw away.
  if (event && event->kind == 1 && event->command == kCommandNewGame) {
    return m_pUserForm ? chooseMode(m_pUserForm->mode()) : kZVFNotHandled;
  }
  if (event && event->kind == 1 && event->command == kCommandScores) {
    AppOpenScreenOverPlayer(this, kAppHScoreDisplayFormId, 0);
    return kZVFHandled;
  }
  return m_pApp ? m_pApp->onMenu(event) : kZVFNotHandled;
}

int32_t CAppTitleForm::onFormEvent(const ZVFFormEvent* event) {
  CZVFGraphics* g = m_pApp ? m_pApp->graphics() : nullptr;
  if (!event || !g) return kZVFNotHandled;
  if (event->kind == kZVFFormLoaded) {
    g->loadPlane(kPlane);
    g->loadBlobSet(kBlobSet);
    return kZVFHandled;
  }
  if (event->kind == kZVFFormRemoving) {
    g->unloadPlane(kPlane);
    g->unloadBlobSet(kBlobSet);
    return kZVFHandled;
  }
  // Back on top (a screen over it closed): all of it again, since the one
  // that closed may not have given back its area.
  if (event->kind == kZVFFormResumed) invalidate();
  return kZVFNotHandled;
}

int32_t CAppTitleForm::onTick() {
  m_battery.refresh();
  m_clock.refresh();
  return kZVFNotHandled;
}

int32_t CAppTitleForm::drawBackground() {
  if (m_pApp && m_pApp->graphics()) m_pApp->graphics()->drawBackgroundPlane(kPlane);
  return kZVFHandled;
}

int32_t CAppTitleForm::drawOverlay() {
  CZVFGraphics* g = m_pApp ? m_pApp->graphics() : nullptr;
  if (!g) return kZVFHandled;
  const int w1 = g->getBlobWidth(kImageQuill);
  const int w2 = g->getBlobWidth(kImageMoth);
  const int x = (g->getScreenWidth() - w1 - w2) / 2;
  const int y = AppLayout(kLayoutTitleY);
  g->drawBlob(kImageQuill, x, y, 0, 255);
  g->drawBlob(kImageMoth, x + w1, y, 0, 255);
  g->drawBlob(kImageMascot, AppLayout(kLayoutTitleArtX), AppLayout(kLayoutTitleArtY), 0, 255);
  m_clock.draw();
  m_battery.draw();
  return kZVFHandled;
}
