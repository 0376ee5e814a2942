// The font manager over a synthetic 77-glyph font laid out like the game's
// glyph string: glyph lookup by runs, the glyph cache across fonts, widths,
// alignment, fitting forwards and backwards, text boxes, quote mirroring,
// and a paragraph whose run is longer than the line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/zvf_font_manager.h"
#include "tests/framework/drawing_fixture.h"

namespace {

using namespace drawtest;

// Upper case, digits, 15 others, lower case: 77 glyphs.
constexpr char16_t kGlyphs[] =
    u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!'\".,?:;-()&+/%abcdefghijklmnopqrstuvwxyz";
constexpr uint16_t kFont = 100;
constexpr uint16_t kSmallFont = 300;
constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 8;
constexpr uint16_t kMarker = 0xFFE0;  // column 0 of every glyph, so a mirrored one shows

uint16_t glyphColour(int i) { return static_cast<uint16_t>(0x1001 + i * 0x0101); }

std::vector<qmtools::BstBlob> fontBlobs() {
  std::vector<qmtools::BstBlob> blobs;
  for (int i = 0; i < 77; ++i) {
    qmtools::BstBlob b = solidBlob(static_cast<uint16_t>(kFont + i), kGlyphWidth, kGlyphHeight, glyphColour(i));
    for (int y = 0; y < kGlyphHeight; ++y) b.pixels[y * kGlyphWidth] = kMarker;
    blobs.push_back(b);
  }
  return blobs;
}

// The text as drawn, worked out here: a glyph advances 5 + 1, a space 5;
// the first quote of each pair of a line is mirrored.
void paintLine(std::vector<uint16_t>& img, const std::u16string& line, int x, int y) {
  const std::u16string glyphs(kGlyphs);
  int p = 0;
  bool toggle = true;
  for (char16_t c : line) {
    if (c == u' ') {
      p += kGlyphWidth;
      continue;
    }
    bool mirrored = false;
    if (c == u'\'' || c == u'"') {
      mirrored = toggle;
      toggle = !toggle;
    }
    const size_t g = glyphs.find(c);
    ASSERT_NE(g, std::u16string::npos);
    for (int gy = 0; gy < kGlyphHeight; ++gy) {
      for (int gx = 0; gx < kGlyphWidth; ++gx) {
        const bool marker = mirrored ? gx == kGlyphWidth - 1 : gx == 0;
        img[(y + gy) * kWidth + x + p + gx] = marker ? kMarker : glyphColour(static_cast<int>(g));
      }
    }
    p += kGlyphWidth + 1;
  }
}

class FontManagerTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    content.add(kBst, 60, qmtools::writeBst(fontBlobs(), {}))
        .add(kBst, 61, qmtools::writeBst({solidBlob(kSmallFont, 3, 6, 0x001F), solidBlob(kSmallFont + 1, 3, 6, 0x001F)}, {}));
    start();
    ASSERT_EQ(graphics().loadBlobSet(60), 0);
    ASSERT_EQ(graphics().loadBlobSet(61), 0);
    fonts = std::make_unique<CZVFFontManager>(app.get());
    ASSERT_EQ(fonts->attachFont(kGlyphs), 0);
    app->setFontManager(fonts.get());
  }
  void TearDown() override {
    app->setFontManager(nullptr);
    fonts.reset();
    DrawingTest::TearDown();
  }
  void clearBack() {
    graphics().fillRect(0, 0, kWidth, kHeight, 0, 255, 0);
    graphics().flush();
  }
  // Every pixel of the back buffer against the picture painted here.
  void expectBack(const std::vector<uint16_t>& img) {
    graphics().flush();
    int wrong = 0, first = -1;
    for (int i = 0; i < kWidth * kHeight; ++i) {
      if (back(i % kWidth, i / kWidth) != img[i]) {
        if (first < 0) first = i;
        ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << "first wrong pixel at " << first % kWidth << "," << first / kWidth;
  }
  static std::vector<uint16_t> blank() { return std::vector<uint16_t>(kWidth * kHeight, 0); }

  std::unique_ptr<CZVFFontManager> fonts;
};

TEST_F(FontManagerTest, RunsAndGlyphLookup) {
  EXPECT_EQ(fonts->upperRun(), 0);
  EXPECT_EQ(fonts->digitRun(), 26);
  EXPECT_EQ(fonts->otherRun(), 1);  // the first character that is not a marker
  EXPECT_EQ(fonts->lowerRun(), 51);
  const struct {
    char16_t c;
    uint16_t glyph;
  } cases[] = {
      {u'A', 100}, {u'Z', 125}, {u'a', 151}, {u'z', 176}, {u'0', 126}, {u'9', 135},
      {u'!', 136}, {u'%', 150}, {u'\'', 137}, {u'~', 0xFFFF}, {u' ', 0xFFFF},
      {u'\u00e9', 0xFFFF}, {u'\u0141', 0xFFFF},
  };
  for (int pass = 0; pass < 2; ++pass) {  // the second pass answers from the cache
    for (const auto& c : cases) EXPECT_EQ(fonts->mapChar(c.c, kFont), c.glyph) << char(c.c) << " pass " << pass;
  }
}

TEST_F(FontManagerTest, CaseFoldsWhenAFontLacksARun) {
  CZVFFontManager upperOnly(app.get());
  static const char16_t kUpper[] = u"ABC";
  ASSERT_EQ(upperOnly.attachFont(kUpper), 0);
  EXPECT_EQ(upperOnly.mapChar(u'b', kFont), kFont + 1);
  EXPECT_EQ(upperOnly.mapChar(u'B', kFont), kFont + 1);  // cached with the folded letter
  CZVFFontManager lowerOnly(app.get());
  static const char16_t kLower[] = u"xyz";
  ASSERT_EQ(lowerOnly.attachFont(kLower), 0);
  EXPECT_EQ(lowerOnly.mapChar(u'Y', kFont), kFont + 1);
  EXPECT_EQ(lowerOnly.mapChar(u'w', kFont), 0xFFFF);
  // A new string for the same font id does not answer from the old cache.
  EXPECT_EQ(fonts->attachFont(kGlyphs), 0);
  EXPECT_EQ(fonts->mapChar(u'Y', kFont), kFont + 24);
}

TEST_F(FontManagerTest, WidthsAndAlignment) {
  EXPECT_EQ(fonts->getCharWidth(u'A', kFont), 5);
  EXPECT_EQ(fonts->getCharWidth(u' ', kFont), 5);       // the font id's glyph width
  EXPECT_EQ(fonts->getCharWidth(u'~', kFont), 5);       // no glyph: like the first glyph
  EXPECT_EQ(fonts->getCharWidth(u'\u0141', kFont), 5);  // above 255, no glyph
  EXPECT_EQ(fonts->getTextWidth(u"A B", kFont, 100), 17);  // the space adds no gap
  EXPECT_EQ(fonts->getTextWidth(u"A~B", kFont, 100), 17);  // nor a missing glyph
  EXPECT_EQ(fonts->getTextWidth(u"ABC", kFont, 1), 6);
  EXPECT_EQ(fonts->getImageHeight(kFont), 8);
  EXPECT_EQ(fonts->getLineGap(kFont), 2);
  EXPECT_EQ(fonts->getIconGap(kFont), 2);
  EXPECT_EQ(fonts->getCharGap(kFont), 1);
  const struct {
    const char16_t* text;
    int width;
    int align;
    int16_t offset;
  } cases[] = {
      {u"ABCDE", 101, 1, 35}, {u"ABCDE", 101, 2, 71}, {u"ABCDE", 101, 0, 0},
      {u"ABCDE", 101, 7, 0},  {u"ABCDE", 29, 1, 0},   {u"ABCDE", 30, 2, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(fonts->alignOffset(c.text, c.width, c.align, kFont), c.offset);
  // Another font clears the cache; coming back fills it again.
  EXPECT_EQ(fonts->getCharWidth(u'A', kSmallFont), 3);
  EXPECT_EQ(fonts->mapChar(u'B', kSmallFont), kSmallFont + 1);
  EXPECT_EQ(fonts->getCharWidth(u'A', kFont), 5);
}

TEST_F(FontManagerTest, FittingForwards) {
  const struct {
    const char16_t* text;
    int start;
    int width;
    bool anywhere;
    int16_t chars;  // fitChars, as the text entry reads it
    int16_t line;   // fitLine, counted from start
  } cases[] = {
      {u"ab cd", 0, 22, false, 2, 2},   // the line ends before the space
      {u"abcde", 0, 20, false, 2, 3},   // three fit: fitChars answers the index before the overflow
      {u"abcde", 0, 20, true, 2, 3},
      {u"ab\ncd", 0, 100, false, 2, 2},
      {u"ABCDEFGHIJKLMNOP", 5, 24, true, 8, 4},  // overflows at index 9
      {u"ABCDEFGHIJKLMNOP", 5, 24, false, 8, 4},
      {u"AB CD", 3, 100, false, 2, 2},  // to the end
      {u"ABC", 5, 100, false, -2, -2},  // past the end
      {u"ABC", 3, 100, false, 0, 0},
      {u"ABC", 0, 3, false, -1, 1},     // one glyph is wider than the line
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)) + " from " +
                 std::to_string(c.start));
    int16_t w = -1;
    EXPECT_EQ(fonts->fitChars(c.text, c.start, c.width, kFont, c.anywhere, &w), c.chars);
    EXPECT_EQ(fonts->fitLine(c.text, c.start, c.width, kFont, c.anywhere, nullptr), c.line);
  }
  int16_t w = 0;
  fonts->fitLine(u"ab cd", 0, 22, kFont, false, &w);
  EXPECT_EQ(w, 12);  // the line's own width, without the space
  fonts->fitChars(u"ab\ncd", 0, 100, kFont, false, &w);
  EXPECT_EQ(w, 12);
}

