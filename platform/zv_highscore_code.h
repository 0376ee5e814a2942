// The values that make the high-score export code and the table checksum.
// They are chosen once and must stay the same wherever a code or checksum is
// made and verified: a changed value makes every stored table read as
// tampered and every code undecodable.
//
// Export code, 20 characters: "AAAAAA BBBBBB CDDDDD"
//   A  word 0 after the exponentiation, six symbols from its lowest 5 bits up
//   B  word 1 likewise
//   C  the check symbol
//   D  the device code, five symbols from its lowest 5 bits up
//
// Before the exponentiation the fields are packed into two 29-bit words:
//   word 0  bits 0-24   score / divisor, held to 25 bits (the divisor is the
//                       start-up configuration's, 10 in the game; 0 counts as 1)
//           bits 25-26  table index, bits 0-1
//           bits 27-28  application id mod 1000 held to 255, bits 0-1
//   word 1  bits 0-5    application id, bits 2-7
//           bits 6-9    table version (4 bits)
//           bits 10-11  table index, bits 2-3
//           bits 12-27  the extra field (16 bits)
//           bit  28     0
// Each word is then raised to kZVCodeExponent modulo kZVCodeModulus, a prime
// between 2^29 and 2^30, so every word is below it and every result fits in
// 30 bits (six symbols). As the exponent is prime to modulus - 1, the
// service that accepts a code recovers each word with the inverse exponent
// (modulo modulus - 1).
//
// The check value is the sum of the twelve 5-bit groups of the two packed
// words (before the exponentiation), modulo 32.
//
// The device code is the device family code plus kZVDeviceCodeOffset.
//
// Checksum of a table: the row scores mixed in row order (encodingVersion 0:
// h = h * 31 + score from h = kZVChecksumSeed0; other versions: FNV-1a over
// each score's four bytes, most significant first, from kZVChecksumSeed1),
// reduced to 30 bits and raised to the code's exponent modulo its modulus.
#pragma once

#include <cstdint>

// The 32 symbols, in their order: no I, O, 0 or 1, which read alike.
inline constexpr char16_t kZVCodeSymbols[33] = u"V92KNC6JRTU47GYWQLD3MEX58HFBZSAP";
constexpr uint32_t kZVCodeModulus = 1073741789u;  // 2^30 - 35, prime
constexpr uint32_t kZVCodeExponent = 65537u;
constexpr uint32_t kZVCodeWordBits = 29;
constexpr uint32_t kZVCodeQuotientBits = 25;
constexpr uint32_t kZVDeviceCodeOffset = 0x2A5F1u;
constexpr uint32_t kZVChecksumSeed0 = 0x0135A7C1u;
constexpr uint32_t kZVChecksumSeed1 = 0x811C9DC5u;
