/*
 * Builds a detached element behind a writing handle, then commits it by swapping it in for the
 * parent's namesake, after which the handle is gone.
 */
#include "platform/zv_save_section_draft.h"

#include <tinyxml.h>

#include <new>

#include "platform/zv_save_file.h"

ZVSaveSectionDraft::ZVSaveSectionDraft(const char* name) {
  if (!ZVIsValidXmlName(name)) return;
  element_.reset(new (std::nothrow) TiXmlElement(name));
  if (!element_) return;
  handle_.reset(new (std::nothrow) ZVSaveSection(element_.get()));
  if (handle_) handle_->setWriting(true);
}

ZVSaveSectionDraft::~ZVSaveSectionDraft() = default;

int ZVSaveSectionDraft::commit(const ZVSaveSection* parent) {
  if (!element_ || !handle_ || !parent || !parent->element()) return -1;
  TiXmlElement* owner = parent->element();
  if (TiXmlElement* old = owner->FirstChildElement(element_->Value())) owner->RemoveChild(old);
  element_->SetAttribute("dty", 1);
  // The tree deletes the element from here on, so the draft gives up its ownership.
  owner->LinkEndChild(element_.release());
  handle_.reset();
  return 0;
}
