// CZVFHighscores: the service that owns an application's high-score tables.
// It creates them at start-up and restores them from the settings file (or
// their defaults), answers where a score would enter and what a row holds,
// inserts scores, builds the export code, resets the tables on request and
// writes them back when it closes. Table i is kept in the settings file as
// CTL / hsTable-<26672 + i> and its defaults are the string default id + i.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/zvf_object.h"
#include "platform/zv_highscore.h"

class CZVFHighscores : public CZVFObject {
 public:
  // The id in the settings file of table 0.
  static constexpr int kFirstTableId = 26672;

  explicit CZVFHighscores(CZVFObject* owner);
  // Closes (writes the tables).
  ~CZVFHighscores() override;

  // Creates count tables of rows rows each and reads them, resetting any that
  // is missing, tampered with, or of another length or version. 0 or -9
  // (reported; no tables are then kept).
  int32_t initialise(uint16_t count, uint16_t rows, uint16_t defaultStringId,
                     uint16_t secondDefaultId);
  // Writes every table; 0 or the first failure.
  int32_t save();
  // Resets every table, or table t, from its defaults; failures are ignored.
  void resetAll();
  void resetTable(int t);
  // The row at which the score would enter table t, or -1 (also for a table
  // that does not exist).
  int32_t getPosition(int t, uint32_t score) const;
  // Enters the score into table t; the row, or -1.
  int32_t insertScore(int t, uint32_t score, const char16_t* name, uint32_t userData);
  // Row r of table t, or null when either does not exist.
  const ZVHighscoreRow* getEntry(int t, int r) const;
  // Writes table t's export code into buffer (capacity characters, at least
  // kZVHighscoreCodeSize) and returns it; null when the table does not
  // exist, its best score does not beat the built-in best, or the code
  // cannot be made.
  char16_t* getExportCode(int t, char16_t* buffer, size_t capacity = kZVHighscoreCodeSize) const;
  // Saves, frees the tables and forgets their count and rows. The result of
  // the saving.
  int32_t close();

  uint16_t tableCount() const { return m_tableCount; }
  uint16_t rowsPerTable() const { return m_rows; }
  const ZVHighscoreTable* table(int t) const;

 private:
  void freeTables();

  uint16_t m_defaultStringId = 0;
  uint16_t m_secondDefaultId = 0;
  uint16_t m_tableCount = 0;
  uint16_t m_rows = 0;
  ZVHighscoreTable** m_tables = nullptr;
};
