/*
 * Builds, ranks, checks and stores high-score tables, and turns a score into a short code. A table
 * is one block, header then rows, made by ZVCreateHighscoreTable; inserting, resetting and the
 * settings-file transfer work on those rows in place. The scores are guarded by cs, whose formula
 * depends on encodingVersion, so that field must be set before the checksum is computed. The
 * checksum and the export code share the modular power at the end.
 */
#include "platform/zv_highscore.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "platform/ctl_state.h"
#include "platform/zv_highscore_code.h"
#include "platform/zv_save_section.h"
#include "platform/zv_save_values.h"
#include "platform/zv_settings.h"
#include "platform/zv_strings.h"
#include "platform/zv_system.h"

namespace {

constexpr uint16_t kKeyVersion = 0;

// The rows follow the header in the same allocation.
static_assert(sizeof(ZVHighscoreTable) % alignof(ZVHighscoreRow) == 0);

// Strict in both directions: an equal score is not better, which keeps the earlier holder above a
// newcomer.
bool better(const ZVHighscoreTable* table, uint32_t a, uint32_t b) {
  return table->sortDescending ? a < b : a > b;
}

// Copies at most capacity - 1 characters of a text and terminates it.
void copyBounded(char16_t* out, size_t capacity, const char16_t* text) {
  size_t n = 0;
  if (text) {
    while (n + 1 < capacity && text[n]) {
      out[n] = text[n];
      ++n;
    }
  }
  for (size_t i = n; i < capacity; ++i) out[i] = 0;
}

// A decimal number of 1 to 10 digits that fits in 32 bits.
bool parseDecimal(const char16_t* text, size_t length, uint32_t* value) {
  // Ten digits reach at most 9999999999, which the 64-bit sum holds, so the 32-bit limit can be
  // tested once after the loop. On failure *value is unchanged.
  if (length == 0 || length > 10) return false;
  uint64_t v = 0;
  for (size_t i = 0; i < length; ++i) {
    if (text[i] < u'0' || text[i] > u'9') return false;
    v = v * 10 + static_cast<uint64_t>(text[i] - u'0');
  }
  if (v > 0xFFFFFFFFu) return false;
  *value = static_cast<uint32_t>(v);
  return true;
}

// The line from *at up to the next line break or the end; a carriage return
// before the break is left out. *at moves past the break.
void nextLine(const char16_t* text, size_t end, size_t* at, size_t* start, size_t* length) {
  *start = *at;
  size_t i = *at;
  while (i < end && text[i] != u'\n') ++i;
  *length = i - *start;
  if (*length > 0 && text[*start + *length - 1] == u'\r') --*length;
  *at = i < end ? i + 1 : end;
}

char16_t symbol(uint32_t index) { return index > 31 ? u'*' : kZVCodeSymbols[index]; }

// Six symbols of a 30-bit value, lowest 5 bits first.
void writeSymbols(char16_t* out, uint32_t value, int count) {
  // Writes no terminator. 37 is 1 * 32 + 5, so it comes out as symbols 5, 1 and then 0s.
  for (int i = 0; i < count; ++i) out[i] = symbol((value >> (5 * i)) & 31);
}

ZVSaveSectionPtr openTableSection(int id, int mode) {
  ZVSaveSectionPtr root = ZVOpenRootSection(ZVGetSettingsFile());
  ZVSaveSectionPtr ctl = ZVOpenSaveSection(root.get(), "CTL", kZVSectionOpen);
  char name[32];
  std::snprintf(name, sizeof name, "hsTable-%d", id);
  return ZVOpenSaveSection(ctl.get(), name, mode);
}

// One pass over a row's keys; the section's write flag gives the direction.
void transferRow(ZVSaveSection* section, ZVHighscoreRow* row) {
  ZVSerializeString(section, "scName", row->name, kZVHighscoreNameSize, u"", kKeyVersion);
  ZVSerializeU32(section, "score", &row->score, 0, kKeyVersion);
  ZVSerializeU32(section, "userData", &row->userData, 0, kKeyVersion);
}

}  // namespace

