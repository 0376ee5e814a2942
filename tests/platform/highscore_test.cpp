// High-score tables: ranking and insertion, the default text, reset, their
// sections in the settings file with the checksum, and the export code, which
// a decoder of the test's own turns back into its fields.
#include "platform/zv_highscore.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdio>
#include <functional>
#include <tuple>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "compat/file_system.h"
#include "compat/string_table.h"
#include "platform/ctl_state.h"
#include "platform/zv_highscore_code.h"
#include "platform/zv_save_file.h"
#include "platform/zv_save_section.h"
#include "platform/zv_settings.h"
#include "platform/zv_system.h"
#include "scratch_home.h"

namespace {

// Tables from the create, parse and default calls belong to the caller; this hands them back to
// the library's own delete function.
struct TableDeleter {
  void operator()(ZVHighscoreTable* t) const { ZVDeleteHighscoreTable(t); }
};
using TablePtr = std::unique_ptr<ZVHighscoreTable, TableDeleter>;

// The first line is the row count, then each row is a name, a score and optionally a user datum,
// here with the best score first.
constexpr const char16_t* kSixRows =
    u"6\nPlayer 1,5000\nPlayer 2,4500\nPlayer 3,4000\nPlayer 4,3500\nPlayer 5,3000\nPlayer 6,2500\n";

// The length is passed along with the text, and a null pointer comes back for malformed text, so
// tests check the result before using it.
TablePtr parse(const std::u16string& text) {
  return TablePtr(ZVParseHighscoreText(text.c_str(), text.size()));
}

// Scores come out in stored order, so comparing two of these vectors checks the ranking as well as
// the values.
std::vector<uint32_t> scores(const ZVHighscoreTable* t) {
  std::vector<uint32_t> out;
  for (uint16_t i = 0; i < t->length; ++i) out.push_back(ZVGetHighscoreRows(t)[i].score);
  return out;
}

// The settings are global and are set again before each test, so a test may change the divisor
// without restoring it. Version 2 is what a reset stamps on a table and what a read demands; the
// divisor of 10 applies to export codes.
class HighscoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_ctlConfig.highscoreTableVersion = 2;
    g_ctlConfig.highscoreScoreDivisor = 10;
  }
};

// The position is asked for first and the insertion must then return the same one, so the two
// functions cannot drift apart.
TEST_F(HighscoreTest, RankingAndInsertion) {
  struct Case {
    uint8_t sortDescending;
    uint32_t score;
    int position;
  };
  // The default rows 5000 down to 2500; with sortDescending 1 the same rows
  // stand worst first.
  const Case cases[] = {
      {0, 4500, 2},  // a tie enters below the row it equals
      {0, 2500, -1}, // equal to the last row
      {0, 2499, -1}, // below the last row
      {0, 2501, 5},  {0, 6000, 0}, {0, 5000, 1}, {0, 0, -1},
      {1, 2000, 0},  {1, 2500, -1}, {1, 6000, -1},
  };
  for (const Case& c : cases) {
    TablePtr t = parse(kSixRows);
    ASSERT_TRUE(t);
    t->sortDescending = c.sortDescending;
    EXPECT_EQ(ZVGetHighscorePosition(t.get(), c.score), c.position)
        << int{c.sortDescending} << " " << c.score;
    // The expected rows are modelled on a plain vector: insert at the position, then drop the
    // last, so the length never changes. A refused score must leave all rows alone.
    std::vector<uint32_t> expected = scores(t.get());
    if (c.position >= 0) {
      expected.insert(expected.begin() + c.position, c.score);
      expected.pop_back();
    }
    EXPECT_EQ(ZVInsertHighscore(t.get(), c.score, u"New", 7), c.position);
    EXPECT_EQ(scores(t.get()), expected) << c.score;
    if (c.position >= 0) {
      const ZVHighscoreRow& row = ZVGetHighscoreRows(t.get())[c.position];
      EXPECT_EQ(std::u16string(row.name), u"New");
      EXPECT_EQ(row.userData, 7u);
      // Insertion has to renew the stored checksum, or the table would be rejected when it is read
      // back from the settings file.
      EXPECT_EQ(t->cs, ZVComputeHighscoreChecksum(t.get()));
    }
    // Inserting does not record the new position; lastHighscorePosition keeps its initial -1 and
    // is left to the caller.
    EXPECT_EQ(t->lastHighscorePosition, -1);
  }
}

