// Outline text of the GDI: cell heights, measured against drawn extents,
// alignment, clipping and font lifetimes.
#include "compat/gdi_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A white memory context of the size, its pixels and the ink's bounds.
struct Canvas {
  // The bitmap is selected before gdiSurface is asked, because the pixel pointer comes from
  // whatever bitmap the context holds. The fill then sets each pixel to 0xFFFF, white in RGB565,
  // which ink() relies on to tell drawn pixels from untouched ones.
  Canvas(int w, int h) : width(w), height(h) {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateCompatibleBitmap(dc, w, h);
    SelectObject(dc, bitmap);
    compat::GdiSurface s;
    compat::gdiSurface(dc, &s);
    pixels = s.pixels;
    std::fill_n(pixels, w * h, 0xFFFF);
  }
  ~Canvas() {
    // The context goes first, so the bitmap is no longer selected anywhere when it is deleted.
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  // The smallest rectangle holding every pixel that is no longer white;
  // right and bottom exclusive; all 0 without ink.
  RECT ink() const {
    // Starts inside out, with left and top at the far edges and right and bottom at 0, so the
    // first inked pixel sets all four sides. A single pixel at (3, 2) gives {3, 2, 4, 3}.
    RECT r{width, height, 0, 0};
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (pixels[y * width + x] == 0xFFFF) continue;
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x + 1);
        r.bottom = std::max<LONG>(r.bottom, y + 1);
      }
    }
    // One inked pixel makes right at least 1, so 0 here means a blank canvas, and the inside-out
    // start values are not handed to the caller.
    return r.right == 0 ? RECT{0, 0, 0, 0} : r;
  }
  int width, height;
  HDC dc;
  HBITMAP bitmap;
  // Borrowed from the selected bitmap and gone once the destructor deletes it. Rows follow each
  // other with a stride of width pixels.
  uint16_t* pixels;
};

// A positive height asks for the cell height, ascent plus descent, which the tests compare with
// directly. The caller deletes the font.
HFONT makeFont(int height, bool bold) {
  return CreateFontW(height, 0, 0, 0, bold ? FW_BOLD : FW_DONTCARE, 0, 0, 0, 0, 0, 0, 0, 0,
                     u"Tahoma");
}

TEST(GdiFont, AscentPlusDescentIsTheCellHeight) {
  for (int height : {9, 14, 18, 28, 36, 100}) {
    for (bool bold : {false, true}) {
      HFONT font = makeFont(height, bold);
      ASSERT_NE(font, nullptr) << height;
      Canvas c(4, 4);
      SelectObject(c.dc, font);
      TEXTMETRICW tm{};
      ASSERT_TRUE(GetTextMetricsW(c.dc, &tm));
      EXPECT_EQ(tm.tmAscent + tm.tmDescent, height) << height << " bold " << bold;
      EXPECT_EQ(tm.tmHeight, height);
      EXPECT_GT(tm.tmDescent, 0) << height;
      // A font made with FW_DONTCARE must report a definite weight, FW_NORMAL.
      EXPECT_EQ(tm.tmWeight, bold ? FW_BOLD : FW_NORMAL);
      SIZE size{};
      ASSERT_TRUE(GetTextExtentPoint32W(c.dc, u"*", 1, &size));
      EXPECT_EQ(size.cy, height);
      DeleteObject(font);
    }
  }
}

TEST(GdiFont, TheMeasuredWidthIsWhereTheInkLies) {
  struct Case {
    const char16_t* text;
    int height;
    bool bold;
  };
  const Case cases[] = {
      {u"Quillmoth", 14, false}, {u"Hello, World", 18, true},  {u"HIGH SCORES", 28, false},
      {u"MMMMMM", 36, true},     {u"1234567890", 14, true},    {u"Z\u00e9ro \u00e0 l'\u00e9t\u00e9", 18, false},
  };
  for (const Case& k : cases) {
    HFONT font = makeFont(k.height, k.bold);
    ASSERT_NE(font, nullptr);
    Canvas c(400, 80);
    SelectObject(c.dc, font);
    // With a transparent background only the glyphs can change pixels, so ink() measures them and
    // not a filled cell.
    SetBkMode(c.dc, TRANSPARENT);
    const int n = static_cast<int>(std::u16string(k.text).size());
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32W(c.dc, k.text, n, &size));
    // The rectangle is exactly the measured extent, moved to (20, 10) so that ink straying left or
    // above still lands on the canvas. DT_NOCLIP matters for the same reason: clipping would hide
    // text wider than its measurement.
    RECT r{20, 10, 20 + size.cx, 10 + size.cy};
    EXPECT_EQ(DrawTextW(c.dc, k.text, n, &r, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP), size.cy);
    const RECT ink = c.ink();
    const std::string name = std::to_string(k.height) + (k.bold ? " bold" : "");
    // Side bearings keep the ink a pixel or two inside the advances.
    EXPECT_GE(ink.left, 20 - 1) << name;
    // Together with the line before, the first ink may start from column 19 to 23. The right edge
    // gets a similar window, from 4 pixels short of the measured end to 1 past it.
    EXPECT_LE(ink.left, 20 + 3) << name;
    EXPECT_LE(ink.right, 20 + size.cx + 1) << name;
    EXPECT_GE(ink.right, 20 + size.cx - 4) << name;
    EXPECT_GE(ink.top, 10) << name;
    EXPECT_LE(ink.bottom, 10 + size.cy) << name;
    // Capitals reach most of the way up the ascent.
    EXPECT_LE(ink.top, 10 + size.cy / 3) << name;
    DeleteObject(font);
  }
}

