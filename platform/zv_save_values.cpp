/*
 * Moves typed values between the caller's variables and the child elements of a section, in the
 * direction given by the section's write flag. Writing finds or creates the key's element and
 * stamps its version; reading looks it up by name and version and falls back to the default.
 * Numbers share one template that keeps them as fixed-width hexadecimal in an attribute, and
 * floats pass through it as bit patterns. Texts and bytes become the element's text child instead.
 */
#include "platform/zv_save_values.h"

#include <tinyxml.h>

#include <bit>
#include <cstring>
#include <new>
#include <string>

#include "compat/wide_text.h"
#include "platform/zv_save_file.h"
#include "platform/zv_save_section.h"

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Digits 0-9, a-f and A-F have their values; any other character counts as 0.
unsigned hexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  return 0;
}

TiXmlElement* findKey(const ZVSaveSection* section, const char* key) {
  return section->element()->FirstChildElement(key);
}

// The key's element when it holds the requested version, else null.
const TiXmlElement* findVersioned(const ZVSaveSection* section, const char* key,
                                  uint16_t version) {
  const TiXmlElement* element = findKey(section, key);
  uint32_t stored = 0;
  // The comparison is done in 32 bits, so a stored 65537 does not pass for version 1.
  if (!element || !ZVReadDecimalAttribute(element, "ver", &stored) || stored != version) {
    return nullptr;
  }
  return element;
}

void removeKey(ZVSaveSection* section, const char* key) {
  if (TiXmlElement* element = findKey(section, key)) section->element()->RemoveChild(element);
}

// The key's element for writing, created when missing; null when memory runs out.
TiXmlElement* keyForWriting(ZVSaveSection* section, const char* key, uint16_t version) {
  TiXmlElement* element = findKey(section, key);
  if (!element) {
    element = new (std::nothrow) TiXmlElement(key);
    if (!element) return nullptr;
    section->element()->LinkEndChild(element);
  }
  // An existing key is restamped too, which moves a value stored under an older version to the
  // requested one.
  element->SetAttribute("ver", version);
  return element;
}

bool usable(const ZVSaveSection* section, const char* key) {
  return section && section->element() && ZVIsValidXmlName(key);
}

// Replaces the element's children with one text. A text of white space only
// goes into a CDATA section: TinyXML drops white-space-only text when it
// parses, whatever its condensing flag says.
bool setText(TiXmlElement* element, const std::string& utf8) {
  // Clear removes the children but not the attributes, so the version stamped before this call
  // stays.
  element->Clear();
  if (utf8.empty()) return true;
  TiXmlText* text = new (std::nothrow) TiXmlText(utf8.c_str());
  if (!text) return false;
  if (utf8.find_first_not_of(" \t\r\n") == std::string::npos) text->SetCDATA(true);
  element->LinkEndChild(text);
  return true;
}

template <typename T>
int serializeNumber(ZVSaveSection* section, const char* key, T* value, T def, uint16_t version,
                    bool always) {
  using Bits = std::make_unsigned_t<T>;
  // Two digits per byte, leading zeros included: 2 for 8 bits, 4 for 16, 8 for 32. Reading demands
  // exactly this length.
  constexpr size_t kDigits = sizeof(T) * 2;
  if (!usable(section, key) || !value) return -1;
  if (section->writing()) {
    if (!always && *value == def) {
      removeKey(section, key);
      return 0;
    }
    TiXmlElement* element = keyForWriting(section, key, version);
    if (!element) return 0;
    Bits bits = static_cast<Bits>(*value);
    char digits[kDigits + 1];
    // Fills from the last digit backwards, taking the low four bits each time: an int16_t of -2
    // has the bits fffe, so e is placed first, at the right end.
    for (size_t i = kDigits; i-- > 0; bits = static_cast<Bits>(bits >> 4)) digits[i] = kHex[bits & 15];
    digits[kDigits] = 0;
    element->SetAttribute("value", digits);
    return 0;
  }
  const TiXmlElement* element = findVersioned(section, key, version);
  *value = def;
  // The default is already in place here, so a missing key and the damaged case below need no
  // further assignment.
  if (!element) return 0;
  const char* text = element->Attribute("value");
  // A value of another width counts as damaged: 2a is refused for a 16-bit key, which needs 002a.
  if (!text || std::strlen(text) != kDigits) return -1;
  Bits bits = 0;
  // Each step shifts in one digit: 0a3f goes 0, 10, 163, 2623. A character that is no digit adds 0
  // and raises no error.
  for (size_t i = 0; i < kDigits; ++i) bits = static_cast<Bits>((bits << 4) | hexDigit(text[i]));
  *value = static_cast<T>(bits);
  return 0;
}

