// The typed, versioned values of a save section.
//
// Each key is an element named by the key with the attribute "ver" and either
// the attribute "value" (numbers as hexadecimal digits, most significant byte
// first) or a UTF-8 text. The section's write flag gives the direction:
//
// - Reading: a key whose "ver" equals the requested version gives its value;
//   a missing key, one without "ver" or of another version gives the default
//   (raising a key's version makes it fall back to the default once).
// - Writing: a value equal to its default removes the key (except the
//   "Always" and bytes operations), any other creates or updates it.
//
// Results: 0; -1 without a section or key, for a key whose stored value is
// damaged (the value then gets the default), for a text cut to fit the
// caller's buffer, or a value too large to store; -2 when memory runs out
// while writing a text, a bool or bytes (numbers then skip the key, 0).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct ZVSaveSection;

int ZVSerializeBool(ZVSaveSection* section, const char* key, bool* value, bool def,
                    uint16_t version);
int ZVSerializeU8(ZVSaveSection* section, const char* key, uint8_t* value, uint8_t def,
                  uint16_t version);
int ZVSerializeI8(ZVSaveSection* section, const char* key, int8_t* value, int8_t def,
                  uint16_t version);
int ZVSerializeU16(ZVSaveSection* section, const char* key, uint16_t* value, uint16_t def,
                   uint16_t version);
int ZVSerializeI16(ZVSaveSection* section, const char* key, int16_t* value, int16_t def,
                   uint16_t version);
int ZVSerializeU32(ZVSaveSection* section, const char* key, uint32_t* value, uint32_t def,
                   uint16_t version);
int ZVSerializeI32(ZVSaveSection* section, const char* key, int32_t* value, int32_t def,
                   uint16_t version);
// Written whatever the default.
int ZVSerializeI32Always(ZVSaveSection* section, const char* key, int32_t* value, int32_t def,
                         uint16_t version);
// Stored as the bit pattern; compared with the default as numbers.
int ZVSerializeF32(ZVSaveSection* section, const char* key, float* value, float def,
                   uint16_t version);

// A text in the caller's buffer of capacity characters (terminator
// included). A null default means the key is always written; otherwise it is
// removed while the text equals the default. Reading fills the buffer with
// the stored text, the default or an empty text, cut to fit (result -1 then).
int ZVSerializeString(ZVSaveSection* section, const char* key, char16_t* buffer, size_t capacity,
                      const char16_t* def, uint16_t version);

// A text held by an owning pointer. Writing removes the key when the text and
// the default are both null or both equal. Reading replaces the text with a
// new copy of the stored text (null for a key without text) or of the default
// (null for a null default).
int ZVSerializeStringPtr(ZVSaveSection* section, const char* key,
                         std::unique_ptr<char16_t[]>* text, const char16_t* def,
                         uint16_t version);

// The largest block of bytes a key holds.
constexpr size_t kZVMaxBytesValue = 65535;

// A block of bytes as two lowercase hexadecimal digits per byte, always
// written (-1 for a block above kZVMaxBytesValue). Reading replaces the
// block: with the stored bytes (empty for a key without text), or with the
// default (empty when the default is empty). A text of odd length or longer
// than kZVMaxBytesValue bytes is damaged.
int ZVSerializeBytes(ZVSaveSection* section, const char* key, std::vector<uint8_t>* block,
                     const uint8_t* def, size_t defSize, uint16_t version);
