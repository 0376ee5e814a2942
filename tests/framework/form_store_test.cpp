// Saving the stack of forms into a player's database and rebuilding it: the
// Kfrm records as Palm::PDB reads them, the fallback to a kept form, the
// records that are refused, the retries of older state versions, and a
// failed save that leaves the previous database whole.
#include <gtest/gtest.h>

#include "compat/file_system.h"
#include "tests/framework/form_test_support.h"
#include "tools/lib/palm_database_writer.h"
#include "tools/lib/palm_pdb_referee.h"

namespace formtest {
namespace {

using Bytes = std::vector<uint8_t>;
using Trail = std::vector<std::string>;

const uint32_t kCreator = zv::fourCC("ZvQm");
const uint32_t kUser = zv::fourCC("USER");
const uint32_t kKfrm = zv::fourCC("Kfrm");
// A second resource type, which lets a test place a record other than a form in the same database.
const uint32_t kSaved = zv::fourCC("kpSV");
// The name must agree with the one in path() and in writeDatabase, or the handler and the tests
// would look at different files.
constexpr char16_t kPlayer[] = u"Player";

// FNV-1a over bytes 4 onward, written here apart from the program's.
uint32_t checksum(const Bytes& record) {
  // The first four bytes hold the sum itself and so cannot be part of it. The product wraps at 32
  // bits, which the algorithm relies on.
  uint32_t h = 0x811C9DC5u;
  for (size_t i = 4; i < record.size(); ++i) h = (h ^ record[i]) * 0x01000193u;
  return h;
}

// The high byte goes first whatever the host's order, so 0x1234 becomes 0x12, 0x34.
void putU16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}
void putU32(Bytes& b, uint32_t v) {
  putU16(b, static_cast<uint16_t>(v >> 16));
  putU16(b, static_cast<uint16_t>(v));
}

// A Kfrm record as the handler writes it, for a form without gadgets or
// menu whose payload is one u32.
Bytes record(uint16_t formId, const std::string& name, uint16_t language, uint32_t userData, uint32_t payload,
             uint16_t version = 4) {
  // The fixed part takes 20 bytes: sum 0-3, version 4-5, form id 6-7, class name 8-17, language
  // 18-19. The form's state follows: menu id 20-21, user parameter 22-25, payload 26-29. The tests
  // that damage or cut a record count on these offsets.
  Bytes b;
  // Holds the place of the checksum, which can be worked out only once the bytes after it are
  // there.
  putU32(b, 0);
  putU16(b, version);
  putU16(b, formId);
  // The name always fills ten bytes: a shorter one is padded with zeros, a longer one cut.
  for (size_t i = 0; i < 10; ++i) b.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
  putU16(b, language);
  putU16(b, 0xFFFF);  // menu id
  putU32(b, userData);
  putU32(b, payload);
  const uint32_t sum = checksum(b);
  b[0] = static_cast<uint8_t>(sum >> 24);
  b[1] = static_cast<uint8_t>(sum >> 16);
  b[2] = static_cast<uint8_t>(sum >> 8);
  b[3] = static_cast<uint8_t>(sum);
  return b;
}

class FormStoreTest : public FormTest {
 protected:
  // Only ids 1 to 5 get a description, which is what makes id 77 fail in RefusedRecords. The
  // folders are made before the application and released after it in TearDown.
  void SetUp() override {
    folders = std::make_unique<ZVDatabaseTestFolders>("forms-store");
    FormTest::SetUp();
    for (uint16_t id : {1, 2, 3, 4, 5}) putForm(id, plainForm());
    start();
  }
  void TearDown() override {
    FormTest::TearDown();
    folders.reset();
  }