ZVHighscoreTable* ZVCreateHighscoreTable(uint16_t length, uint8_t sortDescending) {
  const size_t bytes = sizeof(ZVHighscoreTable) + size_t{length} * sizeof(ZVHighscoreRow);
  void* memory = ::operator new(bytes, std::nothrow);
  if (!memory) return nullptr;
  std::memset(memory, 0, bytes);
  auto* table = new (memory) ZVHighscoreTable{};
  table->length = length;
  table->lastHighscorePosition = -1;
  table->sortDescending = sortDescending;
  table->version = g_ctlConfig.highscoreTableVersion;
  table->encodingVersion = 0;
  ZVHighscoreRow* rows = ZVGetHighscoreRows(table);
  for (uint16_t i = 0; i < length; ++i) new (&rows[i]) ZVHighscoreRow{};
  return table;
}

void ZVDeleteHighscoreTable(ZVHighscoreTable* table) { ::operator delete(table); }

// The rows start right behind the header, so this holds only for a table from
// ZVCreateHighscoreTable: a header copied by value has no rows behind it.
ZVHighscoreRow* ZVGetHighscoreRows(ZVHighscoreTable* table) {
  return table ? reinterpret_cast<ZVHighscoreRow*>(table + 1) : nullptr;
}

const ZVHighscoreRow* ZVGetHighscoreRows(const ZVHighscoreTable* table) {
  return table ? reinterpret_cast<const ZVHighscoreRow*>(table + 1) : nullptr;
}

int ZVGetHighscorePosition(const ZVHighscoreTable* table, uint32_t score) {
  if (!table || table->length == 0) return -1;
  const ZVHighscoreRow* rows = ZVGetHighscoreRows(table);
  const int last = table->length - 1;
  // Relies on rows already in rank order; nothing here sorts them. The last row settles whether
  // the score enters at all, then the walk goes up to the first row it does not beat: with higher
  // scores first, 80 against 100, 80, 80, 50 stops at row 2 and gives 3.
  if (!better(table, score, rows[last].score)) return -1;
  for (int i = last - 1; i >= 0; --i) {
    if (!better(table, score, rows[i].score)) return i + 1;
  }
  return 0;
}

int ZVInsertHighscore(ZVHighscoreTable* table, uint32_t score, const char16_t* name,
                      uint32_t userData) {
  const int position = ZVGetHighscorePosition(table, score);
  if (position < 0) return -1;
  ZVHighscoreRow* rows = ZVGetHighscoreRows(table);
  const int last = table->length - 1;
  // Source and target overlap, hence memmove. With 10 rows and position 3, rows 3 to 8 move to 4
  // to 9 and the old row 9 is lost; at the last position nothing moves.
  std::memmove(&rows[position + 1], &rows[position],
               static_cast<size_t>(last - position) * sizeof(ZVHighscoreRow));
  ZVHighscoreRow& row = rows[position];
  row.score = score;
  row.userData = userData;
  // The name can follow the checksum because just the scores enter it. Storing the table is left
  // to the caller.
  table->cs = ZVComputeHighscoreChecksum(table);
  copyBounded(row.name, kZVHighscoreNameSize, name);
  return position;
}

ZVHighscoreTable* ZVParseHighscoreText(const char16_t* text, size_t length) {
  if (!text) return nullptr;
  size_t end = 0;
  while (end < length && text[end]) ++end;
  size_t at = 0, start = 0, lineLength = 0;
  nextLine(text, end, &at, &start, &lineLength);
  uint32_t count = 0;
  if (!parseDecimal(text + start, lineLength, &count) || count == 0 || count > 0xFFFF) {
    return nullptr;
  }
  // Rows keep the order of the text, unsorted, and cs stays 0 here; ZVResetHighscoreTable and
  // ZVInsertHighscore compute it.
  ZVHighscoreTable* table = ZVCreateHighscoreTable(static_cast<uint16_t>(count), 0);
  if (!table) return nullptr;
  ZVHighscoreRow* rows = ZVGetHighscoreRows(table);
  for (uint32_t r = 0; r < count; ++r) {
    if (at >= end) break;  // fewer rows than the count
    nextLine(text, end, &at, &start, &lineLength);
    const char16_t* line = text + start;
    size_t comma = 0;
    while (comma < lineLength && line[comma] != u',') ++comma;
    if (comma == lineLength) break;  // no score
    const char16_t* scoreText = line + comma + 1;
    const size_t rest = lineLength - comma - 1;
    size_t second = 0;
    while (second < rest && scoreText[second] != u',') ++second;
    uint32_t score = 0, userData = 0;
    if (!parseDecimal(scoreText, second, &score)) break;
    // For Ann,500,7 comma is 3, rest 5 and second 3, so the datum is the 1 character after the
    // second comma. A comma with nothing behind it fails, as an empty number does.
    if (second < rest && !parseDecimal(scoreText + second + 1, rest - second - 1, &userData)) {
      break;
    }
    ZVHighscoreRow& row = rows[r];
    const size_t nameLength = comma < kZVHighscoreNameSize - 1 ? comma : kZVHighscoreNameSize - 1;
    std::memcpy(row.name, line, nameLength * sizeof(char16_t));
    row.name[nameLength] = 0;
    row.score = score;
    row.userData = userData;
    // The one way out with a table: text behind the last row is ignored, and each break above ends
    // in the deletion below.
    if (r + 1 == count) return table;
  }
  ZVDeleteHighscoreTable(table);
  return nullptr;
}