TEST_F(HighscoreTest, AFullTableDropsItsLastRowAndNamesAreCut) {
  TablePtr t = parse(kSixRows);
  ASSERT_TRUE(t);
  // Every score beats the last row at its turn, so six insertions push all six default rows out.
  for (uint32_t s : {9000u, 8000u, 7000u, 6000u, 5500u, 5200u}) {
    EXPECT_GE(ZVInsertHighscore(t.get(), s, u"A name far longer than twelve", s), 0);
  }
  EXPECT_EQ(scores(t.get()), (std::vector<uint32_t>{9000, 8000, 7000, 6000, 5500, 5200}));
  // A tie with the last row would have to enter below it, and there is no row left there.
  EXPECT_EQ(ZVInsertHighscore(t.get(), 5200, u"x", 0), -1);
  for (uint16_t i = 0; i < t->length; ++i) {
    // Eleven characters fit beside the terminator, and the eleventh is the space after "far".
    EXPECT_EQ(std::u16string(ZVGetHighscoreRows(t.get())[i].name), u"A name far ");
  }
  // A null name is accepted and stored as an empty one; the score still counts.
  EXPECT_EQ(ZVInsertHighscore(t.get(), 9999, nullptr, 0), 0);
  EXPECT_EQ(std::u16string(ZVGetHighscoreRows(t.get())[0].name), u"");
}

// No row means no position, even for a score that would beat an empty entry. A null table is
// answered the same way.
TEST_F(HighscoreTest, ATableWithoutRowsTakesNothing) {
  TablePtr t(ZVCreateHighscoreTable(0, 0));
  ASSERT_TRUE(t);
  EXPECT_EQ(ZVGetHighscorePosition(t.get(), 100), -1);
  EXPECT_EQ(ZVInsertHighscore(t.get(), 100, u"A", 0), -1);
  EXPECT_EQ(ZVGetHighscorePosition(nullptr, 100), -1);
}

TEST_F(HighscoreTest, DefaultTexts) {
  struct Row {
    std::u16string name;
    uint32_t score;
    uint32_t userData;
  };
  struct Case {
    const char16_t* text;
    std::vector<Row> rows;  // empty: malformed
  };
  // A missing user datum reads as 0, but an empty one after a comma spoils the text. Scores may
  // reach 4294967295; one more is refused and does not wrap to 0. Names are cut to eleven
  // characters, as on insertion.
  const Case cases[] = {
      {u"2\nA,10,7\nB,5\n", {{u"A", 10, 7}, {u"B", 5, 0}}},
      {u"1\nLast row unended,42", {{u"Last row un", 42, 0}}},
      {u"2\r\nA,1\r\nB,2\r\n", {{u"A", 1, 0}, {u"B", 2, 0}}},
      {u"1\nA,1\nB,2\n", {{u"A", 1, 0}}},  // rows past the count are left
      {u"1\n,4294967295\n", {{u"", 4294967295u, 0}}},
      {u"", {}},
      {u"6", {}},               // a count and no rows
      {u"0\n", {}},             // no rows at all
      {u"\nA,1\n", {}},         // no count
      {u"x\nA,1\n", {}},
      {u"3\nA,1\nB,2\n", {}},   // fewer rows than the count
      {u"1\nA\n", {}},          // no score
      {u"1\nA,\n", {}},
      {u"1\nA,12x\n", {}},
      {u"1\nA,-5\n", {}},
      {u"1\nA,4294967296\n", {}},
      {u"1\nA,1,\n", {}},       // an empty user datum
      {u"1\nA,1,2,3\n", {}},
      {u"70000\nA,1\n", {}},
  };
  for (const Case& c : cases) {
    TablePtr t = parse(c.text);
    // For malformed text the whole table is refused; rows before the bad one are not handed out.
    if (c.rows.empty()) {
      // The narrowing copy only makes the text printable in the failure message; the cases are
      // plain ASCII.
      EXPECT_FALSE(t) << std::string(c.text, c.text + std::u16string(c.text).size());
      continue;
    }
    ASSERT_TRUE(t);
    ASSERT_EQ(t->length, c.rows.size());
    // The text has no field for the direction, so a parsed table ranks larger scores higher.
    EXPECT_EQ(t->sortDescending, 0);
    for (size_t i = 0; i < c.rows.size(); ++i) {
      const ZVHighscoreRow& row = ZVGetHighscoreRows(t.get())[i];
      EXPECT_EQ(std::u16string(row.name), c.rows[i].name);
      EXPECT_EQ(row.score, c.rows[i].score);
      EXPECT_EQ(row.userData, c.rows[i].userData);
    }
  }
}

