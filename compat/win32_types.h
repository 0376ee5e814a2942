// Basic Windows-style types and constants shared by the whole compat layer.
//
// Sizes follow the Win32 ABI except where a pointer could travel: WPARAM,
// LPARAM and LRESULT are pointer-sized, as on 64-bit Windows. Wide text is
// 16-bit UTF-16 (char16_t), never Linux's 32-bit wchar_t.
#pragma once

#include <cstddef>
#include <cstdint>

using BOOL = int32_t;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using UINT = uint32_t;
using INT = int32_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using WCHAR = char16_t;
using LPWSTR = char16_t*;
using LPCWSTR = const char16_t*;
using LPCSTR = const char*;
using UINT_PTR = uintptr_t;
using LONG_PTR = intptr_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using ATOM = uint16_t;
using COLORREF = uint32_t;
using HRESULT = int32_t;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Opaque handles. Each names a distinct struct so that handles of different
// kinds do not convert into one another by accident.
struct CompatWindow;
struct CompatInstance;
struct CompatDeviceContext;
struct CompatGdiObject;
struct CompatKernelObject;
using HWND = CompatWindow*;
using HINSTANCE = CompatInstance*;
using HMODULE = CompatInstance*;
using HDC = CompatDeviceContext*;
using HGDIOBJ = CompatGdiObject*;
using HBITMAP = CompatGdiObject*;
using HBRUSH = CompatGdiObject*;
using HPEN = CompatGdiObject*;
using HFONT = CompatGdiObject*;
using HICON = CompatGdiObject*;
using HCURSOR = CompatGdiObject*;
using HMENU = CompatGdiObject*;
using HACCEL = CompatGdiObject*;
using HANDLE = CompatKernelObject*;

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

struct POINT {
  LONG x;
  LONG y;
};

struct SIZE {
  LONG cx;
  LONG cy;
};

inline WORD LOWORD(uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
inline WORD HIWORD(uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
inline LPARAM MAKELPARAM(WORD lo, WORD hi) {
  return static_cast<LPARAM>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16));
}
inline SHORT GET_X_LPARAM(LPARAM lp) { return static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(lp))); }
inline SHORT GET_Y_LPARAM(LPARAM lp) { return static_cast<SHORT>(HIWORD(static_cast<uintptr_t>(lp))); }
