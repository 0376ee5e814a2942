#include "game/app_application.h"

#include <new>

#include "framework/zvf_dict.h"
#include "widgets/zvf_gadget_handler.h"

namespace {
constexpr const char* kSource = "app_application";
constexpr uint16_t kEnglish = 1033;
}  // namespace

// FIXME: the game's screen modes, layouts, music, blob sets, fonts and screens
// are added to this object as the game's start-up lands; until then it runs
// the framework's services and the word list, with no forms.
CAppApplication::CAppApplication() {
  // The game's forms hold their widgets in gadget handlers.
  CZVFGadgetHandler::install();
}

CAppApplication::~CAppApplication() {
  if (m_pDict) CAppApplication::terminate();
}

int32_t CAppApplication::initialise() {
  const int32_t status = CZVFApplication::initialise();
  if (status < 0) return status;
  m_pDict = new (std::nothrow) CZVFDict(this);
  if (!m_pDict) {
    reportError(kSource, __LINE__, kZVNoMemory);
    return kZVNoMemory;
  }
  // The game plays in English whatever the interface language.
  m_pDict->setLanguageFromPrefs(0, false);
  m_pDict->setLanguage(kEnglish);
  return 0;
}

int32_t CAppApplication::terminate() {
  if (m_pDict) {
    m_pDict->unload();
    delete m_pDict;
    m_pDict = nullptr;
  }
  return CZVFApplication::terminate();
}