  std::string path() const { return folders->defaultSave() + "/Player.pdb"; }
  // Builds the file without the handler, so a test can choose record ids and damaged bytes that
  // saveForms would not write.
  void writeDatabase(const std::vector<std::pair<uint16_t, Bytes>>& records, const Bytes& savedGame = {}) {
    PalmDatabaseWriter w(PalmDatabaseWriter::Form::kResource, "Player", kUser, kCreator);
    for (const auto& [id, bytes] : records) w.addResource(kKfrm, id, bytes);
    if (!savedGame.empty()) w.addResource(kSaved, 0, savedGame);
    compat::makeFolders(folders->defaultSave());
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs on.
    ASSERT_TRUE(w.writeTo(path()));
  }
  RecordingForm* openWith(uint16_t id, const std::string& tag, uint32_t userData, uint32_t payload,
                          bool named = true) {
    // With named false the form has an empty name, and saveForms passes it over. The status is
    // checked with EXPECT because ASSERT cannot be used in a function that returns a value.
    auto* f = new RecordingForm(tag, named);
    f->payload = payload;
    EXPECT_EQ(handler().openForm(id, f, userData), 0);
    return f;
  }
  // Closing only marks the forms; the tick removes them, so both steps are needed before the stack
  // is really empty.
  void clearStack() {
    handler().closeAllForms();
    handler().tick();
  }
  // Tag and payload of each form from the bottom up.
  std::vector<std::string> stack() {
    std::vector<std::string> out;
    // formAt gives null past the top, which ends the walk. Numbers are printed in decimal, so a
    // payload of 0xA1 shows as 161.
    for (uint32_t i = 0; handler().formAt(i); ++i) {
      auto* f = static_cast<RecordingForm*>(handler().formAt(i));
      out.push_back(std::string(f->name()) + " " + std::to_string(f->formId()) + " " +
                    std::to_string(f->userData()) + " " + std::to_string(f->payload));
    }
    return out;
  }

