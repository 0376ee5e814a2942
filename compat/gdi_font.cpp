/*
 * Measures and draws single lines of text with FreeType. A created font owns one FontFace:
 * loadFace picks the file, sets the size and splits the cell into ascent and descent, and
 * freeFontFace releases it when DeleteObject runs. The stock font gets its face from faceOf on
 * first use instead. Measuring and drawing both walk the text with codePoint and round each
 * advance the same way, so the width used for alignment matches the path of the pen. DrawTextW
 * blends glyph coverage into the surface from gdiSurface and reports the changed area through
 * gdiTouched.
 */
#include "compat/gdi_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "compat/gdi_objects.h"
#include "compat/gdi_window.h"

namespace compat {

// One face file at one size.
struct FontFace {
  FT_Face face = nullptr;
  int ascent = 0;   // pixels above the baseline
  int descent = 0;  // pixels below it; ascent + descent is the cell height
};

}  // namespace compat

namespace {

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";
// Heights beyond any screen would only make FreeType render huge bitmaps.
constexpr LONG kMaxHeight = 1024;
constexpr LONG kStockHeight = 16;

FT_Library library() {
  static FT_Library lib = nullptr;
  // Initialisation is attempted once; after a failure every later call answers null without trying
  // again.
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
  }
  return lib;
}

// Only the text is lowered, and only its ASCII letters, so word must be given in lower case.
bool contains(const std::u16string& text, const char16_t* word) {
  std::u16string lower;
  for (char16_t c : text) lower.push_back(c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c);
  return lower.find(word) != std::u16string::npos;
}

std::string faceFile(const LOGFONTW& d) {
  std::u16string name;
  // The bound also ends a name that fills the array without a terminator.
  for (int i = 0; i < LF_FACESIZE && d.lfFaceName[i]; ++i) name.push_back(d.lfFaceName[i]);
  const bool bold = d.lfWeight >= 600;
  const bool italic = d.lfItalic != 0;
  std::string family = "DejaVuSans";
  if (contains(name, u"mono") || contains(name, u"courier")) {
    family = "DejaVuSansMono";
  } else if (contains(name, u"serif") && !contains(name, u"sans")) {
    // The second test keeps names such as "MS Sans Serif" on the sans face, though they contain
    // "serif".
    family = "DejaVuSerif";
  }
  std::string style;
  if (bold) style += "Bold";
  // The serif files are named Italic and the others Oblique, so bold italic gives
  // DejaVuSans-BoldOblique.ttf but DejaVuSerif-BoldItalic.ttf.
  if (italic) style += family == "DejaVuSerif" ? "Italic" : "Oblique";
  return std::string(kFontFolder) + family + (style.empty() ? "" : "-" + style) + ".ttf";
}

compat::FontFace* loadFace(const LOGFONTW& d) {
  FT_Library lib = library();
  if (!lib) return nullptr;
  LONG height = d.lfHeight == 0 ? kStockHeight : d.lfHeight;
  // The sign is read before abs removes it: positive asks for a cell height, negative for an em
  // size.
  const bool cell = height > 0;
  height = std::min(std::abs(height), kMaxHeight);
  auto* f = new (std::nothrow) compat::FontFace;
  if (!f) return nullptr;
  if (FT_New_Face(lib, faceFile(d).c_str(), 0, &f->face) != 0) {
    delete f;
    return nullptr;
  }
  FT_Size_RequestRec request{};
  request.type = cell ? FT_SIZE_REQUEST_TYPE_CELL : FT_SIZE_REQUEST_TYPE_NOMINAL;
  // FreeType takes sizes in 64ths of a pixel. A width of 0 lets it scale the width along with the
  // height.
  request.height = static_cast<FT_Long>(height) * 64;
  request.width = d.lfWidth > 0 ? static_cast<FT_Long>(std::min(d.lfWidth, kMaxHeight)) * 64 : 0;
  if (FT_Request_Size(f->face, &request) != 0) {
    FT_Done_Face(f->face);
    delete f;
    return nullptr;
  }
  // The cell is exactly the height asked for: the ascent is the scaled
  // ascender rounded, the descent what remains.
  const FT_Face face = f->face;
  const double units = face->ascender - face->descender;
  // For an em size the cell is worked out from the font's proportions. With 2000 units per em,
  // ascender 1900 and descender -500, a height of -20 gives 20 x 2400 / 2000 = 24 pixels, split
  // into ascent 19 and descent 5.
  const int total = cell ? static_cast<int>(height)
                         : static_cast<int>(std::lround(height * units / face->units_per_EM));
  f->ascent = units > 0 ? static_cast<int>(std::lround(total * face->ascender / units)) : total;
  f->ascent = std::clamp(f->ascent, 0, total);
  f->descent = total - f->ascent;
  return f;
}

