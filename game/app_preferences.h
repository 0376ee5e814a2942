// CAppPreferences: the game's one preferences record ("pr", saved), kept in
// the settings file as ZVF / prefs / SA_7072. It holds the list of players
// (the current one's name is stored; the others are rebuilt at start-up from
// the player databases), the current player, and the two word tables of the
// high-score screen: Best Words (highest-scoring words with their score) and
// Long Words (longest words).
//
// Record (after the base's u32 0; big-endian, every field from version 1),
// 621 bytes:
//    1  u8    reserved
//    2  u16   reserved
//    4  u32   reserved
//    2  u16   player count, 0..8
//    2  u16   current player, 0xFFFF for none
//   22  11 wide characters: the current player's name (player 0's when none)
//  588  six times: a Best Words row (name 11, word 13 wide characters, u16
//       score), then a Long Words row (name 11, word 13 wide characters)
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/zvf_preferences.h"

constexpr uint16_t kAppPreferencesId = 0x7072;  // "pr"
constexpr int kAppMaxUsers = 8;
constexpr size_t kAppUserNameSize = 11;   // 10 characters and the terminator
constexpr size_t kAppWordSize = 13;       // 12 characters and the terminator
constexpr int kAppWordRows = 6;
// A player's database name: the name and "-QuillmothUser", terminated.
constexpr size_t kAppUserDatabaseNameSize = kAppUserNameSize - 1 + 14 + 1;
// The record's size after the base's leading u32.
constexpr uint32_t kAppPreferencesRecordSize = 621;

struct AppBestWord {
  char16_t name[kAppUserNameSize];  // the player who played it
  char16_t word[kAppWordSize];
  uint16_t score;                   // 0: an empty row
};

struct AppLongWord {
  char16_t name[kAppUserNameSize];
  char16_t word[kAppWordSize];      // empty: an empty row
};

class CAppPreferences : public CZVFPreferences {
 public:
  explicit CAppPreferences(CZVFObject* owner);
  ~CAppPreferences() override;

  // Reading refuses a record that is not whole or not sound (a count above
  // 8, a current player outside the list, a text without its terminator,
  // bytes beyond the record): -1, and the base then sets the defaults.
  int32_t serializeRecord(ZVFStream* stream) override;
  // No players, no current player, empty word tables.
  int32_t setDefaults() override;

  bool isValidUser(int i) const { return i >= 0 && i < m_userCount; }
  // A valid index or -1; anything else is ignored.
  void setCurrentUser(int i);
  int16_t getCurrentUser() const { return m_currentUser; }
  int16_t getUserCount() const { return m_userCount; }
  // Copies player i's name (cut to capacity); 1, or 0 for an invalid index.
  int getUserName(int i, char16_t* buffer, size_t capacity = kAppUserNameSize) const;
  // A player's name becomes a file name: 1 to 10 characters, each a letter
  // (A-Z, a-z, or a Latin-1 letter U+00C0-U+00FF other than the signs of
  // multiplication and division), a digit or a space. Nothing that could
  // name a folder, leave the save folder or make a file that never opens.
  static bool isValidUserName(const char16_t* name);
  // The index of the first player whose name differs from this one only in
  // the case of its letters (database names compare without case, so such
  // two players would share one file), or -1.
  int findUserIgnoringCase(const char16_t* name) const;

  // 1, or 0 for an invalid index or a name that isValidUserName refuses.
  int setUserName(int i, const char16_t* name);
  // The name of player i's database: the name and "-QuillmothUser".
  int getUserDatabaseName(int i, char16_t* buffer, size_t capacity = kAppUserDatabaseNameSize) const;
  // Appends a player, who becomes current; 1 and the index, or 0 when
  // isValidUserName refuses the name, 8 players exist or the name is taken.
  int addUser(const char16_t* name, int16_t* index);
  // Removes player i; a current index above i falls by one (one equal to i
  // is left for the caller to change). 1, or 0 for an invalid index.
  int removeUser(int i);
  void clearUsers();
  // The index of the first player of that name, or -1.
  int findUser(const char16_t* name) const;

  // Enter the word into Best Words (when its score beats the last row) and
  // Long Words (when it is longer than the last row's word) under the current
  // player's name; equal entries keep the older one above. Words are cut to
  // 12 characters.
  void addBestWord(const char16_t* word, int32_t score);
  void addLongWord(const char16_t* word);

  const AppBestWord& bestWord(int row) const { return m_bestWords[row]; }
  const AppLongWord& longWord(int row) const { return m_longWords[row]; }

 private:
  // The current player's name, or an empty text when there is none.
  const char16_t* currentName() const;

  uint8_t m_reservedByte = 0;
  uint16_t m_reservedHalf = 0;
  uint32_t m_reservedWord = 0;
  char16_t m_userNames[kAppMaxUsers][kAppUserNameSize] = {};
  int16_t m_currentUser = -1;
  int16_t m_userCount = 0;
  AppBestWord m_bestWords[kAppWordRows] = {};
  AppLongWord m_longWords[kAppWordRows] = {};
};
