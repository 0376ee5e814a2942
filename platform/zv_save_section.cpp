/*
 * Opens named sections of a save file's XML tree and guards sealed ones with a hash.
 * ZVOpenSaveSection checks the stored hash (scval) of a sealed section (sc is 1), then marks the
 * element as opened (dty is 1). ZVSaveFile::write calls ZVSealTree before printing, which gives
 * opened sealed sections a new hash and strips their marks. The check has to come before the mark,
 * because an opened section may already differ from its stored hash.
 */
#include "platform/zv_save_section.h"

#include <tinyxml.h>

#include <cstring>
#include <string>

#include "platform/zv_save_file.h"

namespace {

// The 32-bit FNV-1a constants; seals already stored in files match only while these stay the same.
constexpr uint32_t kFnvOffset = 0x811C9DC5u;
constexpr uint32_t kFnvPrime = 0x01000193u;

uint32_t mix(uint32_t hash, const char* text) {
  if (!text) return hash;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    hash = (hash ^ *p) * kFnvPrime;
  }
  // A separator, so "ab"+"c" and "a"+"bc" differ.
  return (hash ^ 0xFFu) * kFnvPrime;
}

// Takes the highest byte first, so the result does not depend on the machine's byte order.
uint32_t mixWord(uint32_t hash, uint32_t word) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    hash = (hash ^ ((word >> shift) & 0xFF)) * kFnvPrime;
  }
  return hash;
}

bool isSealed(const TiXmlElement* element) {
  uint32_t value = 0;
  return ZVReadDecimalAttribute(element, "sc", &value) && value == 1;
}

bool isOpened(const TiXmlElement* element) {
  uint32_t value = 0;
  return ZVReadDecimalAttribute(element, "dty", &value) && value == 1;
}

void removeOpenedMarks(TiXmlElement* element) {
  element->RemoveAttribute("dty");
  for (TiXmlElement* child = element->FirstChildElement(); child;
       child = child->NextSiblingElement()) {
    removeOpenedMarks(child);
  }
}

std::string hex8(uint32_t value) {
  static const char kHex[] = "0123456789abcdef";
  std::string out(8, '0');
  // Fills from the last digit back, so 0x1A2B gives "00001a2b", the eight digits parseHex8 insists
  // on.
  for (int i = 7; i >= 0; --i, value >>= 4) out[i] = kHex[value & 15];
  return out;
}

bool parseHex8(const char* text, uint32_t* value) {
  if (!text || std::strlen(text) != 8) return false;
  uint32_t v = 0;
  for (int i = 0; i < 8; ++i) {
    const char c = text[i];
    uint32_t d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      return false;
    }
    v = (v << 4) | d;
  }
  *value = v;
  return true;
}

}  // namespace

bool ZVReadDecimalAttribute(const TiXmlElement* element, const char* name, uint32_t* value) {
  const char* text = element ? element->Attribute(name) : nullptr;
  if (!text) return false;
  uint64_t v = 0;
  // Stops at the first other character: "12x" gives 12 and "x" gives 0, both with true. Larger
  // numbers stay at 0xFFFFFFFF, and only a missing attribute gives false.
  for (const char* p = text; *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + static_cast<uint64_t>(*p - '0');
    if (v > 0xFFFFFFFFu) v = 0xFFFFFFFFu;
  }
  *value = static_cast<uint32_t>(v);
  return true;
}

uint32_t ZVComputeSeal(const TiXmlElement* element) {
  uint32_t hash = mix(kFnvOffset, element->Value());
  for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
    // scval holds the result itself and dty comes and goes as sections are opened, so counting
    // either would break the comparison.
    if (std::strcmp(a->Name(), "scval") == 0 || std::strcmp(a->Name(), "dty") == 0) continue;
    hash = mix(mix(hash, a->Name()), a->Value());
  }
  for (const TiXmlNode* child = element->FirstChild(); child; child = child->NextSibling()) {
    if (const TiXmlElement* e = child->ToElement()) {
      // A child is hashed from a fresh start and joins as one word, so moving text across an
      // element's border changes the seal. Comments do not count.
      hash = mixWord(hash, ZVComputeSeal(e));
    } else if (const TiXmlText* t = child->ToText()) {
      hash = mix(hash, t->Value());
    }
  }
  return hash;
}

void ZVSealTree(TiXmlElement* element) {
  if (isSealed(element)) {
    // A sealed section that was not opened keeps its stored scval, so a mismatch in it is not
    // covered up by a new seal.
    if (isOpened(element)) {
      removeOpenedMarks(element);
      element->SetAttribute("scval", hex8(ZVComputeSeal(element)).c_str());
    }
    return;
  }
  for (TiXmlElement* child = element->FirstChildElement(); child;
       child = child->NextSiblingElement()) {
    ZVSealTree(child);
  }
  element->RemoveAttribute("dty");
}

ZVSaveSectionPtr ZVOpenRootSection(ZVSaveFile* file) {
  if (!file || file->path().empty()) return nullptr;
  TiXmlElement* root = file->document()->RootElement();
  if (!root || file->rootTag() != root->Value()) return nullptr;
  return std::make_unique<ZVSaveSection>(root);
}

ZVSaveSectionPtr ZVOpenSaveSection(const ZVSaveSection* parent, const char* name, int mode) {
  if (!parent || !parent->element() || !ZVIsValidXmlName(name)) return nullptr;
  if (mode != kZVSectionOpenExisting && mode != kZVSectionOpen && mode != kZVSectionRecreate) {
    return nullptr;
  }
  TiXmlElement* owner = parent->element();
  TiXmlElement* found = owner->FirstChildElement(name);
  bool sealIntact = true;
  if (found) {
    // A missing or malformed scval counts as a broken seal. The section still opens, and the
    // handle carries the outcome.
    if (isSealed(found) && !isOpened(found)) {
      uint32_t stored = 0;
      sealIntact = parseHex8(found->Attribute("scval"), &stored) && stored == ZVComputeSeal(found);
    }
    if (mode == kZVSectionRecreate) {
      // TinyXML deletes the removed element, so earlier handles to it or to sections below it must
      // not be used again.
      owner->RemoveChild(found);
      found = nullptr;
      sealIntact = true;
    }
  } else if (mode == kZVSectionOpenExisting) {
    return nullptr;
  }
  if (!found) {
    found = new (std::nothrow) TiXmlElement(name);
    if (!found) return nullptr;
    owner->LinkEndChild(found);
  }
  found->SetAttribute("dty", 1);
  auto handle = std::make_unique<ZVSaveSection>(found);
  handle->setSealIntact(sealIntact);
  return handle;
}

void ZVSetSectionSealed(ZVSaveSection* section, bool on) {
  // Only the flag changes here; ZVSealTree computes scval at the next write.
  if (section && section->element()) section->element()->SetAttribute("sc", on ? 1 : 0);
}