ZVHighscoreTable* ZVGetDefaultHighscoreTable(uint16_t stringId) {
  char16_t text[kZVHighscoreDefaultTextLength + 1];
  const int length = ZVLoadStringTo(stringId, text, kZVHighscoreDefaultTextLength + 1);
  if (length <= 0) return nullptr;
  return ZVParseHighscoreText(text, static_cast<size_t>(length));
}

int ZVResetHighscoreTable(ZVHighscoreTable* table, uint16_t stringId) {
  char16_t text[kZVHighscoreDefaultTextLength + 1];
  const int length = ZVLoadStringTo(stringId, text, kZVHighscoreDefaultTextLength + 1);
  if (length <= 0) return -5;
  if (!table) return -1;
  ZVHighscoreTable* defaults = ZVParseHighscoreText(text, static_cast<size_t>(length));
  if (!defaults) return -1;
  int result = -1;
  // The rows are copied into the space the table already has, so the lengths must agree. Sort
  // direction, default names and lastHighscorePosition stay the table's own.
  if (defaults->length == table->length) {
    std::memcpy(ZVGetHighscoreRows(table), ZVGetHighscoreRows(defaults),
                size_t{table->length} * sizeof(ZVHighscoreRow));
    table->version = defaults->version;
    // Set before the checksum, which picks its formula by this field; in the other order a table
    // that was at 0 would get a cs that the next read rejects with -13.
    table->encodingVersion = 1;
    table->cs = ZVComputeHighscoreChecksum(table);
    result = 0;
  }
  ZVDeleteHighscoreTable(defaults);
  return result;
}

int ZVWriteHighscoreTable(const ZVHighscoreTable* table, int id) {
  if (!table) return -1;
  ZVSaveSectionPtr section = openTableSection(id, kZVSectionRecreate);
  if (!section) return -1;
  section->setWriting(true);
  // The value operations take writable pointers; a copy keeps the table const.
  uint16_t length = table->length;
  int16_t last = table->lastHighscorePosition;
  // Goes out as the table holds it, not recomputed, so code that changes a score must refresh cs
  // first or the next read returns -13.
  uint32_t cs = table->cs;
  uint8_t version = table->version;
  uint8_t encoding = table->encodingVersion;
  bool descending = table->sortDescending != 0;
  ZVSerializeU16(section.get(), "length", &length, 0, kKeyVersion);
  ZVSerializeI16(section.get(), "lastHighscorePosition", &last, 0, kKeyVersion);
  ZVSerializeU32(section.get(), "cs", &cs, 0, kKeyVersion);
  ZVSerializeU8(section.get(), "version", &version, 0, kKeyVersion);
  ZVSerializeU8(section.get(), "encodingVersion", &encoding, 0, kKeyVersion);
  ZVSerializeBool(section.get(), "sortDescending", &descending, false, kKeyVersion);

  ZVSaveSectionPtr names = ZVOpenSaveSection(section.get(), "defaultName", kZVSectionRecreate);
  if (!names) return -1;
  names->setWriting(true);
  for (int i = 0; i < 2; ++i) {
    char16_t name[kZVHighscoreDefaultNameSize];
    copyBounded(name, kZVHighscoreDefaultNameSize, table->defaultNames[i]);
    char key[8];
    std::snprintf(key, sizeof key, "N%d", i);
    ZVSerializeString(names.get(), key, name, kZVHighscoreDefaultNameSize, u"", kKeyVersion);
  }

  ZVSaveSectionPtr rows = ZVOpenSaveSection(section.get(), "table", kZVSectionRecreate);
  if (!rows) return -1;
  const ZVHighscoreRow* row = ZVGetHighscoreRows(table);
  for (uint16_t r = 0; r < table->length; ++r) {
    char key[16];
    std::snprintf(key, sizeof key, "T%u", unsigned{r});
    ZVSaveSectionPtr entry = ZVOpenSaveSection(rows.get(), key, kZVSectionRecreate);
    if (!entry) return -1;
    entry->setWriting(true);
    ZVHighscoreRow copy = row[r];
    copy.name[kZVHighscoreNameSize - 1] = 0;
    transferRow(entry.get(), &copy);
  }
  return 0;
}