TEST_F(FontManagerTest, FittingBackwards) {
  const struct {
    const char16_t* text;
    int end;
    int width;
    bool anywhere;
    int16_t chars;
  } cases[] = {
      {u"AB CD", 4, 12, false, 1},   // back to the space: "C"
      {u"AB CD", 4, 12, true, 2},    // e - i - 1 at the overflow (i = 1): " C"
      {u"ABCD", 3, 100, false, 3},   // reaching position 0
      {u"AB\nCD", 4, 100, false, 1}, // a newline: "C"
      {u"ABCD", 4, 24, true, 4},     // exactly full: the terminator is not measured
      {u"ABCD", 3, 12, true, 2},     // nor the character at the end index: "BC"
      {u"ABCD", 0, 100, false, 0},
      {u"ABCD", 40, 100, false, 4},  // an end past the text stops at its terminator
      {u"", 3, 0, false, 0},         // an empty text: nothing, never -1
      {u"", 3, 100, true, 0},
      {nullptr, 5, 100, false, 0},   // no text at all is never read
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fonts->fitCharsBackward(c.text, c.end, c.width, kFont, c.anywhere), c.chars)
        << c.end << " " << c.width;
  }
}

// A run longer than the line is cut where the line is full; nothing is
// skipped and nothing past the terminator is read (the text lies in a
// buffer of exactly its length).
const char16_t kParagraph[] = u"AB CDEFGHIJKLMNOPQRSTUV WX";
const std::vector<std::u16string> kParagraphLines = {u"AB", u"CDEFGHIJKL", u"MNOPQRSTUV", u"WX"};

