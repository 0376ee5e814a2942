// The objects behind the GDI's opaque handles, shared by the GDI core
// (compat/gdi.cpp) and its text drawing (compat/gdi_font.cpp). Nothing
// outside compat/ includes this.
#pragma once

#include <cstdint>

#include "compat/win32_types.h"

namespace compat {
struct FontFace;
}

struct CompatGdiObject {
  enum class Kind { Bitmap, Pen, Brush, Font };
  Kind kind = Kind::Bitmap;
  bool stock = false;
  // Bitmap: owned RGB565 pixels, stride = width.
  uint16_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  // Pen or brush.
  COLORREF colour = 0;
  bool none = false;  // the null pen or brush: draws nothing
  // Font: the loaded outline face at its size; owned (the stock font's too).
  compat::FontFace* face = nullptr;
};

struct CompatDeviceContext {
  HWND window = nullptr;  // set for a window's context
  CompatGdiObject* bitmap = nullptr;
  CompatGdiObject* pen = nullptr;
  CompatGdiObject* brush = nullptr;
  CompatGdiObject* font = nullptr;  // never null: the stock font by default
  POINT position{0, 0};
  COLORREF textColour = 0;           // black
  COLORREF backgroundColour = 0xFFFFFF;  // white
  int backgroundMode = 2;            // OPAQUE
};

namespace compat {

// The context is alive.
bool gdiValidContext(HDC dc);
// Keeps the count behind gdiObjectCount() right for objects made elsewhere.
void gdiCountObject(int change);
// The stock system font (SYSTEM_FONT); its face is loaded on first use.
CompatGdiObject* stockFont();
// Frees a font object's face (nothing for other objects).
void freeFontFace(CompatGdiObject* object);

}  // namespace compat
