// A section whose new content is written apart from the tree and put in
// place only once it is whole, so that a save that fails part-way leaves the
// stored section as it was.
#pragma once

#include <memory>

#include "platform/zv_save_section.h"

class TiXmlElement;

class ZVSaveSectionDraft {
 public:
  // An empty section of that name, not yet in any tree.
  explicit ZVSaveSectionDraft(const char* name);
  ~ZVSaveSectionDraft();
  ZVSaveSectionDraft(const ZVSaveSectionDraft&) = delete;
  ZVSaveSectionDraft& operator=(const ZVSaveSectionDraft&) = delete;

  // The draft's handle, with the write flag set; null when the name is not a
  // valid element name or memory ran out.
  ZVSaveSection* section() { return handle_.get(); }

  // Replaces the parent's first section of that name with the draft (or
  // appends it), marked as opened as ZVOpenSaveSection marks it. 0; -1
  // without a draft or parent, or when the draft was committed already.
  int commit(const ZVSaveSection* parent);

 private:
  std::unique_ptr<TiXmlElement> element_;
  ZVSaveSectionPtr handle_;
};
