/*
 * Keeps a small list of player names, the index of the current one and two ranked word tables, and
 * moves them to and from a stream. The names fill the first m_userCount slots without gaps, and an
 * index is checked against that count before a name is touched. Adding, removing and reading a
 * record keep this order. The word tables stand apart from the list: they copy the current
 * player's name into each new row, so a later removal leaves old rows as they were.
 */
#include "game/app_preferences.h"

#include <cstring>

#include "framework/zvf_stream.h"

namespace {

constexpr uint16_t kFieldVersion = 1;
constexpr const char16_t kDatabaseSuffix[] = u"-QuillmothUser";

// Characters before the terminator, at most capacity.
size_t boundedLength(const char16_t* text, size_t capacity) {
  // Null counts as an empty text. A result equal to capacity means no terminator was found, which
  // is what terminated() tests.
  size_t n = 0;
  while (text && n < capacity && text[n]) ++n;
  return n;
}

// Copies at most capacity - 1 characters and clears the rest.
void copyBounded(char16_t* out, size_t capacity, const char16_t* text) {
  // Capacity must be at least 1, or the subtraction wraps round. Clearing the rest also removes
  // the tail of a longer text stored before.
  const size_t n = boundedLength(text, capacity - 1);
  if (n) std::memcpy(out, text, n * sizeof(char16_t));
  for (size_t i = n; i < capacity; ++i) out[i] = 0;
}

bool terminated(const char16_t* text, size_t capacity) {
  return boundedLength(text, capacity) < capacity;
}

bool sameName(const char16_t* a, const char16_t* b) {
  const size_t n = boundedLength(a, kAppUserNameSize);
  return n == boundedLength(b, kAppUserNameSize) && std::memcmp(a, b, n * sizeof(char16_t)) == 0;
}

bool reading(const ZVFStream* s) {
  return s->mode == ZVFStream::kRecordRead || s->mode == ZVFStream::kMemoryRead;
}

}  // namespace

CAppPreferences::CAppPreferences(CZVFObject* owner)
    : CZVFPreferences(owner, kAppPreferencesId, true) {
  // Named with its class because a virtual call made during construction would not reach a further
  // derived class anyway.
  CAppPreferences::setDefaults();
}

CAppPreferences::~CAppPreferences() = default;

int32_t CAppPreferences::setDefaults() {
  m_reservedByte = 0;
  m_reservedHalf = 0;
  m_reservedWord = 0;
  std::memset(m_userNames, 0, sizeof m_userNames);
  m_userCount = 0;
  m_currentUser = -1;
  std::memset(m_bestWords, 0, sizeof m_bestWords);
  std::memset(m_longWords, 0, sizeof m_longWords);
  return 0;
}

int32_t CAppPreferences::serializeRecord(ZVFStream* s) {
  const bool in = reading(s);
  // The count, the current index and its name pass through copies: a stored
  // record's values are checked before they are used.
  int16_t count = m_userCount;
  // After removeUser the current index can equal the count; such an index is written as -1, so the
  // record passes the check when it is read back.
  int16_t current = isValidUser(m_currentUser) ? m_currentUser : -1;
  char16_t name[kAppUserNameSize] = {};
  if (!in) copyBounded(name, kAppUserNameSize, m_userNames[current >= 0 ? current : 0]);

  int r = ZVFStream::transferU8(s, &m_reservedByte, 1, kFieldVersion);
  if (!r) r = ZVFStream::transferU16(s, &m_reservedHalf, 1, kFieldVersion);
  if (!r) r = ZVFStream::transferU32(s, &m_reservedWord, 1, kFieldVersion);
  if (!r) r = ZVFStream::transferU16(s, &count, 1, kFieldVersion);
  if (!r) r = ZVFStream::transferU16(s, &current, 1, kFieldVersion);
  if (!r) r = ZVFStream::transferWideText(s, kAppUserNameSize, name, kFieldVersion);
  // Unlike the count and name, the rows are read straight into the members, so a failed read can
  // leave them partly changed until the defaults are set.
  for (int i = 0; !r && i < kAppWordRows; ++i) {
    AppBestWord& best = m_bestWords[i];
    AppLongWord& longest = m_longWords[i];
    r = ZVFStream::transferWideText(s, kAppUserNameSize, best.name, kFieldVersion);
    if (!r) r = ZVFStream::transferWideText(s, kAppWordSize, best.word, kFieldVersion);
    if (!r) r = ZVFStream::transferU16(s, &best.score, 1, kFieldVersion);
    if (!r) r = ZVFStream::transferWideText(s, kAppUserNameSize, longest.name, kFieldVersion);
    if (!r) r = ZVFStream::transferWideText(s, kAppWordSize, longest.word, kFieldVersion);
  }
  if (r || !in) return r;

  // With count 2, a current index of 1 passes and 2 is refused; with count 0 only -1 passes.
  // Position must equal size, so leftover bytes refuse the record too.
  bool sound = count >= 0 && count <= kAppMaxUsers && current >= -1 && current < count &&
               terminated(name, kAppUserNameSize) && s->position == s->size;
  for (int i = 0; sound && i < kAppWordRows; ++i) {
    sound = terminated(m_bestWords[i].name, kAppUserNameSize) &&
            terminated(m_bestWords[i].word, kAppWordSize) &&
            terminated(m_longWords[i].name, kAppUserNameSize) &&
            terminated(m_longWords[i].word, kAppWordSize);
  }
  if (!sound) return kZVFailed;
  std::memset(m_userNames, 0, sizeof m_userNames);
  m_userCount = count;
  m_currentUser = current;
  // One name is all the record carries. For count 3 and current 1 it goes into slot 1, and slots 0
  // and 2 stay empty until they are filled with setUserName.
  if (count > 0) copyBounded(m_userNames[current >= 0 ? current : 0], kAppUserNameSize, name);
  return 0;
}

