// The system's debug output. It goes nowhere unless QUILLMOTH_DEBUG_LOG names
// a file, to which each line is appended.
#pragma once

#include "compat/win32_types.h"

void OutputDebugStringW(LPCWSTR text);
void OutputDebugStringA(LPCSTR text);
