/*
 * Measures, breaks and draws text whose glyphs are blobs with consecutive ids, starting at the
 * font id. attachFont supplies the string that gives the order of the glyphs, and mapChar turns a
 * character into a blob id through it. Widths come from getCharWidth, on which the fit methods
 * build, and measureTextBox and drawTextBox take their lines from fitLine. Codes below 256 go
 * through one cache shared by the whole process, which holds a single font at a time, so switching
 * between fonts empties it.
 */
#include "framework/zvf_font_manager.h"

#include <algorithm>
#include <climits>

#include "framework/zvf_application.h"
#include "framework/zvf_graphics.h"
#include "platform/zv_blob.h"

namespace {

constexpr const char* kSource = "zvf_font_manager";

// The glyph cache, one per process: glyph and width of the codes 0-255 in
// one font. {0, 0} is not yet known; glyph 0xFFFF means no glyph.
struct GlyphEntry {
  uint16_t glyph;
  int16_t width;
};
GlyphEntry g_cache[256];
uint16_t g_cacheFont = 0xFFFF;

// A glyph of width 0 stays unknown and is looked up again at its next use.
bool known(const GlyphEntry& e) { return e.glyph == CZVFFontManager::kNoGlyph || e.width > 0; }

// Any use of another font than the cache's starts the cache afresh.
void useFont(uint16_t fontId) {
  if (fontId == g_cacheFont) return;
  for (GlyphEntry& e : g_cache) e = GlyphEntry{0, 0};
  g_cacheFont = fontId;
}

// Stops at 32767 so that indexes into the text fit the 16-bit results of the fit methods.
int lengthOf(const char16_t* text) {
  if (!text) return 0;
  int n = 0;
  while (text[n] && n < SHRT_MAX) ++n;
  return n;
}

int16_t clampI16(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

bool isQuote(char16_t c) { return c == u'\'' || c == u'"'; }

}  // namespace

CZVFFontManager::CZVFFontManager(CZVFObject* owner) : CZVFObject(owner) {
  setTypeId(kZVFKindFontManager, this);
  // The cache outlives any one manager, so entries left by an earlier one are dropped here.
  clearGlyphCache();
}

CZVFFontManager::~CZVFFontManager() { detachFont(); }

void CZVFFontManager::clearGlyphCache() {
  for (GlyphEntry& e : g_cache) e = GlyphEntry{0, 0};
  g_cacheFont = 0xFFFF;
}

// Keeps the pointer, not a copy, so the string must stay alive until detachFont. The positions of
// 'a', 'A' and '0' noted here tell mapChar where to start its search. Since the old font is
// detached first, a failed call leaves none attached.
int32_t CZVFFontManager::attachFont(const char16_t* glyphs) {
  // Also empties the glyph cache: cached glyphs of the same font id may
  // belong to the string that was attached before.
  detachFont();
  auto* app = static_cast<CZVFApplication*>(findOwner(kZVFKindApplication));
  CZVFGraphics* graphics = app ? app->graphics() : nullptr;
  if (!app || !graphics || !glyphs) {
    reportError(kSource, __LINE__, kZVMissing);
    return kZVMissing;
  }
  m_pGraphics = graphics;
  m_glyphs = glyphs;
  int length = 0;
  while (glyphs[length] && length < 0xFFFF) ++length;
  m_glyphCount = static_cast<uint16_t>(length);
  for (int i = 0; i < length; ++i) {
    const char16_t c = glyphs[i];
    const uint16_t at = static_cast<uint16_t>(i);
    if (c == u'a') {
      m_lowerRun = at;
      m_hasLower = 1;
    } else if (c == u'A') {
      m_upperRun = at;
      m_hasUpper = 1;
    } else if (c == u'0') {
      m_digitRun = at;
      m_hasDigits = 1;
    } else if (m_otherRun == 0) {
      m_otherRun = at;
      m_hasOthers = 1;
    }
  }
  return 0;
}

int32_t CZVFFontManager::detachFont() {
  m_glyphs = nullptr;
  m_glyphCount = 0;
  m_upperRun = m_lowerRun = m_digitRun = m_otherRun = 0;
  m_hasUpper = m_hasLower = m_hasDigits = m_hasOthers = 0;
  clearGlyphCache();
  return 0;
}

int16_t CZVFFontManager::getLineGap(uint16_t) { return 2; }
int16_t CZVFFontManager::getIconGap(uint16_t) { return 2; }
int16_t CZVFFontManager::getCharGap(uint16_t) { return 1; }

int16_t CZVFFontManager::getImageHeight(uint16_t imageId) {
  return m_pGraphics ? static_cast<int16_t>(m_pGraphics->getBlobHeight(imageId)) : 0;
}

int16_t CZVFFontManager::getGlyphWidth(uint16_t imageId) { return blobWidth(imageId); }

int16_t CZVFFontManager::blobWidth(uint16_t blobId) const {
  return m_pGraphics ? static_cast<int16_t>(m_pGraphics->getBlobWidth(blobId)) : 0;
}

// The glyph at position i of the attached string is blob fontId + i: with font id 1000, a 'G' at
// position 6 gives 1006. A letter whose case the font lacks is sought in the other case, so
// without an 'a' in the string 'g' becomes 'G', searched from position 0.
uint16_t CZVFFontManager::mapChar(char16_t c, uint16_t fontId) {
  useFont(fontId);
  if (c < 256 && known(g_cache[c])) return g_cache[c].glyph;
  if (c == u' ') {
    // A space has no glyph and is as wide as the font's first blob.
    g_cache[c] = GlyphEntry{kNoGlyph, getGlyphWidth(fontId)};
    return kNoGlyph;
  }
  char16_t wanted = c;
  int start = 0;
  if (c >= u'a' && c <= u'z') {
    if (m_hasLower) start = m_lowerRun;
    else wanted = static_cast<char16_t>(c - u'a' + u'A');
  } else if (c >= u'A' && c <= u'Z') {
    if (m_hasUpper) start = m_upperRun;
    else wanted = static_cast<char16_t>(c - u'A' + u'a');
  } else if (c >= u'0' && c <= u'9') {
    start = m_hasDigits ? m_digitRun : 0;
  } else {
    start = m_hasOthers ? m_otherRun : 0;
  }
  for (int i = start; m_glyphs && i < m_glyphCount; ++i) {
    if (m_glyphs[i] != wanted) continue;
    // A glyph id past the last blob id names no glyph.
    if (fontId + i >= kNoGlyph) break;
    const uint16_t glyph = static_cast<uint16_t>(fontId + i);
    if (c < 256) {
      const GlyphEntry entry{glyph, blobWidth(glyph)};
      g_cache[c] = entry;
      // After a change of case the same glyph serves both letters, so both entries are filled.
      if (wanted != c && wanted < 256) g_cache[wanted] = entry;
    }
    return glyph;
  }
  // The miss is remembered too, with the first blob's width, which saves repeating the search.
  if (c < 256) g_cache[c] = GlyphEntry{kNoGlyph, blobWidth(fontId)};
  return kNoGlyph;
}

int16_t CZVFFontManager::getCharWidth(char16_t c, uint16_t fontId) {
  if (c >= 256) {
    const uint16_t glyph = mapChar(c, fontId);
    // Codes from 256 up have no cache entry and are searched for on each call.
    return blobWidth(glyph != kNoGlyph ? glyph : fontId);
  }
  useFont(fontId);
  // For codes below 256 mapChar fills the entry on every path, so the width can be read
  // afterwards.
  if (!known(g_cache[c])) mapChar(c, fontId);
  return g_cache[c].width;
}

uint16_t CZVFFontManager::getTextWidth(const char16_t* text, uint16_t fontId, int maxChars) {
  if (!text) return 0;
  const int gap = getCharGap(fontId);
  int sum = 0;
  // The gap follows the last glyph as well, so the sum is where a next character would start.
  for (int i = 0; i < maxChars && text[i]; ++i) {
    sum += getCharWidth(text[i], fontId);
    if (hasGlyph(text[i], fontId)) sum += gap;
  }
  return static_cast<uint16_t>(std::clamp(sum, 0, 0xFFFF));
}

int16_t CZVFFontManager::alignOffset(const char16_t* text, int width, int align, uint16_t fontId) {
  const int tw = getTextWidth(text, fontId, INT_MAX);
  if (tw > width) return 0;
  // A width of 100 and a text of 41 give 29 for align 1 and 59 for align 2.
  if (align == 1) return clampI16((width - tw) / 2);
  if (align == 2) return clampI16(width - tw);
  return 0;
}

// Walks from s until a newline, the end or the first character that passes maxWidth, then goes
// back to the last space unless breakAnywhere is set. A space at s itself is no break. If glyphs
// add 6, a space adds 3 and maxWidth is 20, "ab cd" overflows at 'c' with 21: the result is 2
// characters of width 12, or with breakAnywhere 3 of width 15, marked as cut inside a run.
CZVFFontManager::Fit CZVFFontManager::fit(const char16_t* text, int n, int s, int maxWidth,
                                          uint16_t fontId, bool breakAnywhere) {
  const int gap = getCharGap(fontId);
  int sum = 0;
  int lastSpace = s;
  int sumBeforeSpace = 0;
  for (int i = s; i < n; ++i) {
    const char16_t c = text[i];
    if (c == u'\n') return Fit{clampI16(i - s), clampI16(sum), clampI16(sum), false};
    if (c == u' ') {
      lastSpace = i;
      sumBeforeSpace = sum;
    }
    const int before = sum;
    sum += getCharWidth(c, fontId);
    if (hasGlyph(c, fontId)) sum += gap;
    if (sum > maxWidth) {
      if (lastSpace > s && !breakAnywhere) {
        return Fit{clampI16(lastSpace - s), clampI16(sumBeforeSpace), clampI16(sum), false};
      }
      return Fit{clampI16(i - s), clampI16(before), clampI16(sum), true};
    }
  }
  return Fit{clampI16(n - s), clampI16(sum), clampI16(sum), false};
}

// Unlike fitLine, outWidth receives the sum at the stop, an overflowing character included. The
// result is a count, except for a cut inside a run: start 4 with 3 characters fitting gives the
// index 4 + 3 - 1 = 6.
int16_t CZVFFontManager::fitChars(const char16_t* text, int start, int maxWidth, uint16_t fontId,
                                  bool breakAnywhere, int16_t* outWidth) {
  const int n = lengthOf(text);
  if (start >= n) {
    if (outWidth) *outWidth = 0;
    return clampI16(n - start);
  }
  start = std::max(start, 0);
  const Fit f = fit(text, n, start, maxWidth, fontId, breakAnywhere);
  if (outWidth) *outWidth = f.sumAtStop;
  // The text entry takes a line cut inside a run as an index from the start
  // of the text: the one before the character that overflowed.
  return f.cutInRun ? clampI16(start + f.count - 1) : f.count;
}

int16_t CZVFFontManager::fitLine(const char16_t* text, int start, int maxWidth, uint16_t fontId,
                                 bool breakAnywhere, int16_t* outWidth) {
  const int n = lengthOf(text);
  if (start >= n) {
    if (outWidth) *outWidth = 0;
    return clampI16(n - start);
  }
  start = std::max(start, 0);
  Fit f = fit(text, n, start, maxWidth, fontId, breakAnywhere);
  if (f.cutInRun && f.count == 0) {
    // A character wider than the whole line stands on a line of its own.
    const int w = getCharWidth(text[start], fontId) +
                  (hasGlyph(text[start], fontId) ? getCharGap(fontId) : 0);
    // Counting one character keeps the loops of measureTextBox and drawTextBox moving in a box
    // narrower than a glyph.
    f = Fit{1, clampI16(w), clampI16(w), true};
  }
  if (outWidth) *outWidth = f.width;
  return f.count;
}

// Counts how many characters just before end fit. If glyphs add 6, a space adds 3 and maxWidth is
// 20, "ab cd" with end 5 overflows at 'b': the result is 5 - 2 - 1 = 2, the word after the space,
// or 3 with breakAnywhere.
int16_t CZVFFontManager::fitCharsBackward(const char16_t* text, int end, int maxWidth,
                                          uint16_t fontId, bool breakAnywhere) {
  if (end < 1) return 0;
  // A null or empty text has nothing before any index, and the walk never
  // goes past the terminator.
  end = std::min(end, lengthOf(text));
  if (end < 1) return 0;
  // Only the characters before end are measured: the one at end (the
  // terminator, or the character after a text entry's window) is not part of
  // what fits, and counting it would hide one character too many.
  const int gap = getCharGap(fontId);
  int sum = 0;
  int space = end;
  for (int i = end - 1; i >= 0; --i) {
    const char16_t c = text[i];
    if (c == u'\n') return clampI16(end - i - 1);
    if (c == u' ') space = i;
    sum += getCharWidth(c, fontId);
    if (hasGlyph(c, fontId)) sum += gap;
    if (sum > maxWidth) {
      if (space != end && !breakAnywhere) return clampI16(end - space - 1);
      return clampI16(end - i - 1);
    }
  }
  return clampI16(end);
}

// The line that reaches maxHeight still counts: lines of 10 with maxHeight 25 give 3 lines and
// height 30. Each of the three output pointers may be null.
void CZVFFontManager::measureTextBox(const char16_t* text, uint16_t fontId, int maxWidth,
                                     ZVFTextSize* size, int16_t* longestLine, int16_t* lineCount,
                                     int maxHeight) {
  ZVFTextSize result;
  int longest = 0, lines = 0;
  const int n = lengthOf(text);
  const int lineHeight = getImageHeight(fontId);
  const int extra = getCharGap(fontId);
  int height = 0, width = 0;
  int pos = 0;
  while (true) {
    int16_t lineWidth = 0;
    const int count = fitLine(text, pos, maxWidth, fontId, false, &lineWidth);
    if (count <= 0) break;
    ++lines;
    longest = std::max(longest, count);
    height += lineHeight;
    if (lineWidth >= width) width = std::min(lineWidth + extra, maxWidth);
    pos += count;
    while (pos < n && text[pos] == u' ') ++pos;
    if (pos < n && text[pos] == u'\n') ++pos;
    if (height >= maxHeight) break;
  }
  result.width = clampI16(width);
  result.height = clampI16(height);
  if (size) *size = result;
  if (longestLine) *longestLine = clampI16(longest);
  if (lineCount) *lineCount = clampI16(lines);
}

int32_t CZVFFontManager::drawGlyph(char16_t c, int x, int y, bool mirrored, uint16_t fontId,
                                   int alpha) {
  const uint16_t glyph = mapChar(c, fontId);
  if (glyph == kNoGlyph || !m_pGraphics) return 0;
  m_pGraphics->drawBlob(glyph, x, y, mirrored ? kBlobFlipHorizontal : 0, alpha);
  return 1;
}

// A negative count draws up to the terminator. Text wider than the box starts at its left edge
// whatever the alignment, and drawing ends once the pen is past width.
void CZVFFontManager::drawChars(const char16_t* text, int count, int x, int y, int width,
                                int align, uint16_t fontId, int alpha) {
  if (!m_pGraphics || !text || !text[0] || count == 0) return;
  if (!m_pGraphics->isRectDirty(x, y, width, getImageHeight(fontId))) return;
  const int limit = count < 0 ? INT_MAX : count;
  const int tw = getTextWidth(text, fontId, limit);
  int p = 0;
  if (tw <= width) {
    if (align == 1) p = (width - tw) / 2;
    else if (align == 2) p = width - tw;
  }
  const int gap = getCharGap(fontId);
  // Quotes share one toggle: the first of each pair is drawn mirrored.
  bool toggle = true;
  for (int i = 0; i < limit && text[i] && p <= width; ++i) {
    const char16_t c = text[i];
    bool mirrored = false;
    if (isQuote(c)) {
      mirrored = toggle;
      toggle = !toggle;
    }
    if (c != u' ') drawGlyph(c, x + p, y, mirrored, fontId, alpha);
    // The pen must advance just as getTextWidth sums, or the centred and right-aligned starts
    // above no longer match what is drawn.
    p += getCharWidth(c, fontId);
    if (hasGlyph(c, fontId)) p += gap;
  }
}

void CZVFFontManager::drawTextLine(const char16_t* text, int x, int y, int width, int align,
                                   uint16_t fontId, int alpha) {
  drawChars(text, -1, x, y, width, align, fontId, alpha);
}

// Each line is aligned on its own by drawChars. A null or empty text gives a count of 0 and draws
// nothing.
void CZVFFontManager::drawTextBox(const char16_t* text, int x, int y, int width, int height,
                                  int align, uint16_t fontId, int alpha) {
  const int n = lengthOf(text);
  const int bottom = y + height;
  const int lineHeight = getImageHeight(fontId);
  int pos = 0;
  int lineY = y;
  int count = fitLine(text, pos, width, fontId, false, nullptr);
  while (count > 0) {
    drawChars(text + pos, count, x, lineY, width, align, fontId, alpha);
    const int nextY = lineY + lineHeight;
    if (nextY > bottom) break;
    pos += count;
    if (pos < n && (text[pos] == u' ' || text[pos] == u'\n')) ++pos;
    count = fitLine(text, pos, width, fontId, false, nullptr);
    lineY = nextY;
  }
}