int ZVReadHighscoreTable(ZVHighscoreTable* table, int id) {
  if (!table) return -1;
  // Reading adds nothing to the tree: a missing section reads as empty.
  ZVSaveSectionPtr section = openTableSection(id, kZVSectionOpenExisting);
  uint16_t length = table->length;
  ZVSerializeU16(section.get(), "length", &length, 0, kKeyVersion);
  // The row count is fixed by the allocation, so a stored length that differs cannot be read into
  // it. An absent key reads as 0 and fails here too, unless the table has no rows.
  if (!section || length != table->length) return -14;

  uint32_t stored = 0;
  bool descending = false;
  ZVSerializeI16(section.get(), "lastHighscorePosition", &table->lastHighscorePosition, 0,
                 kKeyVersion);
  ZVSerializeU32(section.get(), "cs", &stored, 0, kKeyVersion);
  ZVSerializeU8(section.get(), "version", &table->version, 0, kKeyVersion);
  ZVSerializeU8(section.get(), "encodingVersion", &table->encodingVersion, 0, kKeyVersion);
  ZVSerializeBool(section.get(), "sortDescending", &descending, false, kKeyVersion);
  table->sortDescending = descending ? 1 : 0;
  table->cs = stored;

  ZVSaveSectionPtr names = ZVOpenSaveSection(section.get(), "defaultName", kZVSectionOpenExisting);
  for (int i = 0; i < 2; ++i) {
    char key[8];
    std::snprintf(key, sizeof key, "N%d", i);
    copyBounded(table->defaultNames[i], kZVHighscoreDefaultNameSize, nullptr);
    if (names) {
      ZVSerializeString(names.get(), key, table->defaultNames[i], kZVHighscoreDefaultNameSize, u"",
                        kKeyVersion);
    }
  }

  ZVSaveSectionPtr rows = ZVOpenSaveSection(section.get(), "table", kZVSectionOpenExisting);
  ZVHighscoreRow* row = ZVGetHighscoreRows(table);
  for (uint16_t r = 0; r < table->length; ++r) {
    // Cleared first, so a row whose section is absent becomes empty with score 0 instead of
    // keeping its old content.
    row[r] = ZVHighscoreRow{};
    char key[16];
    std::snprintf(key, sizeof key, "T%u", unsigned{r});
    ZVSaveSectionPtr entry = ZVOpenSaveSection(rows.get(), key, kZVSectionOpenExisting);
    if (entry) transferRow(entry.get(), &row[r]);
  }

  // Must follow the reading of the rows and encodingVersion, as both decide the result. A table
  // that fails this and the version test below reports -13.
  if (ZVComputeHighscoreChecksum(table) != stored) return -13;
  if (table->version != g_ctlConfig.highscoreTableVersion ||
      table->encodingVersion < kZVHighscoreMinEncodingVersion) {
    return -14;
  }
  return 0;
}

