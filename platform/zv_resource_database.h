// A resource database: a Palm-format database file whose entries are keyed by
// a four-character type and a 16-bit id.
//
// An object is closed after creation; open makes it open, either with every
// entry's data read at once or lazily (each entry read on first use). A lazy
// database is never written. Status codes: 0 success, -1 failure, -5 no such
// entry, -12 no such file (or already open).
#pragma once

#include <cstdint>
#include <string_view>

class CZVCoreDatabase;

class CZVResourceDatabase {
 public:
  // Closes the database if it is open (and so saves it unless it is lazy).
  virtual ~CZVResourceDatabase() = default;

  // Writes a new empty database file to the first save folder (or the current
  // folder), replacing one of that name. The object stays closed. -1 when no
  // folder can be used, the name cannot be stored or the write fails.
  virtual int create(std::u16string_view name, uint32_t creator, uint32_t type) = 0;
  // Opens the first file of that name, creator and type in the search
  // folders; with anyName the header's name is not compared. 0, -12 or -1.
  virtual int open(std::u16string_view name, uint32_t creator, uint32_t type, bool lazy, bool anyName) = 0;
  // Rewrites the file from memory (atomically); -1 when closed, lazy or the
  // write fails, in which case the file on disk is left as it was.
  virtual int save() = 0;
  // Saves unless lazy, then frees everything; returns save's result, 0 for a
  // lazy database, -1 when closed.
  virtual int close() = 0;
  // Deletes the open database's file and closes the object without saving:
  // 0, or -1 when the file could not be removed (the object is closed all
  // the same); 0 for a closed object.
  virtual int deleteFile() = 0;

  // Adds a copy of size bytes; -1 when (type, id) exists or the list is full.
  virtual int addResource(uint32_t type, uint16_t id, uint32_t size, const void* data) = 0;
  // Changes an entry's size, keeping the first bytes (new bytes are zero).
  virtual int resizeResource(uint32_t type, uint16_t id, uint32_t newSize) = 0;
  virtual int removeResource(uint32_t type, uint16_t id) = 0;
  // The entry's bytes, loaded on demand; valid until the entry is released,
  // resized or removed, or the database closed. Null for id 0xFFFF, a missing
  // entry or a failed load.
  virtual uint8_t* getResource(uint32_t type, uint16_t id) = 0;
  // Copies the smaller of the size and maximum; 0 when absent, -1 on a failed load.
  virtual int64_t copyResource(uint32_t type, uint16_t id, uint32_t maximum, void* destination) = 0;
  // The entry's size in bytes, 0 when absent.
  virtual uint32_t getResourceSize(uint32_t type, uint16_t id) = 0;
  // Where a resource pointer is handed back: nothing happens, -1.
  virtual int unsupportedOperation(uint32_t type, uint16_t id) = 0;
  // Reads an entry's data now; 0, -5 when absent, -1 on a file or memory failure.
  virtual int loadResource(uint32_t type, uint16_t id) = 0;
  // Frees an entry's data and makes the database lazy for good; 0 or -5.
  virtual int releaseResource(uint32_t type, uint16_t id) = 0;
  // Reads every entry not yet in memory; -1 on a failure.
  virtual int loadAll() = 0;
  // Frees every entry's data and makes the database lazy for good.
  virtual int releaseAll() = 0;

  // The owned core object (enumeration and accessors).
  virtual CZVCoreDatabase* core() = 0;
};
