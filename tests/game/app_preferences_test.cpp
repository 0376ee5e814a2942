// The game's preferences record: players, Best Words and Long Words, the
// 621-byte record (read back from the settings file by python3 as any other
// program would), and damaged records, which load as the defaults.
#include "game/app_preferences.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "compat/string_table.h"
#include "framework/zvf_highscores.h"
#include "framework/zvf_stream.h"
#include "game/app_strings.h"
#include "platform/ctl_state.h"
#include "platform/scratch_home.h"
#include "platform/zv_save_section.h"
#include "platform/zv_settings.h"

namespace {

// The text for a refused index holds '<' and '>', which no valid player name may contain, so it
// cannot be mistaken for a player.
std::u16string userName(const CAppPreferences& p, int i) {
  char16_t buffer[kAppUserNameSize];
  return p.getUserName(i, buffer) ? std::u16string(buffer) : u"<invalid>";
}

// Each row becomes word:name:score, so one comparison covers all three fields and the order of the
// rows. An empty row reads "::0".
std::vector<std::u16string> bestWords(const CAppPreferences& p) {
  std::vector<std::u16string> out;
  for (int i = 0; i < kAppWordRows; ++i) {
    const AppBestWord& row = p.bestWord(i);
    const std::string score = std::to_string(row.score);
    out.push_back(std::u16string(row.word) + u":" + std::u16string(row.name) + u":" +
                  std::u16string(score.begin(), score.end()));
  }
  return out;
}

std::vector<std::u16string> longWords(const CAppPreferences& p) {
  std::vector<std::u16string> out;
  for (int i = 0; i < kAppWordRows; ++i) out.push_back(p.longWord(i).word);
  return out;
}

TEST(AppPreferences, Players) {
  CAppPreferences p(nullptr);
  EXPECT_EQ(p.recordId(), 0x7072);
  EXPECT_TRUE(p.isSaved());
  EXPECT_EQ(p.getCurrentUser(), -1);
  EXPECT_EQ(p.getUserCount(), 0);
  // Starts at a value that is neither an index nor the -1 of "no player", so the comparison in the
  // loop fails if addUser leaves it unwritten.
  int16_t index = -5;
  for (const char16_t* name : {u"Ada", u"Bea", u"Cy", u"Di", u"Ed", u"Flo", u"Gus", u"Hal"}) {
    EXPECT_EQ(p.addUser(name, &index), 1);
    // Adding a player also makes that player current.
    EXPECT_EQ(p.getCurrentUser(), index);
  }
  EXPECT_EQ(index, 7);
  EXPECT_EQ(p.addUser(u"Ivy", &index), 0);  // a ninth
  p.clearUsers();
  EXPECT_EQ(p.getUserCount(), 0);
  EXPECT_EQ(p.getCurrentUser(), -1);
  EXPECT_EQ(p.addUser(u"ElevenChars", &index), 0);
  EXPECT_EQ(p.addUser(u"Ten chars0", &index), 1);
  EXPECT_EQ(p.addUser(u"Ten chars0", &index), 0);  // taken
  EXPECT_EQ(p.addUser(u"Ten chars", &index), 1);
  EXPECT_EQ(p.addUser(u"Third", &index), 1);
  // The match is on the whole name and its case: "Ten chars" finds player 1 although player 0's
  // name begins with the same nine characters.
  EXPECT_EQ(p.findUser(u"Ten chars"), 1);
  EXPECT_EQ(p.findUser(u"ten chars"), -1);
  EXPECT_EQ(p.findUser(u"Ten chars0"), 0);

  char16_t db[kAppUserDatabaseNameSize];
  ASSERT_EQ(p.getUserDatabaseName(0, db), 1);
  EXPECT_EQ(std::u16string(db), u"Ten chars0-QuillmothUser");
  // The name above has 10 + 1 + 13 = 24 characters, so with its terminator it needs 25 and a
  // buffer of 24 must be refused.
  EXPECT_EQ(p.getUserDatabaseName(0, db, 24), 0);  // no room
  EXPECT_EQ(p.getUserDatabaseName(3, db), 0);

  // Removing player 1 of 3 while player 2 is current makes the former 2,
  // now 1, current.
  p.setCurrentUser(2);
  ASSERT_EQ(p.removeUser(1), 1);
  EXPECT_EQ(p.getUserCount(), 2);
  EXPECT_EQ(p.getCurrentUser(), 1);
  EXPECT_EQ(userName(p, 1), u"Third");
  EXPECT_EQ(userName(p, 2), u"<invalid>");
  // Index 2 was a player before the removal; with two left, only 0 and 1 are valid.
  EXPECT_EQ(p.removeUser(2), 0);
  EXPECT_EQ(p.removeUser(-1), 0);

  EXPECT_EQ(p.setUserName(1, u"Renamed"), 1);
  EXPECT_EQ(p.setUserName(1, u"Far too long"), 0);
  EXPECT_EQ(p.setUserName(5, u"X"), 0);
  EXPECT_EQ(userName(p, 1), u"Renamed");
  p.setCurrentUser(7);  // not a player: ignored
  EXPECT_EQ(p.getCurrentUser(), 1);
  // Unlike other values outside the list, -1 is accepted and means that nobody is current.
  p.setCurrentUser(-1);
  EXPECT_EQ(p.getCurrentUser(), -1);
}

// Names become file names: only letters, digits and spaces, 1 to 10 of them.
TEST(AppPreferences, PlayerNamesAreLettersDigitsAndSpaces) {
  // The accepted letters go beyond ASCII up to U+00FF, while U+0100 is already refused. U+00D7
  // lies among the accented letters but is a sign, so a plain range check would wrongly let it
  // through.
  const struct {
    const char16_t* name;
    bool valid;
  } cases[] = {
      {u"ANNA", true},         {u"anna 2", true},      {u"0123456789", true}, {u"\u00C9LO\u00EFSE", true},
      {u"\u00FFX", true},       {u"", false},           {u"ElevenChars", false}, {u"..", false},
      {u"a/b", false},         {u"../x", false},       {u"a\\b", false},     {u"tab\tin", false},
      {u"nl\n", false},        {u"\u007F", false},     {u"\u0100", false},    {u"\u4E2D", false},
      {u"x\u00D7y", false},     {u"a.b", false},        {u"a-b", false},       {u"a:b", false},
  };
  for (const auto& c : cases) {
    const size_t at = static_cast<size_t>(&c - cases);
    EXPECT_EQ(CAppPreferences::isValidUserName(c.name), c.valid) << "case " << at;
    // A new record for each case keeps a name from being refused because an earlier case took it.
    CAppPreferences p(nullptr);
    int16_t index = -1;
    EXPECT_EQ(p.addUser(c.name, &index), c.valid ? 1 : 0);
    ASSERT_EQ(p.addUser(u"Base", &index), 1);
    // setUserName applies the same check of characters and length as addUser. For a valid name,
    // player 0 already bears it here and the renaming of "Base" still returns 1, so this call does
    // not look for duplicates.
    EXPECT_EQ(p.setUserName(index, c.name), c.valid ? 1 : 0);
  }
  CAppPreferences p(nullptr);
  int16_t index = -1;
  p.addUser(u"Anna", &index);
  p.addUser(u"\u00C9mile", &index);
  EXPECT_EQ(p.findUserIgnoringCase(u"ANNA"), 0);
  // Case is ignored for accented letters too, so a comparison that folds only A to Z would fail
  // here.
  EXPECT_EQ(p.findUserIgnoringCase(u"\u00E9MILE"), 1);
  EXPECT_EQ(p.findUserIgnoringCase(u"Ann"), -1);
}

TEST(AppPreferences, BestWords) {
  CAppPreferences p(nullptr);
  int16_t index;
  p.addUser(u"Ada", &index);
  p.addBestWord(u"ZERO", 0);  // never added
  EXPECT_EQ(p.bestWord(0).score, 0);
  p.addBestWord(u"FIRST", 300);  // a fresh record takes any positive score at row 0
  EXPECT_EQ(bestWords(p)[0], u"FIRST:Ada:300");

  struct Case {
    std::vector<std::pair<const char16_t*, int>> before;
    std::pair<const char16_t*, int> word;
    std::vector<std::u16string> after;
  };
  const Case cases[] = {
      // 500, 400, 400, 300, 0, 0 and a new 400: row 3, below the older 400s.
      {{{u"A", 500}, {u"B", 400}, {u"C", 400}, {u"D", 300}},
       {u"NEW", 400},
       {u"A:Ada:500", u"B:Ada:400", u"C:Ada:400", u"NEW:Ada:400", u"D:Ada:300", u"::0"}},
      // A full table: the last row drops out; a tie with the last is refused.
      {{{u"A", 600}, {u"B", 500}, {u"C", 400}, {u"D", 300}, {u"E", 200}, {u"F", 100}},
       {u"TOP", 900},
       {u"TOP:Ada:900", u"A:Ada:600", u"B:Ada:500", u"C:Ada:400", u"D:Ada:300", u"E:Ada:200"}},
      {{{u"A", 600}, {u"B", 500}, {u"C", 400}, {u"D", 300}, {u"E", 200}, {u"F", 100}},
       {u"TIE", 100},
       {u"A:Ada:600", u"B:Ada:500", u"C:Ada:400", u"D:Ada:300", u"E:Ada:200", u"F:Ada:100"}},
      // A long word is cut to 12 characters, a score held to 16 bits.
      {{}, {u"ABCDEFGHIJKLMNOP", 70000}, {u"ABCDEFGHIJKL:Ada:65535", u"::0", u"::0", u"::0", u"::0", u"::0"}},
  };
  for (const Case& c : cases) {
    CAppPreferences q(nullptr);
    q.addUser(u"Ada", &index);
    // The earlier rows go in through addBestWord as well, so they are placed by the rule under
    // test: C, added after B with the same 400, must land below it.
    for (auto& [w, s] : c.before) q.addBestWord(w, s);
    // In the last case 70000 must stop at 65535; merely dropping the high bits would store 4464
    // and rank the word far too low.
    q.addBestWord(c.word.first, c.word.second);
    EXPECT_EQ(bestWords(q), c.after);
  }

  // Without a current player the rows carry an empty name.
  CAppPreferences none(nullptr);
  none.addBestWord(u"LONE", 100);
  EXPECT_EQ(bestWords(none)[0], u"LONE::100");
}

TEST(AppPreferences, LongWords) {
  CAppPreferences p(nullptr);
  // After EMU the rows are HORSE, MOUSE, BIRD, CAT, EMU, OX. GNU has three letters, so it goes
  // below EMU and takes the last row.
  for (const char16_t* w : {u"CAT", u"HORSE", u"MOUSE", u"OX", u"BIRD", u"EMU", u"GNU"}) {
    p.addLongWord(w);
  }
  // Equal lengths keep the older word above; GNU pushes OX out.
  EXPECT_EQ(longWords(p),
            (std::vector<std::u16string>{u"HORSE", u"MOUSE", u"BIRD", u"CAT", u"EMU", u"GNU"}));
  p.addLongWord(u"ELK");  // ties with the last row: refused
  p.addLongWord(u"");
  p.addLongWord(u"AB");
  EXPECT_EQ(longWords(p)[5], u"GNU");
  p.addLongWord(u"QUILLMOTHWORDLIST");  // cut to 12
  EXPECT_EQ(longWords(p)[0], u"QUILLMOTHWOR");
  // The new word takes row 0 and moves the others down by one, so GNU drops out and EMU becomes
  // the last row.
  EXPECT_EQ(longWords(p)[5], u"EMU");
}

// ---- The record in the settings file ---------------------------------------

class AppPreferencesFileTest : public ::testing::Test {
 protected:
  // The folder is named after the running test, so tests do not share a settings file. It is a
  // member and thus exists before SetUp opens the file.
  AppPreferencesFileTest()
      : home_("apprefs-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())) {}
  void SetUp() override { ASSERT_EQ(ZVOpenSettingsFile(), 0); }
  void TearDown() override { ZVCloseSettingsFile(); }
  // Closes and reopens the settings file, so that a later load depends on what the file holds and
  // not on the document left in memory.
  void restart() {
    ASSERT_EQ(ZVCloseSettingsFile(), 0);
    ASSERT_EQ(ZVOpenSettingsFile(), 0);
  }
  // Gives the record's element in the open settings document, and tests change its text to feed
  // load() damaged data. The steps are not checked for null, so a record must have been saved
  // first. Fetch the element again after restart(). The digits in SA_7072 are the record id
  // 0x7072.
  static TiXmlElement* dataStream() {
    ZVSaveSectionPtr root = ZVOpenRootSection(ZVGetSettingsFile());
    return root->element()->FirstChildElement("ZVF")->FirstChildElement("prefs")
        ->FirstChildElement("SA_7072")->FirstChildElement("DataStream");
  }
  // The order matters: adding Cy leaves index 2 current, so player 1 is chosen before the words
  // are added, and the rows then carry the name Bea.
  static void fill(CAppPreferences* p) {
    int16_t index;
    p->addUser(u"Ada", &index);
    p->addUser(u"Bea", &index);
    p->addUser(u"Cy", &index);
    p->setCurrentUser(1);
    p->addBestWord(u"QUIZ", 420);
    p->addBestWord(u"MOTH", 90);
    p->addLongWord(u"QUILLMOTH");
  }

  ScratchHome home_;
};

TEST_F(AppPreferencesFileTest, ARecordSurvivesARestart) {
  CAppPreferences p(nullptr);
  EXPECT_EQ(p.load(), kZVNothingStored);  // the first run
  fill(&p);
  ASSERT_EQ(p.save(), 0);
  // The record is stored as two hexadecimal digits a byte: 4 leading bytes and 621 of fields make
  // 1250 characters.
  EXPECT_EQ(std::string(dataStream()->GetText()).size(), 2u * (4 + kAppPreferencesRecordSize));
  restart();
  CAppPreferences back(nullptr);
  ASSERT_EQ(back.load(), 0);
  // The count and the current index come back, but of the names only the current player's is in
  // the record; the others are empty until they are set again.
  EXPECT_EQ(back.getUserCount(), 3);
  EXPECT_EQ(back.getCurrentUser(), 1);
  EXPECT_EQ(userName(back, 1), u"Bea");
  EXPECT_EQ(userName(back, 0), u"");  // rebuilt from the player databases
  EXPECT_EQ(bestWords(back)[0], u"QUIZ:Bea:420");
  EXPECT_EQ(bestWords(back)[1], u"MOTH:Bea:90");
  EXPECT_EQ(std::u16string(back.longWord(0).word), u"QUILLMOTH");
  EXPECT_EQ(std::u16string(back.longWord(0).name), u"Bea");

  // Without a current player the first player's name is stored, at index 0.
  back.setUserName(0, u"Ada");
  back.setCurrentUser(-1);
  ASSERT_EQ(back.save(), 0);
  CAppPreferences again(nullptr);
  ASSERT_EQ(again.load(), 0);
  EXPECT_EQ(again.getCurrentUser(), -1);
  EXPECT_EQ(userName(again, 0), u"Ada");
}

// Hexadecimal text of a record: the base's u32, then the fields.
std::string hex(const std::vector<uint8_t>& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (uint8_t b : bytes) {
    // The high half goes first, so 0xA7 becomes "a7", the order in which unhex reads it back.
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

std::vector<uint8_t> unhex(const std::string& text) {
  std::vector<uint8_t> out;
  // Written as i + 1 < size so that empty text gives no bytes and an odd last digit is left out.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    out.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
  }
  return out;
}

TEST_F(AppPreferencesFileTest, DamagedRecordsLoadAsTheDefaults) {
  CAppPreferences p(nullptr);
  fill(&p);
  ASSERT_EQ(p.save(), 0);
  const std::vector<uint8_t> good = unhex(dataStream()->GetText());
  ASSERT_EQ(good.size(), 4 + kAppPreferencesRecordSize);
  // Offsets in the record, counting the base's leading u32.
  constexpr size_t kCount = 4 + 7, kCurrent = kCount + 2, kName = kCurrent + 2, kRows = kName + 22;
  // Overwrites bytes in place and keeps the length, so a refusal comes from the value and not from
  // the size. Fields are big-endian, {0x00, 0x09} being 9. The offsets work out as count 11,
  // current 13, name 15 and rows 37.
  auto with = [&](size_t at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> r = good;
    std::copy(bytes.begin(), bytes.end(), r.begin() + static_cast<long>(at));
    return r;
  };
  auto cut = [&](size_t size) { return std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(size)); };
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  std::vector<uint8_t> unterminated = good;
  // Only the low byte of each two-byte character is set, since the high bytes are already zero.
  // The eleventh character is the terminator's place.
  for (size_t i = 0; i < 11; ++i) unterminated[kName + 2 * i + 1] = 'W';  // the name fills 11 characters
  std::vector<uint8_t> longWord = good;
  // Row 0 starts with a name of 11 characters, hence the 22 bytes skipped. The 13 characters
  // written cover the word's terminator too.
  for (size_t i = 0; i < 13; ++i) longWord[kRows + 22 + 2 * i + 1] = 'Q';  // Best Words row 0's word

  // Two kinds of damage give two results: a record that ends before its last field gives
  // kZVStreamEnd, and one that can be read through but has a bad value or bytes left over gives
  // kZVFailed. With three players the current index may be 0 to 2, or -1, so 3 is the first bad
  // one.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t result;
  };
  const Case cases[] = {
      {"intact", good, 0},
      {"one byte short", cut(good.size() - 1), kZVStreamEnd},
      {"cut in the rows", cut(kRows + 30), kZVStreamEnd},
      {"cut in the name", cut(kName + 5), kZVStreamEnd},
      {"only the skipped word", cut(4), kZVStreamEnd},
      {"one byte", cut(1), kZVStreamEnd},
      {"a byte too many", longer, kZVFailed},
      {"nine players", with(kCount, {0x00, 0x09}), kZVFailed},
      {"a negative count", with(kCount, {0xFF, 0xFF}), kZVFailed},
      {"current past the count", with(kCurrent, {0x00, 0x03}), kZVFailed},
      {"current far past the list", with(kCurrent, {0x7F, 0xFF}), kZVFailed},
      {"current -2", with(kCurrent, {0xFF, 0xFE}), kZVFailed},
      {"a name without its terminator", unterminated, kZVFailed},
      {"a word without its terminator", longWord, kZVFailed},
  };
  for (const Case& c : cases) {
    // The text is replaced in the open document, and load() sees it without a save or a restart.
    dataStream()->Clear();
    dataStream()->LinkEndChild(new TiXmlText(hex(c.bytes).c_str()));
    CAppPreferences back(nullptr);
    EXPECT_EQ(back.load(), c.result) << c.what;
    if (c.result == 0) {
      EXPECT_EQ(back.getUserCount(), 3) << c.what;
      continue;
    }
    // In a case such as "a byte too many" every field has good values and has been read before the
    // error shows, so these checks fail if load() keeps what it read up to then.
    EXPECT_EQ(back.getUserCount(), 0) << c.what;
    EXPECT_EQ(back.getCurrentUser(), -1) << c.what;
    EXPECT_EQ(back.bestWord(0).score, 0) << c.what;
    EXPECT_EQ(back.bestWord(0).word[0], 0) << c.what;
    EXPECT_EQ(back.longWord(0).word[0], 0) << c.what;
    char16_t name[kAppUserNameSize];
    EXPECT_EQ(back.getUserName(0, name), 0) << c.what;
  }
}

TEST_F(AppPreferencesFileTest, MutatedRecordsLoadWholeOrAsTheDefaults) {
  CAppPreferences p(nullptr);
  fill(&p);
  ASSERT_EQ(p.save(), 0);
  const std::vector<uint8_t> good = unhex(dataStream()->GetText());
  // A fixed seed makes every run try the same 300 records, so the round number in a failure
  // message is enough to find the case again.
  uint32_t seed = 15;
  // A linear congruential generator on wrapping 32-bit arithmetic. The low 8 bits are dropped
  // because they repeat after short periods; the lowest one merely alternates, which would spoil
  // the small remainders taken below.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> bytes = good;
    const int flips = 1 + static_cast<int>(next() % 4);
    // The new byte is drawn before the position, because the right side of an assignment is
    // evaluated first since C++17. Swapping the draws would change every later round.
    for (int f = 0; f < flips; ++f) bytes[next() % bytes.size()] = static_cast<uint8_t>(next());
    // About one round in four also changes the length, to anything from 0 bytes to 7 more than the
    // record has; added bytes are 0x41.
    if (next() % 4 == 0) bytes.resize(next() % (bytes.size() + 8), 0x41);
    dataStream()->Clear();
    dataStream()->LinkEndChild(new TiXmlText(hex(bytes).c_str()));
    CAppPreferences back(nullptr);
    const int32_t result = back.load();
    // load() returns 0 or a negative error, so a positive result is a failure in itself.
    ASSERT_LE(result, 0) << round;
    if (result < 0) {
      EXPECT_EQ(back.getUserCount(), 0) << round;
      continue;
    }
    // Whatever loaded is within its arrays.
    EXPECT_LE(back.getUserCount(), kAppMaxUsers);
    EXPECT_TRUE(back.getCurrentUser() == -1 || back.isValidUser(back.getCurrentUser()));
    char16_t name[kAppUserNameSize];
    for (int i = 0; i < back.getUserCount(); ++i) EXPECT_EQ(back.getUserName(i, name), 1);
    for (int i = 0; i < kAppWordRows; ++i) {
      // The string is built up to the terminator, so a length below the array's size shows that
      // the terminator lies inside the array.
      EXPECT_LT(std::u16string(back.bestWord(i).word).size(), kAppWordSize);
      EXPECT_LT(std::u16string(back.longWord(i).name).size(), kAppUserNameSize);
    }
  }
}