TEST_F(FontManagerTest, ParagraphWithALongRun) {
  const std::vector<char16_t> text(std::begin(kParagraph), std::end(kParagraph));
  ZVFTextSize size;
  int16_t longest = 0, lines = 0;
  fonts->measureTextBox(text.data(), kFont, 60, &size, &longest, &lines, 1000);
  EXPECT_EQ(lines, 4);
  EXPECT_EQ(longest, 10);
  EXPECT_EQ(size.width, 60);
  EXPECT_EQ(size.height, 4 * kGlyphHeight);
  // The text entry's own answer stays absolute: line 2 overflows at 13.
  EXPECT_EQ(fonts->fitChars(text.data(), 3, 60, kFont, false, nullptr), 12);

  clearBack();
  fonts->drawTextBox(text.data(), 10, 20, 60, 100, 0, kFont, 255);
  std::vector<uint16_t> img = blank();
  for (size_t i = 0; i < kParagraphLines.size(); ++i) paintLine(img, kParagraphLines[i], 10, 20 + 8 * static_cast<int>(i));
  expectBack(img);

  // A box two lines high also draws the third line, which starts at its
  // bottom edge, and stops before the fourth.
  clearBack();
  fonts->drawTextBox(text.data(), 10, 20, 60, 16, 0, kFont, 255);
  img = blank();
  for (int i = 0; i < 3; ++i) paintLine(img, kParagraphLines[i], 10, 20 + 8 * i);
  expectBack(img);

  // Height 0 still draws the first line.
  clearBack();
  fonts->drawTextBox(text.data(), 10, 20, 60, 0, 0, kFont, 255);
  img = blank();
  paintLine(img, kParagraphLines[0], 10, 20);
  expectBack(img);
}