compat::FontFace* faceOf(HDC dc) {
  if (!compat::gdiValidContext(dc) || !dc->font) return nullptr;
  CompatGdiObject* font = dc->font;
  // The stock font is made without a face, so loading waits until text is first measured or drawn.
  // If loading fails the face stays null and the next call tries again.
  if (!font->face && font->stock) {
    LOGFONTW d{};
    d.lfHeight = kStockHeight;
    font->face = loadFace(d);
  }
  return font->face;
}

// The code point at text[i], advancing i past a surrogate pair.
char32_t codePoint(LPCWSTR text, int count, int& i) {
  const char16_t c = text[i];
  if (c >= 0xD800 && c < 0xDC00 && i + 1 < count && text[i + 1] >= 0xDC00 &&
      text[i + 1] < 0xE000) {
    // Each half carries ten bits. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A surrogate
    // without its partner is returned unchanged.
    const char32_t full = 0x10000 + ((char32_t{c} - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    ++i;
    return full;
  }
  return c;
}

int lengthOf(LPCWSTR text, int count) {
  if (!text) return 0;
  // Any negative count means up to the terminator, and null text has length 0 whatever the count.
  if (count >= 0) return count;
  int n = 0;
  while (text[n]) ++n;
  return n;
}

int advanceOf(FT_Face face, char32_t c) {
  if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) != 0) return 0;
  // Advances are in 64ths of a pixel, and adding 32 rounds to the nearest: 600 becomes 9. This
  // loads a glyph into the face's single slot, replacing the one that was there.
  return static_cast<int>((face->glyph->advance.x + 32) >> 6);
}

int widthOf(compat::FontFace* f, LPCWSTR text, int count) {
  int width = 0;
  // codePoint moves i past the second half of a pair, so a pair is measured once.
  for (int i = 0; i < count; ++i) width += advanceOf(f->face, codePoint(text, count, i));
  return width;
}

uint16_t blend(uint16_t under, uint16_t over, unsigned coverage) {
  if (coverage >= 255) return over;
  const unsigned r0 = under >> 11, g0 = (under >> 5) & 0x3F, b0 = under & 0x1F;
  const unsigned r1 = over >> 11, g1 = (over >> 5) & 0x3F, b1 = over & 0x1F;
  // Each channel is mixed at its own depth, and 127 makes the division round to nearest. White
  // over black at coverage 128 gives red 16, green 32 and blue 16, or 0x8410.
  const unsigned r = (r0 * (255 - coverage) + r1 * coverage + 127) / 255;
  const unsigned g = (g0 * (255 - coverage) + g1 * coverage + 127) / 255;
  const unsigned b = (b0 * (255 - coverage) + b1 * coverage + 127) / 255;
  return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

}  // namespace

namespace compat {

CompatGdiObject* stockFont() {
  static CompatGdiObject font{CompatGdiObject::Kind::Font, true};
  return &font;
}

void freeFontFace(CompatGdiObject* object) {
  if (!object || object->kind != CompatGdiObject::Kind::Font || !object->face) return;
  FT_Done_Face(object->face->face);
  delete object->face;
  object->face = nullptr;
}

}  // namespace compat

