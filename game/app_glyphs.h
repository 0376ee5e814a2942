// The game's letter order: the characters of every bitmap font in glyph
// order (26 upper-case letters, 10 digits, 15 others, 26 lower-case
// letters). Glyph i of a font is blob font id + i; the content's fonts are
// rasterised in this order.
#pragma once

inline constexpr char16_t kAppGlyphOrder[] =
    u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!'\".,?:;-()&+/%abcdefghijklmnopqrstuvwxyz";
static_assert(sizeof(kAppGlyphOrder) / sizeof(char16_t) == 77 + 1);