// A fixed seed makes each run try the same 500 texts, so a failure can be repeated. The outcome
// may be a table or null; what matters is that a table, when there is one, keeps its rules.
TEST_F(HighscoreTest, MutatedDefaultTextsGiveATableOrNothing) {
  const std::u16string good = kSixRows;
  const char16_t alphabet[] = u"0123456789,\n\r x";
  uint32_t seed = 15;
  // The unsigned product wraps at 32 bits by intent. The lowest bits of such a generator repeat
  // quickly, so they are shifted away.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  for (int round = 0; round < 500; ++round) {
    std::u16string text = good;
    const int changes = 1 + static_cast<int>(next() % 5);
    // The alphabet has 15 characters without its terminator, so the modulus keeps a zero out of
    // the text. Digits, commas and line ends dominate because they alter the structure.
    for (int c = 0; c < changes; ++c) text[next() % text.size()] = alphabet[next() % 15];
    // About a third of the texts are also cut, possibly down to nothing.
    if (next() % 3 == 0) text.resize(next() % text.size());
    // Exactly the characters of the text, so a read past it shows.
    std::vector<char16_t> exact(text.begin(), text.end());
    TablePtr t(ZVParseHighscoreText(exact.data(), exact.size()));
    if (!t) continue;
    ASSERT_GT(t->length, 0);
    for (uint16_t i = 0; i < t->length; ++i) {
      // The name must end inside its field, with at least one place left for the terminator.
      EXPECT_LT(std::u16string(ZVGetHighscoreRows(t.get())[i].name).size(), kZVHighscoreNameSize);
    }
  }
}

TEST_F(HighscoreTest, ResetFromTheStringTable) {
  // Static storage keeps the entries alive for as long as they stay registered.
  static const compat::StringTableEntry kStrings[] = {
      {64900, kSixRows},
      {64901, u"2\nA,10,7\nB,5\n"},
      {64902, u"6\nA,1\n"},
  };
  compat::registerStringTable(kStrings, std::size(kStrings));

  TablePtr t(ZVCreateHighscoreTable(6, 0));
  ASSERT_TRUE(t);
  // Version 9 is a marker: it must survive the failed resets and be replaced by the successful
  // one.
  t->version = 9;
  // An unknown string gives -5, while a string that is found but does not suit the table gives -1.
  EXPECT_EQ(ZVResetHighscoreTable(t.get(), 64999), -5);
  EXPECT_EQ(ZVResetHighscoreTable(t.get(), 64901), -1);  // two rows for six
  EXPECT_EQ(ZVResetHighscoreTable(t.get(), 64902), -1);  // malformed
  // The failed resets wrote no row, not even the two good ones of string 64901.
  EXPECT_EQ(scores(t.get()), std::vector<uint32_t>(6, 0));
  EXPECT_EQ(t->version, 9);
  EXPECT_EQ(t->encodingVersion, 0);

  ASSERT_EQ(ZVResetHighscoreTable(t.get(), 64900), 0);
  EXPECT_EQ(scores(t.get()), (std::vector<uint32_t>{5000, 4500, 4000, 3500, 3000, 2500}));
  EXPECT_EQ(std::u16string(ZVGetHighscoreRows(t.get())[5].name), u"Player 6");
  // A successful reset stamps the configured version, switches to encoding 1 and renews the
  // checksum, so the table can be written and read back as it stands.
  EXPECT_EQ(t->version, 2);
  EXPECT_EQ(t->encodingVersion, 1);
  EXPECT_EQ(t->cs, ZVComputeHighscoreChecksum(t.get()));

  // Here the row count comes from the text itself, unlike a reset, where the text has to match the
  // table.
  TablePtr d(ZVGetDefaultHighscoreTable(64901));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->length, 2);
  EXPECT_FALSE(TablePtr(ZVGetDefaultHighscoreTable(64999)));
  // The registered strings are global and would otherwise still be found by later tests.
  compat::clearStringTables();
}

