// The framework's resource handle and resource manager: strings, the layout
// table, and the reference-counted cache of planes and blob sets with its
// deliberate asymmetries (a failed plane load stays counted, a blob set that
// never loaded is not counted down, an extra release deletes a plane that
// someone else loaded).
#include <gtest/gtest.h>

#include <string>

#include "framework/zvf_resource_handle.h"
#include "platform/zv_blob.h"
#include "platform/zv_blob_set.h"
#include "platform/zv_plane.h"
#include "tests/framework/drawing_fixture.h"

namespace {

using namespace drawtest;

constexpr char16_t kThirty[] = u"abcdefghijklmnopqrstuvwxyz0123";

class ResourceManagerTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    content.add(kPln, 12, qmtools::writePlnRaw(8, 4, planePixels(8, 4)))
        .add(kPln, 3, qmtools::writePlnRaw(2, 2, planePixels(2, 2)))
        .add(kBst, 40, qmtools::writeBst({solidBlob(100, 4, 4, 0xF800), solidBlob(101, 6, 2, 0x07E0)}, {}))
        .string(30, kThirty)
        .string(31, u"");
  }

  const ZVFResourceCacheEntry* entry(uint32_t type, uint16_t id) {
    return resources().findEntry(type, id);
  }
};

TEST_F(ResourceManagerTest, PlaneReferenceCounts) {
  start(16);
  CZVFResourceManager& rm = resources();
  enum Op { kAcquire, kRelease, kDeleteElsewhere };
  const struct {
    Op op;
    int32_t result;  // -99: not checked
    int references;
    bool loaded;
    bool present;
    int loads;
  } steps[] = {
      {kAcquire, 0, 1, true, true, 1},
      {kAcquire, 0, 2, true, true, 1},     // loaded once
      {kRelease, 1, 1, true, true, 1},     // the first release keeps it
      {kRelease, 0, 0, false, false, 1},   // the second deletes it
      {kAcquire, 0, 1, true, true, 2},     // the entry is reused, the plane loaded again
      {kAcquire, 0, 2, true, true, 2},
      {kDeleteElsewhere, -99, 2, true, false, 2},
      {kAcquire, 0, 3, true, true, 3},     // the presence test fails: loaded again, counting on
      {kRelease, 2, 2, true, true, 3},
      {kRelease, 1, 1, true, true, 3},
      {kRelease, 0, 0, false, false, 3},
  };
  int n = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE("step " + std::to_string(n++));
    int32_t r = -99;
    if (s.op == kAcquire) r = rm.acquirePlane(12);
    if (s.op == kRelease) r = rm.releasePlane(12);
    if (s.op == kDeleteElsewhere) ZVDeletePlane(12);
    if (s.result != -99) {
      EXPECT_EQ(r, s.result);
    }
    const ZVFResourceCacheEntry* e = entry(kPln, 12);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->references, s.references);
    EXPECT_EQ(e->loaded != 0, s.loaded);
    EXPECT_EQ(ZVGetPlane(12) != nullptr, s.present);
    EXPECT_EQ(loads(kPln, 12), s.loads);
  }
  EXPECT_EQ(rm.entryCount(), 1u);
}

TEST_F(ResourceManagerTest, ReleaseOfAnIdNeverAcquiredChangesNothing) {
  start(16);
  EXPECT_EQ(resources().releasePlane(7), 0);
  EXPECT_EQ(resources().releaseBlobSet(41), 0);
  EXPECT_EQ(resources().entryCount(), 0u);
}

TEST_F(ResourceManagerTest, FailedPlaneLoadStaysCounted) {
  start(16);
  CZVFResourceManager& rm = resources();
  EXPECT_EQ(rm.acquirePlane(5), -5);  // no kPLN 5
  ASSERT_NE(entry(kPln, 5), nullptr);
  EXPECT_EQ(entry(kPln, 5)->references, 1);
  EXPECT_EQ(entry(kPln, 5)->loaded, 0);
  EXPECT_EQ(rm.acquirePlane(20), -3);  // names no plane of a 16-plane table
  EXPECT_EQ(rm.releasePlane(5), 0);
  EXPECT_EQ(entry(kPln, 5)->references, 0);
}

