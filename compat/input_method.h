// The input method: the composition text of SDL's text-editing events,
// reached through an input-method context as on Windows.
//
// While the desktop's input method composes, the window receives
// WM_IME_COMPOSITION with GCS_COMPSTR for each change of the composition
// text, and WM_IME_ENDCOMPOSITION when it ends; the committed text then
// arrives as WM_CHAR.
#pragma once

#include <string>

#include "compat/win32_types.h"

struct CompatInputContext;
using HIMC = CompatInputContext*;

constexpr LPARAM GCS_COMPSTR = 0x0008;
constexpr LPARAM GCS_RESULTSTR = 0x0800;

HIMC ImmGetContext(HWND hwnd);
BOOL ImmReleaseContext(HWND hwnd, HIMC context);
// Copies the composition string (GCS_COMPSTR); the result counts bytes, as
// on Windows. With a buffer size of 0 it returns the size needed.
LONG ImmGetCompositionStringW(HIMC context, DWORD index, void* buffer, DWORD bufferBytes);
BOOL ImmSetOpenStatus(HIMC context, BOOL open);
BOOL ImmDisableIME(DWORD threadId);

namespace compat {
// Called by the event backend with the current composition text (empty when
// the composition ended). Returns the message to send, or 0 for none.
UINT setCompositionText(const std::u16string& text);
}  // namespace compat