TEST_F(HighscoreTest, TheChecksumFollowsTheScoresAndTheEncoding) {
  TablePtr t = parse(kSixRows);
  ASSERT_TRUE(t);
  const uint32_t v0 = ZVComputeHighscoreChecksum(t.get());
  EXPECT_LT(v0, kZVCodeModulus);
  // Names and user data lie outside the checksum, so editing them in a stored table goes
  // unnoticed, while a changed score does not.
  ZVGetHighscoreRows(t.get())[3].name[0] = u'Z';
  ZVGetHighscoreRows(t.get())[3].userData = 99;
  EXPECT_EQ(ZVComputeHighscoreChecksum(t.get()), v0);
  t->encodingVersion = 1;
  const uint32_t v1 = ZVComputeHighscoreChecksum(t.get());
  EXPECT_NE(v1, v0);
  // The swap keeps the set of scores and their total, so a different result shows that each row's
  // place counts.
  std::swap(ZVGetHighscoreRows(t.get())[0].score, ZVGetHighscoreRows(t.get())[1].score);
  EXPECT_NE(ZVComputeHighscoreChecksum(t.get()), v1);
}

TEST_F(HighscoreTest, ModularArithmeticKeepsSixtyFourBits) {
  // The product needs all 64 bits; reduced in 32 bits it would come out wrong.
  EXPECT_EQ(ZVMulMod(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFBu),
            static_cast<uint32_t>((uint64_t{0xFFFFFFFFu} * 0xFFFFFFFFu) % 0xFFFFFFFBu));
  // A modulus of 0 gives 0 and does not reach the division.
  EXPECT_EQ(ZVMulMod(5, 7, 0), 0u);
  EXPECT_EQ(ZVPowMod(2, 10, 1000), 24u);
  EXPECT_EQ(ZVPowMod(7, 0, 13), 1u);
  // Modulo 1 everything is 0, so the usual starting value of 1 for exponent 0 has to be reduced
  // too.
  EXPECT_EQ(ZVPowMod(7, 0, 1), 0u);
  // Fermat: a^(p-1) = 1 modulo the code's prime.
  EXPECT_EQ(ZVPowMod(123456789u, kZVCodeModulus - 1, kZVCodeModulus), 1u);
  // Against repeated multiplication.
  uint64_t r = 1;
  // Reducing after every step keeps r below the modulus, so the next product still fits in 64
  // bits.
  for (int i = 0; i < 1000; ++i) r = r * 0xDEADBEEFu % kZVCodeModulus;
  EXPECT_EQ(ZVPowMod(0xDEADBEEFu, 1000, kZVCodeModulus), r);
}

// ---- The settings file ----------------------------------------------------

class HighscoreFileTest : public HighscoreTest {
 protected:
  // The scratch home is named after the running test, so no two tests share a settings file, and
  // it is in place before SetUp opens that file.
  HighscoreFileTest()
      : home_("highscore-" +
              std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())) {}
  void SetUp() override {
    HighscoreTest::SetUp();
    g_ctlConfig.compressSettingsFile = 0;  // plain XML, to edit by hand
    ASSERT_EQ(ZVOpenSettingsFile(), 0);
  }
  // The compression setting is global, so it goes back to 1 for the tests that follow.
  void TearDown() override {
    ZVCloseSettingsFile();
    g_ctlConfig.compressSettingsFile = 1;
  }
  // Writes the settings file, lets edit change its document as read from
  // disk, and opens it again.
  void restart(const std::function<void(TiXmlElement* root)>& edit = [](TiXmlElement*) {}) {
    // Closing is what brings the current state to disk, so it must come before the document is
    // loaded. A failed assertion in here leaves only this function; the calling test runs on.
    ASSERT_EQ(ZVCloseSettingsFile(), 0);
    const std::string path = home_.config() + "/Quillmoth-Settings.save";
    TiXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(path.c_str()));
    edit(doc.RootElement());
    ASSERT_TRUE(doc.SaveFile(path.c_str()));
    // The backup copy goes away so that the edited file alone decides what is read next.
    compat::removeFile(path + ".bak");
    ASSERT_EQ(ZVOpenSettingsFile(), 0);
  }
  // The lookups are chained without checks, so the table and the key must both exist in the file,
  // below the CTL element.
  static TiXmlElement* key(TiXmlElement* root, const char* table, const char* name) {
    return root->FirstChildElement("CTL")->FirstChildElement(table)->FirstChildElement(name);
  }

  ScratchHome home_;
};