uint32_t ZVComputeHighscoreChecksum(const ZVHighscoreTable* table) {
  if (!table) return 0;
  const ZVHighscoreRow* rows = ZVGetHighscoreRows(table);
  uint32_t h;
  if (table->encodingVersion == 0) {
    h = kZVChecksumSeed0;
    // Each step multiplies what came before, so the row order counts: scores 5 then 3 add 5 * 31 +
    // 3 = 158, 3 then 5 add 98. Unsigned overflow wraps and is part of the result.
    for (uint16_t r = 0; r < table->length; ++r) h = h * 31u + rows[r].score;
  } else {
    h = kZVChecksumSeed1;
    for (uint16_t r = 0; r < table->length; ++r) {
      for (int shift = 24; shift >= 0; shift -= 8) {
        h = (h ^ ((rows[r].score >> shift) & 0xFFu)) * 0x01000193u;
      }
    }
  }
  return ZVPowMod(h & 0x3FFFFFFFu, kZVCodeExponent, kZVCodeModulus);
}

int ZVEncodeHighscore(int32_t appId, uint8_t tableVersion, uint8_t tableIndex, uint32_t score,
                      uint8_t, uint16_t extra, char16_t* out, size_t capacity) {
  if (score == 0 || !out || capacity < kZVHighscoreCodeSize) return -1;
  const int32_t divisor = g_ctlConfig.highscoreScoreDivisor > 0 ? g_ctlConfig.highscoreScoreDivisor : 1;
  uint32_t quotient = score / static_cast<uint32_t>(divisor);
  const uint32_t quotientMax = (1u << kZVCodeQuotientBits) - 1;
  // Capped instead of cut. The quotient shares word0 with the fields from bit 25 up, so
  // kZVCodeQuotientBits must not pass 25, or a high score would spill into the table index.
  if (quotient > quotientMax) quotient = quotientMax;
  // 1234 gives 234; 2999 gives 999 and then 255, the most that the 8 bits split over both words
  // hold.
  uint32_t id = appId < 0 ? 0 : static_cast<uint32_t>(appId) % 1000;
  if (id > 255) id = 255;
  const uint32_t version = tableVersion & 15u;
  const uint32_t index = tableIndex & 15u;

  // word0 holds the quotient, then the low 2 bits of index and of id; word1 holds the rest of id
  // at bit 0, version at 6, the rest of index at 10 and extra at 12. Index 6 puts 2 at bit 25 of
  // word0 and 1 at bit 10 of word1.
  const uint32_t word0 = quotient | (index & 3u) << 25 | (id & 3u) << 27;
  const uint32_t word1 = id >> 2 | version << 6 | (index >> 2) << 10 | uint32_t{extra} << 12;
  uint32_t check = 0;
  // Sums the twelve 5-bit groups of the plain words, modulo 32, so a reader must undo the power
  // before comparing it.
  for (int i = 0; i < 6; ++i) check += (word0 >> (5 * i) & 31u) + (word1 >> (5 * i) & 31u);
  check &= 31u;

  // Six symbols carry 30 bits, so kZVCodeModulus must not pass 2^30, and a word not below it would
  // share its code with a smaller one.
  writeSymbols(out, ZVPowMod(word0, kZVCodeExponent, kZVCodeModulus), 6);
  out[6] = u' ';
  writeSymbols(out + 7, ZVPowMod(word1, kZVCodeExponent, kZVCodeModulus), 6);
  out[13] = u' ';
  out[14] = symbol(check);
  ZVGetDeviceCode(out + 15);
  return 0;
}

void ZVGetDeviceCode(char16_t* out) {
  if (!out) return;
  writeSymbols(out, uint32_t{ZVGetDeviceType()} + kZVDeviceCodeOffset, kZVDeviceCodeLength);
  out[kZVDeviceCodeLength] = 0;
}

uint32_t ZVMulMod(uint32_t a, uint32_t b, uint32_t m) {
  if (m == 0) return 0;
  return static_cast<uint32_t>(uint64_t{a} * b % m);
}

uint32_t ZVPowMod(uint32_t base, uint32_t exponent, uint32_t m) {
  if (m == 0) return 0;
  uint32_t result = 1 % m;
  base %= m;
  // Squares the base once per exponent bit and multiplies it in where the bit is 1. For 3^5 mod 7
  // the base runs 3, 2, 4; bits 0 and 2 give 3 * 4 = 12, so 5.
  while (exponent) {
    if (exponent & 1u) result = ZVMulMod(result, base, m);
    base = ZVMulMod(base, base, m);
    exponent >>= 1;
  }
  return result;
}