// The text of a key read for its value (null when it has none).
const char* storedText(const TiXmlElement* element) { return element->GetText(); }

bool equalWide(const char16_t* a, const char16_t* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

std::unique_ptr<char16_t[]> copyWide(const std::u16string& text) {
  std::unique_ptr<char16_t[]> out(new (std::nothrow) char16_t[text.size() + 1]);
  if (!out) return out;
  std::memcpy(out.get(), text.data(), text.size() * sizeof(char16_t));
  out[text.size()] = 0;
  return out;
}

// Copies at most capacity - 1 characters and a terminator, never splitting a
// surrogate pair; false when the text had to be cut.
bool copyBounded(const char16_t* text, size_t length, char16_t* buffer, size_t capacity) {
  // Capacity must be at least 1, or the subtraction wraps round.
  size_t n = length < capacity - 1 ? length : capacity - 1;
  // A cut right after a high surrogate drops it as well: with 5 characters and capacity 4, n is 3,
  // and if text[2] is a high surrogate only 2 are copied.
  if (n < length && n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  std::memcpy(buffer, text, n * sizeof(char16_t));
  buffer[n] = 0;
  return n == length;
}

}  // namespace

int ZVSerializeBool(ZVSaveSection* section, const char* key, bool* value, bool def,
                    uint16_t version) {
  if (!usable(section, key) || !value) return -1;
  if (section->writing()) {
    if (*value == def) {
      removeKey(section, key);
      return 0;
    }
    TiXmlElement* element = keyForWriting(section, key, version);
    if (!element) return -2;
    // One character, not the two digits of an 8-bit number, so ZVSerializeU8 would find this key
    // damaged.
    element->SetAttribute("value", *value ? "1" : "0");
    return 0;
  }
  const TiXmlElement* element = findVersioned(section, key, version);
  *value = def;
  if (!element) return 0;
  const char* text = element->Attribute("value");
  if (!text) return -1;
  *value = text[0] == '1';
  return 0;
}

// The integer wrappers supply the type that sets the digit count. A key that changes width needs a
// new version, or its old digits fail the length check and give -1.
int ZVSerializeU8(ZVSaveSection* s, const char* key, uint8_t* v, uint8_t def, uint16_t ver) {
  return serializeNumber(s, key, v, def, ver, false);
}
int ZVSerializeI8(ZVSaveSection* s, const char* key, int8_t* v, int8_t def, uint16_t ver) {
  return serializeNumber(s, key, v, def, ver, false);
}
int ZVSerializeU16(ZVSaveSection* s, const char* key, uint16_t* v, uint16_t def, uint16_t ver) {
  return serializeNumber(s, key, v, def, ver, false);
}
int ZVSerializeI16(ZVSaveSection* s, const char* key, int16_t* v, int16_t def, uint16_t ver) {
  return serializeNumber(s, key, v, def, ver, false);
}
int ZVSerializeU32(ZVSaveSection* s, const char* key, uint32_t* v, uint32_t def, uint16_t ver) {
  return serializeNumber(s, key, v, def, ver, false);
}
int ZVSerializeI32(ZVSaveSection* s, const char* key, int32_t* v, int32_t def, uint16_t ver) {
  return serializeNumber(s, key, v, def, ver, false);
}
int ZVSerializeI32Always(ZVSaveSection* s, const char* key, int32_t* v, int32_t def,
                         uint16_t ver) {
  return serializeNumber(s, key, v, def, ver, true);
}

int ZVSerializeF32(ZVSaveSection* section, const char* key, float* value, float def,
                   uint16_t version) {
  if (!usable(section, key) || !value) return -1;
  if (section->writing()) {
    // Numeric comparison makes -0.0 equal to a default of 0.0, so that key is removed and reads
    // back as 0.0. A NaN equals nothing and is written even when the default is NaN.
    if (*value == def) {
      removeKey(section, key);
      return 0;
    }
    uint32_t bits = std::bit_cast<uint32_t>(*value);
    // The bit pattern is never compared with the default's, so write it always.
    return serializeNumber(section, key, &bits, 0u, version, true);
  }
  uint32_t bits = std::bit_cast<uint32_t>(def);
  // The default travels as bits as well, so a missing or damaged key comes back as exactly the
  // default. A stored 1.0f is 3f800000.
  const int result = serializeNumber(section, key, &bits, std::bit_cast<uint32_t>(def), version, false);
  *value = std::bit_cast<float>(bits);
  return result;
}

int ZVSerializeString(ZVSaveSection* section, const char* key, char16_t* buffer, size_t capacity,
                      const char16_t* def, uint16_t version) {
  if (!usable(section, key) || !buffer || capacity == 0) return -1;
  if (section->writing()) {
    // The scan stops at capacity, so a full buffer without a terminator is read no further than
    // its end.
    size_t length = 0;
    while (length < capacity && buffer[length]) ++length;
    const std::u16string text(buffer, length);
    if (def && equalWide(text.c_str(), def)) {
      removeKey(section, key);
      return 0;
    }
    TiXmlElement* element = keyForWriting(section, key, version);
    if (!element || !setText(element, compat::wideToUtf8(text))) return -2;
    return 0;
  }
  const TiXmlElement* element = findVersioned(section, key, version);
  if (!element) {
    const char16_t* source = def ? def : u"";
    return copyBounded(source, compat::wideLength(source), buffer, capacity) ? 0 : -1;
  }
  const char* stored = storedText(element);
  const std::u16string text = compat::utf8ToWide(stored ? stored : "");
  return copyBounded(text.c_str(), text.size(), buffer, capacity) ? 0 : -1;
}

int ZVSerializeStringPtr(ZVSaveSection* section, const char* key,
                         std::unique_ptr<char16_t[]>* text, const char16_t* def,
                         uint16_t version) {
  if (!usable(section, key) || !text) return -1;
  if (section->writing()) {
    const char16_t* current = text->get();
    if ((!current && !def) || (current && def && equalWide(current, def))) {
      removeKey(section, key);
      return 0;
    }
    TiXmlElement* element = keyForWriting(section, key, version);
    // A null text with a non-null default becomes an element without text, which reads back as
    // null rather than as the default.
    const std::u16string wide = current ? std::u16string(current) : std::u16string();
    if (!element || !setText(element, compat::wideToUtf8(wide))) return -2;
    return 0;
  }
  // The old text is freed before the default is copied, so def must not point into it.
  text->reset();
  const TiXmlElement* element = findVersioned(section, key, version);
  if (!element) {
    if (!def) return 0;
    *text = copyWide(def);
    return *text ? 0 : -2;
  }
  const char* stored = storedText(element);
  if (!stored) return 0;
  *text = copyWide(compat::utf8ToWide(stored));
  return *text ? 0 : -2;
}

int ZVSerializeBytes(ZVSaveSection* section, const char* key, std::vector<uint8_t>* block,
                     const uint8_t* def, size_t defSize, uint16_t version) {
  if (!usable(section, key) || !block) return -1;
  if (section->writing()) {
    // Checked before the tree is touched, so an oversized block leaves the stored key as it was.
    if (block->size() > kZVMaxBytesValue) return -1;
    std::string digits;
    try {
      digits.reserve(block->size() * 2);
    } catch (const std::bad_alloc&) {
      return -2;
    }
    for (uint8_t b : *block) {
      digits.push_back(kHex[b >> 4]);
      digits.push_back(kHex[b & 15]);
    }
    TiXmlElement* element = keyForWriting(section, key, version);
    if (!element || !setText(element, digits)) return -2;
    return 0;
  }
  // The block is emptied before the default is copied, so def must not point into it.
  block->clear();
  const TiXmlElement* element = findVersioned(section, key, version);
  if (!element) {
    if (def && defSize > 0) block->assign(def, def + defSize);
    return 0;
  }
  const char* stored = storedText(element);
  // An element without text is a stored empty block, so the default is not used.
  if (!stored) return 0;
  const size_t digits = std::strlen(stored);
  // One count, checked once, sizes the block and bounds the decoding.
  const size_t count = digits / 2;
  // Five digits are refused as odd; 131072 digits make 65536 bytes, one above the limit.
  if (digits % 2 != 0 || count > kZVMaxBytesValue) {
    if (def && defSize > 0) block->assign(def, def + defSize);
    return -1;
  }
  try {
    block->resize(count);
  } catch (const std::bad_alloc&) {
    return -2;
  }
  for (size_t i = 0; i < count; ++i) {
    (*block)[i] = static_cast<uint8_t>((hexDigit(stored[2 * i]) << 4) | hexDigit(stored[2 * i + 1]));
  }
  return 0;
}