TEST(GdiFont, AlignmentClippingAndBackground) {
  HFONT font = makeFont(18, false);
  ASSERT_NE(font, nullptr);
  struct Case {
    const char* name;
    UINT format;
    RECT rect;
    int mode;
    RECT expectInk;  // bounds the ink must stay within
  };
  // Only measures, so its size does not matter. The expected bounds below are built from the width
  // w it yields and the cell height of 18.
  Canvas probe(4, 4);
  SelectObject(probe.dc, font);
  SIZE size{};
  GetTextExtentPoint32W(probe.dc, u"WWW", 3, &size);
  const LONG w = size.cx;
  // Bounds follow from the rectangle: 18 centred in 40 leaves (40 - 18) / 2 = 11 above, so ink
  // lies in rows 11 to 29. The horizontal cases allow one pixel of slack at each side.
  const Case cases[] = {
      {"right aligned ends at the right", DT_RIGHT | DT_NOCLIP, {0, 0, 200, 30}, TRANSPARENT,
       {200 - w - 1, 0, 201, 18}},
      {"centred", DT_CENTER | DT_NOCLIP, {0, 0, 200, 30}, TRANSPARENT,
       {(200 - w) / 2 - 1, 0, (200 - w) / 2 + w + 1, 18}},
      {"clipped to a narrow rect", DT_LEFT, {10, 0, 15, 30}, TRANSPARENT, {10, 0, 15, 18}},
      {"vertically centred", DT_VCENTER | DT_NOCLIP, {0, 0, 200, 40}, TRANSPARENT, {0, 11, 200, 29}},
      {"opaque fills the cell", DT_LEFT | DT_NOCLIP, {0, 0, 200, 30}, OPAQUE, {0, 0, w, 18}},
  };
  for (const Case& k : cases) {
    // Larger than the 200 wide rectangles, so text that overruns them still shows up in ink().
    Canvas c(220, 50);
    SelectObject(c.dc, font);
    SetBkMode(c.dc, k.mode);
    // Blue is not white, so a painted background counts as ink and the opaque case checks the
    // bounds of the filled cell too.
    SetBkColor(c.dc, RGB(0, 0, 255));
    RECT r = k.rect;
    DrawTextW(c.dc, u"WWW", -1, &r, k.format);
    const RECT ink = c.ink();
    // A blank canvas yields all zeros, which would satisfy the bounds of a case starting at 0, so
    // ink has to be shown to exist first.
    EXPECT_NE(ink.right, 0) << k.name;
    EXPECT_GE(ink.left, k.expectInk.left) << k.name;
    EXPECT_GE(ink.top, k.expectInk.top) << k.name;
    EXPECT_LE(ink.right, k.expectInk.right) << k.name;
    EXPECT_LE(ink.bottom, k.expectInk.bottom) << k.name;
    if (k.mode == OPAQUE) {
      EXPECT_EQ(c.pixels[0], compat::colourToRgb565(RGB(0, 0, 255)));
    }
  }
  // An empty rectangle with DT_CALCRECT grows from its own left and top: right becomes 5 + w and
  // bottom 6 + 18 = 24.
  RECT calc{5, 6, 5, 6};
  EXPECT_EQ(DrawTextW(probe.dc, u"WWW", -1, &calc, DT_CALCRECT), 18);
  EXPECT_EQ(calc.right, 5 + w);
  EXPECT_EQ(calc.bottom, 6 + 18);
  DeleteObject(font);
}

TEST(GdiFont, DeletingASelectedFontReturnsTheContextToTheStockFont) {
  // Counts are compared with this starting value, since other objects may already exist. The font
  // adds one and the canvas's bitmap another, while its context adds none.
  const int objects = compat::gdiObjectCount();
  HFONT font = makeFont(36, true);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(compat::gdiObjectCount(), objects + 1);
  Canvas c(8, 8);
  HGDIOBJ stock = SelectObject(c.dc, font);
  EXPECT_EQ(stock, GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(GetCurrentObject(c.dc, OBJ_FONT), font);
  // Deleted while still selected, which must make the context fall back by itself, with no
  // SelectObject call.
  DeleteObject(font);
  EXPECT_EQ(GetCurrentObject(c.dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
  // The stock font still measures and draws.
  SIZE size{};
  ASSERT_TRUE(GetTextExtentPoint32W(c.dc, u"x", 1, &size));
  // The stock font's own cell height, not the 36 of the deleted font.
  EXPECT_EQ(size.cy, 16);
  EXPECT_EQ(compat::gdiObjectCount(), objects + 1);  // the canvas's bitmap
  EXPECT_EQ(CreateFontIndirectW(nullptr), nullptr);
}

}  // namespace
