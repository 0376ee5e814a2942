/*
 * Packs text into a checked header plus zlib stream and unpacks it again, either through one
 * buffer of the stated length or piece by piece into a file. Both unpacking routes first take the
 * length from ZVComprStatedLength, then insist that the stream yields exactly that many bytes, the
 * last of them the only zero. A caller can therefore fall back to the file route when the buffer
 * route answers -2.
 */
#include "platform/zv_compr_container.h"

#include <zlib.h>

#include <cstring>
#include <memory>
#include <new>

#include "compat/scratch_file.h"

namespace {

constexpr char kSignature[] = "COMPR";
constexpr size_t kPiece = 32768;

// Consulted only by allocate, so it affects the one-piece decode but not encoding or the file
// route.
size_t g_bufferLimit = 0;

uint32_t readBigEndian32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

std::unique_ptr<uint8_t[]> allocate(size_t size) {
  if (g_bufferLimit != 0 && size > g_bufferLimit) return nullptr;
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size]);
}

}  // namespace

bool ZVIsComprContainer(const uint8_t* bytes, size_t size) {
  return bytes && size >= 5 && std::memcmp(bytes, kSignature, 5) == 0;
}

bool ZVComprStatedLength(const uint8_t* bytes, size_t size, uint32_t* length) {
  // The size test has to come before bytes[5], because the signature check guarantees only five
  // bytes.
  if (!ZVIsComprContainer(bytes, size) || size < kZVComprHeaderSize || bytes[5] != 0) return false;
  const uint32_t stated = readBigEndian32(bytes + 6);
  if (stated == 0 || stated > kZVComprMaxText) return false;
  *length = stated;
  return true;
}

int ZVComprEncode(const std::string& text, std::vector<uint8_t>* out) {
  out->clear();
  if (text.size() + 1 > kZVComprMaxText) return -1;
  // The text's zero goes into the stream too (c_str() guarantees it).
  const uLong length = static_cast<uLong>(text.size() + 1);
  // The worst-case size at first; compress replaces it with the real one, to which the final
  // resize trims the output.
  uLongf packed = compressBound(length);
  try {
    out->resize(kZVComprHeaderSize + packed);
  } catch (const std::bad_alloc&) {
    return -2;
  }
  if (compress(out->data() + kZVComprHeaderSize, &packed,
               reinterpret_cast<const Bytef*>(text.c_str()), length) != Z_OK) {
    out->clear();
    return -1;
  }
  std::memcpy(out->data(), kSignature, 5);
  (*out)[5] = 0;
  (*out)[6] = static_cast<uint8_t>(length >> 24);
  (*out)[7] = static_cast<uint8_t>(length >> 16);
  (*out)[8] = static_cast<uint8_t>(length >> 8);
  (*out)[9] = static_cast<uint8_t>(length);
  out->resize(kZVComprHeaderSize + packed);
  return 0;
}

int ZVComprDecode(const uint8_t* bytes, size_t size, std::string* text) {
  text->clear();
  uint32_t length = 0;
  if (!ZVComprStatedLength(bytes, size, &length)) return -1;
  std::unique_ptr<uint8_t[]> plain = allocate(length);
  if (!plain) return -2;
  uLongf produced = length;
  uLong consumed = static_cast<uLong>(size - kZVComprHeaderSize);
  // uncompress2 fails with Z_BUF_ERROR when the stream holds more than L
  // bytes, and with Z_DATA_ERROR or Z_BUF_ERROR when it is damaged or cut.
  if (uncompress2(plain.get(), &produced, bytes + kZVComprHeaderSize, &consumed) != Z_OK ||
      produced != length) {
    return -1;
  }
  // A length of 1 is valid and gives an empty text: the search then covers no bytes.
  if (plain[length - 1] != 0 || std::memchr(plain.get(), 0, length - 1) != nullptr) return -1;
  try {
    text->assign(reinterpret_cast<const char*>(plain.get()), length - 1);
  } catch (const std::bad_alloc&) {
    return -2;
  }
  return 0;
}

int ZVComprInflateToFile(const uint8_t* bytes, size_t size, const std::string& scratchPath) {
  uint32_t length = 0;
  if (!ZVComprStatedLength(bytes, size, &length)) return -1;
  compat::ScratchFile file;
  if (!file.create(scratchPath)) return -1;

  z_stream stream;
  std::memset(&stream, 0, sizeof stream);
  if (inflateInit(&stream) != Z_OK) return -1;
  stream.next_in = const_cast<Bytef*>(bytes + kZVComprHeaderSize);
  stream.avail_in = static_cast<uInt>(size - kZVComprHeaderSize);

  uint8_t piece[kPiece];
  uint64_t total = 0;
  bool ok = true;
  bool ended = false;
  bool lastWasZero = false;
  while (ok && !ended) {
    stream.next_out = piece;
    stream.avail_out = kPiece;
    const int result = inflate(&stream, Z_NO_FLUSH);
    const size_t got = kPiece - stream.avail_out;
    if (result == Z_STREAM_END) {
      ended = true;
    } else if (result != Z_OK || (got == 0 && stream.avail_in == 0)) {
      ok = false;  // damaged, or the stream stops before its end
      break;
    }
    // The stream's end may be reported by a call that yields nothing. Going on would compute got -
    // 1 from 0 and lose the lastWasZero found in the previous piece.
    if (got == 0) continue;
    // Checked before the append, so an oversized stream never writes more than the stated length.
    if (total + got > length) {
      ok = false;
      break;
    }
    // Only the text goes to the file; its zero must be the very last byte.
    const bool endsText = total + got == length;
    // For a length of 40000 that arrives as 32768 and 7232 bytes, the second piece writes 7231 and
    // holds back the zero.
    const size_t textBytes = endsText ? got - 1 : got;
    if (std::memchr(piece, 0, textBytes) != nullptr) ok = false;
    if (ok && !file.append(piece, textBytes)) ok = false;
    lastWasZero = endsText && piece[got - 1] == 0;
    total += got;
  }
  inflateEnd(&stream);
  // finish() runs only when all the content checks have passed, and keep() only after it succeeds.
  if (!ok || !ended || total != length || !lastWasZero || !file.finish()) return -1;
  file.keep();
  return 0;
}

void ZVComprSetBufferLimitForTest(size_t bytes) { g_bufferLimit = bytes; }
