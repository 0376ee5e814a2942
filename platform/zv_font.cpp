/*
 * Keeps GDI fonts in numbered slots and selects them into the drawing context, where measuring and
 * drawing use whatever font is selected at that moment. ZVStartFont makes the table and fills its
 * first half; without the table, slots can be neither filled nor selected. ZVSetFont and
 * ZVRestoreFont work as a pair around a piece of text. The stack only borrows handles that the
 * slots or the system own, so replaceSlot clears a font from it before deleting that font.
 */
#include "platform/zv_font.h"

#include <memory>
#include <new>

#include "compat/gdi_font.h"
#include "platform/zv_graphics.h"
#include "platform/zv_palette.h"
#include "platform/zv_resource.h"
#include "platform/zv_resource_manager.h"
#include "platform/zv_resource_set.h"
#include "platform/zv_screen.h"

namespace {

struct DefaultFont {
  int height;
  bool bold;
};
// The order matters: ZVFontSlotForId adds 4 on a wide screen, which leads from entry 1 (14, bold)
// to entry 5 (28, bold).
constexpr DefaultFont kDefaults[8] = {{14, false}, {14, true}, {18, false}, {18, true},
                                      {28, false}, {28, true}, {36, false}, {36, true}};
constexpr const char16_t* kDefaultFace = u"Tahoma";
constexpr int kWideScreen = 320;

struct FontState {
  std::unique_ptr<HFONT[]> slots;
  HFONT stack[kZVFontStackDepth] = {};
  int16_t depth = 0;
};
FontState gFonts;

HDC drawingContext() { return ZVGetGraphicsDC(ZVGraphicsDC::Drawing); }

HFONT slotFont(int slot) {
  if (!gFonts.slots || slot < 0 || slot >= kZVFontSlots) return nullptr;
  return gFonts.slots[slot];
}

// Takes ownership of the new font: when no slot can hold it, it is deleted here rather than
// leaked. A null font just empties the slot.
void replaceSlot(int slot, HFONT font) {
  if (!gFonts.slots || slot < 0 || slot >= kZVFontSlots) {
    if (font) DeleteObject(font);
    return;
  }
  HFONT old = gFonts.slots[slot];
  if (old) {
    // A restore must never select a deleted font: entries of it on the
    // stack bring back the stock font instead.
    for (HFONT& entry : gFonts.stack) {
      if (entry == old) entry = GetStockObject(SYSTEM_FONT);
    }
    DeleteObject(old);
  }
  gFonts.slots[slot] = font;
}

}  // namespace

int32_t ZVStartFont() {
  ZVStopFont();
  // The trailing parentheses set every handle to null, which is how slotFont and replaceSlot
  // recognise an empty slot.
  gFonts.slots.reset(new (std::nothrow) HFONT[kZVFontSlots]());
  if (!gFonts.slots) return -9;
  gFonts.depth = 0;
  for (int i = 0; i < 8; ++i) {
    ZVCreateFont(i, kDefaultFace, kDefaults[i].height, kDefaults[i].bold, false);
  }
  return 0;
}

int32_t ZVStopFont() {
  if (!gFonts.slots) return 0;
  // Deleting a selected font puts the stock font back into the context.
  for (int i = 0; i < kZVFontSlots; ++i) replaceSlot(i, nullptr);
  gFonts.slots.reset();
  gFonts.depth = 0;
  return 0;
}

int32_t ZVCreateFont(int slot, const char16_t* face, int height, bool bold, bool italic) {
  LOGFONTW d{};
  // A positive height asks GDI for a cell height; a negative one would mean the character height.
  d.lfHeight = height;
  d.lfWeight = bold ? FW_BOLD : FW_DONTCARE;
  d.lfItalic = italic ? 1 : 0;
  // At most LF_FACESIZE - 1 characters are copied, so the zeroed structure always keeps its
  // terminator. A null face leaves the name empty.
  for (int i = 0; face && face[i] && i < LF_FACESIZE - 1; ++i) d.lfFaceName[i] = face[i];
  return ZVCreateFontIndirect(slot, &d);
}