  std::unique_ptr<ZVDatabaseTestFolders> folders;
};

TEST_F(FormStoreTest, SavesNamedFormsAndRestoresThem) {
  openWith(1, "A", 11, 0xA1);
  openWith(2, "U", 22, 0xB2, false);  // unnamed: not saved
  openWith(3, "B", 33, 0xC3);
  openWith(4, "C", 44, 0xD4)->markClosing();  // closing: not saved
  openWith(5, "C", 55, 0xE5);
  trail().clear();
  ASSERT_EQ(handler().saveForms(kCreator, kPlayer), 0);
  // Events 5 and 6 frame the save and reach every open form asked about here, even the unnamed one
  // that is not saved.
  EXPECT_EQ(trailOf("A:e"), (Trail{"A:e5", "A:e6"}));
  EXPECT_EQ(trailOf("U:e"), (Trail{"U:e5", "U:e6"}));

  const uint16_t lang = handler().language();
  const Bytes first = record(1, "frmA", lang, 11, 0xA1);
  // Spells the layout out by hand to check record() itself, since the other expected records are
  // built with it.
  const Bytes expectedFirst = {
      first[0], first[1], first[2], first[3],  // checksum over the bytes below
      0, 4,                                    // format version
      0, 1,                                    // form id
      'f', 'r', 'm', 'A', 0, 0, 0, 0, 0, 0,    // class name
      static_cast<uint8_t>(lang >> 8), static_cast<uint8_t>(lang),
      0xFF, 0xFF,                              // no menu
      0, 0, 0, 11,                             // user parameter
      0, 0, 0, 0xA1,                           // the form's payload
  };
  EXPECT_EQ(first, expectedFirst);
  if (PalmPdbReferee::available()) {
    PalmDatabaseDescription expected;
    expected.name = "Player";
    expected.type = kUser;
    expected.creator = kCreator;
    // Record ids count the saved forms without gaps and not their places on the stack: B is third
    // from the bottom but gets id 1, because the unnamed form was skipped.
    expected.entries.push_back({kKfrm, 0, 0, first});
    expected.entries.push_back({kKfrm, 1, 0, record(3, "frmB", lang, 33, 0xC3)});
    expected.entries.push_back({kKfrm, 2, 0, record(5, "frmC", lang, 55, 0xE5)});
    PalmPdbReferee referee(std::string(QM_SOURCE_DIR) + "/tests/perl/palm_pdb_referee.pl");
    EXPECT_EQ(referee.dump(path()), expected.text());
  }

  clearStack();
  trail().clear();
  // The third argument says whether the database is deleted after a successful restore; the fourth
  // is the id of the form to fall back to, with 0xFFFF for none.
  EXPECT_EQ(handler().restoreForms(kCreator, kPlayer, false, 0xFFFF), 0);
  EXPECT_EQ(stack(), (std::vector<std::string>{"frmA 1 11 161", "frmB 3 33 195", "frmC 5 55 229"}));
  EXPECT_EQ(trailOf("B:e"), (Trail{"B:e0", "B:e2", "B:e7", "B:e8", "B:e3"}));
  EXPECT_TRUE(compat::fileInfo(path()).exists);

  clearStack();
  EXPECT_EQ(handler().restoreForms(kCreator, kPlayer, true, 0xFFFF), 0);
  EXPECT_EQ(handler().formCount(), 3u);
  EXPECT_FALSE(compat::fileInfo(path()).exists);
}

TEST_F(FormStoreTest, ADamagedRecordFallsBackToTheKeptForm) {
  const uint16_t lang = handler().language();
  Bytes damaged = record(3, "frmB", lang, 33, 0xC3);
  // Byte 25 is the last of the user parameter. The sum is not worked out again, so it no longer
  // matches.
  damaged[25] ^= 0x40;
  writeDatabase({{0, record(1, "frmA", lang, 11, 0xA1)}, {1, damaged}, {2, record(5, "frmC", lang, 55, 0xE5)}});
  // Form 1 came back before the damaged record was met, so the restore ends with a positive 4 and
  // keeps it.
  EXPECT_EQ(handler().restoreForms(kCreator, kPlayer, false, 1), 4);
  EXPECT_EQ(stack(), (std::vector<std::string>{"frmA 1 11 161"}));
  // The walk stopped at the damaged record: C was never made.
  EXPECT_TRUE(trailOf("C:").empty());

  clearStack();
  // Without a form to fall back to, the whole restore fails, and the forms already made are marked
  // closing. They can still be found until the next tick.
  EXPECT_EQ(handler().restoreForms(kCreator, kPlayer, false, 0xFFFF), -4);
  EXPECT_TRUE(handler().findForm(1)->isClosing());
  clearStack();
  // A kept form that did not come back does not help.
  EXPECT_EQ(handler().restoreForms(kCreator, kPlayer, true, 5), -4);
  EXPECT_TRUE(compat::fileInfo(path()).exists);
}

TEST_F(FormStoreTest, RefusedRecords) {
  const uint16_t lang = handler().language();
  // Flipping a bit gives a language that differs from the current one, whatever that is.
  const uint16_t other = static_cast<uint16_t>(lang ^ 0x0400);
  Bytes shortRecord = record(1, "frmA", lang, 0, 0);
  // One byte short of the 20 fixed bytes. The sum is worked out again below, so the record is
  // refused for its length and not for its checksum.
  shortRecord.resize(19);
  const uint32_t sum = checksum(shortRecord);
  for (int i = 0; i < 4; ++i) shortRecord[i] = static_cast<uint8_t>(sum >> (24 - 8 * i));
  struct Case {
    const char* name;
    Bytes bytes;
    int32_t result;
    // Recording forms log only their deletion, the gadget also its making. With a failure, an
    // empty trail means that the record was refused before any object was made; "A:gone" means
    // that the form was made first and then deleted.
    Trail made;  // what was made and deleted
  };
  // The class frmI is registered as independent of the language, so the same foreign language that
  // refuses frmA lets it through. A gadget class is in the factory list too, so its object is made
  // before it turns out not to be a form.
  const Case cases[] = {
      {"another language", record(1, "frmA", other, 0, 0), -4, {"A:gone"}},
      {"another language, a form that does not mind", record(1, "frmI", other, 7, 8), 0, {}},
      {"a gadget class", record(1, "gdtButton", lang, 0, 0), -4, {"gadget:made", "gadget:gone"}},
      {"no such class", record(1, "frmZ", lang, 0, 0), -4, {}},
      {"version 0", record(1, "frmA", lang, 0, 0, 0), -4, {}},
      {"a version above the current one", record(1, "frmA", lang, 0, 0, 5), -4, {}},
      {"shorter than its header", shortRecord, -4, {}},
      {"a form id without a description", record(77, "frmA", lang, 0, 0), -4, {"A:gone"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeDatabase({{0, c.bytes}});
    trail().clear();
    EXPECT_EQ(handler().restoreForms(kCreator, kPlayer, false, 0xFFFF), c.result);
    Trail made;
    for (const std::string& e : trail()) {
      if (e.find(":gone") != std::string::npos || e.find(":made") != std::string::npos) made.push_back(e);
    }
    // Compared before the stack is cleared, because clearing deletes the restored form and would
    // add its ":gone" entry to the log.
    EXPECT_EQ(made, c.made);
    clearStack();
  }
}

TEST_F(FormStoreTest, MissingRecordsAndDatabases) {
  // No database: its failure, nothing changed.
  openWith(1, "A", 0, 0);
  EXPECT_LT(handler().restoreForms(kCreator, kPlayer, false, 0xFFFF), 0);
  EXPECT_EQ(handler().formCount(), 1u);
  EXPECT_FALSE(handler().findForm(1)->isClosing());
  clearStack();
  // The first record missing: nothing restored, and that is success.
  writeDatabase({{1, record(1, "frmA", handler().language(), 0, 0)}});
  // The walk begins at record 0 and ends at the first id that is missing, so record 1 is not
  // reached.
  EXPECT_EQ(handler().restoreForms(kCreator, kPlayer, false, 0xFFFF), 0);
  EXPECT_EQ(handler().formCount(), 0u);
}

TEST_F(FormStoreTest, OlderStateVersionsAreRetried) {
  struct Case {
    const char* name;
    // The form fails while the version is above this number: with 1, versions 4, 3 and 2 fail and
    // 1 is read; with 0 all fail, and no version below 1 is tried.
    uint16_t readsFrom;
    int32_t failure;
    int32_t result;
    Trail reads;
  };
  const Case cases[] = {
      {"read as version 1", 1, -1, 0, {"A:read v4", "A:read v3", "A:read v2", "A:read v1"}},
      {"no version reads", 0, -1, -4, {"A:read v4", "A:read v3", "A:read v2", "A:read v1"}},
      {"a failure other than -1 is not retried", 0, -10, -4, {"A:read v4"}},
  };
  writeDatabase({{0, record(1, "frmA", handler().language(), 0, 0)}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* f = new RecordingForm("A");
    f->readsFrom = c.readsFrom;
    f->readFailure = c.failure;
    ASSERT_EQ(handler().openForm(1, f, 0), 0);
    ZVFStream stream;
    // The state without the fixed part, high byte first: no menu (0xFFFF), user parameter 9,
    // payload 42.
    const Bytes state = {0xFF, 0xFF, 0, 0, 0, 9, 0, 0, 0, 42};
    stream.mode = ZVFStream::kMemoryRead;
    stream.buffer = const_cast<uint8_t*>(state.data());
    stream.size = static_cast<uint32_t>(state.size());
    trail().clear();
    const int32_t status = f->loadStateFromStream(&stream, nullptr);
    EXPECT_EQ(trailOf("A:read"), c.reads);
    // Only success against failure is compared, as the state is loaded directly here and not
    // through restoreForms.
    EXPECT_EQ(status == 0, c.result == 0);
    if (status == 0) {
      EXPECT_EQ(f->userData(), 9u);
      // A failing read returns before it touches the payload, so 42 can come only from the read
      // that succeeded.
      EXPECT_EQ(f->payload, 42u);
    }
    clearStack();
  }
}

TEST_F(FormStoreTest, AFailedSaveLeavesThePreviousDatabaseWhole) {
  const uint16_t lang = handler().language();
  writeDatabase({{0, record(1, "frmA", lang, 1, 2)}}, Bytes{0, 0, 0, 0, 0, 0});
  const Bytes before = ZVDatabaseTestFolders::read(path());
  RecordingForm* a = openWith(1, "A", 5, 6);
  RecordingForm* b = openWith(3, "B", 7, 8);

  // A lies below B and is written without trouble, so the save fails partway. The form's -1 comes
  // back from saveForms as -10. Measuring does not fail, only the actual writing.
  b->writeFailure = -1;
  trail().clear();
  EXPECT_EQ(handler().saveForms(kCreator, kPlayer), -10);
  EXPECT_EQ(ZVDatabaseTestFolders::read(path()), before);
  // The forms hear the end of the save either way.
  EXPECT_EQ(trailOf("A:e"), (Trail{"A:e5", "A:e6"}));

  b->writeFailure = 0;
  compat::injectWriteFault(10);
  EXPECT_EQ(handler().saveForms(kCreator, kPlayer), -1);
  // Ends the fault, which would otherwise spoil the good save below.
  compat::injectWriteFault(-1);
  EXPECT_EQ(ZVDatabaseTestFolders::read(path()), before);

  // A good save replaces the file, saved games and all.
  EXPECT_EQ(handler().saveForms(kCreator, kPlayer), 0);
  EXPECT_NE(ZVDatabaseTestFolders::read(path()), before);
  clearStack();
  EXPECT_EQ(handler().restoreForms(kCreator, kPlayer, false, 0xFFFF), 0);
  // The old record of form 1 held 1 and 2; the values 5 and 6 show that the new file was read.
  EXPECT_EQ(stack(), (std::vector<std::string>{"frmA 1 5 6", "frmB 3 7 8"}));
  (void)a;
}

}  // namespace
}  // namespace formtest