TEST_F(HighscoreFileTest, ATableSurvivesARestart) {
  TablePtr t = parse(kSixRows);
  ASSERT_TRUE(t);
  // The encoding is set before the insertion, because that is what renews the checksum, and the
  // checksum depends on the encoding.
  t->encodingVersion = 1;
  t->lastHighscorePosition = 3;
  t->defaultNames[1][0] = u'Q';
  // 4200 ranks below 5000 and 4500. The name holds two characters outside ASCII, which must
  // survive the way through UTF-8 and back.
  ASSERT_EQ(ZVInsertHighscore(t.get(), 4200, u"Émile €", 0xABCDEF01u), 2);
  ASSERT_EQ(ZVWriteHighscoreTable(t.get(), 26672), 0);
  restart();

  // The receiving table needs the stored number of rows, as a read refuses another length.
  TablePtr back(ZVCreateHighscoreTable(6, 0));
  ASSERT_EQ(ZVReadHighscoreTable(back.get(), 26672), 0);
  EXPECT_EQ(scores(back.get()), scores(t.get()));
  EXPECT_EQ(std::u16string(ZVGetHighscoreRows(back.get())[2].name), u"Émile €");
  EXPECT_EQ(ZVGetHighscoreRows(back.get())[2].userData, 0xABCDEF01u);
  EXPECT_EQ(std::u16string(ZVGetHighscoreRows(back.get())[0].name), u"Player 1");
  EXPECT_EQ(back->lastHighscorePosition, 3);
  EXPECT_EQ(back->encodingVersion, 1);
  EXPECT_EQ(back->version, 2);
  EXPECT_EQ(std::u16string(back->defaultNames[1]), u"Q");
  EXPECT_EQ(back->cs, t->cs);
}

TEST_F(HighscoreFileTest, ADefaultTableStillStoresItsHeader) {
  TablePtr t(ZVCreateHighscoreTable(3, 0));
  t->lastHighscorePosition = 0;
  // Nothing was inserted or reset, so the checksum has to be set by hand for the read at the end
  // to accept the table.
  t->cs = ZVComputeHighscoreChecksum(t.get());
  ASSERT_EQ(ZVWriteHighscoreTable(t.get(), 7), 0);
  restart([](TiXmlElement* root) {
    TiXmlElement* s = root->FirstChildElement("CTL")->FirstChildElement("hsTable-7");
    std::string keys;
    for (TiXmlElement* e = s->FirstChildElement(); e; e = e->NextSiblingElement()) {
      keys += std::string(e->Value()) + " ";
    }
    // The position and the encoding are both 0 here and get no key. The remaining header keys are
    // present even though the table holds nothing else.
    EXPECT_EQ(keys, "length cs version defaultName table ");
    const TiXmlElement* rows = s->FirstChildElement("table");
    // An all-zero row is still written as an element of its own, only without children, so the
    // last of the three rows can be found.
    EXPECT_TRUE(rows->FirstChildElement("T2"));
    EXPECT_FALSE(rows->FirstChildElement("T2")->FirstChildElement());
  });
  TablePtr back(ZVCreateHighscoreTable(3, 0));
  EXPECT_EQ(ZVReadHighscoreTable(back.get(), 7), 0);
}

