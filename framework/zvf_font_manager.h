// CZVFFontManager: the bitmap fonts (type id 5). A font is named by its font
// id, the blob id of its first glyph; glyph i of a font is blob font id + i,
// and the glyph string lists the characters of every font in glyph order.
// The manager maps characters to glyphs, measures text, breaks it into lines
// and draws it through the graphics wrapper, which queues each glyph. The
// game derives its font manager from this one and overrides the metrics.
// Main thread only; the glyph cache is process-wide and not locked.
#pragma once

#include <cstdint>

#include "framework/zvf_object.h"

struct ZVFTextSize {
  int16_t width = 0;
  int16_t height = 0;
};

class CZVFFontManager : public CZVFObject {
 public:
  static constexpr uint16_t kNoGlyph = 0xFFFF;

  explicit CZVFFontManager(CZVFObject* owner);
  // Detaches the font.
  ~CZVFFontManager() override;

  // Takes the glyph string (not owned; it must outlive the attachment) and
  // finds its runs; -50 (reported) without application, graphics wrapper or
  // string, and the manager then maps no character.
  virtual int32_t attachFont(const char16_t* glyphs);
  // Clears the glyph string, the runs and their flags; 0.
  virtual int32_t detachFont();
  virtual int16_t getLineGap(uint16_t fontId);
  virtual int16_t getIconGap(uint16_t fontId);
  // The blob's height; with a font id, the font's line height.
  virtual int16_t getImageHeight(uint16_t imageId);
  // The space after every character that has a glyph.
  virtual int16_t getCharGap(uint16_t fontId);
  // The blob's width; with a font id, the width of a space.
  virtual int16_t getGlyphWidth(uint16_t imageId);

  // The glyph id of a character in a font, or kNoGlyph.
  uint16_t mapChar(char16_t c, uint16_t fontId);
  int16_t getCharWidth(char16_t c, uint16_t fontId);
  // The width of at most maxChars characters (up to the terminator), each
  // with the character gap when it has a glyph.
  uint16_t getTextWidth(const char16_t* text, uint16_t fontId, int maxChars);
  // Where a text starts in a width: align 1 centre, 2 right, else 0; 0 when
  // the text is wider than the width.
  int16_t alignOffset(const char16_t* text, int width, int align, uint16_t fontId);
  // The characters from start that fit in maxWidth, for the text entry: a
  // line that ends at a newline or before a space answers its length from
  // start; a line cut elsewhere answers the index before the one that
  // overflowed, counted from the start of the text.
  int16_t fitChars(const char16_t* text, int start, int maxWidth, uint16_t fontId,
                   bool breakAnywhere, int16_t* outWidth);
  // The same line counted from start in every case, as text boxes need it: a
  // line cut inside a run holds every character that fits, and at least one,
  // so that a box always advances.
  int16_t fitLine(const char16_t* text, int start, int maxWidth, uint16_t fontId,
                  bool breakAnywhere, int16_t* outWidth);
  // The characters before index end that fit, walking backwards.
  int16_t fitCharsBackward(const char16_t* text, int end, int maxWidth, uint16_t fontId,
                           bool breakAnywhere);
  void measureTextBox(const char16_t* text, uint16_t fontId, int maxWidth, ZVFTextSize* size,
                      int16_t* longestLine, int16_t* lineCount, int maxHeight);
  // Queues the glyph at (x, y), flipped left to right when mirrored: 1, or 0
  // for a character without a glyph.
  int32_t drawGlyph(char16_t c, int x, int y, bool mirrored, uint16_t fontId, int alpha);
  // One line up to the terminator, when its rectangle is dirty.
  void drawTextLine(const char16_t* text, int x, int y, int width, int align, uint16_t fontId,
                    int alpha);
  // Lines broken at spaces; the first line is drawn even in a box of height 0.
  void drawTextBox(const char16_t* text, int x, int y, int width, int height, int align,
                   uint16_t fontId, int alpha);

  const char16_t* glyphString() const { return m_glyphs; }
  uint16_t upperRun() const { return m_upperRun; }
  uint16_t lowerRun() const { return m_lowerRun; }
  uint16_t digitRun() const { return m_digitRun; }
  uint16_t otherRun() const { return m_otherRun; }
  // Empties the process-wide glyph cache (tests, and a change of glyphs).
  static void clearGlyphCache();

 protected:
  CZVFGraphics* graphics() const { return m_pGraphics; }

 private:
  struct Fit {
    int16_t count;      // characters from start
    int16_t width;      // of those characters
    int16_t sumAtStop;  // of every character walked, the one that overflowed too
    bool cutInRun;  // the line was cut inside a run, not at a space or newline
  };
  Fit fit(const char16_t* text, int length, int start, int maxWidth, uint16_t fontId,
          bool breakAnywhere);
  // Draws count characters (or up to the terminator for a negative count).
  void drawChars(const char16_t* text, int count, int x, int y, int width, int align,
                 uint16_t fontId, int alpha);
  // The width of the blob of a glyph, 0 when it is missing.
  int16_t blobWidth(uint16_t blobId) const;
  bool hasGlyph(char16_t c, uint16_t fontId) { return mapChar(c, fontId) != kNoGlyph; }

  const char16_t* m_glyphs = nullptr;
  uint16_t m_upperRun = 0;
  uint16_t m_lowerRun = 0;
  uint16_t m_digitRun = 0;
  uint16_t m_otherRun = 0;
  uint8_t m_hasUpper = 0;
  uint8_t m_hasLower = 0;
  uint8_t m_hasDigits = 0;
  uint8_t m_hasOthers = 0;
  uint16_t m_glyphCount = 0;
  CZVFGraphics* m_pGraphics = nullptr;
};
