/*
 * Keeps one input-method context for the whole program, shared by every window. setCompositionText
 * stores the text and picks the message to send; ImmGetCompositionStringW then reads that text
 * back through the handle.
 */
#include "compat/input_method.h"

#include <algorithm>
#include <cstring>

#include "compat/window_messages.h"

struct CompatInputContext {
  std::u16string composition;
  bool open = true;
};

namespace compat {
namespace {
CompatInputContext& context() {
  static CompatInputContext c;
  return c;
}
}  // namespace

UINT setCompositionText(const std::u16string& text) {
  CompatInputContext& c = context();
  const bool was = !c.composition.empty();
  c.composition = text;
  // Only the change from some text to none ends a composition; clearing an already empty one sends
  // nothing.
  if (!text.empty()) return WM_IME_COMPOSITION;
  return was ? WM_IME_ENDCOMPOSITION : 0;
}

}  // namespace compat

HIMC ImmGetContext(HWND hwnd) { return hwnd ? &compat::context() : nullptr; }

BOOL ImmReleaseContext(HWND, HIMC) { return TRUE; }

LONG ImmGetCompositionStringW(HIMC context, DWORD index, void* buffer, DWORD bufferBytes) {
  if (!context || index != GCS_COMPSTR) return 0;
  const DWORD bytes = static_cast<DWORD>(context->composition.size() * sizeof(char16_t));
  if (bufferBytes == 0 || !buffer) return static_cast<LONG>(bytes);
  // Rounding down to an even count keeps UTF-16 units whole: three units need 6 bytes, and a
  // 5-byte buffer gets 4.
  const DWORD n = std::min(bytes, bufferBytes) & ~1u;
  std::memcpy(buffer, context->composition.data(), n);
  return static_cast<LONG>(n);
}

BOOL ImmSetOpenStatus(HIMC context, BOOL open) {
  if (!context) return FALSE;
  context->open = open != FALSE;
  return TRUE;
}

BOOL ImmDisableIME(DWORD) { return TRUE; }