TEST_F(HighscoreFileTest, TamperedOtherAndMissingTables) {
  TablePtr t = parse(kSixRows);
  t->encodingVersion = 1;
  // Changing the encoding made the parsed checksum stale; without this line every table below
  // would fail for the wrong reason.
  t->cs = ZVComputeHighscoreChecksum(t.get());
  ASSERT_EQ(ZVWriteHighscoreTable(t.get(), 1), 0);  // cs tampered
  ASSERT_EQ(ZVWriteHighscoreTable(t.get(), 2), 0);  // a score raised by hand
  t->version = 3;
  ASSERT_EQ(ZVWriteHighscoreTable(t.get(), 3), 0);  // another version, cs intact
  TablePtr seven(ZVCreateHighscoreTable(7, 0));
  ASSERT_EQ(ZVWriteHighscoreTable(seven.get(), 4), 0);  // another length
  // Both edits keep the eight hexadecimal digits, so the values still load and only the checksum
  // can reveal them. The second one raises the last score from 2500 to 65535.
  restart([](TiXmlElement* root) {
    key(root, "hsTable-1", "cs")->SetAttribute("value", "00000001");
    key(root, "hsTable-2", "table")->FirstChildElement("T5")->FirstChildElement("score")
        ->SetAttribute("value", "0000ffff");
  });

  TablePtr r(ZVCreateHighscoreTable(6, 0));
  // A wrong checksum gives -13 and is only noticed after the rows are in the table, so the caller
  // must not use them without looking at the status.
  EXPECT_EQ(ZVReadHighscoreTable(r.get(), 1), -13);
  EXPECT_EQ(scores(r.get())[0], 5000u);  // the rows read stay
  EXPECT_EQ(ZVReadHighscoreTable(r.get(), 2), -13);
  // A different version, a different length and a missing table share the status -14.
  EXPECT_EQ(ZVReadHighscoreTable(r.get(), 3), -14);

  TablePtr untouched(ZVCreateHighscoreTable(6, 0));
  // The marker 77 shows that a refusal with -14 comes before any row is written.
  ZVGetHighscoreRows(untouched.get())[0].score = 77;
  EXPECT_EQ(ZVReadHighscoreTable(untouched.get(), 4), -14);
  EXPECT_EQ(ZVReadHighscoreTable(untouched.get(), 5), -14);  // missing
  EXPECT_EQ(ZVGetHighscoreRows(untouched.get())[0].score, 77u);
  EXPECT_EQ(untouched->version, 2);
  // Reading a missing table adds nothing to the tree.
  ZVSaveSectionPtr root = ZVOpenRootSection(ZVGetSettingsFile());
  EXPECT_FALSE(root->element()->FirstChildElement("CTL")->FirstChildElement("hsTable-5"));
}

TEST_F(HighscoreFileTest, StoredNamesAreCutToTheirRows) {
  TablePtr t = parse(kSixRows);
  t->cs = ZVComputeHighscoreChecksum(t.get());
  ASSERT_EQ(ZVWriteHighscoreTable(t.get(), 9), 0);
  restart([](TiXmlElement* root) {
    TiXmlElement* s = root->FirstChildElement("CTL")->FirstChildElement("hsTable-9");
    TiXmlElement* name = s->FirstChildElement("table")->FirstChildElement("T0")
                             ->FirstChildElement("scName");
    // The name lies outside the checksum, so replacing it leaves the table valid and the cut alone
    // is tested.
    name->Clear();
    name->LinkEndChild(new TiXmlText(std::string(5000, 'W').c_str()));
    // The unused default name has no element in the file, so the edit has to add one.
    TiXmlElement* n0 = new TiXmlElement("N0");
    n0->SetAttribute("ver", 0);
    n0->LinkEndChild(new TiXmlText(std::string(300, 'D').c_str()));
    s->FirstChildElement("defaultName")->LinkEndChild(n0);
  });
  TablePtr back(ZVCreateHighscoreTable(6, 0));
  EXPECT_EQ(ZVReadHighscoreTable(back.get(), 9), 0);
  EXPECT_EQ(std::u16string(ZVGetHighscoreRows(back.get())[0].name), std::u16string(11, u'W'));
  // Default names hold ten characters, one fewer than the names in the rows.
  EXPECT_EQ(std::u16string(back->defaultNames[0]), std::u16string(10, u'D'));
}

TEST_F(HighscoreFileTest, WithoutASettingsFileNothingIsWritten) {
  ZVCloseSettingsFile();
  TablePtr t = parse(kSixRows);
  // A write without a file is an error, while a read reports the same -14 as for a missing table.
  EXPECT_EQ(ZVWriteHighscoreTable(t.get(), 1), -1);
  EXPECT_EQ(ZVReadHighscoreTable(t.get(), 1), -14);
  // Opening the file again leaves the fixture as SetUp made it.
  ASSERT_EQ(ZVOpenSettingsFile(), 0);
}

// ---- The export code ------------------------------------------------------

// What a code carries, recovered as the accepting service would.
struct Decoded {
  // The other fields have no initial value and are filled only once the checks pass, so ok comes
  // first.
  bool ok = false;
  uint32_t appId, quotient, version, index, extra, device;
};

