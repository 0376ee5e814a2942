// High-score tables: a fixed number of rows of score, player name and a user
// datum, ranked best first, filled from a default text in the string table,
// guarded by a checksum and kept in the settings file as CTL / hsTable-<id>;
// and the export code, a short text that submits the best score to the
// maker's web page.
//
// Stored form of a table (every key version 0, default 0 or the empty text,
// so keys that hold their default are absent):
//
//   hsTable-<id>   length (u16), lastHighscorePosition (i16), cs (u32),
//                  version (u8), encodingVersion (u8), sortDescending (bool)
//     defaultName  N0, N1 (texts)
//     table        T0, T1, ... each with scName (text), score (u32), userData (u32)
#pragma once

#include <cstddef>
#include <cstdint>

// Characters of a row's name with its terminator, and of a default name.
constexpr size_t kZVHighscoreNameSize = 12;
constexpr size_t kZVHighscoreDefaultNameSize = 11;
// The longest default text a table is built from.
constexpr size_t kZVHighscoreDefaultTextLength = 256;
// The export code's characters, and the buffer that holds it with its terminator.
constexpr size_t kZVHighscoreCodeLength = 20;
constexpr size_t kZVHighscoreCodeSize = kZVHighscoreCodeLength + 1;
// The device code's symbols, and its buffer with the terminator.
constexpr size_t kZVDeviceCodeLength = 5;
constexpr size_t kZVDeviceCodeSize = kZVDeviceCodeLength + 1;
// The lowest encodingVersion a stored table may have.
constexpr uint8_t kZVHighscoreMinEncodingVersion = 0;

// A row in memory (the settings file keeps it as the keys of a section).
struct ZVHighscoreRow {
  uint32_t score;                       // points, as the game counts them
  char16_t name[kZVHighscoreNameSize];  // the player; at most 11 characters, terminated
  uint32_t userData;                    // the caller's own datum, 0 from the defaults
};

// The header of one allocation that holds the rows behind it.
struct ZVHighscoreTable {
  uint16_t length;                 // rows, fixed at creation
  int16_t lastHighscorePosition;   // -1 at creation; kept with the table
  char16_t defaultNames[2][kZVHighscoreDefaultNameSize];
  uint8_t sortDescending;          // 0: higher scores rank first; 1: lower ones
  uint32_t cs;                     // ZVComputeHighscoreChecksum
  uint8_t version;                 // the configured table version at creation
  uint8_t encodingVersion;         // 0 at creation, 1 once filled from the defaults
};

// A new table of that many zeroed rows (lastHighscorePosition -1, the
// configured version, encodingVersion 0); null when memory runs out.
ZVHighscoreTable* ZVCreateHighscoreTable(uint16_t length, uint8_t sortDescending);
void ZVDeleteHighscoreTable(ZVHighscoreTable* table);

// The first of the table's length rows.
ZVHighscoreRow* ZVGetHighscoreRows(ZVHighscoreTable* table);
const ZVHighscoreRow* ZVGetHighscoreRows(const ZVHighscoreTable* table);

// The row at which the score would enter: below every row at least as good,
// -1 when it is not strictly better than the last row (or there are no rows).
int ZVGetHighscorePosition(const ZVHighscoreTable* table, uint32_t score);
// Enters the score at its position (the last row drops out) with the name
// cut to 11 characters; the row where it entered, or -1.
int ZVInsertHighscore(ZVHighscoreTable* table, uint32_t score, const char16_t* name,
                      uint32_t userData);

// A table built from a default text: the count, a line break, then per row
// the name, a comma and the score (optionally a comma and the user datum),
// each ended by a line break (the last may end the text). Numbers are
// decimal. Null when the text is malformed: no count, a count of 0, fewer
// rows than the count, a row without a score, a number that is not decimal
// or passes 32 bits. Names are cut to 11 characters.
ZVHighscoreTable* ZVParseHighscoreText(const char16_t* text, size_t length);
// The table of string id's default text; null when the string is missing,
// empty or malformed.
ZVHighscoreTable* ZVGetDefaultHighscoreTable(uint16_t stringId);
// Copies the default rows and version into the table, sets encodingVersion 1
// and its checksum. 0; -5 when the string is missing; -1 when its text is
// malformed or has another number of rows (the table is then unchanged).
int ZVResetHighscoreTable(ZVHighscoreTable* table, uint16_t stringId);

// Writes the table into the settings file's section CTL / hsTable-<id>,
// recreated. 0, or -1 without a settings file.
int ZVWriteHighscoreTable(const ZVHighscoreTable* table, int id);
// Reads CTL / hsTable-<id> into the table. 0; -14 when it is missing or holds
// another length (the table is then untouched); -13 when the checksum of the
// rows read differs from the stored one; -14 when the stored version differs
// from the configured one or its encodingVersion is too low. The rows read
// stay in the table whatever the result.
int ZVReadHighscoreTable(ZVHighscoreTable* table, int id);

// A 32-bit check of the row scores in row order; names and user data do not
// enter it.
uint32_t ZVComputeHighscoreChecksum(const ZVHighscoreTable* table);

// Writes the export code (20 characters and a terminator) into out, which
// holds capacity characters. 0; -1 when the score is 0 or out is too small.
// The byte is passed as 0 and takes no part.
int ZVEncodeHighscore(int32_t appId, uint8_t tableVersion, uint8_t tableIndex, uint32_t score,
                      uint8_t unused, uint16_t extra, char16_t* out, size_t capacity);
// Writes the five symbols of the device code and a terminator into out
// (kZVDeviceCodeSize characters).
void ZVGetDeviceCode(char16_t* out);

// a * b mod m and base^exponent mod m with 64-bit intermediates; 0 for m 0.
uint32_t ZVMulMod(uint32_t a, uint32_t b, uint32_t m);
uint32_t ZVPowMod(uint32_t base, uint32_t exponent, uint32_t m);
