// Outline fonts and text for the graphics device interface (compat/gdi.h).
//
// Faces come from the DejaVu fonts drawn with FreeType in place of the
// handheld's own: any face name gives DejaVu Sans, except names that ask for
// a serif or a monospaced face; weights from 600 up take the bold face,
// italic the oblique one. A positive height is the character cell height:
// ascent plus descent is exactly that many pixels, as Windows sizes fonts. A
// negative height is the em size. Text is drawn anti-aliased on one line,
// by the glyphs' advances, without kerning. Main thread only.
#pragma once

#include <cstdint>

#include "compat/gdi.h"
#include "compat/win32_types.h"

constexpr int LF_FACESIZE = 32;

struct LOGFONTW {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  WCHAR lfFaceName[LF_FACESIZE];
};

struct TEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
};

constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;

constexpr int SYSTEM_FONT = 13;

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;

// A new font, or null when the description is missing or no face file can
// be loaded. Deleted with DeleteObject, which first takes it out of every
// context that has it selected (they return to the stock font).
HFONT CreateFontIndirectW(const LOGFONTW* description);
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight,
                  DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                  DWORD outPrecision, DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily,
                  LPCWSTR faceName);

constexpr UINT OBJ_FONT = 6;
// The font selected into the context (OBJ_FONT only); null for another kind.
HGDIOBJ GetCurrentObject(HDC dc, UINT kind);

COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF SetBkColor(HDC dc, COLORREF colour);
int SetBkMode(HDC dc, int mode);

// Width (sum of the advances) and height (the cell height) of count
// characters in the selected font.
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size);
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
// Draws count characters (-1: up to the terminator) as one line in rect,
// aligned by DT_LEFT, DT_CENTER or DT_RIGHT and DT_VCENTER or DT_BOTTOM;
// clipped to rect unless DT_NOCLIP; in opaque background mode the text's
// cell is filled with the background colour first. With DT_CALCRECT nothing
// is drawn and rect's right and bottom become the text's extent. Lines are
// never broken and '&' is never a prefix. Answers the text's height, 0 on
// failure.
int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format);