void CAppPreferences::setCurrentUser(int i) {
  if (i == -1 || isValidUser(i)) m_currentUser = static_cast<int16_t>(i);
}

int CAppPreferences::getUserName(int i, char16_t* buffer, size_t capacity) const {
  if (!isValidUser(i) || !buffer || capacity == 0) return 0;
  copyBounded(buffer, capacity, m_userNames[i]);
  return 1;
}

bool CAppPreferences::isValidUserName(const char16_t* name) {
  if (!name) return false;
  const size_t n = boundedLength(name, kAppUserNameSize);
  // The scan stops at 11, so a length of 11 means too long whatever follows; 10 characters still
  // pass.
  if (n == 0 || n >= kAppUserNameSize) return false;
  for (size_t i = 0; i < n; ++i) {
    const char16_t c = name[i];
    const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                        (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7);
    if (!letter && !(c >= u'0' && c <= u'9') && c != u' ') return false;
  }
  return true;
}

int CAppPreferences::findUserIgnoringCase(const char16_t* name) const {
  if (!name) return -1;
  // Latin-1 folding, as the database file names compare.
  auto fold = [](char16_t c) -> char16_t {
    if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
    // Small letters lie 32 above their capitals, so 0xE9 becomes 0xC9. 0xF7 is a sign, not a
    // letter, and 0xFF is outside the range because 0xDF is not its capital.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);
    return c;
  };
  const size_t n = boundedLength(name, kAppUserNameSize);
  for (int i = 0; i < m_userCount && i < kAppMaxUsers; ++i) {
    if (boundedLength(m_userNames[i], kAppUserNameSize) != n) continue;
    size_t k = 0;
    while (k < n && fold(m_userNames[i][k]) == fold(name[k])) ++k;
    if (k == n) return i;
  }
  return -1;
}

int CAppPreferences::setUserName(int i, const char16_t* name) {
  if (!isValidUser(i) || !isValidUserName(name)) return 0;
  copyBounded(m_userNames[i], kAppUserNameSize, name);
  return 1;
}

int CAppPreferences::getUserDatabaseName(int i, char16_t* buffer, size_t capacity) const {
  if (!isValidUser(i) || !buffer || capacity == 0) return 0;
  const size_t name = boundedLength(m_userNames[i], kAppUserNameSize - 1);
  const size_t suffix = sizeof kDatabaseSuffix / sizeof kDatabaseSuffix[0] - 1;
  // Refuses rather than cuts, since a shortened name would be a different database. "Ann" needs 3
  // + 14 + 1 = 18 characters, and a name of 10 needs 25, the default capacity.
  if (name + suffix + 1 > capacity) {
    buffer[0] = 0;
    return 0;
  }
  std::memcpy(buffer, m_userNames[i], name * sizeof(char16_t));
  std::memcpy(buffer + name, kDatabaseSuffix, (suffix + 1) * sizeof(char16_t));
  return 1;
}

