/*
 * Turns a stream into RGB565 pixels in two calls. readHeader checks the size, keeps a pointer to
 * the bytes after the header and builds the tables for that quality; decode then takes Huffman
 * symbols from a 32-bit buffer, rebuilds each 8 x 8 block, transforms it to samples and converts
 * every 16 x 16 unit to pixels. The stream is not copied, so the caller must keep it alive until
 * decode returns. decode uses up the input, so another decode needs a new readHeader first.
 */
#include "platform/zv_jpeg_decoder.h"

#include <algorithm>
#include <cstring>

namespace {

// Zig-zag index -> natural (row-major) position.
constexpr uint8_t kNaturalOrder[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// ITU-T T.81 Annex K.1 and K.2, natural order.
constexpr uint8_t kLuminanceQuant[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr uint8_t kChrominanceQuant[64] = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// The AAN scale factors of the fast integer inverse DCT, in 1/16384 units.
constexpr int16_t kAanScales[64] = {
    16384, 22725, 21407, 19266, 16384, 12873, 8867,  4520,  22725, 31521, 29692, 26722, 22725,
    17855, 12299, 6270,  21407, 29692, 27969, 25172, 21407, 16819, 11585, 5906,  19266, 26722,
    25172, 22654, 19266, 15137, 10426, 5315,  16384, 22725, 21407, 19266, 16384, 12873, 8867,
    4520,  12873, 17855, 16819, 15137, 12873, 10114, 6967,  3552,  8867,  12299, 11585, 10426,
    8867,  6967,  4799,  2446,  4520,  6270,  5906,  5315,  4520,  3552,  2446,  1247};

// Annex K.3 to K.6: code counts per length 1-16, then the symbols.
constexpr uint8_t kDcLuminanceCounts[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
constexpr uint8_t kDcChrominanceCounts[16] = {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
constexpr uint8_t kDcValues[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
// The counts add up to the 162 symbols that follow: 37 codes of up to 15 bits and 125 of 16 bits.
constexpr uint8_t kAcLuminanceCounts[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d};
// The high nibble of an AC symbol is a run of zero coefficients, the low nibble the bit size of
// the value after it.
constexpr uint8_t kAcLuminanceValues[162] = {
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61,
    0x07, 0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52,
    0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25,
    0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45,
    0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64,
    0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83,
    0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99,
    0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6,
    0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3,
    0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8,
    0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};
constexpr uint8_t kAcChrominanceCounts[16] = {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77};
constexpr uint8_t kAcChrominanceValues[162] = {
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61,
    0x71, 0x13, 0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33,
    0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1, 0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18,
    0x19, 0x1a, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44,
    0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63,
    0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a,
    0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97,
    0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4,
    0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca,
    0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7,
    0xe8, 0xe9, 0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};

// Fixed point of the fast inverse DCT: 8 fraction bits, 2 extra bits kept
// between the passes.
constexpr int kConstBits = 8;
constexpr int kPass1Bits = 2;
// These factors are held in 1/256 units, so 1.414213562 becomes 362; multiply shifts the 8
// fraction bits out again.
constexpr int kFix_1_082392200 = 277;
constexpr int kFix_1_414213562 = 362;
constexpr int kFix_1_847759065 = 473;
constexpr int kFix_2_613125930 = 669;

// Products are formed in 64 bits as the IJG code does (its constants are
// longs), so corrupt coefficients cannot overflow.
inline int64_t multiply(int64_t v, int64_t c) { return (v * c) >> kConstBits; }

// Colour conversion in 16-bit fixed point.
constexpr int kScaleBits = 16;
constexpr int32_t kOneHalf = 1 << (kScaleBits - 1);
// Adding 0.5 before a truncating cast rounds correctly only for x of 0 or more, so a negative
// factor is made by negating the result: fix(1.40200) is 91881.
constexpr int32_t fix(double x) { return static_cast<int32_t>(x * (1L << kScaleBits) + 0.5); }

inline uint8_t clampSample(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

}  // namespace

// m_ready stays false until the tables are built, so a refused header also blocks decode for the
// image before it. The width and height are reported even when they are refused, but not when the
// stream is too short. Null result pointers are skipped.
bool ZVJpegDecoder::readHeader(const uint8_t* stream, size_t length, int* width, int* height,
                               int* headerLength) {
  m_ready = false;
  if (!stream || length < static_cast<size_t>(kHeaderLength)) return false;
  const int w = stream[0] | (stream[1] << 8);
  const int h = stream[2] | (stream[3] << 8);
  const int q = stream[4] | (stream[5] << 8);
  if (width) *width = w;
  if (height) *height = h;
  if (headerLength) *headerLength = kHeaderLength;
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return false;
  m_width = w;
  m_height = h;
  // The lower bound of 1 also keeps the division below from dividing by zero.
  m_quality = std::clamp(q, 1, 100);
  // The scale is a percentage: quality 25 gives 200, 50 gives 100, 75 gives 50 and 100 gives 0,
  // which buildTables raises to a quantiser of 1.
  m_scale = m_quality < 50 ? 5000 / m_quality : 200 - m_quality * 2;
  m_input = stream + kHeaderLength;
  m_remaining = length - kHeaderLength;
  buildTables();
  m_ready = true;
  return true;
}

void ZVJpegDecoder::buildTables() {
  for (int i = 0; i < 64; ++i) {
    const uint8_t* base[2] = {kLuminanceQuant, kChrominanceQuant};
    for (int t = 0; t < 2; ++t) {
      // Rounded to the nearest whole percent step: a base of 16 at scale 50 gives 850 / 100 = 8.
      // The upper limit keeps the value within 8 bits, the lower one keeps a coefficient from
      // being wiped out.
      const long q = std::clamp((base[t][i] * static_cast<long>(m_scale) + 50) / 100, 1L, 255L);
      m_quant[t][i] = static_cast<uint8_t>(q);
      // Folds the transform's scale factor into the quantiser, so one multiplication per
      // coefficient does both. Of the 14 fraction bits 2 remain, matching kPass1Bits: quantiser 8
      // with factor 16384 gives 32.
      m_multipliers[t][i] = static_cast<int16_t>((q * kAanScales[i] + 2048) >> 12);
    }
  }
  buildHuffman(&m_huffman[0], kDcLuminanceCounts, kDcValues, 12);
  buildHuffman(&m_huffman[1], kAcLuminanceCounts, kAcLuminanceValues, 162);
  buildHuffman(&m_huffman[2], kDcChrominanceCounts, kDcValues, 12);
  buildHuffman(&m_huffman[3], kAcChrominanceCounts, kAcChrominanceValues, 162);

  // The IJG post-transform range limit: samples are value + 128, clamped,
  // looked up by the low 10 bits.
  for (int i = 0; i < 1024; ++i) {
    // Reads the index as a signed 10-bit number, so 1023 stands for -1 and gives sample 127, while
    // 512 stands for -512 and gives 0.
    const int v = i < 512 ? i : i - 1024;
    m_rangeLimit[i] = clampSample(v + 128);
  }
  for (int i = 0; i < 256; ++i) {
    const int x = i - 128;
    m_crRed[i] = (fix(1.40200) * x + kOneHalf) >> kScaleBits;
    m_cbBlue[i] = (fix(1.77200) * x + kOneHalf) >> kScaleBits;
    // The green parts stay in 16-bit fixed point until decode adds them. Only m_cbGreen carries
    // the rounding half, so the sum is rounded once.
    m_crGreen[i] = -fix(0.71414) * x;
    m_cbGreen[i] = -fix(0.34414) * x + kOneHalf;
  }
}

// Builds canonical Huffman codes from the counts, then two ways to look them up: a direct table
// for codes of up to 8 bits, and a largest code and offset per length for longer ones. The counts
// must add up to valueCount, which may be at most 256.
void ZVJpegDecoder::buildHuffman(HuffmanTable* t, const uint8_t* counts, const uint8_t* values,
                                 int valueCount) {
  std::memset(t, 0, sizeof *t);
  std::memcpy(t->values, values, valueCount);
  int sizes[257];
  int codes[257];
  int p = 0;
  for (int l = 1; l <= 16; ++l) {
    for (int i = 0; i < counts[l - 1] && p < 256; ++i) sizes[p++] = l;
  }
  // The zero marks the end for both loops below and is why the arrays have one entry more than the
  // 256 possible codes.
  sizes[p] = 0;
  int code = 0;
  int size = sizes[0];
  p = 0;
  // Codes count up within a length and double when the length grows. The luminance DC counts 0, 1,
  // 5, 1 give 00, then 010 to 110, then 1110.
  while (sizes[p]) {
    while (sizes[p] == size) codes[p++] = code++;
    code <<= 1;
    ++size;
  }
  p = 0;
  for (int l = 1; l <= 16; ++l) {
    if (counts[l - 1]) {
      // In the luminance DC table the first 3-bit code is 2 at symbol index 1, so the offset is -1
      // and code 4 finds index 3.
      t->valueOffset[l] = p - codes[p];
      p += counts[l - 1];
      t->maxCode[l] = codes[p - 1];
    } else {
      // Every code is above -1, so decodeSymbol moves on to the next length.
      t->maxCode[l] = -1;
    }
  }
  t->maxCode[17] = 0x7FFFFFFF;
  p = 0;
  for (int l = 1; l <= 8; ++l) {
    for (int i = 0; i < counts[l - 1]; ++i, ++p) {
      // A short code fills every 8-bit value that begins with it: 010 fills the 32 entries 0x40 to
      // 0x5F. Entries left at length 0 mark the start of a longer code.
      const int look = codes[p] << (8 - l);
      for (int j = 0; j < (1 << (8 - l)); ++j) {
        t->lookLength[look + j] = static_cast<uint8_t>(l);
        t->lookSymbol[look + j] = values[p];
      }
    }
  }
}

void ZVJpegDecoder::fillBits() {
  // Refilled a byte at a time while fewer than 25 bits are held; past the end
  // of the input zero bits follow, as the IJG decoder supplies them.
  while (m_bitCount < 25) {
    uint32_t byte = 0;
    if (m_remaining) {
      byte = *m_input++;
      --m_remaining;
    }
    // At most 24 unread bits are held here, so the shift pushes out only bits already used and the
    // count never passes 32.
    m_bitBuffer = (m_bitBuffer << 8) | byte;
    m_bitCount += 8;
  }
}

// Looks at the next n bits without using them. n may be at most 25, the number a refill
// guarantees; the mask removes used bits that still lie above.
int ZVJpegDecoder::peekBits(int n) {
  if (m_bitCount < n) fillBits();
  return static_cast<int>((m_bitBuffer >> (m_bitCount - n)) & ((1u << n) - 1));
}

int ZVJpegDecoder::getBits(int n) {
  if (n == 0) return 0;
  const int v = peekBits(n);
  m_bitCount -= n;
  return v;
}

// Codes of up to 8 bits are found with one look-up, and only their real length is used up. Longer
// ones grow bit by bit until they are no larger than the largest code of their length.
int ZVJpegDecoder::decodeSymbol(const HuffmanTable& t) {
  const int look = peekBits(8);
  if (t.lookLength[look]) {
    m_bitCount -= t.lookLength[look];
    return t.lookSymbol[look];
  }
  // A look-up length of 0 has already ruled out codes of 8 bits or fewer.
  int l = 9;
  int code = getBits(l);
  while (l <= 16 && code > t.maxCode[l]) {
    code = (code << 1) | getBits(1);
    ++l;
  }
  // A code longer than 16 bits is corrupt data; the IJG decoder takes it as 0.
  if (l > 16) return 0;
  const int index = code + t.valueOffset[l];
  // An index outside the table yields symbol 0 rather than a read past the array.
  return index >= 0 && index < 256 ? t.values[index] : 0;
}

// Fills one block with quantised coefficients in natural order. The DC value is coded as a
// difference from the previous block of the same component, so the caller passes that component's
// predictor and must decode blocks in stream order.
void ZVJpegDecoder::decodeBlock(int16_t* block, const HuffmanTable& dc, const HuffmanTable& ac,
                                int* predictor) {
  std::memset(block, 0, 64 * sizeof(int16_t));
  // Values with a leading 0 bit are negative: with 3 bits, 5 stays 5 while 3 becomes 3 - 8 + 1 =
  // -4.
  auto extend = [](int v, int s) { return v < (1 << (s - 1)) ? v - (1 << s) + 1 : v; };
  int s = decodeSymbol(dc);
  if (s) {
    s = std::min(s, 16);
    // Wraps instead of overflowing on corrupt data.
    *predictor = static_cast<int>(static_cast<uint32_t>(*predictor) +
                                  static_cast<uint32_t>(extend(getBits(s), s)));
  }
  block[0] = static_cast<int16_t>(*predictor);
  for (int k = 1; k < 64; ++k) {
    const int symbol = decodeSymbol(ac);
    const int r = symbol >> 4;
    s = symbol & 15;
    if (s) {
      // Skips the run of zeros; symbol 0x21 at k = 1 stores its 1-bit value at zig-zag index 3.
      k += r;
      const int v = extend(getBits(s), s);
      // The check comes after the value bits are read and before k indexes kNaturalOrder, which
      // has only 64 entries.
      if (k > 63) break;
      block[kNaturalOrder[k]] = static_cast<int16_t>(v);
    } else {
      // Size 0 with run 15 skips sixteen zeros, 15 here and one by the loop's own step. With any
      // other run it ends the block, and the rest stays zero.
      if (r != 15) break;
      k += 15;
    }
  }
}

// Transforms the columns into ws, then the rows into samples. q must be one of the m_multipliers
// tables, since the scale factors of the transform are already in them.
void ZVJpegDecoder::inverseDct(const int16_t* in, const int16_t* q, uint8_t* out, int outStride) {
  int ws[64];
  for (int c = 0; c < 8; ++c) {
    const int16_t* col = in + c;
    const int16_t* qc = q + c;
    int* w = ws + c;
    // A column with only its first coefficient is constant, so the butterflies can be skipped.
    if (!col[8] && !col[16] && !col[24] && !col[32] && !col[40] && !col[48] && !col[56]) {
      const int dc = col[0] * qc[0];
      for (int r = 0; r < 8; ++r) w[r * 8] = dc;
      continue;
    }
    // The even part, from rows 0, 2, 4 and 6.
    int64_t tmp0 = col[0] * qc[0];
    int64_t tmp1 = col[16] * qc[16];
    int64_t tmp2 = col[32] * qc[32];
    int64_t tmp3 = col[48] * qc[48];
    int64_t tmp10 = tmp0 + tmp2;
    int64_t tmp11 = tmp0 - tmp2;
    int64_t tmp13 = tmp1 + tmp3;
    int64_t tmp12 = multiply(tmp1 - tmp3, kFix_1_414213562) - tmp13;
    tmp0 = tmp10 + tmp13;
    tmp3 = tmp10 - tmp13;
    tmp1 = tmp11 + tmp12;
    tmp2 = tmp11 - tmp12;
    // The odd part, from rows 1, 3, 5 and 7.
    int64_t tmp4 = col[8] * qc[8];
    int64_t tmp5 = col[24] * qc[24];
    int64_t tmp6 = col[40] * qc[40];
    int64_t tmp7 = col[56] * qc[56];
    const int64_t z13 = tmp6 + tmp5;
    const int64_t z10 = tmp6 - tmp5;
    const int64_t z11 = tmp4 + tmp7;
    const int64_t z12 = tmp4 - tmp7;
    tmp7 = z11 + z13;
    tmp11 = multiply(z11 - z13, kFix_1_414213562);
    const int64_t z5 = multiply(z10 + z12, kFix_1_847759065);
    tmp10 = multiply(z12, kFix_1_082392200) - z5;
    tmp12 = multiply(z10, -kFix_2_613125930) + z5;
    tmp6 = tmp12 - tmp7;
    tmp5 = tmp11 - tmp6;
    tmp4 = tmp10 + tmp5;
    w[0] = static_cast<int>(tmp0 + tmp7);
    w[56] = static_cast<int>(tmp0 - tmp7);
    w[8] = static_cast<int>(tmp1 + tmp6);
    w[48] = static_cast<int>(tmp1 - tmp6);
    w[16] = static_cast<int>(tmp2 + tmp5);
    w[40] = static_cast<int>(tmp2 - tmp5);
    // In this last pair the sum belongs to row 4 and the difference to row 3, the reverse of the
    // other three pairs.
    w[32] = static_cast<int>(tmp3 + tmp4);
    w[24] = static_cast<int>(tmp3 - tmp4);
  }
  // Drops the 2 extra fraction bits and divides by the transform's factor of 8. A lone DC
  // coefficient of 10 with multiplier 32 gives 320, then 10, then sample 138.
  constexpr int kShift = kPass1Bits + 3;
  for (int r = 0; r < 8; ++r) {
    const int* w = ws + r * 8;
    uint8_t* o = out + r * outStride;
    if (!w[1] && !w[2] && !w[3] && !w[4] && !w[5] && !w[6] && !w[7]) {
      // The mask keeps the index inside the table however large a corrupt value grows.
      const uint8_t v = static_cast<uint8_t>(m_rangeLimit[(w[0] >> kShift) & 1023]);
      std::memset(o, v, 8);
      continue;
    }
    // Widened before adding, as the sum of two ints from the first pass could overflow an int.
    int64_t tmp10 = static_cast<int64_t>(w[0]) + w[4];
    int64_t tmp11 = static_cast<int64_t>(w[0]) - w[4];
    int64_t tmp13 = static_cast<int64_t>(w[2]) + w[6];
    int64_t tmp12 = multiply(static_cast<int64_t>(w[2]) - w[6], kFix_1_414213562) - tmp13;
    int64_t tmp0 = tmp10 + tmp13;
    int64_t tmp3 = tmp10 - tmp13;
    int64_t tmp1 = tmp11 + tmp12;
    int64_t tmp2 = tmp11 - tmp12;
    const int64_t z13 = static_cast<int64_t>(w[5]) + w[3];
    const int64_t z10 = static_cast<int64_t>(w[5]) - w[3];
    const int64_t z11 = static_cast<int64_t>(w[1]) + w[7];
    const int64_t z12 = static_cast<int64_t>(w[1]) - w[7];
    int64_t tmp7 = z11 + z13;
    tmp11 = multiply(z11 - z13, kFix_1_414213562);
    const int64_t z5 = multiply(z10 + z12, kFix_1_847759065);
    tmp10 = multiply(z12, kFix_1_082392200) - z5;
    tmp12 = multiply(z10, -kFix_2_613125930) + z5;
    int64_t tmp6 = tmp12 - tmp7;
    int64_t tmp5 = tmp11 - tmp6;
    int64_t tmp4 = tmp10 + tmp5;
    o[0] = static_cast<uint8_t>(m_rangeLimit[((tmp0 + tmp7) >> kShift) & 1023]);
    o[7] = static_cast<uint8_t>(m_rangeLimit[((tmp0 - tmp7) >> kShift) & 1023]);
    o[1] = static_cast<uint8_t>(m_rangeLimit[((tmp1 + tmp6) >> kShift) & 1023]);
    o[6] = static_cast<uint8_t>(m_rangeLimit[((tmp1 - tmp6) >> kShift) & 1023]);
    o[2] = static_cast<uint8_t>(m_rangeLimit[((tmp2 + tmp5) >> kShift) & 1023]);
    o[5] = static_cast<uint8_t>(m_rangeLimit[((tmp2 - tmp5) >> kShift) & 1023]);
    o[4] = static_cast<uint8_t>(m_rangeLimit[((tmp3 + tmp4) >> kShift) & 1023]);
    o[3] = static_cast<uint8_t>(m_rangeLimit[((tmp3 - tmp4) >> kShift) & 1023]);
  }
}

bool ZVJpegDecoder::decode(uint16_t* output, size_t capacityPixels) {
  if (!m_ready || !output ||
      capacityPixels < static_cast<size_t>(m_width) * static_cast<size_t>(m_height)) {
    return false;
  }
  m_predictors[0] = m_predictors[1] = m_predictors[2] = 0;
  m_bitBuffer = 0;
  m_bitCount = 0;
  int16_t block[64];
  uint8_t luma[16 * 16];
  uint8_t cb[64];
  uint8_t cr[64];
  // Rounded up to whole units: a width of 100 takes 7 units, and only 4 columns of the last are
  // written.
  const int unitsAcross = (m_width + 15) / 16;
  const int unitsDown = (m_height + 15) / 16;
  int exhaustedRow = -1;  // the unit row in which the input ran out
  for (int uy = 0; uy < unitsDown; ++uy) {
    // If the input runs out in unit row 3, rows 3 and 4 are still decoded and row 5 is refused.
    // The pixels written before that stay in the output.
    if (exhaustedRow >= 0 && uy > exhaustedRow + 1) return false;
    for (int ux = 0; ux < unitsAcross; ++ux) {
      if (exhaustedRow < 0 && m_remaining == 0) exhaustedRow = uy;
      for (int b = 0; b < 4; ++b) {
        decodeBlock(block, m_huffman[0], m_huffman[1], &m_predictors[0]);
        // Places the four blocks in a 16-wide buffer: block 1 starts at 8, block 2 at 128 and
        // block 3 at 136.
        inverseDct(block, m_multipliers[0], luma + (b >> 1) * 8 * 16 + (b & 1) * 8, 16);
      }
      // Cb and Cr share their tables but keep separate predictors.
      decodeBlock(block, m_huffman[2], m_huffman[3], &m_predictors[1]);
      inverseDct(block, m_multipliers[1], cb, 8);
      decodeBlock(block, m_huffman[2], m_huffman[3], &m_predictors[2]);
      inverseDct(block, m_multipliers[1], cr, 8);

      const int x0 = ux * 16;
      const int y0 = uy * 16;
      const int columns = std::min(16, m_width - x0);
      const int rows = std::min(16, m_height - y0);
      for (int y = 0; y < rows; ++y) {
        uint16_t* o = output + static_cast<size_t>(y0 + y) * m_width + x0;
        const uint8_t* yRow = luma + y * 16;
        // Halving the row and column repeats each chroma sample over 2 x 2 pixels.
        const uint8_t* cbRow = cb + (y >> 1) * 8;
        const uint8_t* crRow = cr + (y >> 1) * 8;
        for (int x = 0; x < columns; ++x) {
          const int yv = yRow[x];
          const int cbv = cbRow[x >> 1];
          const int crv = crRow[x >> 1];
          const int red = clampSample(yv + m_crRed[crv]);
          const int green = clampSample(yv + ((m_cbGreen[cbv] + m_crGreen[crv]) >> kScaleBits));
          const int blue = clampSample(yv + m_cbBlue[cbv]);
          // Keeps the top 5, 6 and 5 bits: red 200, green 100, blue 50 pack to 0xCB26.
          o[x] = static_cast<uint16_t>(((red & 0xF8) << 8) | ((green & 0xFC) << 3) | (blue >> 3));
        }
      }
    }
  }
  return true;
}