int32_t ZVCreateFontIndirect(int slot, const LOGFONTW* description) {
  if (!gFonts.slots || slot < 0 || slot >= kZVFontSlots || !description) return 0;
  // When the creation fails, the old font is deleted all the same and the slot ends up empty.
  replaceSlot(slot, CreateFontIndirectW(description));
  return 0;
}

int32_t ZVDeleteFont(int slot) {
  replaceSlot(slot, nullptr);
  return 0;
}

int ZVFontSlotForId(int fontId) {
  // The id is not checked here; slotFont rejects a slot outside the table. A width of exactly 320
  // still counts as narrow.
  return ZVGetScreenWidth() > kWideScreen ? fontId + 4 : fontId;
}

int32_t ZVSetFont(int fontId) {
  HDC dc = drawingContext();
  HFONT font = slotFont(ZVFontSlotForId(fontId));
  // Without a font in the slot nothing is selected, and the font that stays
  // is what the matching restore brings back.
  HGDIOBJ previous = dc ? GetCurrentObject(dc, OBJ_FONT) : nullptr;
  if (font && dc) SelectObject(dc, font);
  if (gFonts.depth >= kZVFontStackDepth) return -1;
  // Without a context a null is pushed; it takes up a place like any other entry, and
  // ZVRestoreFont pops it without selecting anything.
  gFonts.stack[gFonts.depth++] = previous;
  return 0;
}

int32_t ZVRestoreFont() {
  if (gFonts.depth <= 0) return 0;
  HFONT font = gFonts.stack[--gFonts.depth];
  gFonts.stack[gFonts.depth] = nullptr;
  HDC dc = drawingContext();
  if (dc && font) SelectObject(dc, font);
  return 0;
}

int32_t ZVSwitchFont(int slot) {
  HDC dc = drawingContext();
  HFONT font = slotFont(slot);
  if (dc && font) SelectObject(dc, font);
  return 0;
}

int ZVFontStackDepth() { return gFonts.depth; }

void ZVMeasureString(const char16_t* text, int* width, int* height) {
  SIZE size{0, 0};
  int n = 0;
  while (text && text[n]) ++n;
  GetTextExtentPoint32W(drawingContext(), text, n, &size);
  if (width) *width = size.cx;
  if (height) *height = size.cy;
}

int16_t ZVGetFontHeight() {
  int height = 0;
  ZVMeasureString(u"*", nullptr, &height);
  return static_cast<int16_t>(height);
}

int32_t ZVDrawString(const char16_t* text, int x, int y, int align, int colourIndex) {
  HDC dc = drawingContext();
  if (!dc || !text) return 0;
  int w = 0, h = 0;
  ZVMeasureString(text, &w, &h);
  RECT r{x, y, x + w, y + h};
  UINT format = DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP;
  if (align == 1) {
    // Halving loses a pixel of an odd width: x = 100 and w = 25 give 88 to 112. DT_NOCLIP still
    // lets the whole text appear.
    r = RECT{x - w / 2, y, x + w / 2, y + h};
    format |= DT_CENTER;
  } else if (align == 2) {
    r = RECT{x - w, y, x, y + h};
    format |= DT_RIGHT;
  }
  SetTextColor(dc, ZVPaletteColour(colourIndex & 0xFF));
  SetBkMode(dc, TRANSPARENT);
  DrawTextW(dc, text, -1, &r, format);
  return 0;
}

int32_t ZVDrawStringResource(uint16_t stringId, int x, int y, int align, int colourIndex) {
  CZVResourceManager* set = ZVGetResourceManager();
  // The resource object stays in scope until the text is drawn, so the pointer from getText is not
  // used after it is gone.
  std::unique_ptr<ZVResource> string = set ? set->findString(stringId) : nullptr;
  const char16_t* text = string ? string->getText() : nullptr;
  if (!text) return -5;
  ZVDrawString(text, x, y, align, colourIndex);
  return 0;
}
