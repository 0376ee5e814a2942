#include "game/app_widget_form.h"

#include "framework/zvf_application.h"
#include "framework/zvf_resource_manager.h"

CAppWidgetForm::~CAppWidgetForm() {
  if (m_pArtOwner) m_pArtOwner->releaseBlobSet(kWidgetBlobSet);
}

int32_t CAppWidgetForm::load(uint16_t formId, uint32_t userData) {
  if (!m_pArtOwner) {
    auto* app = static_cast<CZVFApplication*>(findOwner(kZVFKindApplication));
    CZVFResourceManager* resources = app ? app->resources() : nullptr;
    // Without its images a gadget draws nothing but still works, so a
    // missing set does not stop the screen.
    if (resources) {
      resources->acquireBlobSet(kWidgetBlobSet, 0, false);
      m_pArtOwner = resources;
    }
  }
  return CZVFForm::load(formId, userData);
}