HFONT CreateFontIndirectW(const LOGFONTW* description) {
  if (!description) return nullptr;
  // Loaded before the object is made, so a created font has a face from the start. Until the
  // object takes it over, the face must be released here on failure.
  compat::FontFace* face = loadFace(*description);
  if (!face) return nullptr;
  auto* font = new (std::nothrow) CompatGdiObject;
  if (!font) {
    FT_Done_Face(face->face);
    delete face;
    return nullptr;
  }
  font->kind = CompatGdiObject::Kind::Font;
  font->face = face;
  // Balances the decrement in DeleteObject.
  compat::gdiCountObject(1);
  return font;
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight,
                  DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                  DWORD outPrecision, DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily,
                  LPCWSTR faceName) {
  LOGFONTW d{};
  d.lfHeight = height;
  d.lfWidth = width;
  d.lfEscapement = escapement;
  d.lfOrientation = orientation;
  d.lfWeight = weight;
  d.lfItalic = static_cast<BYTE>(italic != 0);
  d.lfUnderline = static_cast<BYTE>(underline != 0);
  d.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
  d.lfCharSet = static_cast<BYTE>(charSet);
  d.lfOutPrecision = static_cast<BYTE>(outPrecision);
  d.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  d.lfQuality = static_cast<BYTE>(quality);
  d.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  // Copies at most 31 characters; the zeroed structure supplies the terminator.
  for (int i = 0; faceName && i < LF_FACESIZE - 1 && faceName[i]; ++i) d.lfFaceName[i] = faceName[i];
  return CreateFontIndirectW(&d);
}

HGDIOBJ GetCurrentObject(HDC dc, UINT kind) {
  if (!compat::gdiValidContext(dc) || kind != OBJ_FONT) return nullptr;
  return dc->font;
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
  if (!compat::gdiValidContext(dc)) return 0xFFFFFFFF;
  const COLORREF previous = dc->textColour;
  dc->textColour = colour;
  return previous;
}

COLORREF SetBkColor(HDC dc, COLORREF colour) {
  if (!compat::gdiValidContext(dc)) return 0xFFFFFFFF;
  const COLORREF previous = dc->backgroundColour;
  dc->backgroundColour = colour;
  return previous;
}