TEST_F(FontManagerTest, BoxLinesAreAlignedByTheirOwnWidth) {
  clearBack();
  fonts->drawTextBox(u"AB CDEFGHIJKL", 100, 40, 60, 100, 2, kFont, 255);
  std::vector<uint16_t> img = blank();
  paintLine(img, u"AB", 100 + 60 - 12, 40);
  paintLine(img, u"CDEFGHIJKL", 100, 48);
  expectBack(img);
}

TEST_F(FontManagerTest, MeasuringLinesAndNewlines) {
  ZVFTextSize size;
  int16_t longest = 0, lines = 0;
  fonts->measureTextBox(u"AB  \nCD\nE", kFont, 200, &size, &longest, &lines, 1000);
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(longest, 4);  // "AB" and its two spaces
  EXPECT_EQ(size.height, 24);
  EXPECT_EQ(size.width, 23);  // "AB" + two spaces = 22, plus the gap
  fonts->measureTextBox(u"AB CD EF", kFont, 12, &size, &longest, nullptr, 8);
  EXPECT_EQ(size.height, 8);  // stops at the maximum height
  EXPECT_EQ(longest, 2);
}

TEST_F(FontManagerTest, QuotesAreMirroredInPairs) {
  const struct {
    const char16_t* text;
  } cases[] = {{u"'"}, {u"''"}, {u"\"A\" 'B"}, {u"A'B'C'"}};
  for (const auto& c : cases) {
    clearBack();
    graphics().drawText(c.text, 5, 5, 400, 0, kFont, 255);
    std::vector<uint16_t> img = blank();
    paintLine(img, c.text, 5, 5);
    expectBack(img);
  }
}

TEST_F(FontManagerTest, LineDrawing) {
  clearBack();
  // Centred, and a character that starts inside the width is drawn whole.
  fonts->drawTextLine(u"ABCDE", 0, 100, 101, 1, kFont, 255);
  fonts->drawTextLine(u"ABCDE", 0, 200, 13, 0, kFont, 255);
  fonts->drawTextLine(u"", 0, 300, 100, 0, kFont, 255);
  std::vector<uint16_t> img = blank();
  paintLine(img, u"ABCDE", 35, 100);
  paintLine(img, u"ABC", 0, 200);  // C starts at 12, inside 13; D at 18 does not
  expectBack(img);
  EXPECT_EQ(fonts->drawGlyph(u'~', 0, 0, false, kFont, 255), 0);
  EXPECT_EQ(fonts->drawGlyph(u'A', 0, 0, false, kFont, 255), 1);
}

TEST_F(FontManagerTest, NothingIsDrawnWhereNothingIsDirty) {
  clearBack();
  graphics().clearDirty();
  graphics().beginFormDraw();
  ASSERT_TRUE(graphics().computeVisible());
  fonts->drawTextLine(u"ABC", 0, 0, 100, 0, kFont, 255);
  graphics().invalidateRect(100, 300, 1, 1);
  fonts->drawTextLine(u"ABC", 100, 300, 100, 0, kFont, 255);
  std::vector<uint16_t> img = blank();
  paintLine(img, u"ABC", 100, 300);
  expectBack(img);
}

TEST_F(FontManagerTest, AttachingNeedsTheApplicationsGraphics) {
  CZVFFontManager orphan(nullptr);
  EXPECT_EQ(orphan.attachFont(kGlyphs), -50);
  EXPECT_EQ(orphan.mapChar(u'A', kFont), 0xFFFF);  // maps nothing
  DrawingApp bare;
  CZVFFontManager unready(&bare);
  EXPECT_EQ(unready.attachFont(kGlyphs), -50);
  ASSERT_FALSE(bare.errors.empty());
  EXPECT_EQ(bare.errors.back(), "zvf_font_manager -50");
  EXPECT_EQ(fonts->detachFont(), 0);
  EXPECT_EQ(fonts->mapChar(u'Q', kFont), 0xFFFF);
}

}  // namespace