// The value is the index into the symbols, 0 to 31; 99 marks a character that is not one of them.
uint32_t symbolValue(char16_t c) {
  for (uint32_t i = 0; i < 32; ++i) {
    if (kZVCodeSymbols[i] == c) return i;
  }
  return 99;
}

// The first symbol holds the lowest five bits: values 3 and 1 read as 3 + 1 * 32 = 35. The flag is
// only ever cleared, so one flag can serve several calls in a row.
uint32_t readSymbols(const std::u16string& code, size_t at, int count, bool* ok) {
  uint32_t v = 0;
  for (int i = 0; i < count; ++i) {
    const uint32_t s = symbolValue(code[at + i]);
    if (s > 31) *ok = false;
    v |= (s & 31) << (5 * i);
  }
  return v;
}

// The inverse of the code's exponent modulo modulus - 1 (extended Euclid),
// and plain square-and-multiply of the test's own.
uint64_t inverse(uint64_t e, uint64_t m) {
  // Signed numbers are needed because t turns negative on the way. For e = 3 and m = 10 it ends at
  // -3, and adding 10 gives 7, with 3 * 7 = 21 = 1 modulo 10. The two arguments must have no
  // common factor.
  int64_t t = 0, newT = 1, r = static_cast<int64_t>(m), newR = static_cast<int64_t>(e);
  while (newR) {
    const int64_t q = r / newR;
    std::tie(t, newT) = std::make_pair(newT, t - q * newT);
    std::tie(r, newR) = std::make_pair(newR, r - q * newR);
  }
  return static_cast<uint64_t>(t < 0 ? t + static_cast<int64_t>(m) : t);
}

uint64_t power(uint64_t b, uint64_t e, uint64_t m) {
  uint64_t r = 1;
  b %= m;
  // The base is squared once per bit of e and multiplied in where the bit is set. With m below
  // 2^32, no product exceeds 64 bits.
  for (; e; e >>= 1, b = b * b % m) {
    if (e & 1) r = r * b % m;
  }
  return r;
}

Decoded decode(const std::u16string& code) {
  Decoded d;
  // The layout is six symbols, a space, six symbols, a space, one check symbol and five device
  // symbols.
  if (code.size() != 20 || code[6] != u' ' || code[13] != u' ') return d;
  bool ok = true;
  // The encoder raises each word to a power modulo a prime. By Fermat's theorem, raising it again
  // to the inverse of that exponent modulo the prime minus 1 gives the word back.
  const uint64_t dExp = inverse(kZVCodeExponent, kZVCodeModulus - 1);
  const uint32_t w0 = static_cast<uint32_t>(power(readSymbols(code, 0, 6, &ok), dExp, kZVCodeModulus));
  const uint32_t w1 = static_cast<uint32_t>(power(readSymbols(code, 7, 6, &ok), dExp, kZVCodeModulus));
  const uint32_t check = readSymbols(code, 14, 1, &ok);
  uint32_t sum = 0;
  // The check symbol is the sum of the twelve five-bit groups of both words, modulo 32, taken
  // before they were raised to the power.
  for (int i = 0; i < 6; ++i) sum += (w0 >> (5 * i) & 31) + (w1 >> (5 * i) & 31);
  // The first word uses 29 bits and the second 28, so a set bit above those also marks a wrong
  // code.
  if (!ok || (sum & 31) != check || w0 >> 29 || w1 >> 28) return d;
  d.quotient = w0 & 0x1FFFFFF;
  // The index and the id are split over the words with their two lowest bits in the first. For id
  // 173 those are 1, and the second word holds 43: 1 + 43 * 4 = 173.
  d.index = (w0 >> 25 & 3) | (w1 >> 10 & 3) << 2;
  d.appId = (w0 >> 27 & 3) | (w1 & 63) << 2;
  d.version = w1 >> 6 & 15;
  d.extra = w1 >> 12 & 0xFFFF;
  // The device symbols are stored plainly and are not part of the check sum.
  d.device = readSymbols(code, 15, 5, &ok);
  d.ok = ok;
  return d;
}

