// The player form in a player's USER database: its Kfrm record and the two
// kpSV records beside it as Palm::PDB reads them, the form and its saved
// games rebuilt from them, a table of damaged records that fail the restore
// and leave the file as it was, and saves killed at random moments that
// never leave the previous save unreadable.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "compat/file_system.h"
#include "framework/zvf_rsrc_database.h"
#include "game/app_user_form.h"
#include "platform/zv_settings.h"
#include "tests/framework/form_test_support.h"
#include "tools/lib/palm_database_writer.h"
#include "tools/lib/palm_pdb_referee.h"

namespace formtest {
namespace {

using Bytes = std::vector<uint8_t>;

const uint32_t kCreator = zv::fourCC("ZvQm");
const uint32_t kUser = zv::fourCC("USER");
const uint32_t kKfrm = zv::fourCC("Kfrm");
const uint32_t kSaved = zv::fourCC("kpSV");
constexpr char16_t kPlayer[] = u"ANNA-QuillmothUser";
constexpr uint16_t kUserFormId = CAppUserForm::kFormId;

// FNV-1a over bytes 4 onward, written here apart from the program's.
uint32_t checksum(const Bytes& record) {
  uint32_t h = 0x811C9DC5u;
  for (size_t i = 4; i < record.size(); ++i) h = (h ^ record[i]) * 0x01000193u;
  return h;
}
void put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v >> 8);
  b[at + 1] = static_cast<uint8_t>(v);
}
void put32(Bytes& b, size_t at, uint32_t v) {
  put16(b, at, static_cast<uint16_t>(v >> 16));
  put16(b, at + 2, static_cast<uint16_t>(v));
}
void sign(Bytes& b) { put32(b, 0, checksum(b)); }

// A kpSV record as the player form writes it.
Bytes savedRecord(const Bytes& game) {
  Bytes b(6 + game.size());
  put16(b, 4, static_cast<uint16_t>(game.size()));
  std::copy(game.begin(), game.end(), b.begin() + 6);
  sign(b);
  return b;
}

// A saved game's bytes: any bytes do for the player form, which keeps them
// as they are.
Bytes game(size_t size, uint8_t seed) {
  Bytes b(size);
  for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
  return b;
}

void fillSlot(CAppUserForm* user, int slot, const Bytes& bytes) {
  Bytes record(2 + bytes.size());
  put16(record, 0, static_cast<uint16_t>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), record.begin() + 2);
  ZVFStream s;
  s.mode = ZVFStream::kMemoryRead;
  s.buffer = record.data();
  s.size = static_cast<uint32_t>(record.size());
  ASSERT_EQ(user->serializeSlot(slot, &s), 0);
}

Bytes slot(const CAppUserForm* user, int i) {
  return user->savedGame(i) ? Bytes(user->savedGame(i), user->savedGame(i) + user->savedLength(i)) : Bytes{};
}

Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

class UserFormStoreTest : public FormTest {
 protected:
  void SetUp() override {
    folders = std::make_unique<ZVDatabaseTestFolders>("user-store");
    FormTest::SetUp();
    putForm(kUserFormId, plainForm());
    start();
    app->registerFactory("frmuser", [] { return static_cast<CZVFObject*>(new CAppUserForm()); });
  }
  void TearDown() override {
    FormTest::TearDown();
    folders.reset();
  }

  std::string path() const { return folders->defaultSave() + "/ANNA-QuillmothUser.pdb"; }
  CAppUserForm* openUser() {
    auto* user = new CAppUserForm();
    EXPECT_EQ(handler().openForm(kUserFormId, user, 0), 0);
    return user;
  }
  CAppUserForm* restoredUser() { return dynamic_cast<CAppUserForm*>(handler().findForm(kUserFormId)); }
  void clearStack() {
    handler().closeAllForms();
    handler().tick();
  }
  // The records of the saved database as our own reader finds them.
  Bytes resource(uint32_t type, uint16_t id) {
    CZVFRsrcDatabase db;
    if (db.open(kPlayer, kCreator, kUser, false, false) != 0) return {};
    const uint8_t* bytes = db.getResource(type, id);
    const uint32_t size = db.getResourceSize(type, id);
    Bytes out = bytes ? Bytes(bytes, bytes + size) : Bytes{};
    db.discard();
    return out;
  }
  void writeDatabase(const std::vector<std::tuple<uint32_t, uint16_t, Bytes>>& entries) {
    PalmDatabaseWriter w(PalmDatabaseWriter::Form::kResource, "ANNA-QuillmothUser", kUser, kCreator);
    for (const auto& [type, id, bytes] : entries) w.addResource(type, id, bytes);
    compat::makeFolders(folders->defaultSave());
    ASSERT_TRUE(w.writeTo(path()));
  }

  std::unique_ptr<ZVDatabaseTestFolders> folders;
};