int SetBkMode(HDC dc, int mode) {
  // Failure answers 0, which is neither of the two modes.
  if (!compat::gdiValidContext(dc) || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  const int previous = dc->backgroundMode;
  dc->backgroundMode = mode;
  return previous;
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size) {
  compat::FontFace* f = faceOf(dc);
  // Unlike DrawTextW, a negative count is refused here. A count of 0 may come with null text and
  // gives width 0 with the full cell height.
  if (!f || !size || count < 0 || (count > 0 && !text)) return FALSE;
  size->cx = widthOf(f, text, count);
  size->cy = f->ascent + f->descent;
  return TRUE;
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics) {
  compat::FontFace* f = faceOf(dc);
  if (!f || !metrics) return FALSE;
  *metrics = TEXTMETRICW{};
  metrics->tmHeight = f->ascent + f->descent;
  metrics->tmAscent = f->ascent;
  metrics->tmDescent = f->descent;
  metrics->tmAveCharWidth = advanceOf(f->face, U'x');
  // Rounded up, where single advances are rounded to the nearest pixel.
  metrics->tmMaxCharWidth = static_cast<LONG>((f->face->size->metrics.max_advance + 63) >> 6);
  metrics->tmWeight = (f->face->style_flags & FT_STYLE_FLAG_BOLD) ? FW_BOLD : FW_NORMAL;
  return TRUE;
}

int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format) {
  compat::FontFace* f = faceOf(dc);
  if (!f || !rect) return 0;
  const int n = lengthOf(text, count);
  const int width = widthOf(f, text, n);
  const int height = f->ascent + f->descent;
  // Measuring ends before a surface is looked for, so it works in a memory context with no bitmap
  // selected.
  if (format & DT_CALCRECT) {
    rect->right = rect->left + width;
    rect->bottom = rect->top + height;
    return height;
  }
  int x = rect->left;
  // A 40-pixel text in a rectangle from 0 to 100 starts at 30. Text wider than the rectangle
  // starts left of it and is cut on both sides unless DT_NOCLIP is set.
  if (format & DT_CENTER) x = rect->left + (rect->right - rect->left - width) / 2;
  else if (format & DT_RIGHT) x = rect->right - width;
  int y = rect->top;
  if (format & DT_VCENTER) y = rect->top + (rect->bottom - rect->top - height) / 2;
  else if (format & DT_BOTTOM) y = rect->bottom - height;

  compat::GdiSurface s;
  if (!compat::gdiSurface(dc, &s)) return height;
  // Starts from the whole surface and only ever shrinks, so the loops below can index pixels
  // without further bounds checks, even with DT_NOCLIP.
  int left = 0, top = 0, right = s.width, bottom = s.height;
  if (!(format & DT_NOCLIP)) {
    left = std::max<int>(left, rect->left);
    top = std::max<int>(top, rect->top);
    right = std::min<int>(right, rect->right);
    bottom = std::min<int>(bottom, rect->bottom);
  }
  if (left >= right || top >= bottom) return height;

  // The background has to be laid down first, because glyph edges blend with the pixels already
  // there.
  if (dc->backgroundMode == OPAQUE) {
    const uint16_t c = compat::colourToRgb565(dc->backgroundColour);
    for (int row = std::max(y, top); row < std::min(y + height, bottom); ++row) {
      for (int col = std::max(x, left); col < std::min(x + width, right); ++col) {
        s.pixels[static_cast<size_t>(row) * s.stride + col] = c;
      }
    }
  }
  const uint16_t colour = compat::colourToRgb565(dc->textColour);
  const int baseline = y + f->ascent;
  int pen = x;
  for (int i = 0; i < n; ++i) {
    const char32_t c = codePoint(text, n, i);
    if (FT_Load_Char(f->face, c, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot g = f->face->glyph;
    const FT_Bitmap& b = g->bitmap;
    // A space has no pixels to draw, yet the pen still advances past it below.
    if (b.pixel_mode == FT_PIXEL_MODE_GRAY && b.buffer) {
      const int gx = pen + g->bitmap_left;
      // bitmap_top counts upwards from the baseline while rows count downwards, hence the
      // subtraction.
      const int gy = baseline - g->bitmap_top;
      for (unsigned row = 0; row < b.rows; ++row) {
        const int py = gy + static_cast<int>(row);
        if (py < top || py >= bottom) continue;
        // pitch is FreeType's row step in bytes, which can differ from the bitmap's width.
        const unsigned char* src = b.buffer + static_cast<ptrdiff_t>(row) * b.pitch;
        uint16_t* dst = s.pixels + static_cast<size_t>(py) * s.stride;
        for (unsigned col = 0; col < b.width; ++col) {
          const int px = gx + static_cast<int>(col);
          if (px < left || px >= right || src[col] == 0) continue;
          dst[px] = blend(dst[px], colour, src[col]);
        }
      }
    }
    pen += static_cast<int>((g->advance.x + 32) >> 6);
  }
  // The two extra pixels on each side leave room for glyphs that overhang their advance. Clipping
  // keeps the reported area within what could have been drawn.
  const int tl = std::max(x - 2, left), tt = std::max(y, top);
  const int tr = std::min(pen + 2, right), tb = std::min(y + height, bottom);
  if (tr > tl && tb > tt) compat::gdiTouched(dc, RECT{tl, tt, tr, tb});
  return height;
}
