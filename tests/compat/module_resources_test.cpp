/*
 * Looks up resources in registered tables by type and by number or name, then reads their size and
 * bytes through the returned handle. The tables form one process-wide registry, so the test clears
 * it before and after use.
 */
#include "compat/module_resources.h"

#include <gtest/gtest.h>

namespace {

// The three differ in length as well as content, so a size alone tells which one was found.
const uint8_t kA[] = {'a'};
const uint8_t kB[] = {'b', 'b'};
const uint8_t kC[] = {'c', 'c', 'c'};

TEST(ModuleResources, FoundByIdOrNameWithoutCase) {
  static const compat::ModuleResource first[] = {
      {"kPLN", 1, nullptr, kA, sizeof kA},
      {"kPLN", 0, "0", kB, sizeof kB},
  };
  static const compat::ModuleResource second[] = {{"KPLN", 1, nullptr, kC, sizeof kC}};
  compat::clearModuleResources();
  compat::registerModuleResources(first, 2);
  HRSRC a = FindResourceW(nullptr, MAKEINTRESOURCEW(1), u"kPLN");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(SizeofResource(nullptr, a), 1u);
  EXPECT_EQ(LockResource(LoadResource(nullptr, a)), kA);
  EXPECT_NE(FindResourceW(nullptr, u"0", u"kpln"), nullptr);
  // The entry named "0" also has id 0, but a named entry must not answer a lookup by number.
  EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(0), u"kPLN"), nullptr);
  EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(2), u"kPLN"), nullptr);
  EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(1), u"kBST"), nullptr);
  EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(10)), nullptr);

  // A later table comes first; handles given out earlier stay valid.
  compat::registerModuleResources(second, 1);
  // Both tables match since case is ignored, and the one registered last wins.
  EXPECT_EQ(LockResource(LoadResource(nullptr, FindResourceW(nullptr, MAKEINTRESOURCEW(1), u"kPLN"))), kC);
  EXPECT_EQ(LockResource(a), kA);
  EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
  EXPECT_EQ(LockResource(nullptr), nullptr);
  compat::clearModuleResources();
}

}  // namespace
