// The decoder of ZVJpegStream, the program's compact JPEG images.
//
// A stream is a 6-byte little-endian header (width, height, quality: u16
// each) followed by the entropy-coded data of a baseline JPEG image with
// fixed properties: components Y, Cb, Cr with chroma at half resolution both
// ways, so each 16 x 16 unit holds four Y blocks (top-left, top-right,
// bottom-left, bottom-right), one Cb and one Cr block; units in row order; no
// markers, no byte stuffing, no restart intervals; the DC predictors start at
// 0 and run through the whole image. The quantisation tables are the standard
// luminance and chrominance tables scaled by the quality, the Huffman tables
// the standard ones. Decoding follows the IJG library's fast integer inverse
// DCT, simple chroma replication and its JFIF colour tables, so a decode
// equals `djpeg -dct fast -nosmooth` of the same image packed to RGB565.
#pragma once

#include <cstddef>
#include <cstdint>

class ZVJpegDecoder {
 public:
  static constexpr int kHeaderLength = 6;
  // The largest width and height: the longest side of any screen mode.
  static constexpr int kMaxSide = 800;

  // Reads the header of a stream of `length` bytes, takes the bytes after it
  // as the input and builds the tables. False, with nothing built, when the
  // stream is shorter than its header or the width or height is 0 or above
  // kMaxSide.
  bool readHeader(const uint8_t* stream, size_t length, int* width, int* height,
                  int* headerLength);
  // Decodes the whole image into RGB565 rows of width pixels. False before a
  // successful readHeader or when the output holds fewer than width x height
  // pixels. Input that ends early decodes as if zero bits followed, for at
  // most the rest of the row of 16 x 16 units where it ended and one more row;
  // a stream that runs out earlier than that is refused (false), since zero
  // bits would otherwise decode a whole large image from nothing.
  bool decode(uint16_t* output, size_t capacityPixels);

  int quality() const { return m_quality; }
  // The scaled quantiser (1-255) of table 0 (luminance) or 1 (chrominance)
  // at natural (row-major) position i.
  int quantiser(int table, int i) const { return m_quant[table & 1][i & 63]; }

 private:
  struct HuffmanTable {
    uint8_t lookLength[256];  // code length of an 8-bit look-ahead, 0 when longer
    uint8_t lookSymbol[256];
    int32_t maxCode[18];      // largest code of each length, -1 when none
    int32_t valueOffset[18];  // symbol index = code + offset for a length
    uint8_t values[256];
  };

  static void buildHuffman(HuffmanTable* table, const uint8_t* counts, const uint8_t* values,
                           int valueCount);
  void buildTables();
  void fillBits();
  int peekBits(int n);
  int getBits(int n);
  int decodeSymbol(const HuffmanTable& table);
  void decodeBlock(int16_t* block, const HuffmanTable& dc, const HuffmanTable& ac,
                   int* predictor);
  void inverseDct(const int16_t* block, const int16_t* multipliers, uint8_t* out, int outStride);

  int m_quality = 0;
  int m_scale = 0;
  int m_width = 0;
  int m_height = 0;
  bool m_ready = false;
  uint8_t m_quant[2][64] = {};
  int16_t m_multipliers[2][64] = {};
  HuffmanTable m_huffman[4] = {};  // luminance DC, luminance AC, chrominance DC, chrominance AC
  int m_rangeLimit[1024] = {};  // the post-transform sample of (value & 1023)
  int m_crRed[256] = {};
  int m_cbBlue[256] = {};
  int32_t m_crGreen[256] = {};
  int32_t m_cbGreen[256] = {};
  int m_predictors[3] = {};
  uint32_t m_bitBuffer = 0;
  int m_bitCount = 0;
  const uint8_t* m_input = nullptr;
  size_t m_remaining = 0;
};
