// The system fonts: a table of 16 outline fonts for text that the system
// draws (ZVDrawString), beside the bitmap fonts of the framework. Slots 0-7
// hold the eight default fonts made at start level 4, in pairs of regular
// and bold at cell heights 14, 18, 28 and 36; slots 8-15 start empty.
//
// A font id selects slot id, or slot id + 4 on a logical screen wider than
// 320 pixels, so that ids 0-3 give twice the height there. Selecting pushes
// the font selected before on a 16-deep stack; ZVRestoreFont pops it. The
// selected font belongs to the drawing context of the graphics layer and
// stays selected across frames. Main thread only.
#pragma once

#include <cstdint>

struct LOGFONTW;

constexpr int kZVFontSlots = 16;
constexpr int kZVFontStackDepth = 16;

// Start level 4: makes the table and the default fonts; 0, or -9 without
// memory for the table. A default face that cannot be loaded leaves its
// slot empty.
int32_t ZVStartFont();
// Deletes every font and the table; the drawing context returns to the
// stock font and the stack empties. 0 (also without a table).
int32_t ZVStopFont();
// Replaces the slot's font by the face at that cell height (weight 700 when
// bold); 0. A slot outside 0-15, or a call without a table, does nothing.
int32_t ZVCreateFont(int slot, const char16_t* face, int height, bool bold, bool italic);
int32_t ZVCreateFontIndirect(int slot, const LOGFONTW* description);
int32_t ZVDeleteFont(int slot);
// The slot a font id selects on the current logical screen.
int ZVFontSlotForId(int fontId);
// Selects the id's font and pushes the font selected before; -1 when the
// stack is full (the font is selected anyway, nothing is pushed). An empty
// slot selects nothing but still pushes, so a matching restore stays paired.
int32_t ZVSetFont(int fontId);
// Pops the stack and selects the popped font; nothing at depth 0. 0.
int32_t ZVRestoreFont();
// Selects the slot's font without the mapping and without the stack; 0.
int32_t ZVSwitchFont(int slot);
// The depth of the selection stack.
int ZVFontStackDepth();
// The height of "*" in the selected font: its cell height.
int16_t ZVGetFontHeight();
// The width and height of a text in the selected font.
void ZVMeasureString(const char16_t* text, int* width, int* height);
// Draws the text on one line into the current draw plane at once (not
// queued): align 1 centres it on x, 2 ends it at x, else it starts at x;
// its top is y; colour is a system-palette index. 0.
int32_t ZVDrawString(const char16_t* text, int x, int y, int align, int colourIndex);
// The same with the string resource; -5 when the resource set has no such
// string.
int32_t ZVDrawStringResource(uint16_t stringId, int x, int y, int align, int colourIndex);
