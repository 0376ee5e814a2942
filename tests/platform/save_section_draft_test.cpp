// A section drafted apart from the tree replaces the stored one only when it
// is committed.
#include "platform/zv_save_section_draft.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

#include "platform/zv_save_file.h"
#include "platform/zv_save_values.h"
#include "scratch_home.h"

namespace {

// Lists the child elements in document order, each followed by a space, with "+" after those that
// have children of their own. "R+ Other " therefore shows both the order and which sections are
// filled.
std::string children(const TiXmlElement* e) {
  std::string out;
  for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
    out += std::string(c->Value()) + (c->FirstChildElement() ? "+" : "") + " ";
  }
  return out;
}

TEST(SaveSectionDraft, ReplacesTheStoredSectionOnlyOnCommit) {
  ScratchHome home("draft");
  ZVSaveFile file;
  ASSERT_EQ(ZVCreateSaveFile(&file, u"Draft", 0), 0);
  ZVSaveSectionPtr root = ZVOpenRootSection(&file);
  ZVSaveSectionPtr old = ZVOpenSaveSection(root.get(), "R", kZVSectionOpen);
  // A section opens for reading, so without this the serialize call would look for "old" instead
  // of storing it.
  old->setWriting(true);
  uint16_t value = 1;
  ZVSerializeU16(old.get(), "old", &value, 0, 0);
  ZVOpenSaveSection(root.get(), "Other", kZVSectionOpen);
  // This handle refers to the stored R, which the commit below removes from the tree, so it is
  // released first.
  old.reset();

  {
    ZVSaveSectionDraft abandoned("R");
    ASSERT_NE(abandoned.section(), nullptr);
    EXPECT_TRUE(abandoned.section()->writing());
    value = 2;
    ZVSerializeU16(abandoned.section(), "new", &value, 0, 0);
  }  // dropped: the tree is as it was
  EXPECT_EQ(children(root->element()), "R+ Other ");
  EXPECT_TRUE(root->element()->FirstChildElement("R")->FirstChildElement("old"));

  ZVSaveSectionDraft draft("R");
  value = 3;
  ZVSerializeU16(draft.section(), "new", &value, 0, 0);
  ASSERT_EQ(draft.commit(root.get()), 0);
  // The new R is appended and the old one removed, so R moves behind Other instead of keeping its
  // place.
  EXPECT_EQ(children(root->element()), "Other R+ ");
  const TiXmlElement* r = root->element()->FirstChildElement("R");
  EXPECT_FALSE(r->FirstChildElement("old"));
  // Values are written as hexadecimal, four digits for 16 bits.
  EXPECT_STREQ(r->FirstChildElement("new")->Attribute("value"), "0003");
  EXPECT_STREQ(r->Attribute("dty"), "1");
  // A commit gives the section away, so a draft can be committed only once.
  EXPECT_EQ(draft.section(), nullptr);
  EXPECT_EQ(draft.commit(root.get()), -1);

  ZVSaveSectionDraft fresh("New");
  ASSERT_EQ(fresh.commit(root.get()), 0);  // appended when there is none
  // New has no "+" because nothing was written to it; an empty draft is committed all the same.
  EXPECT_EQ(children(root->element()), "Other R+ New ");
  // An element name cannot start with a digit or contain a space, so no section is made and the
  // commit has nothing to store.
  ZVSaveSectionDraft invalid("9bad name");
  EXPECT_EQ(invalid.section(), nullptr);
  EXPECT_EQ(invalid.commit(root.get()), -1);
  ZVSaveSectionDraft orphan("X");
  EXPECT_EQ(orphan.commit(nullptr), -1);
}

}  // namespace
