/*
 * Keeps an array of score tables in memory from initialise until close, and touches the settings
 * file only when reading them at the start and in save. Lookups go through table(), which gives
 * null for an index out of range, so a call before initialise or after close finds no table. A
 * table that cannot be read is reset to its defaults. The destructor closes, so scores are written
 * even without an explicit call.
 */
#include "framework/zvf_highscores.h"

#include <new>

#include "framework/zvf_forward.h"
#include "platform/zv_highscore.h"
#include "platform/zv_strings.h"

namespace {
constexpr const char* kSource = "zvf_highscores";
}  // namespace

CZVFHighscores::CZVFHighscores(CZVFObject* owner) : CZVFObject(owner) {
  setTypeId(kZVFKindHighScores, this);
}

CZVFHighscores::~CZVFHighscores() { close(); }

void CZVFHighscores::freeTables() {
  for (uint16_t i = 0; m_tables && i < m_tableCount; ++i) ZVDeleteHighscoreTable(m_tables[i]);
  delete[] m_tables;
  m_tables = nullptr;
  m_tableCount = 0;
  m_rows = 0;
}

int32_t CZVFHighscores::initialise(uint16_t count, uint16_t rows, uint16_t defaultStringId,
                                   uint16_t secondDefaultId) {
  // A second initialise drops the current tables without saving them.
  freeTables();
  m_defaultStringId = defaultStringId;
  m_secondDefaultId = secondDefaultId;
  // The array starts out zeroed, so if creation stops halfway freeTables meets null entries, not
  // uninitialised pointers.
  m_tables = new (std::nothrow) ZVHighscoreTable*[count]();
  if (!m_tables) {
    reportError(kSource, __LINE__, kZVNoMemory);
    return kZVNoMemory;
  }
  // Set before the tables are created, because freeTables uses it to find the ones already made.
  m_tableCount = count;
  m_rows = rows;
  for (uint16_t i = 0; i < count; ++i) {
    m_tables[i] = ZVCreateHighscoreTable(rows, 0);
    if (!m_tables[i]) {
      freeTables();
      reportError(kSource, __LINE__, kZVNoMemory);
      return kZVNoMemory;
    }
  }
  for (uint16_t i = 0; i < count; ++i) {
    if (ZVReadHighscoreTable(m_tables[i], kFirstTableId + i) < 0) resetTable(i);
  }
  return kZVOk;
}

int32_t CZVFHighscores::save() {
  for (uint16_t i = 0; i < m_tableCount; ++i) {
    const int result = ZVWriteHighscoreTable(m_tables[i], kFirstTableId + i);
    // Stops at the first failure, so the tables after it are not written.
    if (result < 0) return result;
  }
  return kZVOk;
}

void CZVFHighscores::resetAll() {
  for (uint16_t i = 0; i < m_tableCount; ++i) resetTable(i);
}

void CZVFHighscores::resetTable(int t) {
  if (!table(t)) return;
  ZVResetHighscoreTable(m_tables[t], static_cast<uint16_t>(m_defaultStringId + t));
}

const ZVHighscoreTable* CZVFHighscores::table(int t) const {
  if (!m_tables || t < 0 || t >= m_tableCount) return nullptr;
  return m_tables[t];
}

int32_t CZVFHighscores::getPosition(int t, uint32_t score) const {
  return ZVGetHighscorePosition(table(t), score);
}

int32_t CZVFHighscores::insertScore(int t, uint32_t score, const char16_t* name,
                                    uint32_t userData) {
  if (!table(t)) return -1;
  return ZVInsertHighscore(m_tables[t], score, name, userData);
}

const ZVHighscoreRow* CZVFHighscores::getEntry(int t, int r) const {
  const ZVHighscoreTable* tab = table(t);
  if (!tab || r < 0 || r >= tab->length) return nullptr;
  return &ZVGetHighscoreRows(tab)[r];
}

char16_t* CZVFHighscores::getExportCode(int t, char16_t* buffer, size_t capacity) const {
  const ZVHighscoreTable* tab = table(t);
  if (!tab || tab->length == 0 || !buffer) return nullptr;
  const uint32_t best = ZVGetHighscoreRows(tab)[0].score;
  // This table belongs to the caller, so its best score is copied out before it is deleted below.
  ZVHighscoreTable* defaults = ZVGetDefaultHighscoreTable(static_cast<uint16_t>(m_defaultStringId + t));
  if (!defaults) return nullptr;
  const uint32_t builtIn = ZVGetHighscoreRows(defaults)[0].score;
  ZVDeleteHighscoreTable(defaults);
  // Both comparisons are strict, so equalling the built-in best gives no code.
  const bool beats = tab->sortDescending ? best < builtIn : best > builtIn;
  if (!beats) return nullptr;
  if (ZVEncodeHighscore(ZVGetAppId(), tab->version, static_cast<uint8_t>(t), best, 0, 0, buffer,
                        capacity) != 0) {
    return nullptr;
  }
  return buffer;
}

// The tables are freed even when saving fails, so unsaved scores are then lost. A repeated close,
// such as the destructor's, finds no tables, writes nothing and returns kZVOk.
int32_t CZVFHighscores::close() {
  const int32_t result = m_tables ? save() : kZVOk;
  freeTables();
  return result;
}