std::u16string encode(int32_t appId, uint8_t version, uint8_t index, uint32_t score,
                      uint16_t extra = 0) {
  char16_t out[kZVHighscoreCodeSize];
  if (ZVEncodeHighscore(appId, version, index, score, 0, extra, out, sizeof out / sizeof out[0]) != 0) {
    // The word is shorter than a code, so a refusal shows up in the length check of the caller.
    return u"failed";
  }
  return out;
}

TEST_F(HighscoreTest, TheExportCodeDecodesBackToItsScore) {
  struct Case {
    int32_t appId;
    uint8_t version, index;
    uint32_t score;
    uint16_t extra;
    uint32_t quotient, packedId;
  };
  // The code carries the score divided by 10 and rounded down: 5010 gives 501 and 9 gives 0. The
  // quotient has 25 bits and stops at 33554431, where 0xFFFFFFFF / 10 = 429496729 would not fit.
  // The id has eight bits and is held between 0 and 255.
  const Case cases[] = {
      {173, 2, 0, 5010, 0, 501, 173},
      {173, 2, 1, 123456789, 0, 12345678, 173},
      {173, 15, 15, 9, 0xFFFF, 0, 173},  // a score below the divisor
      {1999, 2, 0, 0xFFFFFFFFu, 1, (1u << 25) - 1, 255},  // 999 held to 255
      {1255, 2, 0, 20, 0, 2, 255},
      {-1, 2, 3, 1000, 0, 100, 0},
  };
  for (const Case& c : cases) {
    const std::u16string code = encode(c.appId, c.version, c.index, c.score, c.extra);
    ASSERT_EQ(code.size(), 20u);
    EXPECT_EQ(code, encode(c.appId, c.version, c.index, c.score, c.extra));  // stable
    const Decoded d = decode(code);
    ASSERT_TRUE(d.ok) << c.score;
    EXPECT_EQ(d.quotient, c.quotient);
    EXPECT_EQ(d.appId, c.packedId);
    EXPECT_EQ(d.version, c.version);
    EXPECT_EQ(d.index, c.index);
    EXPECT_EQ(d.extra, c.extra);
    EXPECT_EQ(d.device, uint32_t{ZVGetDeviceType()} + kZVDeviceCodeOffset);
  }
  // Neighbouring scores give different codes.
  EXPECT_NE(encode(173, 2, 0, 5010), encode(173, 2, 0, 5020));
  // A symbol changed by hand no longer decodes to a checked code, or to
  // another score.
  std::u16string typo = encode(173, 2, 0, 5010);
  // The replacement depends on the symbol found there, so the text is sure to change.
  typo[2] = typo[2] == kZVCodeSymbols[0] ? kZVCodeSymbols[1] : kZVCodeSymbols[0];
  const Decoded t = decode(typo);
  // Five check bits let some wrong words through by chance, so both outcomes are allowed; what may
  // not happen is a valid code for the same score.
  EXPECT_TRUE(!t.ok || t.quotient != 501);
}

TEST_F(HighscoreTest, ExportCodeRefusals) {
  char16_t out[kZVHighscoreCodeSize];
  // A score of 0 gets no code, although a score below the divisor does. The buffer must have room
  // for the whole code and its terminator, or it is refused.
  EXPECT_EQ(ZVEncodeHighscore(173, 2, 0, 0, 0, 0, out, kZVHighscoreCodeSize), -1);
  EXPECT_EQ(ZVEncodeHighscore(173, 2, 0, 10, 0, 0, out, kZVHighscoreCodeSize - 1), -1);
  EXPECT_EQ(ZVEncodeHighscore(173, 2, 0, 10, 0, 0, nullptr, 100), -1);
  g_ctlConfig.highscoreScoreDivisor = 0;  // counts as 1
  EXPECT_EQ(decode(encode(173, 2, 0, 77)).quotient, 77u);
}

TEST_F(HighscoreTest, DeviceCode) {
  char16_t out[kZVDeviceCodeSize];
  ZVGetDeviceCode(out);
  ASSERT_EQ(std::u16string(out).size(), 5u);
  bool ok = true;
  EXPECT_EQ(readSymbols(out, 0, 5, &ok), uint32_t{ZVGetDeviceType()} + kZVDeviceCodeOffset);
  EXPECT_TRUE(ok);
  // The last five symbols of an export code are the device code itself.
  EXPECT_EQ(encode(173, 2, 0, 5010).substr(15), std::u16string(out));
}

}  // namespace
