// CAppApplication: the game's application object.
#pragma once

#include "framework/zvf_application.h"

class CAppApplication : public CZVFApplication {
 public:
  CAppApplication();
  ~CAppApplication() override;
};