TEST_F(UserFormStoreTest, ThePlayerFormAndBothSavedGamesGoIntoThePlayersDatabaseAndComeBack) {
  CAppUserForm* user = openUser();
  user->reset();
  user->setMode(1);
  user->setTutorial(false);
  user->setHints(0);
  user->setResume(true);
  const Bytes turnGame = game(2656, 3);
  fillSlot(user, 0, turnGame);
  ASSERT_EQ(handler().saveForms(kCreator, kPlayer), 0);

  const uint16_t lang = handler().language();
  // Kfrm 0: the handler's header, the form's state (no gadgets, no menu,
  // user parameter 0) and the player form's three bytes: mode, tutorial,
  // hints.
  Bytes kfrm = {0, 0, 0, 0, 0, 4, 0x04, 0xA6, 'f', 'r', 'm', 'u', 's', 'e', 'r', 0, 0, 0,
                static_cast<uint8_t>(lang >> 8), static_cast<uint8_t>(lang),
                0xFF, 0xFF, 0, 0, 0, 0,
                1, 0, 0};
  sign(kfrm);
  EXPECT_EQ(resource(kKfrm, 0), kfrm);
  // kpSV 0: checksum, u16 length, the game; kpSV 1: an empty slot, 6 bytes.
  const Bytes turn = resource(kSaved, 0);
  ASSERT_EQ(turn.size(), 6u + 2656u);
  EXPECT_EQ(turn, savedRecord(turnGame));
  const Bytes timed = resource(kSaved, 1);
  EXPECT_EQ(timed, savedRecord({}));
  EXPECT_EQ(timed.size(), 6u);
  if (PalmPdbReferee::available()) {
    PalmDatabaseDescription expected;
    expected.name = "ANNA-QuillmothUser";
    expected.type = kUser;
    expected.creator = kCreator;
    expected.entries.push_back({kKfrm, 0, 0, kfrm});
    expected.entries.push_back({kSaved, 0, 0, turn});
    expected.entries.push_back({kSaved, 1, 0, timed});
    PalmPdbReferee referee(std::string(QM_SOURCE_DIR) + "/tests/perl/palm_pdb_referee.pl");
    EXPECT_EQ(referee.dump(path()), expected.text());
  }

  clearStack();
  ASSERT_EQ(handler().restoreForms(kCreator, kPlayer, false, 0xFFFF), 0);
  CAppUserForm* back = restoredUser();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->mode(), 1);
  EXPECT_FALSE(back->tutorial());
  EXPECT_EQ(back->hints(), 0);
  EXPECT_FALSE(back->resume());  // not kept
  EXPECT_EQ(slot(back, 0), turnGame);
  EXPECT_FALSE(back->hasSavedGame(1));
  // The turn mode's game is no offer in the timed mode.
  EXPECT_EQ(back->restoreSavedGame(1, back, false), -1);
}

TEST_F(UserFormStoreTest, ASaveThatFailsLeavesThePreviousDatabaseAsItWas) {
  CAppUserForm* user = openUser();
  fillSlot(user, 1, game(100, 9));
  ASSERT_EQ(handler().saveForms(kCreator, kPlayer), 0);
  const Bytes before = readFile(path());
  compat::injectWriteFault(200);
  fillSlot(user, 1, game(5000, 1));
  EXPECT_NE(handler().saveForms(kCreator, kPlayer), 0);
  compat::injectWriteFault(-1);
  EXPECT_EQ(readFile(path()), before);
}

struct Damage {
  const char* what;
  // Changes the records of a good save: Kfrm 0, kpSV 0 and kpSV 1 (an
  // empty record removes it).
  void (*apply)(Bytes& kfrm, Bytes& turn, Bytes& timed);
};

const Damage kDamages[] = {
    {"a kpSV checksum that differs", [](Bytes&, Bytes& turn, Bytes&) { turn[0] ^= 0x01; }},
    {"a changed byte of the saved game", [](Bytes&, Bytes& turn, Bytes&) { turn[40] ^= 0x80; }},
    {"a length past the record",
     [](Bytes&, Bytes& turn, Bytes&) {
       put16(turn, 4, static_cast<uint16_t>(turn.size()));
       sign(turn);
     }},
    {"the largest length in a short record",
     [](Bytes&, Bytes&, Bytes& timed) {
       put16(timed, 4, 0xFFFF);
       sign(timed);
     }},
    {"a length short of the record",
     [](Bytes&, Bytes& turn, Bytes&) {
       put16(turn, 4, static_cast<uint16_t>(turn.size() - 7));
       sign(turn);
     }},
    {"a record of 5 bytes",
     [](Bytes&, Bytes&, Bytes& timed) {
       timed.resize(5);
       sign(timed);
     }},
    {"a record of its checksum alone",
     [](Bytes&, Bytes&, Bytes& timed) {
       timed.resize(4);
       sign(timed);
     }},
    {"no record for the timed mode", [](Bytes&, Bytes&, Bytes& timed) { timed.clear(); }},
    {"no record for the turn mode", [](Bytes&, Bytes& turn, Bytes&) { turn.clear(); }},
    {"a game mode that names no slot",
     [](Bytes& kfrm, Bytes&, Bytes&) {
       kfrm[kfrm.size() - 3] = 2;
       sign(kfrm);
     }},
    {"a player form record cut before its settings",
     [](Bytes& kfrm, Bytes&, Bytes&) {
       kfrm.resize(kfrm.size() - 2);
       sign(kfrm);
     }},
};

