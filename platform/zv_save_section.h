// Sections of a save file: the XML elements that hold keyed, versioned values
// and further sections.
//
// A handle is short-lived: opened, used for a group of values, released. It
// points into the document, so it must not outlive the section (recreating
// the section or clearing the document leaves it dangling).
#pragma once

#include <cstdint>
#include <memory>

class TiXmlElement;
class ZVSaveFile;

// Modes of ZVOpenSaveSection.
constexpr int kZVSectionOpenExisting = 0;  // open an existing section only
constexpr int kZVSectionOpen = 1;          // open, creating it when missing
constexpr int kZVSectionRecreate = 2;      // discard any existing one, start empty

struct ZVSaveSection {
 public:
  explicit ZVSaveSection(TiXmlElement* element) : element_(element) {}
  ~ZVSaveSection() = default;
  ZVSaveSection(const ZVSaveSection&) = delete;
  ZVSaveSection& operator=(const ZVSaveSection&) = delete;

  TiXmlElement* element() const { return element_; }
  // The value operations read while this is false (as every open leaves it)
  // and write while it is true.
  bool writing() const { return writing_; }
  void setWriting(bool on) { writing_ = on; }
  // For a sealed section that was opened unchanged since its last writing:
  // whether its stored seal matched its content. True for any other section.
  bool sealIntact() const { return sealIntact_; }
  void setSealIntact(bool on) { sealIntact_ = on; }

 private:
  TiXmlElement* element_;
  bool writing_ = false;
  bool sealIntact_ = true;
};

using ZVSaveSectionPtr = std::unique_ptr<ZVSaveSection>;

// The root element, or null when the file has no document root of its root
// tag's name (or there is no file).
ZVSaveSectionPtr ZVOpenRootSection(ZVSaveFile* file);

// The child section of that name (see the modes), marked as opened ("dty");
// null when the parent is null, the name is not a valid element name, the
// section is missing in mode 0, or the mode is unknown.
ZVSaveSectionPtr ZVOpenSaveSection(const ZVSaveSection* parent, const char* name, int mode);

// Marks the section sealed ("sc" 1) or not; nothing without a section.
void ZVSetSectionSealed(ZVSaveSection* section, bool on);

// The seal of an element: a 32-bit FNV-1a mix of its name, its attributes
// other than "scval" and "dty", its texts and the seals of its elements.
uint32_t ZVComputeSeal(const TiXmlElement* element);

// Seals the tree before writing: each sealed section opened since the last
// writing gets a fresh "scval", and every "dty" mark is removed.
void ZVSealTree(TiXmlElement* root);

// A section attribute or a key's "ver" read as a decimal number: its leading
// digits (none count as 0), held to 32 bits. False when it is absent.
bool ZVReadDecimalAttribute(const TiXmlElement* element, const char* name, uint32_t* value);
