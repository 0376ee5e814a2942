/*
 * Fetches a string by its 16-bit id, with room for a terminator, and trims it to the first
 * terminator; larger ids give no text.
 */
#include "widgets/zvf_gadget_texts.h"

#include "framework/zvf_resource_manager.h"

ZVFGadgetStringText::ZVFGadgetStringText(CZVFResourceManager* resources, uint32_t stringId) {
  if (!resources || stringId > 0xFFFF) return;
  const uint16_t id = static_cast<uint16_t>(stringId);
  const uint16_t n = resources->getStringLength(id);
  if (n == 0) return;
  std::u16string s(size_t{n} + 1, u'\0');
  resources->getString(id, s.data(), static_cast<uint16_t>(n + 1));
  s.resize(std::char_traits<char16_t>::length(s.c_str()));
  m_text = std::move(s);
}
