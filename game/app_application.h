// CAppApplication: the game's application object.
#pragma once

#include "framework/zvf_application.h"

class CZVFDict;

class CAppApplication : public CZVFApplication {
 public:
  CAppApplication();
  ~CAppApplication() override;

  int32_t initialise() override;
  int32_t terminate() override;

  // The word list, in English; null outside initialise ... terminate.
  CZVFDict* dictionary() const { return m_pDict; }

 private:
  CZVFDict* m_pDict = nullptr;
};
