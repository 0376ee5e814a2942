// The GDI over RGB565 buffers: DIB sections, blits, fills, lines, object
// lifetimes, and window contexts presenting once per flush.
#include "compat/gdi.h"

#include <gtest/gtest.h>

#include <vector>

#include "compat/gdi_window.h"

namespace {

// Describes a 16 bit image with explicit channel masks: five bits of red, six of green, five of
// blue. BI_BITFIELDS makes the three colour entries masks rather than a palette. A negative height
// means the top row comes first in memory.
BITMAPINFO info565(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 16;
  info.bmiHeader.biCompression = BI_BITFIELDS;
  info.bmiColors[0] = 0xF800;
  info.bmiColors[1] = 0x07E0;
  info.bmiColors[2] = 0x001F;
  return info;
}

TEST(Gdi, DibSectionsAreTopDownRgb565ZeroFilled) {
  struct Case {
    const char* name;
    BITMAPINFO info;
    bool made;
  };
  // Only the first description is acceptable. The others each break one requirement: row order, a
  // nonzero width, a sane size, the depth or the masks.
  std::vector<Case> cases = {
      {"top-down 565", info565(7, -3), true},
      {"bottom-up", info565(7, 3), false},
      {"width 0", info565(0, -3), false},
      {"huge", info565(100000, -100000), false},
  };
  BITMAPINFO rgb32 = info565(4, -4);
  rgb32.bmiHeader.biBitCount = 32;
  cases.push_back({"32 bits", rgb32, false});
  BITMAPINFO masks555 = info565(4, -4);
  masks555.bmiColors[0] = 0x7C00;
  cases.push_back({"555 masks", masks555, false});
  for (const Case& c : cases) {
    // A non-null start value, so that the null check after a failure proves the call itself
    // cleared the pointer.
    void* bits = reinterpret_cast<void*>(1);
    HBITMAP bitmap = CreateDIBSection(nullptr, &c.info, DIB_RGB_COLORS, &bits, nullptr, 0);
    EXPECT_EQ(bitmap != nullptr, c.made) << c.name;
    if (!bitmap) {
      EXPECT_EQ(bits, nullptr) << c.name;
      continue;
    }
    const auto* pixels = static_cast<const uint16_t*>(bits);
    // The one accepted case is 7 x 3, hence 21 pixels.
    for (int i = 0; i < 21; ++i) EXPECT_EQ(pixels[i], 0);
    BITMAP bm{};
    ASSERT_TRUE(GetObjectW(bitmap, sizeof bm, &bm));
    // Rows are packed: 7 pixels of 2 bytes make 14, without padding to a multiple of four.
    // Canvas::at depends on this when it steps by width.
    EXPECT_EQ(bm.bmWidthBytes, 14);
    EXPECT_EQ(bm.bmBitsPixel, 16);
    EXPECT_EQ(bm.bmBits, bits);
    DeleteObject(bitmap);
  }
  EXPECT_EQ(GetDeviceCaps(nullptr, BITSPIXEL), 16);
}

// A top-down DIB section selected into its own context. It starts out all 0, so a 0 read back
// later means the pixel was never drawn on.
struct Canvas {
  Canvas(int w, int h) : width(w) {
    BITMAPINFO info = info565(w, -h);
    void* bits = nullptr;
    bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Points into the section's memory, which belongs to the bitmap and lives as long as it does.
    pixels = static_cast<uint16_t*>(bits);
    dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bitmap);
  }
  ~Canvas() {
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  uint16_t at(int x, int y) const { return pixels[y * width + x]; }
  int width;
  HBITMAP bitmap;
  uint16_t* pixels;
  HDC dc;
};

TEST(Gdi, BitBltClipsBothSidesAndMovesWithinOneBitmap) {
  Canvas source(4, 4), dest(6, 3);
  // Pixel (x, y) becomes y * 4 + x + 1, so the values 1 to 16 tell where a copied pixel came from.
  for (int i = 0; i < 16; ++i) source.pixels[i] = static_cast<uint16_t>(i + 1);
  EXPECT_TRUE(BitBlt(dest.dc, -1, 1, 4, 4, source.dc, 0, -1, SRCCOPY));
  // Destination column -1 and source row -1 fall away: dest (0, 2) is source (1, 0).
  EXPECT_EQ(dest.at(0, 1), 0);
  // Column and row clipping shift both sides together, so dest (x, 2) holds source (x + 1, 0): 2
  // at x = 0 and 4 at x = 2. Column 3 is past the copied width and stays 0.
  EXPECT_EQ(dest.at(0, 2), 2);
  EXPECT_EQ(dest.at(2, 2), 4);
  EXPECT_EQ(dest.at(3, 2), 0);
  EXPECT_TRUE(BitBlt(source.dc, 1, 1, 3, 3, source.dc, 0, 0, SRCCOPY));  // overlapping, down and right
  EXPECT_EQ(source.at(1, 1), 1);
  // The old (2, 2), which is 2 * 4 + 2 + 1 = 11. Copying rows from the top down would overwrite
  // source pixels before they are read, leaving 1 at (2, 2) instead of 6.
  EXPECT_EQ(source.at(3, 3), 11);
  EXPECT_EQ(source.at(2, 2), 6);
  // WHITENESS needs no source, so a null one is accepted, whereas SRCCOPY must fail without it.
  EXPECT_TRUE(BitBlt(dest.dc, 0, 0, 6, 3, nullptr, 0, 0, WHITENESS));
  EXPECT_EQ(dest.at(5, 2), 0xFFFF);
  EXPECT_FALSE(BitBlt(dest.dc, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
}

TEST(Gdi, FillsRectanglesAndLines) {
  Canvas c(6, 5);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  // Clipped to columns 0 to 2 and rows 1 to 4. The right edge is exclusive, so column 3 keeps its
  // 0.
  RECT r{-2, 1, 3, 9};
  EXPECT_EQ(FillRect(c.dc, &r, red), 1);
  EXPECT_EQ(c.at(0, 1), 0xF800);
  EXPECT_EQ(c.at(2, 4), 0xF800);
  EXPECT_EQ(c.at(3, 1), 0);
  HPEN green = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
  HGDIOBJ oldPen = SelectObject(c.dc, green);
  HGDIOBJ oldBrush = SelectObject(c.dc, GetStockObject(NULL_BRUSH));
  // Right and bottom are exclusive: the outline runs along columns 1 and 4 and rows 0 and 2.
  EXPECT_TRUE(Rectangle(c.dc, 1, 0, 5, 3));
  EXPECT_EQ(c.at(1, 0), 0x07E0);
  EXPECT_EQ(c.at(4, 2), 0x07E0);
  EXPECT_EQ(c.at(2, 1), 0xF800);  // the null brush leaves the inside
  EXPECT_EQ(c.at(5, 0), 0);
  const POINT line[3] = {{0, 4}, {3, 4}, {3, 1}};
  EXPECT_TRUE(Polyline(c.dc, line, 3));
  EXPECT_EQ(c.at(2, 4), 0x07E0);
  EXPECT_EQ(c.at(3, 3), 0x07E0);
  EXPECT_EQ(c.at(3, 1), 0);  // not reached: the last point is left out
  // LineTo starts at the position set here and, like Polyline, leaves its end point undrawn.
  MoveToEx(c.dc, 5, 0, nullptr);
  LineTo(c.dc, 5, 4);
  EXPECT_EQ(c.at(5, 3), 0x07E0);
  EXPECT_EQ(c.at(5, 4), 0);
  // The old objects go back in first, so the pen is no longer selected when it is deleted. The red
  // brush was only passed to FillRect.
  SelectObject(c.dc, oldPen);
  SelectObject(c.dc, oldBrush);
  DeleteObject(green);
  DeleteObject(red);
  // Works out to 0x1000 | 0x01A0 | 0x000A = 0x11AA; the low bits of each channel are cut off, not
  // rounded.
  EXPECT_EQ(compat::colourToRgb565(RGB(0x12, 0x34, 0x56)), ((0x12 & 0xF8) << 8) | ((0x34 & 0xFC) << 3) | (0x56 >> 3));
}

TEST(Gdi, DeletingASelectedObjectTakesItOutOfTheContext) {
  const int objects = compat::gdiObjectCount();
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 4, 4);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  SelectObject(dc, bitmap);
  SelectObject(dc, pen);
  HDC other = CreateCompatibleDC(nullptr);
  // One bitmap sits in two contexts at once, so deleting it has to clear both, not just the first
  // one found.
  SelectObject(other, bitmap);
  compat::GdiSurface s;
  EXPECT_TRUE(compat::gdiSurface(dc, &s));
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_FALSE(compat::gdiSurface(dc, &s));
  EXPECT_FALSE(compat::gdiSurface(other, &s));  // out of both contexts
  // Without its pen the context draws in black again; without its bitmap it has no surface, so
  // Rectangle fails.
  EXPECT_EQ(compat::penColour(dc), RGB(0, 0, 0));
  EXPECT_FALSE(Rectangle(dc, 0, 0, 2, 2));
  DeleteDC(dc);
  DeleteDC(other);
  EXPECT_EQ(compat::gdiObjectCount(), objects);
}

// A window image of 8 x 4 that counts presents.
std::vector<uint16_t> gWindow(32);
// One entry per present call, each holding that call's rectangles.
std::vector<std::vector<RECT>> gPresents;
const HWND kWindow = reinterpret_cast<HWND>(uintptr_t{0x77});
// Answers for one made-up handle only. A null result for another window is what makes GetDC fail
// for it.
uint16_t* windowPixels(HWND hwnd, int* width, int* height) {
  if (hwnd != kWindow) return nullptr;
  *width = 8;
  *height = 4;
  return gWindow.data();
}
// Copies the rectangles, so the test can look at them after the flush has returned.
void present(HWND, const RECT* rects, int count) { gPresents.emplace_back(rects, rects + count); }

TEST(Gdi, WindowContextsPresentOncePerFlush) {
  const compat::GdiWindowBackend backend{windowPixels, present};
  compat::setGdiWindowBackend(&backend);
  gPresents.clear();
  EXPECT_EQ(GetDC(reinterpret_cast<HWND>(uintptr_t{0x78})), nullptr);
  HDC window = GetDC(kWindow);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetDeviceCaps(window, HORZRES), 8);
  Canvas source(3, 3);
  std::fill_n(source.pixels, 9, 0x1234);
  BitBlt(window, 6, 3, 3, 3, source.dc, 0, 0, SRCCOPY);  // clipped to 2 x 1
  BitBlt(window, 0, 0, 3, 3, source.dc, 0, 0, SRCCOPY);
  BitBlt(window, 1, 1, 1, 1, source.dc, 0, 0, SRCCOPY);  // inside the last: not listed again
  EXPECT_TRUE(gPresents.empty());
  GdiFlush();
  ASSERT_EQ(gPresents.size(), 1u);
  // The flush delivers both remaining areas in a single call: {6, 3, 8, 4} and {0, 0, 3, 3}.
  ASSERT_EQ(gPresents[0].size(), 2u);
  EXPECT_EQ(gPresents[0][0].left, 6);
  EXPECT_EQ(gPresents[0][0].right, 8);
  EXPECT_EQ(gPresents[0][0].bottom, 4);
  EXPECT_EQ(gWindow[3 * 8 + 7], 0x1234);
  // The first flush emptied the list, and with nothing drawn since there is no further present
  // call.
  GdiFlush();
  EXPECT_EQ(gPresents.size(), 1u);
  EXPECT_EQ(ReleaseDC(kWindow, window), 1);
  // The backend is shared by the whole process, so it is removed again for the tests that follow.
  compat::setGdiWindowBackend(nullptr);
}

}  // namespace
