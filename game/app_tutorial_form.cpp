#include "game/app_tutorial_form.h"

#include <cstdio>

#include "framework/zvf_application.h"
#include "framework/zvf_form_handler.h"
#include "framework/zvf_gadget_host.h"
#include "framework/zvf_graphics.h"
#include "framework/zvf_resource_manager.h"
#include "game/app_screens.h"
#include "game/app_user_form.h"

const AppTutorialPage TutorialPageTable[kAppTutorialPageCount] = {
    {500, 0, 2321}, {501, 0, 2322}, {502, 0, 2323}, {503, 0, 2324}, {0, 2325, 2326},
    {0, 2327, 2328}, {0, 2329, 2330}, {0, 2331, 2332}, {0, 2333, 2334},
};

namespace {
constexpr uint32_t kButtonEvent = 1;

CAppUserForm* userFormOf(const CZVFForm* form) {
  CZVFFormHandler* forms = AppFormsOf(form);
  return forms ? dynamic_cast<CAppUserForm*>(forms->findForm(kAppPlayerFormId)) : nullptr;
}
}  // namespace

// No object name, so the stack of screens is saved without the tutorial: its
// pages take gadgets off the form, and a saved state with fewer gadgets than
// the description builds cannot be read back, which would fail the restore
// of every screen of the player, a game in progress with them.
CAppTutorialForm::CAppTutorialForm() : m_battery(this), m_clock(this) {}

CAppTutorialForm::~CAppTutorialForm() { releaseArt(); }

int32_t CAppTutorialForm::load(uint16_t formId, uint32_t userData) {
  const int32_t status = CAppWidgetForm::load(formId, userData);
  if (status != 0) return status;
  AppPlaceGauges(static_cast<CZVFApplication*>(findOwner(kZVFKindApplication)), &m_battery, &m_clock,
                 true);
  // The description holds the gadgets of every page: whoever opens the
  // tutorial sees its first page, not all of them over each other.
  startAtFirstPage();
  return kZVOk;
}

void CAppTutorialForm::startAtFirstPage() {
  firstPage();
  showPage();
}

void CAppTutorialForm::firstPage() {
  m_pageNumber = 1;
  m_firstPage = 0;
  m_lastPage = kAppTutorialPageCount - 1;
  m_pageCount = kAppTutorialPageCount;
  m_page = 0;
}

void CAppTutorialForm::nextPage() {
  if (m_page < m_lastPage && m_page < kAppTutorialPageCount) {
    ++m_page;
    ++m_pageNumber;
  }
  showPage();
}

void CAppTutorialForm::prevPage() {
  if (m_page > m_firstPage && m_page < kAppTutorialPageCount) {
    --m_page;
    --m_pageNumber;
  }
  showPage();
}

void CAppTutorialForm::showPage() {
  if (m_page >= kAppTutorialPageCount) return;
  // Every gadget back; the form's images stay held (see onFormEvent).
  if (CAppWidgetForm::load(formId(), userData()) != 0) return;
  if (m_pageNumber == 1) {
    removeGadget(kPrevButton);
    if (m_pageCount == 1) removeGadget(kNextButton);
  }
  if (m_pageNumber == m_pageCount) {
    removeGadget(kNextButton);
    if (gadgetHandler()) gadgetHandler()->selectGadget(kCloseButton);
  }
  const AppTutorialPage& row = TutorialPageTable[m_page];
  if (row.picture != 0) {
    removeGadget(kHeading);
    removeGadget(kText);
    setGadgetValue(kPicture, row.picture);
    setGadgetValue(kPictureText, row.text);
  } else {
    removeGadget(kPicture);
    removeGadget(kPictureText);
    setGadgetValue(kHeading, row.heading);
    setGadgetValue(kText, row.text);
  }
  char text[16];
  std::snprintf(text, sizeof text, "%d/%d", m_pageNumber, m_pageCount);
  char16_t wide[16];
  int i = 0;
  for (; text[i]; ++i) wide[i] = static_cast<char16_t>(text[i]);
  wide[i] = 0;
  setGadgetText(kPageNumber, wide);
  CAppUserForm* user = userFormOf(this);
  setGadgetValue(kDontShowBox, user && !user->tutorial() ? 1 : 0);
  invalidate();
}

int32_t CAppTutorialForm::onControl(const ZVFControlEvent* event) {
  if (!event) return kZVFNotHandled;
  switch (event->gadgetId) {
    case kCloseButton:
      if (event->kind != kButtonEvent) return kZVFNotHandled;
      invalidate();
      markClosing();
      return kZVFHandled;
    case kPrevButton:
      if (event->kind != kButtonEvent) return kZVFNotHandled;
      prevPage();
      return kZVFHandled;
    case kNextButton:
      if (event->kind != kButtonEvent) return kZVFNotHandled;
      nextPage();
      return kZVFHandled;
    case kDontShowBox: {
      CAppUserForm* user = userFormOf(this);
      if (user) user->setTutorial(getGadgetValue(kDontShowBox) == 0);
      return kZVFHandled;
    }
    default:
      return kZVFNotHandled;
  }
}

void CAppTutorialForm::releaseArt() {
  if (!m_artHeld || !m_pArtHolder) return;
  m_pArtHolder->releasePlane(kPlane);
  m_pArtHolder->releaseBlobSet(kBlobSet);
  m_artHeld = 0;
}

int32_t CAppTutorialForm::onFormEvent(const ZVFFormEvent* event) {
  auto* app = static_cast<CZVFApplication*>(findOwner(kZVFKindApplication));
  CZVFGraphics* g = app ? app->graphics() : nullptr;
  if (!event || !g) return kZVFNotHandled;
  if (event->kind == kZVFFormLoaded) {
    // Each page sends this again as it rebuilds the form: the images are
    // taken on the first only, so the one release at the end matches.
    if (!m_artHeld) {
      g->loadPlane(kPlane);
      g->loadBlobSet(kBlobSet);
      m_pArtHolder = app->resources();
      m_artHeld = 1;
    }
    return kZVFNotHandled;
  }
  if (event->kind == kZVFFormRemoving) {
    g->flush();
    releaseArt();
    return kZVFNotHandled;
  }
  return kZVFNotHandled;
}

int32_t CAppTutorialForm::onTick() {
  m_battery.refresh();
  m_clock.refresh();
  return kZVFNotHandled;
}

int32_t CAppTutorialForm::drawBackground() {
  auto* app = static_cast<CZVFApplication*>(findOwner(kZVFKindApplication));
  if (app && app->graphics()) app->graphics()->drawBackgroundPlane(kPlane);
  return kZVFHandled;
}

int32_t CAppTutorialForm::drawOverlay() {
  m_clock.draw();
  m_battery.draw();
  return kZVFHandled;
}
