// A string of the content fetched by id for a gadget's text.
#pragma once

#include <cstdint>
#include <string>

#include "framework/zvf_forward.h"

class ZVFGadgetStringText {
 public:
  ZVFGadgetStringText(CZVFResourceManager* resources, uint32_t stringId);
  // The text, or null when there is no such string or it is empty.
  const char16_t* get() const { return m_text.empty() ? nullptr : m_text.c_str(); }

 private:
  std::u16string m_text;
};