// python3 reads the settings file as any other program would: the COMPR
// container, zlib, the XML, the hexadecimal record, and prints its fields.
std::string recordByPython(const std::string& folder, const std::string& settings) {
  // The script and its output go into the test's scratch folder. A failed assert in the script
  // ends it with an error, and the function then returns "python3 failed", which matches no
  // expected text.
  const std::string script = folder + "/record.py";
  const std::string out = folder + "/record.txt";
  // The stream is a temporary, closed at the end of this statement, so the script is complete on
  // disk before the command runs. In the script each row takes 22 + 26 + 2 + 22 + 26 = 98 bytes,
  // and six rows after the first 33 bytes end at 621.
  std::ofstream(script) << R"(import sys, zlib, struct, xml.etree.ElementTree as ET
data = open(sys.argv[1], 'rb').read()
assert data[:6] == b'COMPR\0', 'no container'
length = int.from_bytes(data[6:10], 'big')
text = zlib.decompress(data[10:])
assert len(text) == length and text[-1] == 0, 'bad length'
root = ET.fromstring(text[:-1])
prefs = root.find('ZVF/prefs')
print('sealed=%s' % prefs.get('sc'))
key = prefs.find('SA_7072/DataStream')
print('ver=%s' % key.get('ver'))
raw = bytes.fromhex(key.text or '')
lead, rec = raw[:4], raw[4:]
print('lead=%s length=%d' % (lead.hex(), len(rec)))
def wide(b, n):
    s = b[:2 * n].decode('utf-16-be')
    return s.split('\0')[0]
r1, r2, r4, count, current = struct.unpack('>BHIHH', rec[:11])
print('reserved=%d,%d,%d count=%d current=%d name=%s' % (r1, r2, r4, count, current, wide(rec[11:], 11)))
at = 33
for i in range(6):
    bname, bword = wide(rec[at:], 11), wide(rec[at + 22:], 13)
    (score,) = struct.unpack('>H', rec[at + 48:at + 50])
    lname, lword = wide(rec[at + 50:], 11), wide(rec[at + 72:], 13)
    at += 98
    if bword or lword:
        print('row%d best=%s/%s/%d long=%s/%s' % (i, bword, bname, score, lword, lname))
print('end=%d' % at)
)";
  const std::string command = "python3 '" + script + "' '" + settings + "' > '" + out + "'";
  if (std::system(command.c_str()) != 0) return "python3 failed";
  std::ifstream in(out);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(AppPreferencesFileTest, Python3ReadsTheRecordFromTheSettingsFile) {
  if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 missing";
  CAppPreferences p(nullptr);
  EXPECT_EQ(p.load(), kZVNothingStored);
  fill(&p);
  ASSERT_EQ(p.save(), 0);
  // The file is closed before another program reads it, so that what was saved is on disk.
  ASSERT_EQ(ZVCloseSettingsFile(), 0);
  // The script leaves out rows in which both words are empty, so rows 2 to 5 do not appear. Row 1
  // has a best word but no long word, hence the bare "/".
  EXPECT_EQ(recordByPython(home_.folder(), home_.config() + "/Quillmoth-Settings.save"),
            "sealed=1\nver=0\nlead=00000000 length=621\n"
            "reserved=0,0,0 count=3 current=1 name=Bea\n"
            "row0 best=QUIZ/Bea/420 long=QUILLMOTH/Bea\n"
            "row1 best=MOTH/Bea/90 long=/\n"
            "end=621\n");
  // Opened again so that TearDown has an open file to close.
  ASSERT_EQ(ZVOpenSettingsFile(), 0);
}

}  // namespace