int CAppPreferences::addUser(const char16_t* name, int16_t* index) {
  if (!isValidUserName(name)) return 0;
  // Only an exact match is refused here; names that differ just in case are caught by
  // findUserIgnoringCase, which the caller must ask.
  if (m_userCount < 0 || m_userCount >= kAppMaxUsers || findUser(name) >= 0) return 0;
  copyBounded(m_userNames[m_userCount], kAppUserNameSize, name);
  // The new player's index is the count before it is raised, so these two lines must come before
  // the increment.
  m_currentUser = m_userCount;
  if (index) *index = m_userCount;
  ++m_userCount;
  return 1;
}

int CAppPreferences::removeUser(int i) {
  if (!isValidUser(i) || m_userCount > kAppMaxUsers) return 0;
  // Later names move down one slot to close the gap, and the freed last slot is cleared below.
  for (int k = i; k + 1 < m_userCount; ++k) {
    std::memcpy(m_userNames[k], m_userNames[k + 1], sizeof m_userNames[k]);
  }
  std::memset(m_userNames[m_userCount - 1], 0, sizeof m_userNames[0]);
  // Removing 1 while 3 is current makes it 2, still the same player. If the current player is
  // removed, the index now means the next one, or nobody when it was the last.
  if (m_currentUser > i) --m_currentUser;
  --m_userCount;
  return 1;
}

void CAppPreferences::clearUsers() {
  std::memset(m_userNames, 0, sizeof m_userNames);
  m_currentUser = -1;
  m_userCount = 0;
}

int CAppPreferences::findUser(const char16_t* name) const {
  if (!name) return -1;
  for (int i = 0; i < m_userCount && i < kAppMaxUsers; ++i) {
    if (sameName(m_userNames[i], name)) return i;
  }
  return -1;
}

const char16_t* CAppPreferences::currentName() const {
  return isValidUser(m_currentUser) ? m_userNames[m_currentUser] : u"";
}

void CAppPreferences::addBestWord(const char16_t* word, int32_t score) {
  // The score is stored in 16 bits; without the cap 65536 would wrap to 0 and look like an empty
  // row.
  if (score > 0xFFFF) score = 0xFFFF;
  if (score <= 0 || score <= m_bestWords[kAppWordRows - 1].score) return;
  int at = kAppWordRows - 2;
  while (at >= 0 && (m_bestWords[at].score == 0 || m_bestWords[at].score < score)) --at;
  // The search climbs past empty and lower rows and stops at an equal one. With scores 90, 70, 50,
  // 30, 20, 10, a new 50 stops at row 2 and takes row 3; 30 and 20 move down and 10 drops out.
  const int position = at + 1;
  // Runs from the bottom up so that each row is copied before it is overwritten.
  for (int k = kAppWordRows - 1; k > position; --k) m_bestWords[k] = m_bestWords[k - 1];
  AppBestWord& row = m_bestWords[position];
  copyBounded(row.name, kAppUserNameSize, currentName());
  copyBounded(row.word, kAppWordSize, word);
  row.score = static_cast<uint16_t>(score);
}

void CAppPreferences::addLongWord(const char16_t* word) {
  // Measured as it will be stored: a word of 14 letters counts as 12 and does not pass a stored
  // word of 12.
  const size_t length = boundedLength(word, kAppWordSize - 1);
  auto stored = [this](int row) { return boundedLength(m_longWords[row].word, kAppWordSize - 1); };
  // Also turns away null and empty words, as a length of 0 never exceeds the last row's.
  if (length <= stored(kAppWordRows - 1)) return;
  int at = kAppWordRows - 2;
  while (at >= 0 && stored(at) < length) --at;  // an empty word is the shortest
  // With stored lengths 8, 7, 7, 5, 0, 0, a word of 7 goes to row 3, below the older ones of equal
  // length.
  const int position = at + 1;
  for (int k = kAppWordRows - 1; k > position; --k) m_longWords[k] = m_longWords[k - 1];
  AppLongWord& row = m_longWords[position];
  copyBounded(row.name, kAppUserNameSize, currentName());
  copyBounded(row.word, kAppWordSize, word);
}