TEST_F(ResourceManagerTest, ReloadAfterTheResourceIsGone) {
  start(16);
  CZVFResourceManager& rm = resources();
  ASSERT_EQ(rm.acquirePlane(12), 0);
  // The content database leaves the set and another part deletes the plane:
  // the next acquire finds nothing to load, yet its reference is counted.
  CZVResourceManager* set = ZVGetResourceManager();
  ASSERT_EQ(set->removeSource(set->sources().front().get()), 0);
  ZVDeletePlane(12);
  EXPECT_EQ(rm.acquirePlane(12), -5);
  EXPECT_EQ(entry(kPln, 12)->references, 2);
  EXPECT_EQ(entry(kPln, 12)->loaded, 0);
  // One extra release is needed to bring the count back to 0.
  EXPECT_EQ(rm.releasePlane(12), 1);
  EXPECT_EQ(rm.releasePlane(12), 0);
  EXPECT_EQ(entry(kPln, 12)->references, 0);
}

TEST_F(ResourceManagerTest, ExtraReleaseDeletesAPlaneLoadedElsewhere) {
  start(16);
  CZVFResourceManager& rm = resources();
  ASSERT_EQ(rm.acquirePlane(3), 0);
  ASSERT_EQ(rm.releasePlane(3), 0);
  ASSERT_EQ(ZVLoadPlane(3), 0);  // some other part loads it itself
  ASSERT_NE(ZVGetPlane(3), nullptr);
  EXPECT_EQ(rm.releasePlane(3), 0);  // count already 0: the plane goes anyway
  EXPECT_EQ(ZVGetPlane(3), nullptr);
}

TEST_F(ResourceManagerTest, BlobSetReferenceCounts) {
  start();
  CZVFResourceManager& rm = resources();
  ASSERT_EQ(rm.acquireBlobSet(40, 0, false), 0);
  ASSERT_EQ(rm.acquireBlobSet(40, 0, false), 0);
  EXPECT_EQ(loads(kBst, 40), 1);
  EXPECT_NE(ZVGetBlob(101), nullptr);
  EXPECT_EQ(rm.releaseBlobSet(40), 1);
  EXPECT_NE(ZVFindBlobSet(40), nullptr);
  EXPECT_EQ(rm.releaseBlobSet(40), 0);
  EXPECT_EQ(ZVFindBlobSet(40), nullptr);
  EXPECT_EQ(ZVGetBlob(101), nullptr);
  // Loaded again on the next acquire.
  ASSERT_EQ(rm.acquireBlobSet(40, 0, false), 0);
  EXPECT_EQ(loads(kBst, 40), 2);
  // No presence test for sets: one unloaded elsewhere still answers 0.
  ZVUnloadBlobSet(40);
  EXPECT_EQ(rm.acquireBlobSet(40, 0, false), 0);
  EXPECT_EQ(ZVFindBlobSet(40), nullptr);
  EXPECT_EQ(entry(kBst, 40)->references, 2);
}

TEST_F(ResourceManagerTest, BlobSetThatNeverLoadedIsNotCountedDown) {
  start();
  CZVFResourceManager& rm = resources();
  EXPECT_EQ(rm.acquireBlobSet(41, 0, false), -5);
  EXPECT_EQ(rm.acquireBlobSet(41, 0, false), -5);
  EXPECT_EQ(entry(kBst, 41)->references, 2);
  EXPECT_EQ(rm.releaseBlobSet(41), 0);
  EXPECT_EQ(entry(kBst, 41)->references, 2);
}

