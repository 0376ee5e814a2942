// The part of every database object that enumerates database files and moves
// big-endian values in and out of byte buffers.
//
// The accessors take no lock and check nothing: the caller keeps offset and
// width within the buffer (the data stream tests this before every call).
// Every writer returns 0.
#pragma once

#include <cstdint>
#include <string>

class CZVCoreDatabase {
 public:
  virtual ~CZVCoreDatabase() = default;

  // Finds the next database file of the creator and type in the search
  // folders (index 0 first; files sorted by name within a folder). With
  // restart the search begins again at folder 0. Returns 0 and the file's name
  // without its extension, or -1 when there is none (and keeps returning -1
  // until called with restart).
  virtual int enumerateNext(uint32_t creator, uint32_t type, bool restart, std::u16string* outName) = 0;

  virtual int writeBytes(uint8_t* buffer, const uint8_t* source, uint32_t offset, uint16_t count);
  // Stores the low byte of each of count characters.
  virtual int writeNarrowText(uint8_t* buffer, const char16_t* text, uint32_t offset, uint16_t count);
  virtual int readBytes(uint8_t* destination, const uint8_t* buffer, uint32_t offset, uint16_t count);
  // Widens each of count bytes, without sign, into a character.
  virtual int readWideText(char16_t* destination, const uint8_t* buffer, uint32_t offset, uint16_t count);
  // Block copies; source and destination may overlap.
  virtual int writeBlock(uint8_t* buffer, uint32_t offset, const void* source, uint32_t size);
  virtual int readBlock(void* destination, const uint8_t* buffer, uint32_t offset, uint32_t size);
  virtual int writeU8(uint8_t* buffer, uint32_t offset, uint8_t value);
  virtual uint8_t readU8(const uint8_t* buffer, uint32_t offset);
  virtual int writeU16(uint8_t* buffer, uint32_t offset, uint16_t value);
  virtual uint16_t readU16(const uint8_t* buffer, uint32_t offset);
  virtual int writeU32(uint8_t* buffer, uint32_t offset, uint32_t value);
  virtual uint32_t readU32(const uint8_t* buffer, uint32_t offset);
  virtual int writeU64(uint8_t* buffer, uint32_t offset, uint64_t value);
  virtual uint64_t readU64(const uint8_t* buffer, uint32_t offset);
};