class UserFormDamage : public UserFormStoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(UserFormDamage, FailsTheRestoreWithoutTouchingThePlayersFile) {
  CAppUserForm* user = openUser();
  user->setMode(1);
  fillSlot(user, 0, game(300, 5));
  fillSlot(user, 1, game(40, 6));
  ASSERT_EQ(handler().saveForms(kCreator, kPlayer), 0);
  Bytes kfrm = resource(kKfrm, 0);
  Bytes turn = resource(kSaved, 0);
  Bytes timed = resource(kSaved, 1);
  ASSERT_FALSE(kfrm.empty());
  GetParam().apply(kfrm, turn, timed);
  std::vector<std::tuple<uint32_t, uint16_t, Bytes>> entries = {{kKfrm, 0, kfrm}};
  if (!turn.empty()) entries.emplace_back(kSaved, 0, turn);
  if (!timed.empty()) entries.emplace_back(kSaved, 1, timed);
  writeDatabase(entries);
  const Bytes file = readFile(path());

  clearStack();
  EXPECT_LT(handler().restoreForms(kCreator, kPlayer, false, 0xFFFF), 0);
  handler().tick();
  EXPECT_EQ(restoredUser(), nullptr);
  // Nothing of the player's is lost: the file is as it was.
  EXPECT_EQ(readFile(path()), file);
}

INSTANTIATE_TEST_SUITE_P(Cases, UserFormDamage, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(UserFormStoreTest, ThePlayerFormComesBackUnderAnyLanguage) {
  CAppUserForm* user = openUser();
  user->setMode(1);
  ASSERT_EQ(handler().saveForms(kCreator, kPlayer), 0);
  Bytes kfrm = resource(kKfrm, 0);
  const Bytes turn = resource(kSaved, 0);
  const Bytes timed = resource(kSaved, 1);
  // Offset 18: the language of the handler that wrote the record.
  put16(kfrm, 18, static_cast<uint16_t>(handler().language() ^ 0x0407));
  sign(kfrm);
  writeDatabase({{kKfrm, 0, kfrm}, {kSaved, 0, turn}, {kSaved, 1, timed}});
  clearStack();
  ASSERT_EQ(handler().restoreForms(kCreator, kPlayer, false, 0xFFFF), 0);
  ASSERT_NE(restoredUser(), nullptr);
  EXPECT_EQ(restoredUser()->mode(), 1);
}

// A player form read by itself, with a database: a damaged second record
// leaves both slots as they were.
TEST_F(UserFormStoreTest, ADamagedSecondRecordLeavesBothSlotsAsTheyWere) {
  writeDatabase({{kSaved, 0, savedRecord(game(10, 1))}, {kSaved, 1, Bytes{1, 2, 3, 4, 0, 0}}});
  CZVFRsrcDatabase db;
  ASSERT_EQ(db.open(kPlayer, kCreator, kUser, false, false), 0);
  CAppUserForm user;
  user.setMode(1);
  fillSlot(&user, 0, game(20, 2));
  Bytes payload = {0, 1, 1};
  ZVFStream s;
  s.mode = ZVFStream::kRecordRead;
  s.buffer = payload.data();
  s.size = 3;
  s.database = &db;
  EXPECT_EQ(user.serialize(&s), -1);
  EXPECT_EQ(slot(&user, 0), game(20, 2));
  EXPECT_EQ(user.mode(), 1);
  db.discard();
}

// Killed at any moment of a save, the player's file is always one whole
// save: the one before or the new one.
TEST_F(UserFormStoreTest, ASaveKilledAtFiftyRandomMomentsNeverLeavesThePreviousSaveUnreadable) {
  CAppUserForm* user = openUser();
  fillSlot(user, 0, game(30000, 1));
  ASSERT_EQ(handler().saveForms(kCreator, kPlayer), 0);
  std::mt19937 random(20);
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE(round);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Saves of changing sizes, over and over, until killed.
      for (uint8_t n = 0;; ++n) {
        fillSlot(user, 0, game(20000 + 97 * n, n));
        fillSlot(user, 1, game(n * 53u, n));
        handler().saveForms(kCreator, kPlayer);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    const Bytes kfrm = resource(kKfrm, 0);
    ASSERT_FALSE(kfrm.empty());
    for (uint16_t id : {0, 1}) {
      const Bytes saved = resource(kSaved, id);
      ASSERT_GE(saved.size(), 6u) << id;
      EXPECT_EQ((uint32_t{saved[0]} << 24 | uint32_t{saved[1]} << 16 | uint32_t{saved[2]} << 8 | saved[3]),
                checksum(saved))
          << id;
    }
    clearStack();
    ASSERT_EQ(handler().restoreForms(kCreator, kPlayer, false, 0xFFFF), 0);
    user = restoredUser();
    ASSERT_NE(user, nullptr);
  }
}

}  // namespace
}  // namespace formtest
