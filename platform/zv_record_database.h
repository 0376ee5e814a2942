// A record database: a Palm-format database file whose entries are records
// by position. It is always read whole and written back when closed. Status
// codes as for CZVResourceDatabase.
#pragma once

#include <cstdint>
#include <string_view>

class CZVCoreDatabase;

class CZVRecordDatabase {
 public:
  // Closes (and so saves) the database if it is open.
  virtual ~CZVRecordDatabase() = default;

  virtual int create(std::u16string_view name, uint32_t creator, uint32_t type) = 0;
  virtual int open(std::u16string_view name, uint32_t creator, uint32_t type, bool anyName) = 0;
  virtual int save() = 0;
  // Saves an open database and frees everything; -1 when closed.
  virtual int close() = 0;
  virtual int deleteFile() = 0;
  virtual uint16_t getRecordCount() = 0;
  // The record's bytes (valid until the database is closed), null past the end.
  virtual uint8_t* getRecord(uint16_t index) = 0;
  virtual uint32_t getRecordSize(uint16_t index) = 0;
  // The record's attribute byte, 0 past the end.
  virtual uint8_t getRecordAttributes(uint16_t index) = 0;
  // Appends a zero-filled record of size bytes and returns its buffer (null
  // when memory runs out or 65,535 records exist); outIndex, when given,
  // receives the new record's index.
  virtual uint8_t* appendRecord(uint32_t size, uint16_t* outIndex) = 0;

  virtual CZVCoreDatabase* core() = 0;
};