TEST_F(ResourceManagerTest, ClonedSetAndTheWrappersShutdownRelease) {
  start();
  CZVFResourceManager& rm = resources();
  ASSERT_EQ(rm.acquireBlobSet(40, 0, false), 0);
  ASSERT_EQ(rm.acquireClonedBlobSet(40, 50, 200), 0);
  ASSERT_NE(ZVGetBlob(201), nullptr);
  EXPECT_EQ(ZVGetBlob(201)->width, 6);
  EXPECT_EQ(rm.acquireClonedBlobSet(40, 50, 200), 0);
  EXPECT_EQ(entry(kBst, 50)->references, 2);
  // Every loaded set loses one reference: 40 goes, the clone stays.
  rm.releaseEveryBlobSet();
  EXPECT_EQ(ZVFindBlobSet(40), nullptr);
  EXPECT_NE(ZVFindBlobSet(50), nullptr);
  EXPECT_EQ(rm.releaseBlobSet(50), 0);
  EXPECT_EQ(ZVFindBlobSet(50), nullptr);
}

TEST_F(ResourceManagerTest, Strings) {
  start();
  CZVFResourceManager& rm = resources();
  EXPECT_EQ(rm.getStringLength(30), 30);
  EXPECT_EQ(rm.getStringLength(32), 0);
  char16_t buffer[10];
  rm.getString(30, buffer, 10);
  EXPECT_EQ(std::u16string(buffer), u"abcdefghi");
  // A missing string still leaves a terminated text.
  char16_t unset[4] = {u'x', u'x', u'x', 0};
  rm.getString(32, unset, 4);
  EXPECT_EQ(unset[0], 0);
  rm.getString(30, unset, 0);  // no room: nothing written
  EXPECT_EQ(unset[0], 0);
}

TEST_F(ResourceManagerTest, HandleKeepsAtMostOneResource) {
  start();
  CZVFResourceHandle handle;
  EXPECT_FALSE(handle.isOpen());
  const uint8_t* data = handle.open(kPln, 12);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(handle.size(), qmtools::writePlnRaw(8, 4, planePixels(8, 4)).size());
  EXPECT_EQ(handle.open(kPln, 99), nullptr);  // the previous one is given back
  EXPECT_FALSE(handle.isOpen());
  EXPECT_EQ(handle.size(), 0u);
  EXPECT_EQ(handle.openString(30), 30);
  EXPECT_EQ(std::u16string(handle.text()), kThirty);
  EXPECT_EQ(handle.openString(31), 0);  // present but empty
  char16_t buffer[10];
  EXPECT_TRUE(handle.copyString(30, buffer, 10));
  EXPECT_EQ(std::u16string(buffer), u"abcdefghi");
  EXPECT_FALSE(handle.copyString(31, buffer, 10));
  EXPECT_EQ(buffer[0], 0);
  buffer[0] = u'x';
  EXPECT_FALSE(handle.copyString(32, buffer, 10));
  EXPECT_EQ(buffer[0], 0);
  handle.close();
  EXPECT_FALSE(handle.isOpen());
  handle.close();  // twice is harmless
}

TEST_F(ResourceManagerTest, LayoutTableFromTheResourceSet) {
  start();
  ASSERT_NE(ZVFCurrentLayout, nullptr);
  EXPECT_EQ(ZVFCurrentLayout[0], 1000);
  EXPECT_EQ(ZVFCurrentLayout[139], 1139);
  EXPECT_EQ(resources().getWordTableSize(), 140u);
}

TEST_F(ResourceManagerTest, ShortLayoutTableIsNoLayout) {
  // Forms read every one of the 140 values: 100 would be read past.
  std::erase_if(content.resources, [](const auto& r) { return std::get<0>(r) == zv::fourCC("kSCA"); });
  content.layout(100);
  startPlatform();
  DrawingApp bare;
  EXPECT_EQ(bare.initialise(), -1);
  EXPECT_EQ(ZVFCurrentLayout, nullptr);
  ASSERT_FALSE(bare.errors.empty());
  EXPECT_EQ(bare.errors.back(), "zvf_application -1");
}

}  // namespace
